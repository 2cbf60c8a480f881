/*
 * Tests the playhead, which steps a position through a sample range and tells the caller how to
 * blend at the loop end. advance folds or stops the position, updates direction, hasLooped,
 * fadeInArmed and reflected, and returns whether playback goes on. getLoopCrossfade moves nothing:
 * it fills a Crossfade for a given position from the loop fields and hasLooped. Two helpers set up
 * the state by hand, and the render test puts both calls together as a player would: advance, ask
 * for the blend, read the sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/samples/TVKSamplePlayhead.h"

namespace
{
using Playhead = TVKSamplePlayhead;

// Range 10 .. 110, loop 30 .. 110 (80 frames).
Playhead makePlayhead (std::int32_t playMode, std::int32_t direction, double position, bool hasLooped = false)
{
    Playhead p;
    p.start = 10;
    p.end = 110;
    p.loopStart = 30;
    p.loopLength = 80;
    p.playMode = playMode;
    p.direction = direction;
    p.position = position;
    p.hasLooped = hasLooped;
    // Armed until the first wrap, hence the opposite of hasLooped; the table test expects the same
    // pairing after advance.
    p.fadeInArmed = ! hasLooped;
    return p;
}

// Loop mode over loopStart .. end (playing from 0), with a 200-frame crossfade.
Playhead makeCrossfadePlayhead (std::int32_t loopStart, std::int32_t end)
{
    Playhead p;
    p.start = 0;
    p.end = end;
    p.loopStart = loopStart;
    p.loopLength = end - loopStart;
    p.crossfadeLength = 200;
    p.playMode = Playhead::loop;
    return p;
}

float linearRead (const std::vector<float>& data, float position)
{
    // Floor gives the lower neighbour and a the distance from it. The clamp in at repeats the edge
    // sample for an index outside the data, so reading at the last sample needs no frame after it;
    // data must not be empty.
    const auto i = static_cast<int> (std::floor (position));
    const auto a = position - static_cast<float> (i);
    const auto at = [&data] (int j)
    { return data[static_cast<size_t> (std::clamp (j, 0, static_cast<int> (data.size()) - 1))]; };
    return at (i) + a * (at (i + 1) - at (i));
}
} // namespace

TEST (SamplePlayhead, AdvancesByPlayModeAndDirection)
{
    struct Case
    {
        const char* name;
        std::int32_t playMode;
        std::int32_t direction;
        double position;
        bool hasLooped;
        double increment;
        double expectedPosition;
        bool expectedPlaying;
        std::int32_t expectedDirection;
        bool expectedLooped;
        bool expectedReflected;
    };

    constexpr auto fw = Playhead::forward;
    constexpr auto bw = Playhead::backward;

    // Wraps keep the overshoot: 109 + 3 = 112 is 2 past 110 and lands on 32, and 345 is 315 past
    // 30, 315 mod 80 = 75, so 105. Ping-pong mirrors instead: 113 becomes 107, while 200 comes
    // back down 90 to 20 and bounces off 30 up to 40. A one-shot is first bounded to 10 .. 109,
    // then moved, so 500 backward gives 109 - 1 = 108.
    const Case cases[] {
        { "one-shot moves on", Playhead::oneShot, fw, 50.0, false, 1.5, 51.5, true, fw, false, false },
        { "one-shot stops at end - 1", Playhead::oneShot, fw, 108.5, false, 1.0, 109.0, false, fw, false, false },
        { "one-shot overshoot stops at end - 1", Playhead::oneShot, fw, 105.0, false, 20.0, 109.0, false, fw, false,
          false },
        { "one-shot below the start is bounded first", Playhead::oneShot, fw, 2.0, false, 1.0, 11.0, true, fw, false,
          false },
        { "one-shot backward stops at the start", Playhead::oneShot, bw, 11.0, false, 2.0, 10.0, false, bw, false,
          false },
        { "one-shot backward is bounded by end - 1", Playhead::oneShot, bw, 500.0, false, 1.0, 108.0, true, bw, false,
          false },
        { "loop wraps into the loop", Playhead::loop, fw, 109.0, false, 3.0, 32.0, true, fw, true, false },
        { "loop wraps a large step with fmod", Playhead::loop, fw, 100.0, false, 245.0, 105.0, true, fw, true, false },
        { "loop before the loop start plays on", Playhead::loop, fw, 15.0, false, 1.0, 16.0, true, fw, false, false },
        { "loop backward wraps to the end", Playhead::loop, bw, 31.0, true, 3.0, 108.0, true, bw, true, false },
        { "ping-pong reflects at the end", Playhead::pingPong, fw, 108.0, false, 5.0, 107.0, true, bw, true, true },
        { "ping-pong reflects at the loop start", Playhead::pingPong, bw, 31.0, true, 3.0, 32.0, true, fw, true, true },
        { "ping-pong reflects twice in one step", Playhead::pingPong, fw, 100.0, false, 100.0, 40.0, true, fw, true,
          true },
        { "ping-pong backward moves down", Playhead::pingPong, bw, 60.0, true, 2.5, 57.5, true, bw, true, false },
        { "increment 0 leaves a position in range", Playhead::loop, fw, 50.0, false, 0.0, 50.0, true, fw, false,
          false },
        { "increment 0 folds a loop position past a shrunk end", Playhead::loop, fw, 150.0, false, 0.0, 70.0, true, fw,
          true, false },
        { "increment 0 stops a one-shot past its end", Playhead::oneShot, fw, 150.0, false, 0.0, 109.0, false, fw,
          false, false },
        { "once looped the loop start is the lower bound", Playhead::loop, fw, 15.0, true, 0.0, 30.0, true, fw, true,
          false },
        { "not looped yet the start is", Playhead::oneShot, fw, 5.0, false, 0.0, 10.0, true, fw, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = makePlayhead (c.playMode, c.direction, c.position, c.hasLooped);
        // An increment of 0 still applies the bounds, which is how a position left outside by a
        // changed range is brought back.
        const auto playing = p.advance (c.increment);

        EXPECT_DOUBLE_EQ (p.position, c.expectedPosition);
        EXPECT_EQ (playing, c.expectedPlaying);
        EXPECT_EQ (p.direction, c.expectedDirection);
        EXPECT_EQ (p.hasLooped, c.expectedLooped);
        // A wrap ends the fade-in of the first pass.
        EXPECT_EQ (p.fadeInArmed, ! c.expectedLooped);
        EXPECT_EQ (p.reflected, c.expectedReflected);
    }
}

TEST (SamplePlayhead, LongRunsStayInsideTheirRanges)
{
    constexpr double increment = 0.73;
    constexpr int steps = 20000;

    auto looping = makePlayhead (Playhead::loop, Playhead::forward, 10.0);
    auto bouncing = makePlayhead (Playhead::pingPong, Playhead::forward, 10.0);
    int wraps = 0, reflections = 0;

    for (int n = 0; n < steps; ++n)
    {
        const auto before = looping.position;
        ASSERT_TRUE (looping.advance (increment));
        // The first pass may start below the loop; after the first wrap the position must not fall
        // under the loop start again.
        ASSERT_GE (looping.position, looping.hasLooped ? 30.0 : 10.0);
        ASSERT_LT (looping.position, 110.0);

        // Every step moves on by the increment, modulo the loop length.
        const auto moved = std::fmod (looping.position - before + 80.0, 80.0);
        // Adding 80 before fmod undoes a wrap: from 109.5 to 30.23 the difference is -79.27, which
        // becomes 0.73.
        ASSERT_NEAR (moved, increment, 1.0e-9) << n;
        wraps += looping.position < before ? 1 : 0;

        const auto direction = bouncing.direction;
        ASSERT_TRUE (bouncing.advance (increment));
        ASSERT_GE (bouncing.position, bouncing.reflected ? 30.0 : 10.0);
        ASSERT_LE (bouncing.position, 110.0);
        reflections += bouncing.direction != direction ? 1 : 0;
    }

    // 20000 x 0.73 frames over an 80-frame loop (the first pass starts 20 frames early).
    EXPECT_NEAR (wraps, (steps * increment - 20.0) / 80.0, 1.0);
    // 14600 frames are a first leg of 100 and then 181.25 legs of 80, so 182 turns against the
    // estimate of 182.25.
    EXPECT_NEAR (reflections, (steps * increment - 20.0) / 80.0, 1.0);
    // The run ends about 20 frames into a leg, so the flag has to outlast the step that set it.
    EXPECT_TRUE (bouncing.reflected);
}

TEST (SamplePlayhead, LoopCrossfadeIsActiveOnlyBeforeTheLoopEnd)
{
    // Loop 1000 .. 3000, 200 frames of crossfade.
    auto p = makeCrossfadePlayhead (1000, 3000);

    struct Case
    {
        float position;
        bool active;
        float weight;
    };

    // Progress runs from 0 to 1 over the last 200 frames and the weight follows a quarter cosine:
    // 2900 is halfway, giving cos (45 degrees) = 0.7071, and 2999.5 is at 0.9975, giving 0.0039.
    // The end itself is outside, since advance wraps there.
    const Case cases[] {
        { 500.0f, false, 1.0f },        { 1000.0f, false, 1.0f },   { 2799.0f, false, 1.0f }, { 2800.0f, true, 1.0f },
        { 2900.0f, true, 0.70710677f }, { 2999.5f, true, 0.0039f }, { 3000.0f, false, 1.0f }, { 3100.0f, false, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        Playhead::Crossfade x;
        p.getLoopCrossfade (x, c.position);

        EXPECT_EQ (x.active, c.active);
        EXPECT_FALSE (x.fadeOnly);
        EXPECT_NEAR (x.weight, c.weight, 1.0e-3f);

        if (x.active)
        {
            // The partner runs one loop length of 2000 behind. At 2900 it reads 900, and near 3000
            // it approaches 1000, the very frame a wrap lands on, so the sound carries on across
            // the seam.
            EXPECT_FLOAT_EQ (x.partnerPosition, c.position - 2000.0f);
            // Equal power: the two weights' squares sum to one.
            EXPECT_NEAR (x.weight * x.weight + x.partnerWeight * x.partnerWeight, 1.0f, 1.0e-5f);
        }
        else
        {
            EXPECT_EQ (x.partnerWeight, 0.0f);
        }
    }

    // Only loop mode crossfades.
    for (const auto mode : { Playhead::oneShot, Playhead::pingPong })
    {
        auto other = p;
        other.playMode = mode;
        Playhead::Crossfade x;
        other.getLoopCrossfade (x, 2900.0f);
        EXPECT_FALSE (x.active) << mode;
    }
}

TEST (SamplePlayhead, CrossfadedLoopWrapsWithoutAJump)
{
    // A sine whose values at the loop start and end are far apart.
    std::vector<float> sample (4000);
    for (size_t i = 0; i < sample.size(); ++i)
        sample[i] = std::sin (0.05f * static_cast<float> (i));

    auto p = makeCrossfadePlayhead (1000, 3000);
    p.position = 2500.0;

    const auto render = [&] (const Playhead& playhead)
    {
        Playhead::Crossfade x;
        const auto position = static_cast<float> (playhead.position);
        playhead.getLoopCrossfade (x, position);
        const auto value = linearRead (sample, position);

        if (! x.active)
            return value;
        if (x.fadeOnly)
            return x.weight * value;
        return x.weight * value + x.partnerWeight * linearRead (sample, x.partnerPosition);
    };

    // The step a plain wrap would make. It has to be well above the 0.12 allowed below, or the
    // test would pass with no crossfade at all.
    const auto naiveJump = std::abs (sample[2999] - sample[1000]);
    ASSERT_GT (naiveJump, 0.3f); // the fixture has a fault to hide

    float previous = render (p);
    float largestStep = 0.0f;

    for (int n = 0; n < 1000; ++n)
    {
        ASSERT_TRUE (p.advance (1.0));
        const auto value = render (p);
        largestStep = std::max (largestStep, std::abs (value - previous));
        previous = value;
    }

    EXPECT_TRUE (p.hasLooped);
    // The sine itself moves by up to 0.05 a frame; the blend adds a little.
    EXPECT_LT (largestStep, 0.12f);
}

TEST (SamplePlayhead, FadeOnlyWhenTheLoopStartLeavesNoRoom)
{
    // Loop 50 .. 1050 with a 200-frame crossfade: no 200 frames before the loop start.
    auto p = makeCrossfadePlayhead (50, 1050);

    struct Case
    {
        float position;
        bool hasLooped;
        bool active;
        float weight;
    };

    // The partner of 850 would be 850 - 1000 = -150, before the sample, so the loop end fades out
    // and the loop start fades in instead. After a wrap the weight rises from 0 at 50 to 0.7071 at
    // 150 and the fade is over at 250; on the first pass 50 plays at full level.
    const Case cases[] {
        { 600.0f, false, false, 1.0f },      { 850.0f, false, true, 1.0f }, { 950.0f, false, true, 0.70710677f },
        { 1049.0f, false, true, 0.0079f },   { 50.0f, false, false, 1.0f }, { 50.0f, true, true, 0.0f },
        { 150.0f, true, true, 0.70710677f }, { 250.0f, true, false, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        p.hasLooped = c.hasLooped;
        Playhead::Crossfade x;
        p.getLoopCrossfade (x, c.position);

        EXPECT_EQ (x.active, c.active);
        EXPECT_EQ (x.fadeOnly, c.active);
        EXPECT_EQ (x.partnerWeight, 0.0f);
        EXPECT_NEAR (x.weight, c.weight, 1.0e-3f);
    }
}
