#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/TVKDspMath.h"
#include "dsp/oscillators/TVKOptimizedSineOsc.h"

namespace
{
constexpr double twoPi = TVKDspMath::twoPi<double>;

TVKOptimizedSineOsc oscillatorAt (double phase, float offset = 0.0f)
{
    TVKOptimizedSineOsc osc;
    osc.phase = phase;
    osc.phaseOffset = offset;
    return osc;
}
} // namespace

TEST (OptimizedSineOsc, TableEntriesAreExactWhereTheyMustBe)
{
    // A quarter cycle lands on entry 512, which must be exactly 1.
    EXPECT_EQ (oscillatorAt (0.25).getValue(), 1.0f);
    EXPECT_EQ (oscillatorAt (0.0).getCosineValue(), 1.0f);
    EXPECT_EQ (oscillatorAt (0.0).getValue(), 0.0f);

    // Half a cycle reads entry 1024, sin(pi) rounded once: tiny but not zero.
    const auto half = oscillatorAt (0.5).getValue();
    EXPECT_EQ (half, sineTable.values[1024]);
    EXPECT_NEAR (half, 1.2246469e-16f, 1.0e-22f);
}

TEST (OptimizedSineOsc, NegativeOffsetsWrapIntoTheCycle)
{
    const double phases[] { 0.0, 0.1, 0.3, 0.6180339887, 0.999 };

    for (const auto phase : phases)
    {
        SCOPED_TRACE (phase);
        // Equal up to the rounding of the phase sum to single precision.
        EXPECT_NEAR (oscillatorAt (phase, -0.25f).getValue(), oscillatorAt (phase, 0.75f).getValue(), 1.0e-6f);
        EXPECT_NEAR (oscillatorAt (phase, -0.25f).getCosineValue(), oscillatorAt (phase, 0.75f).getCosineValue(),
                     1.0e-6f);
        // An offset past a whole cycle wraps through the index mask.
        EXPECT_NEAR (oscillatorAt (phase, 0.9f).getValue(), oscillatorAt (phase, -0.1f).getValue(), 1.0e-6f);
    }
}

TEST (OptimizedSineOsc, RendersSineAndCosineAtItsFrequency)
{
    constexpr float rate = 48000.0f;
    constexpr float frequency = 997.0f;
    constexpr int numSamples = 48000;

    TVKOptimizedSineOsc osc;
    osc.prepare (rate, 512.0f);
    osc.frequency = frequency;
    double maxSineError = 0.0, maxCosineError = 0.0;

    for (int n = 0; n < numSamples; ++n)
    {
        const auto expectedPhase = twoPi * frequency * n / rate;
        maxSineError = std::max (maxSineError, std::abs (osc.getValue() - std::sin (expectedPhase)));
        maxCosineError = std::max (maxCosineError, std::abs (osc.getCosineValue() - std::cos (expectedPhase)));
        osc.advance (1);
        ASSERT_GE (osc.phase, 0.0);
        ASSERT_LT (osc.phase, 1.0);
    }

    // Linear interpolation in 2048 points is good to ~1.2e-6; the single-precision
    // increment drifts the phase by about 1e-4 cycles over a second.
    EXPECT_LT (maxSineError, 1.0e-3);
    EXPECT_LT (maxCosineError, 1.0e-3);

    // Advancing by a block equals advancing sample by sample (up to rounding),
    // and prepare leaves the phase running.
    TVKOptimizedSineOsc block;
    block.prepare (rate, 512.0f);
    block.frequency = frequency;
    block.advance (numSamples);
    const auto apart = std::abs (block.phase - osc.phase);
    EXPECT_LT (std::min (apart, 1.0 - apart), 1.0e-3);

    const auto before = block.phase;
    block.prepare (44100.0f, 64.0f);
    EXPECT_EQ (block.phase, before);
}

TEST (OptimizedSineOsc, PhaseStaysBelowOneCycle)
{
    auto osc = oscillatorAt (std::nextafter (1.0, 0.0));
    osc.prepare (44100.0f, 64.0f);
    osc.advance (0);
    EXPECT_LE (osc.phase, TVKOptimizedSineOsc::maximumPhase);

    // A whole cycle of increment lands on 0, a non-finite frequency too.
    osc = oscillatorAt (0.5);
    osc.frequency = 22050.0f;
    osc.advance (1);
    EXPECT_EQ (osc.phase, 0.0);

    osc.frequency = std::numeric_limits<float>::infinity();
    osc.advance (1);
    EXPECT_EQ (osc.phase, 0.0);
    EXPECT_TRUE (std::isfinite (osc.getValue()));
}
