/*
 * Tests the bit and rate reducer: quantising by rounding mode, holding samples at a lower rate,
 * gliding between held values and jittering the hold lengths. A test isolates one of these by
 * putting the others in their neutral setting, 16 bits, 40000 Hz, no jitter and no filter, which
 * passes the input through unchanged. The reducer is prepared before it gets its settings, and
 * processSample overwrites both channels in place. Held values and the random sequence live in the
 * instance, so consecutive renders continue each other until a reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "dsp/effects/TVKDigitalReducer.h"
#include "orvia_test/Signals.h"

namespace
{
using Parameters = TVKDigitalReducer::Parameters;

Parameters settings (float bits, float rateHz, float jitter = 0.0f, float filterAmount = 0.0f, int rounding = 0)
{
    Parameters p;
    p.bitDepth = bits;
    p.sampleRate = rateHz;
    p.jitter = jitter;
    p.filterAmount = filterAmount;
    p.roundingMode = rounding;
    return p;
}

std::vector<float> noise (int numSamples, unsigned seed = 3)
{
    return orvia::test::renderWhiteNoise (numSamples, 1.0f, seed);
}

/** Runs the left channel (the right gets the same input) through a prepared reducer. */
std::vector<float> render (TVKDigitalReducer& reducer, std::vector<float> x)
{
    // The vector is taken by value, so the caller's input stays intact for comparison with the
    // result.
    for (auto& sample : x)
    {
        auto right = sample;
        reducer.processSample (sample, right);
    }
    return x;
}

TEST (DigitalReducer, FullResolutionAndRateIsTheIdentity)
{
    for (const auto rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        SCOPED_TRACE (rate);
        TVKDigitalReducer reducer;
        reducer.prepare (rate, 512.0f);
        const auto input = noise (4000);
        EXPECT_EQ (render (reducer, input), input) << "straight after prepare";

        // 40000 Hz means no reduction at any of the three rates, even at 96 kHz, where it is lower
        // than the rate itself. Later tests use it for that reason.
        reducer.setParameters (settings (16.0f, 40000.0f), false);
        EXPECT_EQ (render (reducer, input), input);
    }
}

TEST (DigitalReducer, QuantiserRoundsByItsMode)
{
    struct Case
    {
        float bits;
        int mode;
        float input, expected;
    };
    // Mode 0 rounds to the nearest step with halves away from zero, mode 1 away from zero, mode 2
    // towards zero. Full scale has 2^bits - 1 steps: with 2 bits 0.5 x 3 = 1.5, which becomes 2/3
    // in mode 0 and 1/3 in mode 2; with 3 bits -0.3 x 7 = -2.1 gives -2/7. At 0.9 bits 0.5 falls
    // to 0, though at one bit it reaches full scale.
    const Case cases[] = {
        { 1.0f, 0, 0.4f, 0.0f },
        { 1.0f, 0, 0.6f, 1.0f },
        { 1.0f, 0, -0.5f, -1.0f },
        { 1.0f, 0, -0.4f, 0.0f },
        { 1.0f, 1, 0.1f, 1.0f },
        { 1.0f, 1, -0.1f, -1.0f },
        { 1.0f, 1, 0.0f, 0.0f },
        { 1.0f, 2, 0.9f, 0.0f },
        { 1.0f, 2, -0.99f, 0.0f },
        { 1.0f, 2, 1.0f, 1.0f },
        { 2.0f, 0, 0.5f, 2.0f / 3.0f },
        { 2.0f, 2, 0.5f, 1.0f / 3.0f },
        { 3.0f, 0, -0.3f, -2.0f / 7.0f },
        // Without bits nothing is left, below one bit only 0 and full scale;
        // from 16 bits on all passes.
        { 0.0f, 0, 0.7f, 0.0f },
        { -3.0f, 0, 0.7f, 0.0f },
        { 0.5f, 1, 0.01f, 1.0f },
        { 0.001f, 1, -0.01f, -1.0f },
        { 0.9f, 0, 0.9f, 1.0f },
        { 0.9f, 0, 0.5f, 0.0f },
        { 0.5f, 2, 0.99f, 0.0f },
        { 24.0f, 0, 0.123456f, 0.123456f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.bits << " bits, mode " << c.mode << ", input " << c.input);
        TVKDigitalReducer reducer;
        reducer.prepare (48000.0f, 64.0f);
        reducer.setParameters (settings (c.bits, 40000.0f, 0.0f, 0.0f, c.mode), true);

        // The right channel gets the negated input and must give the negated result, so the
        // rounding has to be symmetric around zero.
        auto left = c.input, right = -c.input;
        reducer.processSample (left, right);
        EXPECT_FLOAT_EQ (left, c.expected);
        EXPECT_FLOAT_EQ (right, -c.expected);
    }
}

