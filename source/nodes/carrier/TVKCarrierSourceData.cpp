/*
 * Moves the decoding of oscillator sources off the audio thread. update() compares the files of
 * the wanted mode with those last chosen and posts a numbered request; run() sees a new number,
 * decodes the files that differ and publishes the pair, and takeNewSources() picks it up in a
 * later block. Each side keeps its own record of the files, chosen for the audio thread and loaded
 * for the loader, so neither has to read the other's. prepare() has to come first: it sets the
 * rate, loads synchronously, brings the two records into line and starts the thread.
 */
#include "nodes/carrier/TVKCarrierSourceData.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
constexpr std::int64_t sampleRateFamilyBase = 44100;
constexpr std::int64_t sampleRateFamilyScale = 16;
} // namespace

TVKCarrierSourceData::TVKCarrierSourceData (juce::AudioFormatManager& formatManagerToUse)
    : juce::Thread ("TVKCarrierSourceLoader"), formatManager (formatManagerToUse)
{
}

TVKCarrierSourceData::~TVKCarrierSourceData()
{
    // Stopping also wakes the wait in run(), so this takes no longer than the work in hand. The
    // members run() uses are still alive here.
    stopThread (stopTimeoutMs);
}

TVKCarrierContent::SampleRateFamily TVKCarrierSourceData::getSampleRateFamily (double sampleRate) noexcept
{
    const auto rounded = static_cast<std::int64_t> (std::llround (sampleRate));
    // 88200 Hz gives 1411200 = 32 x 44100 and picks the 44.1 kHz recording; 48000 Hz gives 768000,
    // which leaves a remainder, and picks the other.
    return (sampleRateFamilyScale * rounded) % sampleRateFamilyBase == 0
               ? TVKCarrierContent::SampleRateFamily::rate44100
               : TVKCarrierContent::SampleRateFamily::rate48000;
}

void TVKCarrierSourceData::prepare (double sampleRate, int oscillatorMode)
{
    {
        // The loader thread may still be running from an earlier prepare.
        const std::scoped_lock lock (loadLock);
        rate = sampleRate;
        loaderFamily = getSampleRateFamily (sampleRate);
        family = loaderFamily;

        // Requests posted before now are answered by this load.
        handledRequest = request.load (std::memory_order_acquire) >> requestSerialShift;
        // The audio side goes on counting from the number just handled, so its next request is
        // seen as new.
        requestSerial = handledRequest;

        const auto mode = oscillatorMode > 0 ? oscillatorMode : lastMode.load (std::memory_order_relaxed);
        lastMode.store (mode, std::memory_order_relaxed);

        if (mode > 0)
        {
            load (mode, true);
            // The audio side starts from what was really loaded and does not ask for it again.
            // After a failed allocation both are empty, which lets update() post a request for
            // them.
            chosenSampleFile = loadedSampleFile;
            chosenWavetableFile = loadedWavetableFile;
        }
        else
        {
            // No mode is known yet; with nothing chosen, the first mode given to update() can post
            // its request.
            chosenSampleFile = {};
            chosenWavetableFile = {};
        }
    }

    if (! isThreadRunning() && ! startThread())
        juce::Logger::writeToLog ("TVKCarrierSourceData: the loader thread did not start; mode changes will not load");
}

void TVKCarrierSourceData::update (int oscillatorMode, bool oscillatorModeChanged) noexcept
{
    if (oscillatorMode <= 0)
        return;

    const auto modeChanged = oscillatorModeChanged || oscillatorMode != lastMode.load (std::memory_order_relaxed);
    lastMode.store (oscillatorMode, std::memory_order_relaxed);

    // While nothing playable has arrived, the files are compared even if the mode stayed the same.
    if (! modeChanged && holdsPlayableSource)
        return;

    const auto sampleFile = TVKCarrierContent::getSample (oscillatorMode, family);
    const auto wavetableFile = TVKCarrierContent::getWavetable (oscillatorMode);

    // Modes that share both files need no load, and a file that could not be decoded is not
    // requested again in every block.
    if (sampleFile == chosenSampleFile && wavetableFile == chosenWavetableFile)
        return;

    chosenSampleFile = sampleFile;
    chosenWavetableFile = wavetableFile;
    ++requestSerial;
    // The mode is held to 255 so that it cannot spill into the serial above it: serial 3 with mode
    // 5 makes 3 x 256 + 5 = 773. A newer request overwrites one not yet picked up, so only the
    // latest is loaded.
    const auto mode = std::min (static_cast<std::uint64_t> (oscillatorMode), requestModeMask);
    request.store ((requestSerial << requestSerialShift) | mode, std::memory_order_release);
}

