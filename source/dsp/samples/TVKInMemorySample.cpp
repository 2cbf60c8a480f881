#include "dsp/samples/TVKInMemorySample.h"

#include <cmath>
#include <limits>

#include "dsp/samples/TVKMP3Signature.h"
#include "dsp/samples/TVKSampleResampler.h"

namespace
{
// Readers of these formats read exactly the declared data, so the stream must
// hold all of it; the compressed formats decode until their data ends.
const juce::StringArray uncompressedReaderNames { "WAV file", "AIFF file" };

bool declaresUncompressedData (const juce::AudioFormatReader& reader)
{
    return uncompressedReaderNames.contains (reader.getFormatName());
}
} // namespace

/** Passes reads through and notes, once armed, whether any read came up short:
    a reader of declared-length data that hits the end of its stream is
    reading a truncated file. */
class TVKInMemorySample::ReadTrackingStream final : public juce::InputStream
{
public:
    explicit ReadTrackingStream (std::unique_ptr<juce::InputStream> sourceStream) : source (std::move (sourceStream)) {}

    void arm() noexcept
    {
        armed = true;
        shortRead = false;
    }

    [[nodiscard]] bool hadShortRead() const noexcept { return shortRead; }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return source->setPosition (newPosition); }

    int read (void* destBuffer, int maxBytesToRead) override
    {
        const auto numRead = source->read (destBuffer, maxBytesToRead);

        if (armed && numRead < maxBytesToRead)
            shortRead = true;

        return numRead;
    }

private:
    std::unique_ptr<juce::InputStream> source;
    bool armed = false;
    bool shortRead = false;
};

TVKInMemorySample::TVKInMemorySample (juce::AudioFormatManager& formatManagerToUse) : formatManager (formatManagerToUse)
{
}

TVKInMemorySample::~TVKInMemorySample() = default;

void TVKInMemorySample::clear()
{
    buffer.setSize (0, 0);
    sampleRate = 0.0;
    name.clear();
    setSampleData (nullptr, nullptr, 0, false);
}

int TVKInMemorySample::loadFile (const juce::File& file)
{
    clear();

    if (file == juce::File() || ! file.existsAsFile())
        return loadMissingFile;

    bool anyFormatMatches = false;
    bool anyStreamOpened = false;

    for (auto* format : formatManager)
    {
        if (! format->canHandleFile (file))
            continue;

        anyFormatMatches = true;
        auto fileStream = file.createInputStream();

        if (fileStream == nullptr)
            continue;

        anyStreamOpened = true;
        auto stream = std::make_unique<ReadTrackingStream> (std::move (fileStream));
        auto& trackedStream = *stream;
        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.get(), false));

        if (reader == nullptr)
            continue;

        stream.release(); // the reader owns it now

        // The first reader wins, even when its data then turns out unreadable.
        if (! readAll (std::move (reader), trackedStream))
            return loadNoReader;

        name = file.getFileNameWithoutExtension();
        return loadOk;
    }

    if (! anyFormatMatches)
        return loadNoFormat;

    return anyStreamOpened ? loadNoReader : loadCannotOpen;
}

bool TVKInMemorySample::loadFromMemory (const void* data, size_t numBytes)
{
    clear();

    if (data == nullptr || numBytes == 0)
        return false;

    auto stream =
        std::make_unique<ReadTrackingStream> (std::make_unique<juce::MemoryInputStream> (data, numBytes, false));
    auto& trackedStream = *stream;

    for (auto* format : formatManager)
    {
        trackedStream.setPosition (0);

        // The MP3 decoder would take almost any bytes, the maker's scrambled
        // content included, before the formats that follow it had their turn.
        if (! TVKMP3Signature::mayOffer (*format, trackedStream))
            continue;

        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.get(), false));

        if (reader == nullptr)
            continue;

        stream.release(); // the reader owns it now
        return readAll (std::move (reader), trackedStream);
    }

    return false;
}

bool TVKInMemorySample::readAll (std::unique_ptr<juce::AudioFormatReader> reader, ReadTrackingStream& stream)
{
    const auto numChannels = static_cast<int> (
        juce::jmin (reader->numChannels, static_cast<unsigned int> (std::numeric_limits<int>::max())));
    const auto length = reader->lengthInSamples;

    if (numChannels < 1 || length < 0 || length > std::numeric_limits<int>::max() || ! (reader->sampleRate > 0.0) ||
        ! std::isfinite (reader->sampleRate))
        return false;

    const auto checkLength = declaresUncompressedData (*reader);

    // A header that claims more data than the stream holds is refused before
    // anything is allocated for it.
    if (checkLength)
    {
        const auto bytesPerFrame =
            static_cast<juce::int64> (numChannels) * static_cast<juce::int64> (reader->bitsPerSample / 8);

        if (bytesPerFrame <= 0 || length > stream.getTotalLength() / bytesPerFrame)
            return false;
    }

    juce::AudioBuffer<float> data (numChannels, static_cast<int> (length));
    stream.arm();

    if (length > 0 && ! reader->read (data.getArrayOfWritePointers(), numChannels, 0, static_cast<int> (length)))
        return false;

    if (checkLength && stream.hadShortRead())
        return false;

    buffer = std::move (data);
    sampleRate = reader->sampleRate;
    updateSampleData();
    return true;
}

bool TVKInMemorySample::resampleTo (double newSampleRate)
{
    if (! isLoaded() || newSampleRate == sampleRate)
        return isLoaded();

    const auto length = buffer.getNumSamples();
    const auto newLength = TVKSampleResampler::getOutputLength (length, sampleRate, newSampleRate);

    if (length < 1 || newLength < 1 || newLength > std::numeric_limits<int>::max())
        return false;

    juce::AudioBuffer<float> converted (buffer.getNumChannels(), static_cast<int> (newLength));

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        if (! TVKSampleResampler::resample (buffer.getReadPointer (channel), length, sampleRate,
                                            converted.getWritePointer (channel), newLength, newSampleRate))
            return false;

    buffer = std::move (converted);
    sampleRate = newSampleRate;
    updateSampleData();
    return true;
}

void TVKInMemorySample::updateSampleData() noexcept
{
    const auto numChannels = buffer.getNumChannels();
    const auto* left = numChannels > 0 ? buffer.getReadPointer (0) : nullptr;
    const auto* right = numChannels > 1 ? buffer.getReadPointer (1) : left;
    setSampleData (left, right, buffer.getNumSamples(), numChannels > 0);
}
