/*
 * Checks the stereoizer mostly through its impulse response, where the direct sound and the single
 * echo of the comb can be read off as samples or measured as gains. The mid signal is delayed,
 * scaled by the amount, then added on the left and subtracted on the right, while the side passes
 * unchanged. The local prepare helper skips the ramps, so the expected values hold from the first
 * sample. The last test calls the member functions directly to watch the ramp itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/effects/TVKSimpleCombStereoizer.h"
#include "orvia_test/FilterMeasure.h"

using namespace orvia::test;

namespace
{
constexpr float rate = 44100.0f;

struct StereoResponse
{
    std::vector<float> left, right;
};

/** Response to an impulse of (inLeft, inRight) at sample 0. */
StereoResponse respond (TVKSimpleCombStereoizer& stereoizer, float inLeft, float inRight, int numSamples)
{
    // Nothing is reset here, so anything still in the delay line from an earlier run would be part
    // of the response.
    StereoResponse out;

    for (int i = 0; i < numSamples; ++i)
    {
        float l = i == 0 ? inLeft : 0.0f;
        float r = i == 0 ? inRight : 0.0f;
        stereoizer.processSample (l, r);
        out.left.push_back (l);
        out.right.push_back (r);
    }

    return out;
}

// The settings must follow the member prepare, which puts the amount back to 0 and the frequency
// to 200 Hz. Handing them over as immediate then skips the ramp.
void prepare (TVKSimpleCombStereoizer& stereoizer, float amount, float frequency, bool compensation)
{
    stereoizer.prepare (rate, 512.0f);
    stereoizer.levelCompensation = compensation;
    stereoizer.setParameters (amount, frequency, true);
}
} // namespace

TEST (SimpleCombStereoizer, AmountZeroIsTheIdentity)
{
    for (const bool compensation : { false, true })
    {
        for (const float frequency : { 5.0f, 441.0f, 1.0e6f })
        {
            SCOPED_TRACE (std::string (compensation ? "compensated, " : "") + std::to_string (frequency) + " Hz");
            TVKSimpleCombStereoizer stereoizer;
            prepare (stereoizer, 0.0f, frequency, compensation);
            // The fixed seed gives every combination the same noise on every run.
            std::mt19937 random (7);
            std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
            float largestError = 0.0f;

            for (int i = 0; i < 20000; ++i)
            {
                const auto inL = uniform (random), inR = uniform (random);
                float l = inL, r = inR;
                stereoizer.processSample (l, r);
                largestError = std::max ({ largestError, std::abs (l - inL), std::abs (r - inR) });
            }

            // Only the rounding of the mid and side split.
            EXPECT_LE (largestError, 2.0e-7f);
        }
    }
}