bool TVKCarrierSourceData::takeNewSources (std::shared_ptr<const TVKInMemorySample>& sample,
                                           std::shared_ptr<const TVKRawWavetableFrames>& table) noexcept
{
    if (! published.takeNewest())
        return false;

    const auto& taken = published.getReadSlot();

    // Copies only: the release pool still holds whatever the caller lets go.
    sample = taken.sample;
    table = taken.table;
    holdsPlayableSource =
        (sample != nullptr && sample->isLoaded() && sample->getLengthInSamples() > 0) || table != nullptr;
    return true;
}

void TVKCarrierSourceData::run()
{
    while (! threadShouldExit())
    {
        {
            const std::scoped_lock lock (loadLock);
            const auto word = request.load (std::memory_order_acquire);
            const auto serial = word >> requestSerialShift;

            if (serial != handledRequest)
            {
                handledRequest = serial;
                load (static_cast<int> (word & requestModeMask), false);
            }

            // Done on every poll, so old sources are freed even when no further request comes.
            dropStaleReferences();
        }

        // Waits without the lock, which lets prepare() in between polls.
        wait (pollIntervalMs);
    }
}

void TVKCarrierSourceData::load (int oscillatorMode, bool force)
{
    const auto sampleFile = TVKCarrierContent::getSample (oscillatorMode, loaderFamily);
    const auto wavetableFile = TVKCarrierContent::getWavetable (oscillatorMode);
    auto changed = force;

    try
    {
        // The null check makes sure a sample object exists even when the mode has no sample file
        // and the names therefore match.
        if (force || current.sample == nullptr || sampleFile != loadedSampleFile)
        {
            // Noted before decoding, so a file that turns out unreadable is not decoded again
            // until another one is asked for.
            loadedSampleFile = sampleFile;
            current.sample = decodeSample (sampleFile);
            changed = true;
        }

        if (force || wavetableFile != loadedWavetableFile)
        {
            loadedWavetableFile = wavetableFile;
            current.table = decodeWavetable (wavetableFile);
            changed = true;
        }
    }
    catch (const std::bad_alloc&)
    {
        juce::Logger::writeToLog ("TVKCarrierSourceData: out of memory decoding the sources of oscillator mode " +
                                  juce::String (oscillatorMode));
        current.sample = std::make_shared<TVKInMemorySample> (formatManager);
        current.table = nullptr;
        // Forgetting both files makes the next request decode them again.
        loadedSampleFile = {};
        loadedWavetableFile = {};
        changed = true;
    }

    if (changed)
        publish();
}

std::shared_ptr<const TVKInMemorySample> TVKCarrierSourceData::decodeSample (const TVKEmbeddedFile& file) const
{
    auto sample = std::make_shared<TVKInMemorySample> (formatManager);

    // Undecodable data leaves the sample not loaded: the oscillators stay silent.
    if (! file.isEmpty() && sample->loadFromMemory (file.data, file.size) && sample->getLengthInSamples() > 0 &&
        ! sample->resampleTo (rate))
        sample->clear();

    return sample;
}

std::shared_ptr<const TVKRawWavetableFrames> TVKCarrierSourceData::decodeWavetable (const TVKEmbeddedFile& file) const
{
    if (file.isEmpty())
        return nullptr;

    // The same format search as for samples; a wavetable uses its first channel.
    TVKInMemorySample decoded (formatManager);
    if (! decoded.loadFromMemory (file.data, file.size) || decoded.getNumChannels() < 1)
        return nullptr;

    const auto& buffer = decoded.getBuffer();
    return TVKRawWavetableFrames::makeFromSamples (buffer.getReadPointer (0), buffer.getNumSamples());
}

void TVKCarrierSourceData::publish()
{
    // The pool takes its references before the pair can be seen, so the audio thread never holds
    // the last one and never frees memory.
    releasePool.add (current.sample);
    releasePool.add (current.table);

    published.write (current);

    // The audio thread no longer reads the slot handed back.
    published.getWriteSlot() = {};
}

void TVKCarrierSourceData::dropStaleReferences()
{
    // A slot the audio thread has handed back holds references it no longer reads.
    published.tidyReturnedSlot ([] (Sources& returned) { returned = {}; });
    // Comes after the returned slot is cleared, so objects that only the slot still held can go in
    // the same pass.
    releasePool.releaseUnused();
}
