/*
 * Drives TVKMorphingLFO through its settings and public fields and compares single values with
 * worked figures. Each getNextValue call moves the phase by the given number of samples and then
 * returns one value, so a call with 0 samples reads the curve where it stands. The fixture holds
 * one LFO prepared at 48 kHz, which turns cycle and fade lengths into round sample counts. Tests
 * write the phase directly to look at one point, or call retrigger to start the cycle or the fade
 * again.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "dsp/oscillators/TVKMorphingLFO.h"

namespace
{
// At this rate a 100 Hz cycle is 480 samples and a fade of 0.5 s is 24000.
constexpr float rate48k = 48000.0f;
constexpr float tolerance = 1.0e-5f;

struct MorphingLFOTest : ::testing::Test
{
    MorphingLFOTest() { lfo.prepare (rate48k, 512.0f); }

    /** The value at a phase, without moving. */
    float at (double phase)
    {
        // Writing the phase and then advancing by zero samples evaluates the curve exactly here;
        // the settings made before stay in force.
        lfo.phase = phase;
        return lfo.getNextValue (0.0);
    }

    TVKMorphingLFO lfo;
};

TEST_F (MorphingLFOTest, FreshInstanceStartsAtTheMiddleAndHoldsAtRateZero)
{
    // No settings have been made yet: phase 0 of the default shape is the middle of the 0 .. 1
    // range.
    EXPECT_FLOAT_EQ (lfo.getNextValue (0.0), 0.5f);

    // The arguments are shape, random amount, rate in Hz, phase offset in cycles, level and fade
    // in seconds. Rate 0 makes the phase step zero whatever the block length.
    lfo.setParameters (0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    // A point away from the start, where the sine reads about 0.976, so a phase that fell back to
    // 0 would show as 0.5.
    lfo.phase = 0.3;
    const auto held = lfo.getNextValue (512.0);

    for (int block = 0; block < 4; ++block)
        EXPECT_EQ (lfo.getNextValue (512.0), held);
}

TEST_F (MorphingLFOTest, PlainShapesOverOneCycle)
{
    // Sine is 0.5 + 0.5 sin (2 pi p). The triangle climbs from 0.5 to 1 at a quarter, falls to 0
    // at three quarters and climbs again with slope 2, so 0.9 gives 0.15 x 2 = 0.3. The ramp is 1
    // - p. The square is still high at exactly 0.5.
    const struct
    {
        float position;
        float sine, triangle, ramp, square;
    } cases[] = {
        { 0.0f, 0.5f, 0.5f, 1.0f, 1.0f },   { 0.125f, 0.8535534f, 0.75f, 0.875f, 1.0f },
        { 0.25f, 1.0f, 1.0f, 0.75f, 1.0f }, { 0.5f, 0.5f, 0.5f, 0.5f, 1.0f },
        { 0.75f, 0.0f, 0.0f, 0.25f, 0.0f }, { 0.9f, 0.2061074f, 0.3f, 0.1f, 0.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (lfo.getShapeValue (c.position, TVKMorphingLFO::sine, 0.0f), c.sine, tolerance) << c.position;
        EXPECT_NEAR (lfo.getShapeValue (c.position, TVKMorphingLFO::triangle, 0.0f), c.triangle, tolerance)
            << c.position;
        EXPECT_NEAR (lfo.getShapeValue (c.position, TVKMorphingLFO::ramp, 0.0f), c.ramp, tolerance) << c.position;
        EXPECT_NEAR (lfo.getShapeValue (c.position, TVKMorphingLFO::square, 0.0f), c.square, tolerance) << c.position;
    }

    // The indices just outside 0 .. 3 name no shape and give 0 rather than the nearest shape.
    for (const auto index : { -1, 4 })
        EXPECT_EQ (lfo.getShapeValue (0.3f, index, 0.0f), 0.0f) << index;
}

TEST_F (MorphingLFOTest, ShapeMorphsBetweenNeighbours)
{
    // At 0.125: sine 0.8535534, triangle 0.75, ramp 0.875, square 1.
    const struct
    {
        // Four shapes share the range 0 .. 1, so neighbours lie 1/3 apart: 1/6 is halfway from
        // sine to triangle, 0.5 halfway from triangle to ramp, 5/6 halfway from ramp to square.
        float shape;
        float expected;
    } cases[] = {
        { 0.0f, 0.8535534f },
        { 1.0f / 6.0f, 0.5f * (0.8535534f + 0.75f) },
        { 0.5f, 0.5f * (0.75f + 0.875f) },
        { 5.0f / 6.0f, 0.5f * (0.875f + 1.0f) },
        { 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        lfo.setParameters (c.shape, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
        EXPECT_NEAR (at (0.125), c.expected, 1.0e-5f) << c.shape;
    }
}

TEST_F (MorphingLFOTest, NegativeLevelInverts)
{
    // A level from 0 up scales the value. A negative one scales the mirrored value: at -0.5 the
    // ramp gives 0.5 x (1 - 0.875) = 0.0625, so the output stays within 0 .. 1.
    const struct
    {
        float level;
        float expected; // ramp at 0.125 is 0.875
    } cases[] = { { 1.0f, 0.875f }, { 0.5f, 0.4375f }, { 0.0f, 0.0f }, { -0.5f, 0.0625f }, { -1.0f, 0.125f } };

    lfo.discreteShape = true;

    for (const auto& c : cases)
    {
        // With discreteShape set the first argument is the shape's index, so 2 means the ramp and
        // is not held to the morph range 0 .. 1.
        lfo.setParameters (2.0f, 0.0f, 1.0f, 0.0f, c.level, 0.0f);
        EXPECT_NEAR (at (0.125), c.expected, tolerance) << c.level;
    }
}

TEST_F (MorphingLFOTest, OneShotHoldsTheEndOfItsCycle)
{
    // The held value is the end of the cycle, not its start: the ramp stops at 0, though position
    // 0 would read 1.
    const struct
    {
        int shape;
        float end;
    } cases[] = { { 0, 0.5f }, { 1, 0.5f }, { 2, 0.0f }, { 3, 0.0f } };

    lfo.playMode = TVKMorphingLFO::oneShot;
    lfo.discreteShape = true;

    for (const auto& c : cases)
    {
        lfo.setParameters (static_cast<float> (c.shape), 0.0f, 100.0f, 0.0f, 1.0f, 0.0f);
        // The case before left the phase standing at 1, so each case needs a new start.
        lfo.retrigger();

        // Eight blocks are 4096 samples, about 8.5 cycles of 480.
        for (int block = 0; block < 8; ++block)
            (void) lfo.getNextValue (512.0); // 100 Hz: well past one cycle

        // Exact equality: the phase is set to 1 at the end and does not merely come near it.
        EXPECT_EQ (lfo.phase, 1.0) << c.shape;
        EXPECT_NEAR (lfo.getNextValue (512.0), c.end, tolerance) << c.shape;
    }
}

TEST_F (MorphingLFOTest, LoopWrapsPastOneAndMovesTheRandomValuesOn)
{
    // One cycle per sample, so the steps below are exact.
    lfo.setParameters (0.0f, 0.0f, rate48k, 0.0f, 1.0f, 0.0f);
    // Copies are taken before any step, since a wrap moves these arrays on in place.
    const auto before = lfo.randomA;
    const auto previousBefore = lfo.previousRandomA;

    // Exactly one: neither wrapped nor new values, and the shape reads position 0.
    lfo.phase = 0.5;
    // The wrap needs a phase above one: 0.5 + 0.5 stops at exactly 1.0 and draws nothing.
    EXPECT_FLOAT_EQ (lfo.getNextValue (0.5), 0.5f);
    EXPECT_EQ (lfo.phase, 1.0);
    EXPECT_EQ (lfo.randomA, before);

    (void) lfo.getNextValue (0.25);
    // From 1.0 a further quarter gives 1.25, which wraps to 0.25 and moves the random values on.
    EXPECT_EQ (lfo.phase, 0.25);
    // The values shift down by one slot. The previous set shifts too and takes over the last value
    // of the current set, so it trails the current set by one cycle.
    EXPECT_EQ (lfo.randomA[0], before[1]);
    EXPECT_EQ (lfo.randomA[1], before[2]);
    EXPECT_EQ (lfo.previousRandomA[1], previousBefore[2]);
    EXPECT_EQ (lfo.previousRandomA[2], before[2]);
}

TEST_F (MorphingLFOTest, PhaseOffsetReadsIntoTheNextCycle)
{
    lfo.discreteShape = true;
    lfo.setParameters (1.0f, 0.0f, 1.0f, 0.3f, 1.0f, 0.0f);
    // Phase 0.9 plus offset 0.3 is 1.2, read as position 0.2 of the next cycle, which segment
    // index 2 stands for.
    EXPECT_NEAR (at (0.9), lfo.getShapeValue (0.2f, TVKMorphingLFO::triangle, 0.0f), tolerance);
    EXPECT_EQ (lfo.segmentIndex, 2);

    lfo.setParameters (1.0f, 0.0f, 1.0f, -0.3f, 1.0f, 0.0f);
    (void) at (0.1);
    // Phase 0.1 minus 0.3 is -0.2, which lies in the cycle before and gives index 0.
    EXPECT_EQ (lfo.segmentIndex, 0);
}

TEST_F (MorphingLFOTest, RandomCyclesJoinWithoutJumps)
{
    // Triangle and sine bend through values that each cycle hands on to the
    // next, so once two cycles have wrapped the curve has no steps.
    for (const auto shape : { 0.0f, 1.0f / 3.0f })
    {
        lfo.setParameters (shape, 1.0f, 100.0f, 0.0f, 1.0f, 0.0f);
        lfo.retrigger();

        for (int step = 0; step < 960 * 2; ++step) // two cycles at 100 Hz in 1/960
            (void) lfo.getNextValue (0.5);

        auto previous = lfo.getNextValue (0.5);
        float largestStep = 0.0f;

        // Six cycles are measured, so several wraps fall inside the stretch. For scale, a plain
        // sine of this height moves at most pi / 960 = 0.0033 per step; the limit of 0.03 leaves
        // room for bends but not for a jump.
        for (int step = 0; step < 960 * 6; ++step)
        {
            const auto value = lfo.getNextValue (0.5);
            largestStep = std::max (largestStep, std::abs (value - previous));
            previous = value;
        }

        // A smooth curve moves at most a few hundredths per 1/960 cycle.
        EXPECT_LT (largestStep, 0.03f) << shape;
    }
}

TEST_F (MorphingLFOTest, FadeOutFallsOverItsLengthThenStaysSilent)
{
    // A negative fade time fades out: 0.5 s x 48000 = 24000 samples. Rate 0 keeps the sine at 0.5,
    // so only the fade moves the output.
    lfo.setParameters (0.0f, 0.0f, 0.0f, 0.0f, 1.0f, -0.5f);
    EXPECT_TRUE (lfo.fadeOut);
    EXPECT_EQ (lfo.fadeLength, 24000);

    lfo.retrigger();

    // Fifty blocks of 480 samples cover the 24000 exactly. Block 1 gives 0.49, block 25 gives 0.25
    // and block 50 gives 0.
    for (int block = 1; block <= 50; ++block)
        EXPECT_NEAR (lfo.getNextValue (480.0), 0.5f * (1.0f - static_cast<float> (block) / 50.0f), tolerance) << block;

    EXPECT_FALSE (lfo.fadeActive);
    EXPECT_EQ (lfo.getNextValue (480.0), 0.0f);

    // A zero fade brings the level back.
    lfo.setParameters (0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    // No retrigger is needed for this: the new setting alone ends the silence.
    EXPECT_FLOAT_EQ (lfo.getNextValue (480.0), 0.5f);
}

TEST_F (MorphingLFOTest, FadeInRisesAfterEachRetrigger)
{
    lfo.setParameters (0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.01f);
    EXPECT_EQ (lfo.fadeLength, 480);
    lfo.retrigger();
    // After 120 of 480 samples a quarter of the 0.5 is reached. The third call arrives at the end
    // of the fade, and the fourth shows that the gain stops at 1.
    EXPECT_NEAR (lfo.getNextValue (120.0), 0.125f, tolerance);
    EXPECT_NEAR (lfo.getNextValue (120.0), 0.25f, tolerance);
    EXPECT_NEAR (lfo.getNextValue (240.0), 0.5f, tolerance);
    EXPECT_NEAR (lfo.getNextValue (240.0), 0.5f, tolerance);
}

TEST (MorphingLFO, InstancesDrawTheirOwnRandomValues)
{
    TVKMorphingLFO first, second;
    first.prepare (rate48k, 512.0f);
    second.prepare (rate48k, 512.0f);
    // Both were prepared alike, so only their own generators can make the values differ.
    EXPECT_NE (first.randomA, second.randomA);

    // Copying the state replaces the drawn values of the target, so both then follow the same
    // random curve.
    second.copyStateFrom (first);
    EXPECT_EQ (second.randomA, first.randomA);
    EXPECT_EQ (second.previousRandomB, first.previousRandomB);

    // Preparing again redraws but keeps the phase.
    first.phase = 0.4;
    const auto drawn = first.randomA;
    first.prepare (44100.0f, 256.0f);
    EXPECT_EQ (first.phase, 0.4);
    EXPECT_NE (first.randomA, drawn);
}

TEST_F (MorphingLFOTest, SettingsThatAreNoNumbersKeepTheLastOnes)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    lfo.setParameters (0.5f, 0.5f, 2.0f, 0.1f, 0.8f, 0.0f);
    // Each argument is judged on its own, and a rejected one leaves its field at the value from
    // the call above.
    lfo.setParameters (nan, inf, nan, -inf, nan, nan);
    EXPECT_EQ (lfo.shape, 0.5f);
    EXPECT_EQ (lfo.randomAmount, 0.5f);
    EXPECT_EQ (lfo.rate, 2.0);
    EXPECT_EQ (lfo.level, 0.8f);

    // Members written directly are caught where they would poison the phase.
    lfo.rate = std::numeric_limits<double>::infinity();
    // An infinite rate would make the phase step infinite, and the phase accumulates, so one bad
    // step would spoil the calls after it. The phase restarts at 0 instead.
    const auto value = lfo.getNextValue (512.0);
    EXPECT_TRUE (std::isfinite (value));
    EXPECT_EQ (lfo.phase, 0.0);
}
} // namespace
