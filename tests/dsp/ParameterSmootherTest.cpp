/*
 * Checks the parameter smoother and the DSP base class that owns an array of them. Preparing a
 * block derives the ramp length from the sample rate and puts its smoothers at 1; a new target
 * then starts a linear or multiplicative ramp that advances one step per getNextValue call and
 * lands exactly on the target. The later tests cover the base class: its defaults, its setter and
 * a fade that has to survive a second prepare.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKFunctionalFadeOut.h"

namespace
{
// Adds nothing to the base, so whatever the tests see comes from the base class itself.
class ThreeSmoothers final : public TVKDSPBase<3>
{
};

// The count of zero is the edge case: smoothers[0] can still be read, but prepare must not set it.
class NoSmoothers final : public TVKDSPBase<0>
{
};

// Counts the calls up to and including the one that returns the target, so a jump counts as 1.
// Returns -1 if the target is not hit within 100000 calls, which keeps a broken ramp from looping
// forever.
int callsToReach (TVKParameterSmoother& smoother, float target)
{
    smoother.setTargetValue (target);
    int calls = 0;

    while (calls < 100000)
    {
        ++calls;
        // Exact comparison works only because a ramp's last step returns the target itself, not a
        // rounded sum.
        if (smoother.getNextValue() == target)
            return calls;
    }

    return -1;
}
} // namespace

TEST (ParameterSmoother, RampLengthFollowsTheSingleRateConstant)
{
    // The fraction is cut after scaling by the rate: 88200 Hz gives 511, not twice the 255 of
    // 44100 Hz.
    const struct
    {
        float rate;
        int length;
    } cases[] = { { 22050.0f, 127 }, { 44100.0f, 255 },   { 48000.0f, 278 },  { 88200.0f, 511 },
                  { 96000.0f, 557 }, { 176400.0f, 1023 }, { 192000.0f, 1114 } };

    for (const auto& c : cases)
    {
        ThreeSmoothers block;
        block.prepare (c.rate, 512.0f);
        EXPECT_EQ (TVKParameterSmoother::rampLengthFor (c.rate), c.length) << c.rate;
        EXPECT_EQ (callsToReach (block.smoothers[1], 0.25f), c.length) << c.rate;
        EXPECT_FALSE (block.smoothers[1].isSmoothing());
    }
}

TEST (ParameterSmoother, LinearRampIsEvenAndEndsExactly)
{
    ThreeSmoothers block;
    block.prepare (44100.0f, 64.0f);
    auto& smoother = block.smoothers[0];
    smoother.setTargetValue (3.0f);

    const auto first = smoother.getNextValue();
    // From the prepared value 1 to 3 in 255 steps, each step is 2 / 255.
    EXPECT_NEAR (first, 1.0f + 2.0f / 255.0f, 1.0e-6f);

    // Together with the first call this makes 254, leaving one step.
    for (int i = 1; i < 254; ++i)
        (void) smoother.getNextValue();

    EXPECT_TRUE (smoother.isSmoothing());
    EXPECT_EQ (smoother.getNextValue(), 3.0f);
    EXPECT_EQ (smoother.getNextValue(), 3.0f);
}

TEST (ParameterSmoother, MultiplicativeRampIsGeometric)
{
    TVKParameterSmoother smoother;
    smoother.isMultiplicative = true;
    smoother.setRampLength (4);
    smoother.setCurrentAndTargetValue (100.0f);
    smoother.setTargetValue (400.0f);

    // The factor per step is the fourth root of 400 / 100, about 1.4142, so each value is the last
    // one times that.
    EXPECT_NEAR (smoother.getNextValue(), 141.42f, 0.01f);
    EXPECT_NEAR (smoother.getNextValue(), 200.0f, 0.01f);
    EXPECT_NEAR (smoother.getNextValue(), 282.84f, 0.01f);
    EXPECT_EQ (smoother.getNextValue(), 400.0f);
    // The linear ramp, not active, never moved.
    EXPECT_EQ (smoother.linear.getTargetValue(), 0.0f);
}

TEST (ParameterSmoother, NearlyEqualTargetLeavesARunningRampAlone)
{
    ThreeSmoothers block;
    block.prepare (44100.0f, 64.0f);
    auto& smoother = block.smoothers[2];
    smoother.setTargetValue (2.0f);

    for (int i = 0; i < 100; ++i)
        (void) smoother.getNextValue();

    // Restarting here would stretch the ramp whenever a host repeats a value with a rounding
    // difference.
    smoother.setTargetValue (std::nextafter (2.0f, 3.0f)); // within one epsilon relative
    int remaining = 0;
    while (smoother.isSmoothing())
    {
        (void) smoother.getNextValue();
        ++remaining;
    }
    // 255 steps less the 100 already taken; a restarted ramp would need 255 again.
    EXPECT_EQ (remaining, 155);
    EXPECT_EQ (smoother.getCurrentValue(), 2.0f);

    // A NaN is never "equal": it is taken as a new target (and jumps nowhere silently).
    EXPECT_FALSE (TVKDspMath::approximatelyEqual (std::nanf (""), std::nanf ("")));
    // Near zero a purely relative tolerance shrinks to nothing, so tiny values need an absolute
    // one as well.
    EXPECT_TRUE (TVKDspMath::approximatelyEqual (0.0f, 1.0e-39f));
}

TEST (ParameterSmoother, RestartingRunsAFullRampFromThePresentValue)
{
    TVKParameterSmoother smoother;
    smoother.setRampLength (10);
    smoother.setCurrentAndTargetValue (0.0f);
    smoother.setTargetValue (10.0f);

    for (int i = 0; i < 5; ++i)
        (void) smoother.getNextValue();
    // Five of ten unit steps from 0 to 10.
    ASSERT_EQ (smoother.getCurrentValue(), 5.0f);

    // The same target again: ten more steps of 0.5 from 5, not the five left.
    smoother.restartTowards (10.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ (smoother.getNextValue(), 5.0f + 0.5f * static_cast<float> (i + 1)) << i;
    EXPECT_EQ (smoother.getNextValue(), 10.0f);
    EXPECT_FALSE (smoother.isSmoothing());

    // A target equal to the present value holds it.
    smoother.restartTowards (10.0f);
    EXPECT_EQ (smoother.getNextValue(), 10.0f);
}

TEST (ParameterSmoother, UnpreparedSmootherJumps)
{
    // No ramp length has been set, so a new target takes effect at once.
    TVKParameterSmoother smoother;
    smoother.setTargetValue (5.0f);
    EXPECT_FALSE (smoother.isSmoothing());
    EXPECT_EQ (smoother.getNextValue(), 5.0f);
}

TEST (DSPBase, PrepareStoresRateAndRestartsSmoothersAtOne)
{
    ThreeSmoothers block;
    EXPECT_FALSE (block.isPrepared);
    EXPECT_EQ (block.sampleRate, 44100.0f);
    EXPECT_EQ (block.nyquist, 22050.0f);

    // Leaves a value other than 1 behind, so the loop below proves that prepare overwrites it.
    block.smoothers[0].setTargetValue (7.0f); // before prepare: a jump
    block.prepare (96000.0f, 256.0f);

    EXPECT_TRUE (block.isPrepared);
    EXPECT_EQ (block.sampleRate, 96000.0f);
    EXPECT_EQ (block.nyquist, 48000.0f);
    EXPECT_EQ (block.maxBlockSize, 256.0f);

    for (auto& smoother : block.smoothers)
    {
        EXPECT_FALSE (smoother.isSmoothing());
        EXPECT_EQ (smoother.getNextValue(), 1.0f);
    }
}

TEST (DSPBase, SetterConventionJumpsWhenImmediateOrSmoothingIsOff)
{
    ThreeSmoothers block;
    block.prepare (44100.0f, 64.0f);

    // The last argument asks for an immediate change; false lets the value ramp.
    block.setSmoothed (0, 0.5f, false);
    EXPECT_TRUE (block.smoothers[0].isSmoothing());

    block.setSmoothed (1, 0.5f, true);
    EXPECT_EQ (block.smoothers[1].getNextValue(), 0.5f);

    // With smoothing switched off the setter jumps even though the call does not ask for it.
    block.smoothParameters = false;
    block.setSmoothed (2, 0.25f, false);
    EXPECT_EQ (block.smoothers[2].getNextValue(), 0.25f);
}

TEST (DSPBase, NoSmootherBlockOnlyStoresTheRate)
{
    NoSmoothers block;
    block.prepare (48000.0f, 128.0f);
    EXPECT_TRUE (block.isPrepared);
    EXPECT_EQ (block.nyquist, 24000.0f);
    // A smoother reset by prepare would read 1 here.
    EXPECT_EQ (block.smoothers[0].linear.getTargetValue(), 0.0f); // the spare record is untouched
}

TEST (DSPBase, FadeOutKeepsItsFadeAcrossPrepare)
{
    TVKFunctionalFadeOut fade;
    fade.prepare (44100.0f, 64.0f);
    fade.requestFadeOut();
    float left[64], right[64];
    std::fill (left, left + 64, 1.0f);
    std::fill (right, right + 64, 1.0f);
    // One block of 64 samples is far shorter than the fade, so it is still running when prepare is
    // called again.
    fade.process (left, right, 64);
    EXPECT_TRUE (fade.isFadingOut());

    fade.prepare (48000.0f, 64.0f);
    EXPECT_TRUE (fade.isFadingOut());
    EXPECT_EQ (fade.sampleRate, 48000.0f);
    // The length follows the new rate: 1920 samples are 40 ms at 48000 Hz.
    EXPECT_EQ (fade.getFadeLengthSamples(), 1920);
}
