/*
 * Supplies the signals, files and comparisons the sample tests share. A test signal is written to
 * a WAV file in memory, scrambled if wanted, then loaded straight from memory or from a temporary
 * file, and the decoded buffer is compared with its source. The guard removes a temporary folder
 * when the test ends.
 */
#pragma once

#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "constants/TVKContentFileExtensions.h"
#include "dsp/TVKDspMath.h"
#include "dsp/samples/TVKContentScrambler.h"
#include "dsp/samples/TVKTolvaneMP3Format.h"
#include "dsp/samples/TVKTolvaneWavFormat.h"
#include "support/ContentFormatsForTests.h"

namespace orvia::test
{
inline constexpr double sampleTestTwoPi = TVKDspMath::twoPi<double>;

/** A stereo test signal: a sine on the left, a slower one of another level on
    the right, so channel swaps and offsets show. */
inline juce::AudioBuffer<float> makeTestSignal (int numChannels, int numFrames, double rate = 48000.0)
{
    juce::AudioBuffer<float> buffer (numChannels, numFrames);

    // Channel 0 gets 997 Hz at 0.8 and the others 211 Hz at 0.3; both start at phase 0, which the
    // phase checks rely on.
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numFrames; ++i)
            buffer.setSample (
                channel, i,
                static_cast<float> ((channel == 0 ? 0.8 : 0.3) *
                                    std::sin (sampleTestTwoPi * (channel == 0 ? 997.0 : 211.0) * i / rate)));

    return buffer;
}

/** The buffer as a plain WAV file in memory. */
inline juce::MemoryBlock writeWav (const juce::AudioBuffer<float>& buffer, double rate, int bitsPerSample)
{
    juce::MemoryBlock block;
    juce::WavAudioFormat wav;

    {
        // The writer owns the stream and must be destroyed before the block is returned, hence the
        // inner scope.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (block, false), rate,
                                 static_cast<unsigned int> (buffer.getNumChannels()), bitsPerSample, {}, 0));
        // GoogleTest's fatal checks need a void function, so a failure is recorded here and the
        // block comes back without audio.
        EXPECT_NE (writer, nullptr);

        if (writer != nullptr)
        {
            EXPECT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
        }
    } // the writer completes the header as it goes

    return block;
}

// Takes the block by value and scrambles that copy in place, so the caller keeps the plain bytes.
inline juce::MemoryBlock scrambled (juce::MemoryBlock block)
{
    TVKContentScrambler::scramble (static_cast<std::uint8_t*> (block.getData()), block.getSize());
    return block;
}

// Each call makes a folder with a random number in its name, so test runs side by side do not
// share files.
inline juce::File writeTempFile (const juce::String& fileName, const juce::MemoryBlock& data)
{
    auto folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getChildFile ("orvia-sample-tests-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    (void) folder.createDirectory();
    auto file = folder.getChildFile (fileName);
    EXPECT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
    return file;
}

/** Deletes a temporary file's folder when it goes. */
struct TempFileGuard
{
    juce::File file;
    // The whole parent folder goes, siblings included, so the file must sit in a folder of its
    // own, as writeTempFile makes it.
    ~TempFileGuard() { (void) file.getParentDirectory().deleteRecursively(); }
};

inline float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Buffers of different shape count as infinitely far apart, which fails any finite tolerance.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return INFINITY;

    float largest = 0.0f;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

    return largest;
}
} // namespace orvia::test
