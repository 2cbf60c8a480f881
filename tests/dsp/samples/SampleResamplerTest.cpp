/*
 * Measures what rate conversion does to a signal, first on the bare resampler and then through a
 * loaded sample. Sines go in at one rate and a least-squares fit at the other rate reads back
 * their level and phase, which exposes gain errors, delay and drift. An impulse, a set of output
 * lengths and refused rates cover the rest. The sample tests add what the object must keep: its
 * reported rate, its length, separate channels, and its old data when there is nothing to convert.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/samples/SampleTestSupport.h"
#include "dsp/samples/TVKInMemorySample.h"
#include "dsp/samples/TVKSampleResampler.h"

namespace
{
using namespace orvia::test;

struct SineFit
{
    double amplitude;
    double phase; // of sin (2 pi f t + phase)
};

// Least-squares fit of a sine of known frequency to samples [start, end).
SineFit fitSine (const float* data, int start, int end, double frequency, double rate)
{
    // Sums for the normal equations of x = a sin w + b cos w: ss, sc and cc come from the two
    // reference waves, xs and xc from the data against them.
    double ss = 0.0, sc = 0.0, cc = 0.0, xs = 0.0, xc = 0.0;

    for (int i = start; i < end; ++i)
    {
        // The angle counts from sample 0, not from start, so phases fitted over different ranges
        // of one signal can be compared directly.
        const auto w = sampleTestTwoPi * frequency * i / rate;
        const auto s = std::sin (w);
        const auto c = std::cos (w);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        xs += data[i] * s;
        xc += data[i] * c;
    }

    // This is 0 for an empty range and the weights below divide by it, so end must lie beyond
    // start, best by many periods.
    const auto determinant = ss * cc - sc * sc;
    const auto a = (xs * cc - xc * sc) / determinant; // sin weight
    const auto b = (xc * ss - xs * sc) / determinant; // cos weight
    // a sin w + b cos w equals A sin (w + p) with A = hypot (a, b) and p = atan2 (b, a). Weights a
    // = 0 and b = 1 give amplitude 1 and phase pi / 2.
    return { std::hypot (a, b), std::atan2 (b, a) };
}

std::vector<float> sine (double frequency, double rate, int length, double amplitude)
{
    std::vector<float> out (static_cast<size_t> (length));

    for (int i = 0; i < length; ++i)
        out[static_cast<size_t> (i)] =
            static_cast<float> (amplitude * std::sin (sampleTestTwoPi * frequency * i / rate));

    return out;
}

TEST (SampleResampler, OutputLengthIsRoundedUp)
{
    struct LengthCase
    {
        std::int64_t length;
        double from, to;
        std::int64_t expected;
    };

    // The length is length * to / from, rounded up: 529470 * 48000 / 44100 is 576293.88, so
    // 576294, and one frame at 44.1 kHz becomes 1.09, so 2. A target rate of 0 or an empty input
    // gives 0 frames.
    for (const auto& [length, from, to, expected] :
         { LengthCase { 529470, 44100.0, 48000.0, 576294 }, LengthCase { 576294, 48000.0, 96000.0, 1152588 },
           LengthCase { 48000, 48000.0, 44100.0, 44100 }, LengthCase { 3, 48000.0, 44100.0, 3 },
           LengthCase { 1, 44100.0, 48000.0, 2 }, LengthCase { 100, 48000.0, 0.0, 0 },
           LengthCase { 0, 48000.0, 96000.0, 0 } })
        EXPECT_EQ (TVKSampleResampler::getOutputLength (length, from, to), expected)
            << length << " " << from << " -> " << to;
}

struct RateCase
{
    double from, to;
};

class SineThroughResampler : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (SineThroughResampler, KeepsFrequencyLevelAndTiming)
{
    const auto [from, to] = GetParam();
    constexpr double frequency = 1000.0;
    constexpr double amplitude = 0.5;
    const auto input = sine (frequency, from, static_cast<int> (from), amplitude); // one second

    const auto outLength = TVKSampleResampler::getOutputLength (static_cast<std::int64_t> (input.size()), from, to);
    // Filled with 1 rather than 0, so that samples the resampler failed to write would disturb the
    // fit.
    std::vector<float> output (static_cast<size_t> (outLength), 1.0f);
    ASSERT_TRUE (TVKSampleResampler::resample (input.data(), static_cast<std::int64_t> (input.size()), from,
                                               output.data(), outLength, to));

    // Away from the edges, where the filter sees only half a signal.
    const auto margin = static_cast<int> (0.05 * to);
    // The two halves are fitted apart: a small frequency error would leave the level nearly alone
    // but move the phase from one half to the next.
    const auto middle = static_cast<int> (outLength / 2);
    const auto first = fitSine (output.data(), margin, middle, frequency, to);
    const auto second = fitSine (output.data(), middle, static_cast<int> (outLength) - margin, frequency, to);

    for (const auto& fit : { first, second })
    {
        EXPECT_NEAR (juce::Decibels::gainToDecibels (fit.amplitude / amplitude), 0.0, 0.1);
        // Phase 0 at time 0 as in the input: no delay; a phase that did not
        // drift between the halves means the frequency is unchanged.
        const auto offsetInSamples = std::remainder (fit.phase, sampleTestTwoPi) / (sampleTestTwoPi * frequency) * to;
        // At 48 kHz one sample of the 1 kHz sine is about 0.131 rad, so this allows a phase error
        // of roughly 0.0065 rad.
        EXPECT_LT (std::abs (offsetInSamples), 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, SineThroughResampler,
                          ::testing::Values (RateCase { 44100.0, 48000.0 }, RateCase { 48000.0, 96000.0 },
                                             RateCase { 48000.0, 44100.0 }, RateCase { 96000.0, 48000.0 }),
                          [] (const auto& paramInfo)
                          {
                              // GoogleTest accepts only letters, digits and underscores in these
                              // names, so the rates are cast to whole numbers: 44100To48000.
                              return std::to_string (static_cast<int> (paramInfo.param.from)) + "To" +
                                     std::to_string (static_cast<int> (paramInfo.param.to));
                          });

TEST (SampleResampler, AnImpulseStaysAtItsTime)
{
    std::vector<float> input (4800, 0.0f);
    input[1000] = 1.0f;
    std::vector<float> output (9600);
    ASSERT_TRUE (TVKSampleResampler::resample (input.data(), 4800, 48000.0, output.data(), 9600, 96000.0));

    // Compares magnitudes, so a negative lobe larger than the main one would be found too. Frame
    // 1000 at 48 kHz is the same time as frame 2000 at 96 kHz.
    const auto peak =
        std::max_element (output.begin(), output.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
    EXPECT_EQ (peak - output.begin(), 2000);
}

TEST (SampleResampler, RefusesRatesThatAreNotPositive)
{
    std::vector<float> input (100, 0.5f);
    std::vector<float> output (100, 7.0f);
    EXPECT_FALSE (TVKSampleResampler::resample (input.data(), 100, 0.0, output.data(), 100, 48000.0));
    EXPECT_FALSE (TVKSampleResampler::resample (input.data(), 100, 48000.0, output.data(), 100, -1.0));
    // A refused call must leave the output as it was, here at its fill value of 7.
    EXPECT_EQ (output[0], 7.0f);
}

class InMemoryResampleTest : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioFormatManager> manager = makeContentFormatManager();
    TVKInMemorySample sample { *manager };

    void load (const juce::AudioBuffer<float>& source, double rate)
    {
        const auto content = scrambled (writeWav (source, rate, 32));
        // A fatal failure leaves only this helper; the calling test carries on and fails at its
        // own checks.
        ASSERT_TRUE (sample.loadFromMemory (content.getData(), content.getSize()));
    }
};

TEST_F (InMemoryResampleTest, DoublingTheRateDoublesEveryChannel)
{
    const auto source = makeTestSignal (2, 24001, 48000.0);
    load (source, 48000.0);

    EXPECT_TRUE (sample.resampleTo (96000.0));
    EXPECT_EQ (sample.getSampleRate(), 96000.0);
    ASSERT_EQ (sample.getLengthInSamples(), 48002);
    ASSERT_EQ (sample.getNumChannels(), 2);

    // Each channel keeps its own signal: the left 997 Hz at 0.8, the right 211 Hz at 0.3.
    const auto left = fitSine (sample.getLeftData(), 4800, 43200, 997.0, 96000.0);
    const auto right = fitSine (sample.getRightData(), 4800, 43200, 211.0, 96000.0);
    // 1.2 % is about 0.1 dB, the same tolerance as for the bare resampler.
    EXPECT_NEAR (left.amplitude, 0.8, 0.8 * 0.012);
    EXPECT_NEAR (right.amplitude, 0.3, 0.3 * 0.012);
    EXPECT_NEAR (std::remainder (left.phase, sampleTestTwoPi), 0.0, 0.01);
    EXPECT_NEAR (std::remainder (right.phase, sampleTestTwoPi), 0.0, 0.01);
}

TEST_F (InMemoryResampleTest, ContentLengthsAtTheRunningRate)
{
    // Silence will do, since only the frame count matters here.
    juce::AudioBuffer<float> source (1, 529470);
    source.clear();
    load (source, 44100.0);

    EXPECT_TRUE (sample.resampleTo (48000.0));
    EXPECT_EQ (sample.getLengthInSamples(), 576294);
    EXPECT_EQ (sample.getBuffer().getNumSamples(), 576294);
}

TEST_F (InMemoryResampleTest, SameRateOrNothingLoadedDoesNothing)
{
    // With nothing loaded the call reports failure and must not leave a rate behind.
    EXPECT_FALSE (sample.resampleTo (96000.0));
    EXPECT_FALSE (sample.isLoaded());
    EXPECT_EQ (sample.getSampleRate(), 0.0);

    load (makeTestSignal (1, 1000, 48000.0), 48000.0);
    const auto* data = sample.getLeftData();
    EXPECT_TRUE (sample.resampleTo (48000.0));
    // The same pointer shows that the audio was neither converted nor moved, although the call
    // reports success.
    EXPECT_EQ (sample.getLeftData(), data);
    EXPECT_EQ (sample.getLengthInSamples(), 1000);

    // A rate of 0 is refused, and the loaded audio stays in place at its old rate.
    EXPECT_FALSE (sample.resampleTo (0.0));
    EXPECT_EQ (sample.getSampleRate(), 48000.0);
    EXPECT_EQ (sample.getLeftData(), data);
}
} // namespace