TEST (SimpleCombStereoizer, SidesCarryComplementaryCombsAndKeepTheMidSum)
{
    struct Case
    {
        const char* name;
        float amount;
        bool compensation;
        double peakGain;
    };

    // 441 Hz is a period of exactly 100 samples at 44.1 kHz.
    const Case cases[] {
        { "full amount", 1.0f, false, 2.0 },
        { "half amount", 0.5f, false, 1.5 },
        { "full amount compensated", 1.0f, true, 1.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TVKSimpleCombStereoizer stereoizer;
        prepare (stereoizer, c.amount, 441.0f, c.compensation);
        const auto out = respond (stereoizer, 1.0f, 1.0f, 4096);
        // With compensation the full-amount peak is 0.75 * (1 + 1) = 1.5, as the table lists.
        const auto scale = c.compensation ? 0.75 : 1.0;
        const auto notchGain = scale * (1.0 - c.amount);

        // At whole multiples of 441 Hz the echo arrives in phase: the left side reaches 1 + amount
        // and the right falls to 1 - amount. Half the amount gives 1.5 and 0.5.
        for (const double f : { 441.0, 882.0, 1764.0 })
        {
            EXPECT_NEAR (std::abs (responseAt (out.left, f, rate)), c.peakGain, 1.0e-3) << f << " Hz";
            EXPECT_NEAR (std::abs (responseAt (out.right, f, rate)), notchGain, 1.0e-3) << f << " Hz";
        }

        // Halfway between those multiples the echo arrives inverted, so the peaks and notches
        // change sides.
        for (const double f : { 220.5, 661.5 })
        {
            EXPECT_NEAR (std::abs (responseAt (out.left, f, rate)), notchGain, 1.0e-3) << f << " Hz";
            EXPECT_NEAR (std::abs (responseAt (out.right, f, rate)), c.peakGain, 1.0e-3) << f << " Hz";
        }

        // The echoes cancel in the sum of both sides, which leaves twice the scaled impulse at
        // sample 0, so a mono mix carries no comb.
        for (size_t i = 0; i < out.left.size(); ++i)
            ASSERT_NEAR (out.left[i] + out.right[i], i == 0 ? 2.0 * scale : 0.0, 1.0e-6) << "sample " << i;
    }
}

TEST (SimpleCombStereoizer, TheCombDelayIsOnePeriodWithinItsLimits)
{
    struct Case
    {
        const char* name;
        float frequency;
        int expectedDelay;
    };

    // The delay is the rate divided by the frequency: 44100 / 441 = 100 and 44100 / 20 = 2205. At
    // 1 MHz the period would be about 0.04 samples and is held at one.
    const Case cases[] {
        { "441 Hz", 441.0f, 100 },
        { "20 Hz", 20.0f, 2205 },
        { "below 20 Hz acts as 20", 3.0f, 2205 },
        { "above the rate, one sample", 1.0e6f, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TVKSimpleCombStereoizer stereoizer;
        prepare (stereoizer, 0.5f, c.frequency, false);
        // The run must be longer than the longest delay of 2205 samples, since the echo is read by
        // its index.
        const auto out = respond (stereoizer, 1.0f, 1.0f, 3000);
        const auto echo = static_cast<size_t> (c.expectedDelay);

        EXPECT_NEAR (out.left[echo], 0.5f, 1.0e-4f);
        EXPECT_NEAR (out.right[echo], -0.5f, 1.0e-4f);
        // The sum starts after the direct impulse and skips the echo. It would reveal further
        // echoes as well as an echo spread over neighbouring samples.
        float elsewhere = 0.0f;
        for (size_t i = 1; i < out.left.size(); ++i)
            elsewhere += i == echo ? 0.0f : std::abs (out.left[i]);
        EXPECT_LT (elsewhere, 1.0e-4f);
    }
}

TEST (SimpleCombStereoizer, CompensationLeavesTheSideAlone)
{
    TVKSimpleCombStereoizer stereoizer;
    prepare (stereoizer, 1.0f, 441.0f, true);
    // Opposite impulses have no mid, so there is nothing to delay or to scale.
    const auto side = respond (stereoizer, 1.0f, -1.0f, 300);
    EXPECT_FLOAT_EQ (side.left[0], 1.0f);
    EXPECT_FLOAT_EQ (side.right[0], -1.0f);
    EXPECT_EQ (side.left[100], 0.0f);

    // The reset separates the two runs but must keep the settings: the mono run still expects the
    // full amount and an echo at sample 100.
    stereoizer.reset();
    const auto mono = respond (stereoizer, 1.0f, 1.0f, 300);
    EXPECT_FLOAT_EQ (mono.left[0], 0.75f);
    EXPECT_FLOAT_EQ (mono.left[100], 0.75f);
    EXPECT_FLOAT_EQ (mono.right[100], -0.75f);
}

TEST (SimpleCombStereoizer, PrepareStartsAtAmountZeroAndRampsToTheSettings)
{
    TVKSimpleCombStereoizer stereoizer;
    stereoizer.prepare (rate, 512.0f);
    EXPECT_EQ (stereoizer.smoothers[TVKSimpleCombStereoizer::amountSmoother].getCurrentValue(), 0.0f);
    EXPECT_EQ (stereoizer.smoothers[TVKSimpleCombStereoizer::frequencySmoother].getCurrentValue(), 200.0f);

    stereoizer.setParameters (1.0f, 441.0f, false);
    // The values that are not finite come while the ramp is pending and must not replace its
    // target.
    stereoizer.setParameters (NAN, INFINITY, false);
    auto& amount = stereoizer.smoothers[TVKSimpleCombStereoizer::amountSmoother];
    EXPECT_EQ (amount.getTargetValue(), 1.0f);

    float l = 0.0f, r = 0.0f;
    // The ramp takes 255 samples: after 254 the amount is still below 1, and the next sample must
    // land exactly on the target.
    for (int i = 0; i < 254; ++i)
        stereoizer.processSample (l, r);

    EXPECT_LT (amount.getCurrentValue(), 1.0f);
    stereoizer.processSample (l, r);
    EXPECT_EQ (amount.getCurrentValue(), 1.0f);
}
