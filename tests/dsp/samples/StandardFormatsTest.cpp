/*
 * Writes test signals in the common audio formats, loads them back and checks length, rate and
 * values. Each file is loaded both from disk and from memory, since the two routes must agree.
 * Lossless formats are held to one quantisation step, a lossy one to level and correlation. Cut
 * files must be refused and must leave nothing loaded, and an MP3 must decode to the same samples
 * whether plain or scrambled.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "dsp/samples/SampleTestSupport.h"
#include "dsp/samples/TVKInMemorySample.h"

namespace
{
using namespace orvia::test;

constexpr double rate = 48000.0;
constexpr int numFrames = 9600;

/** The buffer as a file of the format the manager finds for the extension. */
juce::MemoryBlock writeWith (juce::AudioFormatManager& manager, const juce::String& extension,
                             const juce::AudioBuffer<float>& buffer, int bitsPerSample, int qualityOptionIndex = 0)
{
    juce::MemoryBlock block;
    auto* format = manager.findFormatForFileExtension (extension);
    EXPECT_NE (format, nullptr) << extension;

    if (format != nullptr)
    {
        // The writer goes at the end of this block, before the data is returned, so the file is
        // complete by then. If no format or writer is found, the failure is recorded and the block
        // stays without audio.
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
            new juce::MemoryOutputStream (block, false), rate, static_cast<unsigned int> (buffer.getNumChannels()),
            bitsPerSample, {}, qualityOptionIndex));
        EXPECT_NE (writer, nullptr) << extension;

        if (writer != nullptr)
        {
            EXPECT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
        }
    }

    return block;
}

// Takes the middle half, frames 2400 to 7199 of 9600, away from the edges where a lossy codec is
// least exact.
double levelDb (const juce::AudioBuffer<float>& buffer, int channel)
{
    return juce::Decibels::gainToDecibels (
        static_cast<double> (buffer.getRMSLevel (channel, numFrames / 4, numFrames / 2)));
}

double correlation (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    double cross = 0.0, energyA = 0.0, energyB = 0.0;

    for (int i = numFrames / 4; i < 3 * numFrames / 4; ++i)
    {
        const double x = a.getSample (channel, i), y = b.getSample (channel, i);
        cross += x * y;
        energyA += x * x;
        energyB += y * y;
    }

    // Dividing by both energies makes this 1 for the same shape at any level, so it finds shifts
    // and distortion but not a gain error; levelDb covers that.
    return cross / std::sqrt (energyA * energyB);
}

class StandardFormats : public ::testing::Test
{
protected:
    // Declared before the sample, which is built from it, since members are initialised in order
    // and destroyed in reverse.
    std::unique_ptr<juce::AudioFormatManager> manager = makeContentFormatManager();
    TVKInMemorySample sample { *manager };
    const juce::AudioBuffer<float> source = makeTestSignal (2, numFrames, rate);
    // The empty placeholder only creates the folder. Tests put their files beside it as siblings,
    // and the guard deletes them together.
    TempFileGuard folder { writeTempFile ("placeholder", {}) };
};

struct GoodFileCase
{
    const char* extension;
    int bitsPerSample;
    float tolerance; // the largest difference to the source; below 0 for a lossy format
};

