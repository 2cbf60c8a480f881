/*
 * Checks a single TVKHalfBandStage in two ways. A sine pushed through it sample by sample is
 * correlated with the same tone, which gives the level and phase for the passband and stopband
 * tests. The block calls are then held to the bit against the single-sample calls, for decimation
 * and interpolation, with block sizes that split the signal at even and odd places. Each
 * comparison uses a fresh stage with the same coefficients, because the filter memory carries over
 * from call to call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKHalfBandStage.h"

namespace
{
constexpr double twoPi = TVKDspMath::twoPi<double>;

/** A tone that dies into silence (the flushed tails), then noise. */
std::vector<float> toneThenNoise (int length)
{
    std::vector<float> input (static_cast<size_t> (length));
    // A fixed seed, so a mismatch repeats at the same output index.
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (int n = 0; n < length; ++n)
        input[static_cast<size_t> (n)] =
            n < length / 2 ? static_cast<float> (std::sin (twoPi * 0.013 * n) * std::exp (-0.01 * n)) : noise (random);

    return input;
}

// Block sizes of every parity, some shorter than the block path's shortest run.
const std::vector<std::vector<int>> blockSizeTurns { { 512 }, { 1, 2, 7, 24, 25, 13, 300, 3 } };

/** Output amplitude and phase (radians) of a decimated tone, measured against
    the tone at the output's times. */
std::pair<double, double> measure (double frequency, double inputRate)
{
    TVKHalfBandStage stage;
    // The design is fixed for 44.1 kHz whatever inputRate says, so callers pass that rate.
    stage.setCoefficients (TVKHalfBandStage::designCoefficients (500.0 / 44100.0));

    constexpr int numInputs = 16384;
    double sumCos = 0.0, sumSin = 0.0;
    int outputs = 0;

    for (int n = 0; n < numInputs; ++n)
    {
        float out = 0.0f;
        // push has to stand first: the && would otherwise skip it during the first half and the
        // filter would never settle. It reports an output for every second input, so about 4096
        // outputs are summed.
        if (stage.push (static_cast<float> (std::sin (twoPi * frequency * n / inputRate)), out) && n >= numInputs / 2)
        {
            // Output time is that of the later input sample n.
            const auto phase = twoPi * frequency * n / inputRate;
            // For an output A sin(phase + p), the cosine sum tends to N A sin(p) / 2 and the sine
            // sum to N A cos(p) / 2. That is why the amplitude below is twice the root over N, and
            // atan2 gives p, negative for a delay.
            sumCos += out * std::cos (phase);
            sumSin += out * std::sin (phase);
            ++outputs;
        }
    }

    const auto amplitude = 2.0 * std::sqrt (sumCos * sumCos + sumSin * sumSin) / outputs;
    return { amplitude, std::atan2 (sumCos, sumSin) };
}
} // namespace

// The phase delay computed from the coefficients must agree with the phase measured on the running
// filter. One sample at 4 kHz is 0.57 radians, so the tolerance of 0.01 is under 0.02 samples.
TEST (HalfBandStage, PassbandKeepsLevelAndMatchesThePhaseDelay)
{
    const auto coefficients = TVKHalfBandStage::designCoefficients (500.0 / 44100.0);
    const auto [amplitude, phase] = measure (4000.0, 44100.0);
    EXPECT_NEAR (amplitude, 1.0, 0.01);

    const auto delaySamples = TVKHalfBandStage::phaseDelay (coefficients, 4000.0 / 44100.0);
    EXPECT_GT (delaySamples, 0.0);
    const auto predicted = -twoPi * 4000.0 / 44100.0 * delaySamples;
    // The measured phase lies within half a turn while the predicted one may go beyond it, so they
    // are compared modulo a full turn.
    EXPECT_NEAR (std::remainder (phase - predicted, twoPi), 0.0, 0.01);
}

// These tones lie above the output's Nyquist of 11025 Hz and fold: 20 kHz comes out at 2050 Hz.
// The reference is taken at the output's own times and folds alike, so measure still sees what
// leaks through.
TEST (HalfBandStage, StopbandIsRejected)
{
    for (double f : { 12000.0, 15000.0, 20000.0 })
        EXPECT_LT (measure (f, 44100.0).first, 1.0e-3) << f; // below -60 dB
}

TEST (HalfBandStage, BlocksGiveTheSameOutputsAsSingleSamples)
{
    // In place.
    constexpr int length = 6000;
    const auto input = toneThenNoise (length);

    const auto coefficients = TVKHalfBandStage::designCoefficients (500.0 / 44100.0);
    TVKHalfBandStage single;
    single.setCoefficients (coefficients);
    std::vector<float> expected;

    for (auto x : input)
        if (float out = 0.0f; single.push (x, out))
            expected.push_back (out);

    for (const auto& sizes : blockSizeTurns)
    {
        TVKHalfBandStage blocks;
        blocks.setCoefficients (coefficients);
        // A fresh copy for each list of sizes, as pushBlock writes its outputs over the input.
        auto buffer = input;
        std::vector<float> outputs;
        size_t turn = 0;

        for (int start = 0; start < length;)
        {
            // The sizes are used in rotation. The long list adds up to 375, an odd number, so each
            // round meets the stage with the other pairing of samples.
            const auto n = std::min (sizes[turn++ % sizes.size()], length - start);
            // A block of one gives no output or one, depending on whether a sample was waiting, so
            // the returned count decides how much to collect.
            const auto made = blocks.pushBlock (buffer.data() + start, n, buffer.data() + start);
            outputs.insert (outputs.end(), buffer.begin() + start, buffer.begin() + start + made);
            start += n;
        }

        // Has to abort on a mismatch, as the loop below indexes both vectors by the expected
        // length.
        ASSERT_EQ (outputs.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ (outputs[i], expected[i]) << "output " << i << ", first block " << sizes[0];
    }
}

// Interpolation gives two outputs for each input, with no sample left waiting, so the block call
// needs no returned count and the outputs for input n sit at 2n and 2n + 1.
TEST (HalfBandStage, InterpolatedBlocksGiveTheSameOutputsAsSingleSamples)
{
    constexpr int length = 3000;
    const auto input = toneThenNoise (length);
    const auto coefficients = TVKHalfBandStage::designCoefficients (500.0 / 44100.0);
    TVKHalfBandStage single;
    single.setCoefficients (coefficients);
    std::vector<float> expected (2 * static_cast<size_t> (length));

    for (size_t n = 0; n < input.size(); ++n)
        single.interpolate (input[n], expected[2 * n], expected[2 * n + 1]);

    for (const auto& sizes : blockSizeTurns)
    {
        TVKHalfBandStage blocks;
        blocks.setCoefficients (coefficients);
        std::vector<float> outputs (expected.size());
        size_t turn = 0;

        for (int start = 0; start < length;)
        {
            const auto n = std::min (sizes[turn++ % sizes.size()], length - start);
            // The output offset is twice the input offset: a block starting at input 3 writes from
            // output 6.
            blocks.interpolateBlock (input.data() + start, n, outputs.data() + 2 * start);
            start += n;
        }

        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ (outputs[i], expected[i]) << "output " << i << ", first block " << sizes[0];
    }
}
