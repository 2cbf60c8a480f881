/*
 * Decodes the carrier samples and wavetables embedded for the oscillator modes and checks their
 * length, level, pitch and exact values. Files are looked up by mode number and, for samples, by
 * sample-rate family; a mode without content yields an empty file. The fixture's decode loads them
 * through the product's own sample class. Two tests also work on an unscrambled copy of the bytes:
 * one compares the decoded values with JUCE's WAV reader, the other walks the RIFF chunks by hand.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/oscillators/TVKRawWavetableFrames.h"
#include "dsp/samples/TVKContentScrambler.h"
#include "dsp/samples/TVKInMemorySample.h"
#include "nodes/carrier/CarrierTestSupport.h"
#include "nodes/carrier/TVKCarrierContent.h"

namespace
{
using Family = TVKCarrierContent::SampleRateFamily;
using namespace orvia::test;

// Note 60 in equal temperament with A4 at 440 Hz: 440 * 2^(-9/12).
constexpr double middleC = 261.6255653;

class CarrierContent : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioFormatManager> formats = makeContentFormatManager();

    // A failed load is recorded but does not end the test, and the sample is returned all the
    // same, so a caller has to check isLoaded() or the length before it reads data.
    std::unique_ptr<TVKInMemorySample> decode (const TVKEmbeddedFile& file)
    {
        auto sample = std::make_unique<TVKInMemorySample> (*formats);
        EXPECT_TRUE (sample->loadFromMemory (file.data, file.size));
        return sample;
    }
};

float peakOf (const TVKInMemorySample& sample)
{
    return sample.getBuffer().getMagnitude (0, 0, sample.getLengthInSamples());
}

/** The strongest period between 150 and 600 Hz by normalised autocorrelation. */
double fundamentalOf (const float* data, int length, double rate)
{
    // The range leaves out the octave below middle C, whose period correlates just as well: at
    // 44.1 kHz middle C repeats after about 168.6 samples and again after 337, but maxLag is 294.
    constexpr double lowestHz = 150.0, highestHz = 600.0;
    // The highest index read is start + window + maxLag. With a file under 16384 samples the
    // window is half of it and the start a quarter, so the last quarter has to be longer than
    // maxLag.
    const auto window = std::min (length / 2, 8192);
    const auto start = length / 4;
    const auto minLag = static_cast<int> (rate / highestHz);
    const auto maxLag = static_cast<int> (rate / lowestHz);
    std::vector<double> score (static_cast<size_t> (maxLag + 2), 0.0);

    // Scores run from minLag to maxLag + 1 while the search below runs from minLag + 1 to maxLag,
    // so the best lag has a scored neighbour on both sides for the refinement.
    for (int lag = minLag; lag <= maxLag + 1; ++lag)
    {
        double cross = 0.0, energyA = 0.0, energyB = 0.0;
        for (int i = 0; i < window; ++i)
        {
            const double a = data[start + i], b = data[start + i + lag];
            cross += a * b;
            energyA += a * a;
            energyB += b * b;
        }
        // Dividing by both energies keeps a decaying or swelling level from favouring some lags.
        // The small constant turns silence into a score of 0 instead of 0/0.
        score[static_cast<size_t> (lag)] = cross / std::sqrt (energyA * energyB + 1e-30);
    }

    auto best = minLag + 1;
    for (int lag = minLag + 1; lag <= maxLag; ++lag)
        if (score[static_cast<size_t> (lag)] > score[static_cast<size_t> (best)])
            best = lag;

    // Parabolic refinement of the peak.
    const auto l = score[static_cast<size_t> (best - 1)], c = score[static_cast<size_t> (best)],
               r = score[static_cast<size_t> (best + 1)];
    // The vertex of the parabola through three points, in lags from best: scores 0.90, 1.00 and
    // 0.94 give 0.5 * -0.04 / -0.16 = 0.125, towards the higher neighbour. Three equal scores, as
    // from silence, give NaN, which fails the caller's EXPECT_NEAR.
    const auto offset = 0.5 * (l - r) / (l - 2.0 * c + r);
    return rate / (best + offset);
}

TEST_F (CarrierContent, EverySampleDecodesAtItsLengthAndLevelAtBothRates)
{
    for (const auto& entry : sampleLengths)
    {
        for (const auto& [family, rate, length] : { std::tuple { Family::rate44100, 44100.0, entry.length44100 },
                                                    std::tuple { Family::rate48000, 48000.0, entry.length48000 } })
        {
            SCOPED_TRACE ("mode " + std::to_string (entry.mode) + " at " + std::to_string (rate));
            const auto sample = decode (TVKCarrierContent::getSample (entry.mode, family));
            ASSERT_TRUE (sample->isLoaded());
            EXPECT_EQ (sample->getNumChannels(), 1);
            EXPECT_EQ (sample->getSampleRate(), rate);
            EXPECT_EQ (sample->getLengthInSamples(), length);

            // Normalised to about -1 dBFS.
            EXPECT_NEAR (juce::Decibels::gainToDecibels (peakOf (*sample)), -1.0f, 0.05f);
        }
    }
}