TEST_F (StandardFormats, FilesTheyWriteLoadWithTheirLengthAndValues)
{
    // One step of a 16-bit sample is 1 / 32767, about 0.00003. The 32-bit WAV must come back
    // exactly, and the negative tolerance sends Ogg to the lossy checks.
    const GoodFileCase cases[] = {
        { ".wav", 16, 1.0f / 32767.0f },
        { ".wav", 24, 1.0f / 8388607.0f },
        { ".wav", 32, 0.0f },
        { ".aif", 16, 1.0f / 32767.0f },
        { ".aif", 24, 1.0f / 8388607.0f },
        { ".flac", 16, 1.0f / 32767.0f },
        { ".flac", 24, 1.0f / 8388607.0f },
        { ".ogg", 16, -1.0f },
    };

    constexpr int oggQualityIndex = 6; // 192 kbit/s

    for (const auto& [extension, bits, tolerance] : cases)
    {
        SCOPED_TRACE (juce::String (extension) + " " + juce::String (bits) + " bits");
        const auto data = writeWith (*manager, extension, source, bits, oggQualityIndex);
        const auto file = folder.file.getSiblingFile (juce::String ("good") + extension);
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));

        // Both routes load into the same sample object, so the second pass also shows that a load
        // replaces what was there.
        for (const bool fromFile : { true, false })
        {
            SCOPED_TRACE (fromFile ? "file" : "memory");
            ASSERT_TRUE (fromFile ? sample.loadFile (file) == TVKSampleBase::loadOk
                                  : sample.loadFromMemory (data.getData(), data.getSize()))
                << sample.getLoadError();
            ASSERT_EQ (sample.getNumChannels(), 2);
            ASSERT_EQ (sample.getLengthInSamples(), numFrames);
            EXPECT_EQ (sample.getSampleRate(), rate);

            if (tolerance >= 0.0f)
            {
                EXPECT_LE (maxDifference (sample.getBuffer(), source), tolerance);
                continue;
            }

            for (int channel = 0; channel < 2; ++channel)
            {
                // Lossy coding changes single samples, so the level may differ by 0.5 dB, while
                // the correlation demands nearly the same waveform without a shift.
                EXPECT_NEAR (levelDb (sample.getBuffer(), channel), levelDb (source, channel), 0.5);
                EXPECT_GT (correlation (sample.getBuffer(), source, channel), 0.99);
            }
        }
    }
}

struct CutCase
{
    const char* extension;
    int bitsPerSample;
    const char* where;
    // Takes the whole file and returns how many bytes from its start are kept.
    std::function<size_t (const juce::MemoryBlock&)> bytesKept;
};

size_t offsetOf (const juce::MemoryBlock& data, const char* marker)
{
    const auto* bytes = static_cast<const char*> (data.getData());
    // If the marker is absent the search ends at the data's end, so the offset equals the size and
    // the caller's check that something was cut fails too.
    const auto* found = std::search (bytes, bytes + data.getSize(), marker, marker + std::strlen (marker));
    EXPECT_NE (found, bytes + data.getSize()) << marker;
    return static_cast<size_t> (found - bytes);
}

TEST_F (StandardFormats, ACutFileIsRefused)
{
    // The small cuts still reach the audio: a stereo 24-bit frame has 6 bytes, so losing 7 damages
    // two frames, and a 16-bit one has 4, so losing 5 does the same.
    const CutCase cases[] = {
        { ".wav", 16, "before its data chunk", [] (const auto& data) { return offsetOf (data, "data"); } },
        { ".wav", 24, "inside its data", [] (const auto& data) { return data.getSize() - 7; } },
        { ".aif", 16, "inside its sound data", [] (const auto& data) { return data.getSize() - 5; } },
        { ".flac", 16, "after its header",
          [] (const auto& data) { return offsetOf (data, "reference libFLAC") + 64; } },
        { ".flac", 24, "in its last frame", [] (const auto& data) { return data.getSize() - 3; } },
        { ".ogg", 16, "by a few bytes", [] (const auto& data) { return data.getSize() - 3; } },
        { ".ogg", 16, "halfway", [] (const auto& data) { return data.getSize() / 2; } },
    };

    for (const auto& [extension, bits, where, bytesKept] : cases)
    {
        SCOPED_TRACE (juce::String (extension) + " cut " + where);
        const auto whole = writeWith (*manager, extension, source, bits);
        const auto kept = bytesKept (whole);
        // Guards the test itself: a file that was not shortened would prove nothing.
        ASSERT_LT (kept, whole.getSize());
        const juce::MemoryBlock cut (whole.getData(), kept);

        const auto file = folder.file.getSiblingFile (juce::String ("cut") + extension);
        ASSERT_TRUE (file.replaceWithData (cut.getData(), cut.getSize()));
        EXPECT_EQ (sample.loadFile (file), TVKSampleBase::loadNoReader);
        EXPECT_FALSE (sample.getLoadError().isEmpty());

        // Loads the whole file first, so that the refused one has something to clear: afterwards
        // the sample must be empty, not still hold the old audio.
        ASSERT_TRUE (sample.loadFromMemory (whole.getData(), whole.getSize()));
        EXPECT_FALSE (sample.loadFromMemory (cut.getData(), cut.getSize()));
        EXPECT_FALSE (sample.isLoaded());
        EXPECT_EQ (sample.getLengthInSamples(), 0);
    }
}

