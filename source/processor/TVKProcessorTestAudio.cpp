/*
 * Plays a looped test sample over the main input. attachStandalone comes first: until it has made
 * a sample, prepare stores only the host rate, and render and the listener do nothing. prepare
 * then does the slow work of loading and resampling, so that render only copies finished data. The
 * setting reaches the audio thread through one atomic flag, which both prepare and the settings
 * listener refresh.
 */
#include "processor/TVKProcessorTestAudio.h"

#include "base/TVKServiceKeys.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKLogger.h"

std::atomic<juce::int64> TVKProcessorTestAudio::playPosition { 0 };

TVKProcessorTestAudio::TVKProcessorTestAudio (TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface)
{
}

TVKProcessorTestAudio::~TVKProcessorTestAudio()
{
    if (listenedSettings.isValid())
        listenedSettings.removeListener (this);
}

void TVKProcessorTestAudio::attachStandalone()
{
    // A sample that is set marks the player as attached. It is made only past this check, so code
    // that has found a sample can use the processor without testing it again.
    if (processor == nullptr || sample != nullptr)
        return;

    if (auto* formats = processor->getAudioFormatManager())
        sample = std::make_unique<TVKInMemorySample> (*formats);

    // Our own handle on the shared tree: removing the listener from it stays
    // safe whatever the order in which the processor frees its members.
    listenedSettings = processor->getGlobalInfo()->getValueTree();
    listenedSettings.addListener (this);
}

bool TVKProcessorTestAudio::readPlayingSetting() const
{
    return processor != nullptr &&
           processor->getGlobalInfo()->getDevFeature (TVKServiceKeys::PLAY_STANDALONE_TEST_SAMPLE);
}

void TVKProcessorTestAudio::prepare (double hostRate)
{
    // Stored ahead of the early return, so the getter reports the rate for an unattached player
    // too, and loadSampleFromSettings has it for its conversion.
    hostSampleRate = hostRate;

    if (sample == nullptr)
        return;

    playing.store (readPlayingSetting(), std::memory_order_relaxed);

    // A sample already in memory is only converted; the path setting is not read again while one
    // is loaded.
    if (sample->isLoaded() && sample->getLengthInSamples() > 0)
        (void) sample->resampleTo (hostRate);
    else
        loadSampleFromSettings();
}

void TVKProcessorTestAudio::loadSampleFromSettings()
{
    const auto path = processor->getGlobalInfo()
                          ->getProperty (TVKServiceKeys::STANDALONE_TEST_SAMPLE_PATH_ID, juce::String())
                          .toString();

    if (path.isEmpty())
        return;

    // juce::File asserts on a relative path in debug builds, so the text is tested before a File
    // is made from it.
    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
    {
        processor->log() << TVKLogLevel::error << "Standalone test sample not found: " << path;
        return;
    }

    const auto result = sample->loadFile (juce::File (path));

    if (result != TVKSampleBase::loadOk)
    {
        processor->log() << TVKLogLevel::error << "Standalone test sample could not be loaded (code " << result
                         << "): " << path << " (" << sample->getLoadError() << ")";
        return;
    }

    if (! sample->resampleTo (hostSampleRate))
        processor->log() << TVKLogLevel::error << "Standalone test sample could not be converted to "
                         << juce::String (hostSampleRate, 2) << " Hz: " << path;
}

void TVKProcessorTestAudio::render (float* left, float* right, int numSamples) noexcept
{
    if (numSamples < 1 || sample == nullptr || ! playing.load (std::memory_order_relaxed) || ! sample->isLoaded())
        return;

    const auto length = static_cast<juce::int64> (sample->getLengthInSamples());
    const auto* sampleLeft = sample->getLeftData();
    const auto* sampleRight = sample->getRightData();

    if (length < 1 || sampleLeft == nullptr || sampleRight == nullptr)
        return;

    auto position = playPosition.load (std::memory_order_relaxed);

    for (int i = 0; i < numSamples; ++i)
    {
        // Tested before the read, because the stored position may equal the length or lie beyond a
        // shorter sample. With length 4, position 3 and 3 samples to write, the loop copies 3, 0
        // and 1 and stores 2.
        if (position >= length || position < 0)
            position = 0;

        if (left != nullptr)
            left[i] = sampleLeft[position];

        if (right != nullptr)
            right[i] = sampleRight[position];

        ++position;
    }

    playPosition.store (position, std::memory_order_relaxed);
}

void TVKProcessorTestAudio::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // Changes in child trees arrive here as well, so the property name is the filter and the value
    // is read afresh from the settings.
    if (sample != nullptr && property == TVKServiceKeys::PLAY_STANDALONE_TEST_SAMPLE)
        playing.store (readPlayingSetting(), std::memory_order_relaxed);
}