TEST_F (CarrierContent, ModesWithoutASampleHaveNone)
{
    // Modes 0 and 16 lie just outside the 1 to 15 that have wavetables; the lookup has to answer
    // them with an empty file too.
    for (const auto mode : { 0, 2, 3, 5, 6, 7, 8, 11, 16 })
    {
        EXPECT_TRUE (TVKCarrierContent::getSample (mode, Family::rate44100).isEmpty()) << mode;
        EXPECT_TRUE (TVKCarrierContent::getSample (mode, Family::rate48000).isEmpty()) << mode;
    }

    EXPECT_TRUE (TVKCarrierContent::getWavetable (0).isEmpty());
    EXPECT_TRUE (TVKCarrierContent::getWavetable (16).isEmpty());
}

TEST_F (CarrierContent, TonalSamplesSoundAtMiddleC)
{
    // The bell, the resonant noise and the airy chord have lower common periods.
    for (const auto mode : { 1, 4, 9, 10, 14 })
    {
        for (const auto family : { Family::rate44100, Family::rate48000 })
        {
            const auto sample = decode (TVKCarrierContent::getSample (mode, family));
            ASSERT_TRUE (sample->isLoaded());
            const auto hz =
                fundamentalOf (sample->getLeftData(), sample->getLengthInSamples(), sample->getSampleRate());
            // One percent is about 17 cents, far less than the 5.9 % of a semitone, so a
            // neighbouring note fails.
            EXPECT_NEAR (hz, middleC, middleC * 0.01) << "mode " << mode;
        }
    }
}

TEST_F (CarrierContent, WavetablesHaveTheirFrameCountsAtFullScale)
{
    // Indexed by mode; entry 0 is a filler, as the loop starts at 1.
    const int framesByMode[] = { 0, 2, 2, 240, 128, 273, 128, 2, 2, 32, 64, 256, 2, 2, 2, 2 };

    for (int mode = 1; mode <= 15; ++mode)
    {
        SCOPED_TRACE ("mode " + std::to_string (mode));
        const auto sample = decode (TVKCarrierContent::getWavetable (mode));
        ASSERT_TRUE (sample->isLoaded());
        EXPECT_EQ (sample->getNumChannels(), 1);
        EXPECT_EQ (sample->getLengthInSamples(), framesByMode[mode] * TVKRawWavetableFrames::frameSize);

        const auto table = TVKRawWavetableFrames::makeFromSamples (sample->getLeftData(), sample->getLengthInSamples());
        ASSERT_EQ (table->getNumFrames(), framesByMode[mode]);

        // Two-frame tables are not held to a full-scale peak in each frame: the square of mode 1
        // reaches 0.70710677.
        if (framesByMode[mode] == 2)
            continue;

        for (const auto& frame : table->frames)
            ASSERT_NEAR (frame.getMagnitude (0, 0, frame.getNumSamples()), 1.0f, 1e-5f);
    }

    // Modes 4 and 6 have tables of the same size but different content.
    EXPECT_NE (TVKCarrierContent::getWavetable (4), TVKCarrierContent::getWavetable (6));
}

TEST_F (CarrierContent, DefaultWavetableIsASawThenASquare)
{
    const auto sample = decode (TVKCarrierContent::getWavetable (1));
    ASSERT_TRUE (sample->isLoaded());
    const auto table = TVKRawWavetableFrames::makeFromSamples (sample->getLeftData(), sample->getLengthInSamples());
    ASSERT_EQ (table->getNumFrames(), 2);

    const auto* saw = table->frames[0].getReadPointer (0);
    EXPECT_EQ (table->frames[0].getMagnitude (0, 0, TVKRawWavetableFrames::frameSize), 1.0f);
    for (int i = 1; i < TVKRawWavetableFrames::frameSize; ++i)
        ASSERT_GT (saw[i], saw[i - 1]) << "the ramp falls at " << i;

    const auto* square = table->frames[1].getReadPointer (0);
    for (int i = 0; i < TVKRawWavetableFrames::frameSize; ++i)
        ASSERT_EQ (std::abs (square[i]), 0.70710677f) << i;
    // The magnitudes above say nothing of the sign; the two ends show that the square starts high
    // and ends low.
    EXPECT_GT (square[0], 0.0f);
    EXPECT_LT (square[TVKRawWavetableFrames::frameSize - 1], 0.0f);
}

/** The chunk identifiers of an unscrambled RIFF file, in order, with the
    format tag, bit depth and header rate of its format chunk. */
struct RiffLayout
{
    std::vector<std::string> chunks;
    // These stay 0 when a file has no format chunk, so the expectations on them fail instead of
    // reading stale values.
    int formatTag = 0, bitsPerSample = 0, rate = 0;
    std::string clmText;
};

