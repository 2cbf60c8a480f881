/*
 * Serves random-access reads from a decoder that delivers interleaved frames in sequence.
 * setLayout must run first, as it sizes the one buffer that readSamples decodes into before it
 * spreads the frames over the destination channels. nextFrame carries the decoder's position from
 * read to read, so consecutive reads go on without a seek.
 */
#include "dsp/samples/TVKDecoderReader.h"

#include <cstring>

namespace
{
// Values (frames x channels) decoded per call into the library.
constexpr int bufferValues = 16384;
} // namespace

TVKDecoderReader::TVKDecoderReader (const juce::String& readerFormatName)
    : juce::AudioFormatReader (nullptr, readerFormatName)
{
}

TVKDecoderReader::~TVKDecoderReader() = default;

// channels must be at least 1, since it divides the buffer: 2 channels give 8192 frames per call.
// Only the buffer of the chosen sample type is sized.
void TVKDecoderReader::setLayout (double rate, int channels, juce::int64 length, int bits, bool floatingPoint)
{
    sampleRate = rate;
    numChannels = static_cast<unsigned int> (channels);
    lengthInSamples = length;
    bitsPerSample = static_cast<unsigned int> (bits);
    usesFloatingPointData = floatingPoint;

    bufferFrames = juce::jmax (1, bufferValues / channels);
    const auto values = static_cast<size_t> (bufferFrames) * static_cast<size_t> (channels);

    if (floatingPoint)
        floatFrames.resize (values);
    else
        intFrames.resize (values);
}

void TVKDecoderReader::clear (int* const* destChannels, int numDestChannels, int from, int to) const noexcept
{
    if (to <= from)
        return;

    // Zero bits are 0 as int and 0.0 as float, so one memset serves both sample types.
    for (int channel = 0; channel < numDestChannels; ++channel)
        if (auto* dest = destChannels[channel])
            std::memset (dest + from, 0, static_cast<size_t> (to - from) * sizeof (int));
}

// Frames past the end read as silence and still count as success: with a length of 1000, a start
// of 900 and 256 samples, 100 are decoded and 156 cleared.
bool TVKDecoderReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                    juce::int64 startSampleInFile, int numSamples)
{
    if (destChannels == nullptr || numSamples <= 0)
        return true;

    numDestChannels = juce::jmin (numDestChannels, static_cast<int> (numChannels));
    const auto available = static_cast<int> (juce::jlimit (
        static_cast<juce::int64> (0), static_cast<juce::int64> (numSamples), lengthInSamples - startSampleInFile));
    const auto end = startOffsetInDestBuffer + numSamples;
    clear (destChannels, numDestChannels, startOffsetInDestBuffer + available, end);

    if (available == 0)
        return true;

    if (startSampleInFile != nextFrame)
    {
        if (! seekDecoder (startSampleInFile))
        {
            // Marks the position as unknown, so the next read seeks again.
            nextFrame = -1;
            clear (destChannels, numDestChannels, startOffsetInDestBuffer, end);
            return false;
        }

        nextFrame = startSampleInFile;
    }

    const auto channels = static_cast<int> (numChannels);

    for (int done = 0; done < available;)
    {
        const auto wanted = juce::jmin (available - done, bufferFrames);
        void* frames = usesFloatingPointData ? static_cast<void*> (floatFrames.data()) : intFrames.data();
        const auto decoded = decodeInterleaved (frames, wanted);

        // A short count is fine and the loop goes on; none, or more than asked for, ends the read.
        // Frames already delivered stay and the rest is cleared.
        if (decoded <= 0 || decoded > wanted)
        {
            nextFrame = -1;
            clear (destChannels, numDestChannels, startOffsetInDestBuffer + done, end);
            return false;
        }

        const auto at = startOffsetInDestBuffer + done;

        for (int channel = 0; channel < numDestChannels; ++channel)
        {
            auto* dest = destChannels[channel];

            // A skipped channel's values were decoded all the same, so the others stay in step.
            if (dest == nullptr)
                continue;

            // Floating-point readers hand floats through the int channels.
            if (usesFloatingPointData)
            {
                auto* out = reinterpret_cast<float*> (dest) + at;
                for (int i = 0; i < decoded; ++i)
                    out[i] = floatFrames[static_cast<size_t> (i * channels + channel)];
            }
            else
            {
                for (int i = 0; i < decoded; ++i)
                    dest[at + i] = intFrames[static_cast<size_t> (i * channels + channel)];
            }
        }

        done += decoded;
        nextFrame += decoded;
    }

    return true;
}
