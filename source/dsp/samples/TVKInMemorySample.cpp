/*
 * Decodes audio data whole into a float buffer and hands the base class pointers into it. Both
 * kinds of load clear the old sample, then try the manager's formats in order until one makes a
 * reader, which readAll checks and decodes. Failures pass through refuse, which empties the sample
 * and keeps the reason. Because the base class sees the buffer only through the pointers it was
 * given, replacing the buffer has to be followed by updateSampleData.
 */
#include "dsp/samples/TVKInMemorySample.h"

#include <cmath>
#include <limits>
#include <new>

#include "dsp/samples/TVKMP3Signature.h"
#include "dsp/samples/TVKSampleResampler.h"

TVKInMemorySample::TVKInMemorySample (juce::AudioFormatManager& formatManagerToUse) : formatManager (formatManagerToUse)
{
}

TVKInMemorySample::~TVKInMemorySample() = default;

// Leaves loadError alone, since refuse calls this just before it sets the reason; the loads empty
// it themselves.
void TVKInMemorySample::clear()
{
    buffer.setSize (0, 0);
    sampleRate = 0.0;
    name.clear();
    setSampleData (nullptr, nullptr, 0, false);
}

void TVKInMemorySample::refuse (const juce::String& reason)
{
    clear();
    loadError = reason;
}

int TVKInMemorySample::loadFile (const juce::File& file)
{
    clear();
    loadError.clear();

    // Nothing a reader does may escape the load, whatever the file claims.
    try
    {
        return readFile (file);
    }
    catch (const std::bad_alloc&)
    {
        refuse ("out of memory");
    }
    catch (const std::exception& e)
    {
        refuse (e.what());
    }

    // Reached only from the two handlers above, so an exception is reported with the same code as
    // data that no reader could take.
    return loadNoReader;
}

bool TVKInMemorySample::loadFromMemory (const void* data, size_t numBytes)
{
    clear();
    loadError.clear();

    try
    {
        return readMemory (data, numBytes);
    }
    catch (const std::bad_alloc&)
    {
        refuse ("out of memory");
    }
    catch (const std::exception& e)
    {
        refuse (e.what());
    }

    return false;
}

int TVKInMemorySample::readFile (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
    {
        refuse ("no such file");
        return loadMissingFile;
    }

    bool anyFormatMatches = false;
    bool anyStreamOpened = false;

    // Each matching format gets a newly opened stream, so what one format consumed cannot affect
    // the next.
    for (auto* format : formatManager)
    {
        if (! format->canHandleFile (file))
            continue;

        anyFormatMatches = true;
        std::unique_ptr<juce::InputStream> stream (file.createInputStream());

        if (stream == nullptr)
            continue;

        anyStreamOpened = true;
        // With false, a format that fails leaves the stream to the unique_ptr, which deletes it
        // once. Only after success is it released to the reader.
        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.get(), false));

        if (reader == nullptr)
            continue;

        stream.release(); // the reader owns it now

        // The first reader wins, even when its data then turns out unreadable.
        if (! readAll (*reader))
            return loadNoReader;

        name = file.getFileNameWithoutExtension();
        return loadOk;
    }

    // Three outcomes are told apart here: no format matched the name, a format matched but no
    // stream opened, or a stream opened but no format made a reader from it.
    if (! anyFormatMatches)
    {
        refuse ("no format reads files named like this");
        return loadNoFormat;
    }

    refuse (anyStreamOpened ? "no format reads its data" : "the file cannot be opened");
    return anyStreamOpened ? loadNoReader : loadCannotOpen;
}

bool TVKInMemorySample::readMemory (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
    {
        refuse ("no data");
        return false;
    }

    // With false the stream refers to the caller's bytes instead of copying them; stream and
    // reader are both gone when this method returns.
    auto stream = std::make_unique<juce::MemoryInputStream> (data, numBytes, false);
    auto& memory = *stream;

    for (auto* format : formatManager)
    {
        // One stream serves all the formats, so it is rewound in case the format before has moved
        // it.
        memory.setPosition (0);

        // The MP3 decoder would take almost any bytes, the maker's scrambled
        // content included, before the formats that follow it had their turn.
        if (! TVKMP3Signature::mayOffer (*format, memory))
            continue;

        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.get(), false));

        if (reader == nullptr)
            continue;

        stream.release(); // the reader owns it now
        return readAll (*reader);
    }

    refuse ("no format reads the data");
    return false;
}