RiffLayout layoutOf (const TVKEmbeddedFile& file)
{
    // A copy, because unscramble works in place and the embedded bytes are const.
    std::vector<std::uint8_t> bytes (static_cast<const std::uint8_t*> (file.data),
                                     static_cast<const std::uint8_t*> (file.data) + file.size);
    TVKContentScrambler::unscramble (bytes.data(), bytes.size());

    auto u32 = [&] (size_t at)
    { return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24); };
    auto u16 = [&] (size_t at) { return bytes[at] | (bytes[at + 1] << 8); };

    RiffLayout layout;
    EXPECT_EQ (std::string (bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size field leaves out its own four bytes and the identifier's four, hence the 8.
    EXPECT_EQ (static_cast<size_t> (u32 (4)) + 8, bytes.size());

    // The first chunk follows the 12 bytes of "RIFF", size and form type. The condition guarantees
    // a whole chunk header to read; the step is at the end of the body.
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string id (bytes.begin() + static_cast<long> (at), bytes.begin() + static_cast<long> (at) + 4);
        const auto size = static_cast<size_t> (u32 (at + 4));
        layout.chunks.push_back (id);

        if (id == "fmt ")
        {
            // The chunk's body starts at at + 8, with the tag at its byte 0, the rate at byte 4
            // and the bit depth at byte 14.
            layout.formatTag = u16 (at + 8);
            layout.rate = static_cast<int> (u32 (at + 12));
            layout.bitsPerSample = u16 (at + 22);
        }
        else if (id == "clm ")
        {
            layout.clmText.assign (bytes.begin() + static_cast<long> (at) + 8,
                                   bytes.begin() + static_cast<long> (at + 8 + size));
        }

        // RIFF pads chunks to an even length without counting the pad byte: a size of 5 advances
        // by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return layout;
}

TEST_F (CarrierContent, EveryFileDecodesToTheValuesOfTheFrameworkWavReader)
{
    // The framework's own reader, on the unscrambled bytes, is the reference
    // the content was made for: every value must come out bit for bit the same.
    juce::WavAudioFormat frameworkWav;
    std::vector<TVKEmbeddedFile> files;

    for (int mode = 1; mode <= 15; ++mode)
    {
        files.push_back (TVKCarrierContent::getWavetable (mode));
        files.push_back (TVKCarrierContent::getSample (mode, Family::rate44100));
        files.push_back (TVKCarrierContent::getSample (mode, Family::rate48000));
    }

    for (const auto& file : files)
    {
        if (file.isEmpty())
            continue;

        juce::MemoryBlock plain (file.data, file.size);
        TVKContentScrambler::unscramble (static_cast<std::uint8_t*> (plain.getData()), plain.getSize());
        // The stream is told not to copy the block, so plain has to outlive the reader; declared
        // first, it is destroyed last.
        std::unique_ptr<juce::AudioFormatReader> reader (
            frameworkWav.createReaderFor (new juce::MemoryInputStream (plain, false), true));
        ASSERT_NE (reader, nullptr);
        juce::AudioBuffer<float> expected (static_cast<int> (reader->numChannels),
                                           static_cast<int> (reader->lengthInSamples));
        ASSERT_TRUE (reader->read (&expected, 0, expected.getNumSamples(), 0, true, true));

        const auto sample = decode (file);
        ASSERT_EQ (sample->getNumChannels(), expected.getNumChannels());
        ASSERT_EQ (sample->getLengthInSamples(), expected.getNumSamples());
        // Comparing bytes is stricter than comparing floats: it tells -0 from +0. The counts
        // asserted above keep it inside both buffers.
        EXPECT_EQ (std::memcmp (sample->getBuffer().getReadPointer (0), expected.getReadPointer (0),
                                sizeof (float) * static_cast<size_t> (expected.getNumSamples())),
                   0);
    }
}

TEST_F (CarrierContent, FilesCarryTheChunksTheReaderSkips)
{
    for (const auto& entry : sampleLengths)
    {
        const auto at44100 = layoutOf (TVKCarrierContent::getSample (entry.mode, Family::rate44100));
        const auto at48000 = layoutOf (TVKCarrierContent::getSample (entry.mode, Family::rate48000));
        EXPECT_EQ (at44100.chunks, (std::vector<std::string> { "bext", "fmt ", "data" })) << entry.mode;
        EXPECT_EQ (at48000.chunks, (std::vector<std::string> { "fmt ", "data" })) << entry.mode;
        EXPECT_EQ (at44100.formatTag, 1);
        EXPECT_EQ (at44100.bitsPerSample, 24);
        EXPECT_EQ (at48000.rate, 48000);
    }

    int withExtraChunks = 0;
    for (int mode = 1; mode <= 11; ++mode)
    {
        const auto layout = layoutOf (TVKCarrierContent::getWavetable (mode));
        EXPECT_EQ (layout.formatTag, 3) << mode;
        EXPECT_EQ (layout.bitsPerSample, 32) << mode;
        EXPECT_EQ (layout.rate, 44100) << mode;

        if (layout.chunks.front() == "JUNK")
        {
            ++withExtraChunks;
            // rfind from position 0 matches at the very start or not at all; a missing clm chunk
            // leaves the text empty and fails.
            EXPECT_EQ (layout.clmText.rfind ("<!>2048", 0), 0u) << mode;
        }
    }
    // Without a file that starts with JUNK the check of the clm text would never have run.
    EXPECT_GT (withExtraChunks, 0);
}
} // namespace