TEST (DigitalReducer, OneBitLeavesThreeValues)
{
    TVKDigitalReducer reducer;
    reducer.prepare (44100.0f, 64.0f);
    reducer.setParameters (settings (1.0f, 40000.0f), true);

    const auto output = render (reducer, noise (10000));
    // Comparing sets demands that the three values all occur and that nothing else does. A
    // negative zero does not count as a fourth, since it compares equal to 0.
    EXPECT_EQ (std::set<float> (output.begin(), output.end()), (std::set<float> { -1.0f, 0.0f, 1.0f }));
}

TEST (DigitalReducer, RateReductionHoldsEveryPeriod)
{
    // At 44.1 kHz, 4410 Hz captures every tenth sample and outputs it for the
    // ten samples after; at the capture sample the old value shows once more.
    // At 4200 Hz the period is 10.5 samples, and a capture half a sample late
    // blends the two held values equally.
    struct Case
    {
        float rateHz;
        std::vector<std::pair<int, float>> expected; // sample index, output for the input n + 1
    };
    const Case cases[] = {
        { 4410.0f, { { 0, 0.0f }, { 9, 0.0f }, { 10, 10.0f }, { 19, 10.0f }, { 20, 20.0f }, { 29, 20.0f } } },
        { 4200.0f, { { 9, 0.0f }, { 10, 5.5f }, { 11, 11.0f }, { 20, 11.0f }, { 21, 21.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rateHz);
        TVKDigitalReducer reducer;
        reducer.prepare (44100.0f, 64.0f);
        reducer.setParameters (settings (16.0f, c.rateHz), true);

        // A sample's value is its index plus one, so the output tells which input is being held:
        // 10 at index 10 was captured at index 9. At 4200 Hz the blend at index 10 is (0 + 11) / 2
        // = 5.5, while the second capture falls on a whole sample, 2 x 10.5 = 21, and needs no
        // blend.
        std::vector<float> ramp (40);
        for (size_t n = 0; n < ramp.size(); ++n)
            ramp[n] = static_cast<float> (n + 1);

        const auto output = render (reducer, ramp);
        for (const auto& [index, value] : c.expected)
            EXPECT_FLOAT_EQ (output[static_cast<size_t> (index)], value) << "sample " << index;
    }
}

TEST (DigitalReducer, FilterAmountSetsTheGlideTime)
{
    struct Case
    {
        float filterAmount, seconds;
    };
    // The time is the inverse of a frequency that falls from near 20000 Hz to 1250 Hz as the
    // amount rises; 0.5 gives about 5755 Hz, or 0.17 ms. An amount of 0 is a case apart with no
    // glide at all, whereas 0.01 already takes about 51 microseconds. Amounts outside 0 to 1 act
    // like the nearest end.
    const Case cases[] = {
        { 0.0f, 0.0f },
        { -1.0f, 0.0f },
        { 1.0f, 1.0f / 1250.0f },
        { 2.0f, 1.0f / 1250.0f },
        { 0.5f, 1.0f / ((std::pow (10.0f, 0.5f) - 1.0f) / 9.0f * 18750.0f + 1250.0f) },
        { 0.01f, 1.0f / ((std::pow (10.0f, 0.99f) - 1.0f) / 9.0f * 18750.0f + 1250.0f) },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (TVKDigitalReducer::glideSecondsFor (c.filterAmount), c.seconds) << c.filterAmount;
}

TEST (DigitalReducer, AtOneBitTheFullGlideSoftensAStep)
{
    // 0.8 ms at 48 kHz: a step glides linearly over 38 samples.
    TVKDigitalReducer reducer;
    reducer.prepare (48000.0f, 64.0f);
    reducer.setParameters (settings (1.0f, 40000.0f, 0.0f, 1.0f), true);

    std::vector<float> step (60, 1.0f);
    step[0] = 0.0f;
    const auto output = render (reducer, step);

    EXPECT_EQ (output[0], 0.0f);
    // 0.0008 x 48000 = 38.4, cut to 38 samples. The first sample of the step already moves by
    // 1/38, and the thirty-eighth reaches 1.
    for (int k = 1; k <= 38; ++k)
        EXPECT_NEAR (output[static_cast<size_t> (k)], static_cast<float> (k) / 38.0f, 1.0e-5f) << k;
    EXPECT_EQ (output[50], 1.0f);
}

TEST (DigitalReducer, JitterHoldsForRandomLengthsRepeatablyFromItsSeed)
{
    const auto input = noise (20000);
    // With resetFirst the reducer processes other noise before the reset, so equal results show
    // that the reset restores the held values as well as the random sequence.
    const auto run = [&input] (bool resetFirst)
    {
        TVKDigitalReducer reducer;
        reducer.setRandomSeed (99);
        reducer.prepare (48000.0f, 64.0f);
        reducer.setParameters (settings (16.0f, 40000.0f, 1.0f), true);

        if (resetFirst)
        {
            (void) render (reducer, noise (3000, 5));
            reducer.reset();
        }

        return render (reducer, input);
    };

    const auto output = run (false);
    EXPECT_EQ (run (true), output) << "a reset restarts the sequence";

    // Holds of several lengths, every value one of the inputs.
    std::set<int> lengths;
    int length = 1;
    // Measures the runs of equal output samples; the exchange stores a finished run and starts the
    // next at 1. Neighbouring noise samples are very unlikely to be equal, so a run corresponds to
    // a hold. The run still open at the end is not counted.
    for (size_t i = 1; i < output.size(); ++i)
    {
        if (output[i] == output[i - 1])
            ++length;
        else
            lengths.insert (std::exchange (length, 1));
    }
    EXPECT_GE (lengths.size(), 5u);
    EXPECT_GT (*lengths.rbegin(), 20);

    const std::set<float> inputs (input.begin(), input.end());
    size_t fromInput = 0;
    for (const auto x : output)
        fromInput += inputs.count (x);
    // More than 18000 of the 20000 outputs have to be exact input values; the rest leaves room for
    // the blends and for the start, before anything has been captured.
    EXPECT_GT (fromInput, output.size() * 9 / 10) << "held input values, apart from blends at the captures";
}
} // namespace

TEST (DigitalReducer, FreshInstancesJitterAlikeAndTheirChannelsApart)
{
    const auto input = noise (8000);
    const auto run = [&input]
    {
        // No seed is set here, so equal renders show that the default seed is fixed and not drawn
        // anew for an instance.
        TVKDigitalReducer reducer;
        reducer.prepare (48000.0f, 64.0f);
        reducer.setParameters (settings (16.0f, 40000.0f, 1.0f), true);
        std::vector<float> left (input), right (input);
        for (size_t i = 0; i < input.size(); ++i)
            reducer.processSample (left[i], right[i]);
        return std::pair { left, right };
    };

    const auto [left, right] = run();
    const auto [againLeft, againRight] = run();
    EXPECT_EQ (againLeft, left) << "renders repeat";
    EXPECT_EQ (againRight, right);
    // Both channels get the same input, so a difference between them can only come from separate
    // jitter.
    EXPECT_NE (left, right) << "each channel jitters its own way";
}