bool TVKInMemorySample::readAll (juce::AudioFormatReader& reader)
{
    const auto length = reader.lengthInSamples;

    // Writing the test as not greater than 0 also refuses a NaN rate, which a plain comparison
    // with <= 0 would let through.
    if (reader.numChannels < 1 || ! (reader.sampleRate > 0.0) || ! std::isfinite (reader.sampleRate))
    {
        refuse (reader.getFormatName() + " data without channels or sample rate");
        return false;
    }

    const auto numChannels = static_cast<juce::int64> (reader.numChannels);

    if (length < 1)
    {
        refuse (reader.getFormatName() + " data without audio");
        return false;
    }

    // Dividing the limit avoids overflow in length x channels. For stereo, 268435456 / 2 allows
    // 134217728 frames. The int limit comes first because the buffer counts its frames in int.
    if (length > std::numeric_limits<int>::max() || length > maxSampleValues / numChannels)
    {
        refuse (reader.getFormatName() + " data longer than a sample may be (" + juce::String (length) + " frames of " +
                juce::String (numChannels) + " channels)");
        return false;
    }

    juce::AudioBuffer<float> data (static_cast<int> (numChannels), static_cast<int> (length));

    if (! reader.read (data.getArrayOfWritePointers(), data.getNumChannels(), 0, data.getNumSamples()))
    {
        refuse (reader.getFormatName() + " data ends before its " + juce::String (length) + " frames");
        return false;
    }

    // As for wavetables: values that are not finite load as silence.
    if (reader.usesFloatingPointData)
        for (int channel = 0; channel < data.getNumChannels(); ++channel)
        {
            auto* values = data.getWritePointer (channel);

            for (int i = 0; i < data.getNumSamples(); ++i)
                if (! std::isfinite (values[i]))
                    values[i] = 0.0f;
        }

    // Only data that was read completely gets here, so a failed read never leaves part of a sample
    // in the buffer.
    buffer = std::move (data);
    sampleRate = reader.sampleRate;
    updateSampleData();
    return true;
}

bool TVKInMemorySample::resampleTo (double newSampleRate)
{
    if (! isLoaded() || newSampleRate == sampleRate)
        return isLoaded();

    const auto length = buffer.getNumSamples();
    const auto newLength = TVKSampleResampler::getOutputLength (length, sampleRate, newSampleRate);

    if (length < 1 || newLength < 1 || newLength > std::numeric_limits<int>::max() ||
        newLength > maxSampleValues / buffer.getNumChannels())
        return false;

    try
    {
        // Channels are converted into a separate buffer, so a failure in a later channel, or in
        // the allocation, leaves the loaded sample and its pointers intact.
        juce::AudioBuffer<float> converted (buffer.getNumChannels(), static_cast<int> (newLength));

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            if (! TVKSampleResampler::resample (buffer.getReadPointer (channel), length, sampleRate,
                                                converted.getWritePointer (channel), newLength, newSampleRate))
                return false;

        buffer = std::move (converted);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }

    // Changed only after every channel is converted, so that rate and buffer always describe the
    // same data.
    sampleRate = newSampleRate;
    updateSampleData();
    return true;
}

// A mono sample passes the same pointer for left and right. Channels past the second stay in the
// buffer but are not passed on, and without channels the pointers are null and the sample counts
// as not loaded.
void TVKInMemorySample::updateSampleData() noexcept
{
    const auto numChannels = buffer.getNumChannels();
    const auto* left = numChannels > 0 ? buffer.getReadPointer (0) : nullptr;
    const auto* right = numChannels > 1 ? buffer.getReadPointer (1) : left;
    setSampleData (left, right, buffer.getNumSamples(), numChannels > 0);
}