TEST_F (StandardFormats, MP3DecodesGaplessAtItsPitchAndLevelPlainOrScrambled)
{
    // 0.25 s of a 440 Hz sine at half scale, 44.1 kHz mono, encoded with its gapless info.
    juce::MemoryBlock mp3;
    ASSERT_TRUE (juce::File (ORVIA_TEST_DATA_DIR).getChildFile ("samples/tone-440hz.mp3").loadFileAsData (mp3));
    const auto file = folder.file.getSiblingFile ("tone.mp3");
    ASSERT_TRUE (file.replaceWithData (mp3.getData(), mp3.getSize()));

    ASSERT_EQ (sample.loadFile (file), TVKSampleBase::loadOk) << sample.getLoadError();
    ASSERT_EQ (sample.getNumChannels(), 1);
    // 11025 frames are exactly 0.25 s at 44.1 kHz, so the padding an MP3 encoder adds at both ends
    // must have been removed.
    ASSERT_EQ (sample.getLengthInSamples(), 11025);
    EXPECT_EQ (sample.getSampleRate(), 44100.0);

    const auto& decoded = sample.getBuffer();
    // 5512 frames; the window used below runs from 2756 to 8267, clear of both ends.
    const auto middle = 11025 / 2;
    // The RMS of a sine is its peak over the square root of 2, here about 0.354.
    EXPECT_NEAR (decoded.getRMSLevel (0, middle / 2, middle), 0.5 / std::sqrt (2.0), 0.02);

    int rises = 0;
    // Counts upward zero crossings, one for each period: about 55 in the 0.125 s window.
    for (int i = middle / 2; i < middle / 2 + middle; ++i)
        rises += decoded.getSample (0, i) < 0.0f && decoded.getSample (0, i + 1) >= 0.0f ? 1 : 0;
    // One crossing more or less shifts the result by 8 Hz, so the tolerance of two crossings is 16
    // Hz.
    EXPECT_NEAR (rises * 44100.0 / middle, 440.0, 2 * 44100.0 / middle);

    // A copy, because decoded refers to the sample's own buffer, which the loads below replace.
    const juce::AudioBuffer<float> plain (decoded);
    const auto content = scrambled (mp3);
    const auto contentFile = folder.file.getSiblingFile ("tone.tv_mp3");
    ASSERT_TRUE (contentFile.replaceWithData (content.getData(), content.getSize()));

    ASSERT_TRUE (sample.loadFromMemory (mp3.getData(), mp3.getSize()));
    // The decoder gets the same bytes by each route, so the results must match exactly, with no
    // tolerance.
    EXPECT_EQ (maxDifference (sample.getBuffer(), plain), 0.0f);
    ASSERT_EQ (sample.loadFile (contentFile), TVKSampleBase::loadOk);
    EXPECT_EQ (maxDifference (sample.getBuffer(), plain), 0.0f);
    ASSERT_TRUE (sample.loadFromMemory (content.getData(), content.getSize()));
    EXPECT_EQ (maxDifference (sample.getBuffer(), plain), 0.0f);
}
} // namespace
