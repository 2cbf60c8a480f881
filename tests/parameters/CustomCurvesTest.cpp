/*
 * Checks the parameter curves that map a 0 to 1 proportion to a value and back, and the tolerance
 * used to compare parameter values. Each curve is wrapped in a juce::NormalisableRange and tested
 * at its ends, at points worked out by hand and by converting there and back. Separate tests cover
 * ranges around or below zero, the lifetime of the remap functions and comparisons with infinities
 * and NaN.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/TVKDspMath.h"
#include "parameters/TVKParameterCustomCurves.h"

namespace
{
constexpr double floatTolerance = 1.0e-4;

// The curve object is gone when this returns, so the range works only if the remap functions hold
// all they need themselves.
template <typename Curve>
juce::NormalisableRange<double> makeCurveRange (double start, double end, float curve)
{
    const Curve shape (curve);
    return { start, end, shape.from0to1(), shape.to0to1() };
}

// t(y) = (g^y - 1) / (g - 1)
double rise (double base, double y)
{
    // Runs from 0 at y = 0 to 1 at y = 1. A base of 1 would divide by zero. For base 1000 the
    // middle is 30.623 / 999 = 0.0307.
    return (std::pow (base, y) - 1.0) / (base - 1.0);
}
} // namespace

TEST (CustomCurves, HzCurveOnAPositiveRange)
{
    const auto range = makeCurveRange<TVKParameterCustomCurve_Hz> (0.0, 40.0, 3.0f);
    EXPECT_NEAR (range.convertFrom0to1 (0.0), 0.0, floatTolerance);
    EXPECT_NEAR (range.convertFrom0to1 (0.5), 40.0 * 30.623 / 999.0, 1.0e-3);
    EXPECT_NEAR (range.convertFrom0to1 (1.0), 40.0, floatTolerance);
    EXPECT_NEAR (range.convertTo0to1 (40.0), 1.0, floatTolerance);
    EXPECT_NEAR (range.convertTo0to1 (0.0), 0.0, floatTolerance);

    // Here the ends are a factor of 1000 apart, the same as the curve's base, so the mapping is
    // purely logarithmic: the middle is 20 * sqrt (1000) = 632.46.
    const auto audio = makeCurveRange<TVKParameterCustomCurve_Hz> (20.0, 20000.0, 3.0f);
    EXPECT_NEAR (audio.convertFrom0to1 (0.25), 112.47, 0.01);
    EXPECT_NEAR (audio.convertFrom0to1 (0.5), 632.46, 0.01);
    EXPECT_NEAR (audio.convertTo0to1 (650.0), 0.50396, 1.0e-5);
    EXPECT_NEAR (audio.convertTo0to1 (1000.0), 0.56632, 1.0e-5);

    for (int step = 0; step <= 100; ++step)
    {
        const auto proportion = step / 100.0;
        EXPECT_NEAR (audio.convertTo0to1 (audio.convertFrom0to1 (proportion)), proportion, floatTolerance)
            << proportion;
    }
}

TEST (CustomCurves, HzCurveOnBipolarAndNegativeRanges)
{
    const auto bipolar = makeCurveRange<TVKParameterCustomCurve_Hz> (-5000.0, 5000.0, 3.0f);
    EXPECT_NEAR (bipolar.convertFrom0to1 (0.5), 0.0, floatTolerance);
    EXPECT_NEAR (bipolar.convertFrom0to1 (0.0), -5000.0, 0.01);
    EXPECT_NEAR (bipolar.convertFrom0to1 (1.0), 5000.0, 0.01);
    // Each half of the range has its own curve starting from zero. Proportion 0.75 is the middle
    // of the upper half: 5000 * 0.0307 = 153.3, and 0.25 mirrors it.
    EXPECT_NEAR (bipolar.convertFrom0to1 (0.75), 5000.0 * rise (1000.0, 0.5), 0.01);
    EXPECT_NEAR (bipolar.convertFrom0to1 (0.75), 153.3, 0.1);
    EXPECT_NEAR (bipolar.convertFrom0to1 (0.25), -bipolar.convertFrom0to1 (0.75), 0.01);
    EXPECT_NEAR (bipolar.convertTo0to1 (0.0), 0.5, floatTolerance);
    EXPECT_NEAR (bipolar.convertTo0to1 (-5000.0), 0.0, floatTolerance);
    EXPECT_NEAR (bipolar.convertTo0to1 (153.3), 0.75, floatTolerance);

    // With both ends below zero the curve gives exactly 0 in both directions, whatever the input.
    const auto negative = makeCurveRange<TVKParameterCustomCurve_Hz> (-100.0, -10.0, 3.0f);

    for (const auto proportion : { 0.0, 0.3, 1.0 })
        EXPECT_EQ (negative.convertFrom0to1 (proportion), 0.0);

    EXPECT_EQ (negative.convertTo0to1 (-50.0), 0.0);
}

TEST (CustomCurves, HzCurveWithOtherExponents)
{
    // Exponent 2 uses the exact base 100; others 10^c.
    const auto squared = makeCurveRange<TVKParameterCustomCurve_Hz> (0.0, 1.0, 2.0f);
    EXPECT_NEAR (squared.convertFrom0to1 (0.5), rise (100.0, 0.5), floatTolerance);

    // The base is 10^1.5 = 31.6, so the middle comes to about 0.151.
    const auto other = makeCurveRange<TVKParameterCustomCurve_Hz> (0.0, 1.0, 1.5f);
    EXPECT_NEAR (other.convertFrom0to1 (0.5), rise (std::pow (10.0, 1.5), 0.5), floatTolerance);
    EXPECT_NEAR (other.convertTo0to1 (other.convertFrom0to1 (0.3)), 0.3, floatTolerance);
}

TEST (CustomCurves, TimeInvertedRunsAgainstTheProportion)
{
    const auto glide = makeCurveRange<TVKParameterCustomCurve_TimeInverted> (0.0, 0.25, 1.204f);
    // About 16, with a root of about 4, so the middle is 0.25 * 3 / 15 = 0.05. Proportion 0 is the
    // longest time and 1 the shortest.
    const auto bigG = std::pow (10.0, 1.204);
    EXPECT_NEAR (glide.convertFrom0to1 (0.0), 0.25, floatTolerance);
    EXPECT_NEAR (glide.convertFrom0to1 (1.0), 0.0, floatTolerance);
    EXPECT_NEAR (glide.convertFrom0to1 (0.5), 0.25 * (std::sqrt (bigG) - 1.0) / (bigG - 1.0), floatTolerance);
    EXPECT_NEAR (glide.convertFrom0to1 (0.5), 0.0500, 1.0e-3);
    EXPECT_NEAR (glide.convertTo0to1 (0.25), 0.0, floatTolerance);
    EXPECT_NEAR (glide.convertTo0to1 (0.0), 1.0, floatTolerance);

    // A start above zero: both ends still have to be met exactly, in swapped order.
    const auto rate = makeCurveRange<TVKParameterCustomCurve_TimeInverted> (0.01, 1.0, 1.204f);
    EXPECT_NEAR (rate.convertFrom0to1 (0.0), 1.0, floatTolerance);
    EXPECT_NEAR (rate.convertFrom0to1 (1.0), 0.01, floatTolerance);
    EXPECT_NEAR (rate.convertTo0to1 (1.0), 0.0, floatTolerance);
    EXPECT_NEAR (rate.convertTo0to1 (0.01), 1.0, floatTolerance);
    EXPECT_NEAR (rate.convertTo0to1 (rate.convertFrom0to1 (0.4)), 0.4, floatTolerance);
}

TEST (CustomCurves, RemapFunctionsOutliveTheirCurve)
{
    TVKCurveRemapFunction from;

    {
        // Lives only inside this block, so the call below runs after the curve has been destroyed.
        const TVKParameterCustomCurve_Hz curve (3.0f);
        from = curve.from0to1();
    }

    EXPECT_NEAR (from (0.0, 40.0, 1.0), 40.0, floatTolerance);
}

TEST (ApproximatelyEqual, UsesTheParameterTolerance)
{
    const auto epsilon = std::numeric_limits<float>::epsilon();
    // For a float this is the smallest positive normal number, not the most negative value.
    const auto smallest = std::numeric_limits<float>::min();
    const auto infinity = std::numeric_limits<float>::infinity();
    const auto notANumber = std::numeric_limits<float>::quiet_NaN();

    // Away from zero the tolerance grows with the values: one epsilon passes at 1, four do not. At
    // zero a relative tolerance would shrink to nothing, so a tiny absolute one applies.
    EXPECT_TRUE (TVKDspMath::approximatelyEqual (0.5f, 0.5f));
    EXPECT_TRUE (TVKDspMath::approximatelyEqual (1.0f, 1.0f + epsilon));
    EXPECT_FALSE (TVKDspMath::approximatelyEqual (1.0f, 1.0f + 4.0f * epsilon));
    EXPECT_TRUE (TVKDspMath::approximatelyEqual (0.0f, smallest));
    EXPECT_FALSE (TVKDspMath::approximatelyEqual (0.0f, 4.0f * smallest));
    // Infinity minus infinity is NaN, so a test of the difference alone would call these unequal.
    EXPECT_TRUE (TVKDspMath::approximatelyEqual (infinity, infinity));
    EXPECT_FALSE (TVKDspMath::approximatelyEqual (infinity, -infinity));
    // NaN equals nothing, not even itself.
    EXPECT_FALSE (TVKDspMath::approximatelyEqual (notANumber, notANumber));
    EXPECT_FALSE (TVKDspMath::approximatelyEqual (1.0f, notANumber));
}
