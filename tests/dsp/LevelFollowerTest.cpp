/*
 * Checks a level follower, and a stereo detector built on it, against values worked out from their
 * formulas. Times turn into coefficients of the form exp (-1 / (time x rate)); some tests set
 * times and a rate, others write the coefficients directly to isolate one behaviour. The follower
 * keeps state between calls, so one test runs twin followers, one by sample and one in blocks, and
 * compares both their levels and their final state. The detector takes the louder of two channels
 * through its follower and maps the level by a signed amount.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/TVKEnvelopeFollowerDetector.h"
#include "dsp/TVKLevelFollower.h"

TEST (LevelFollower, OnePoleModesRiseAndFallWithTheirTimes)
{
    TVKLevelFollower follower;
    follower.setSampleRate (44100.0f);
    follower.setAttackTime (0.01f);
    follower.setReleaseTime (0.1f);
    // 0.01 s at 44100 Hz is 441 samples, the divisor in the exponent.
    EXPECT_FLOAT_EQ (follower.attackCoefficient, std::exp (-1.0f / 441.0f));

    float level = 0.0f;
    // One attack time constant takes the level 1 - 1/e of the way to 1, about 0.632.
    for (int i = 0; i < 441; ++i)
        level = follower.processSample (-1.0f); // rectified
    EXPECT_NEAR (level, 1.0f - std::exp (-1.0f), 1.0e-3f);

    // 20000 samples are about 45 attack time constants, so the fall starts from practically 1. The
    // 4410 silent samples after it are one release time, which leaves 1/e, about 0.368.
    for (int i = 0; i < 20000; ++i)
        level = follower.processSample (1.0f);
    for (int i = 0; i < 4410; ++i)
        level = follower.processSample (0.0f);
    EXPECT_NEAR (level, std::exp (-1.0f), 1.0e-3f);
}

TEST (LevelFollower, PeakModesHoldAndDecay)
{
    const float release = std::exp (-1.0f / 100.0f);

    TVKLevelFollower mode2 { -1.0f, 2 };
    // A zero attack coefficient turns the output smoothing off, so the results below are the held
    // peak itself.
    mode2.attackCoefficient = 0.0f;
    mode2.releaseCoefficient = release;
    EXPECT_EQ (mode2.processSample (0.8f), 0.8f);
    float level = 0.0f;
    for (int i = 0; i < 100; ++i)
        level = mode2.processSample (0.0f);
    EXPECT_NEAR (level, 0.8f * std::exp (-1.0f), 1.0e-4f);
    // The old peak has decayed to about 0.291, so the new input of 0.5 takes over.
    EXPECT_EQ (mode2.processSample (0.5f), std::max (0.5f, level * release));

    // Mode 3's held peak relaxes toward the input instead of jumping down.
    TVKLevelFollower mode3 { -1.0f, 3 };
    mode3.attackCoefficient = 0.0f;
    mode3.releaseCoefficient = release;
    (void) mode3.processSample (1.0f);
    // One step closes about 1 % of the gap from 1 to 0.5, giving 0.995; mode 2 would give 0.990
    // here.
    EXPECT_NEAR (mode3.processSample (0.5f), release + (1.0f - release) * 0.5f, 1.0e-6f);

    // The attack coefficient smooths the output in both modes.
    TVKLevelFollower smoothed { -1.0f, 2 };
    smoothed.attackCoefficient = 0.5f;
    smoothed.releaseCoefficient = release;
    EXPECT_FLOAT_EQ (smoothed.processSample (1.0f), 0.5f);
}

TEST (LevelFollower, TinyStatesEndAtZeroAndResetReturnsToStart)
{
    TVKLevelFollower follower;
    follower.setSampleRate (48000.0f);
    follower.setReleaseTime (0.5f);
    (void) follower.processSample (1.0f);

    float level = 1.0f;
    // 30 s are 60 release times, after which a pure exponential would still be near 1e-26.
    // Reaching exactly 0 therefore needs the follower to cut tiny values off.
    for (int i = 0; i < 48000 * 30 && level > 0.0f; ++i)
        level = follower.processSample (0.0f);
    EXPECT_EQ (level, 0.0f);
    EXPECT_FALSE (std::fpclassify (follower.secondState) == FP_SUBNORMAL);

    follower.startValue = 0.25f;
    follower.reset();
    EXPECT_EQ (follower.state, 0.25f);
    EXPECT_EQ (follower.secondState, 0.25f);

    TVKLevelFollower zeroTime;
    zeroTime.setAttackTime (0.0f);
    // A time of zero must give a coefficient of 0, not a division by zero, and the output then
    // equals the input at once.
    EXPECT_EQ (zeroTime.attackCoefficient, 0.0f);
    EXPECT_EQ (zeroTime.processSample (0.3f), 0.3f);
}

TEST (LevelFollower, BlocksGiveTheSameLevelsAsSamples)
{
    // A burst, then silence long enough for the fade toward zero.
    std::vector<float> clean (6000);
    for (size_t i = 0; i < clean.size(); ++i)
        clean[i] = i < 700 ? std::sin (0.05f * static_cast<float> (i)) * (i % 3 == 0 ? -0.8f : 0.5f) : 0.0f;

    // Mode 2 also with an instant attack, and with a NaN and an infinity in the input.
    struct Case
    {
        int mode;
        float attack;
        // Zero means that no sample is replaced.
        size_t poisonedAt;
        float poison;
    };
    const Case cases[] = {
        { 0, 0.002f, 0, 0.0f },
        { 1, 0.002f, 0, 0.0f },
        { 2, 0.002f, 0, 0.0f },
        { 2, 0.0f, 0, 0.0f },
        { 2, 0.0f, 300, std::numeric_limits<float>::quiet_NaN() },
        { 2, 0.0f, 300, std::numeric_limits<float>::infinity() },
        { 3, 0.002f, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        SCOPED_TRACE (c.poison);
        const auto mode = c.mode;
        TVKLevelFollower bySample (-1.0f, mode), byBlock (-1.0f, mode);
        for (auto* follower : { &bySample, &byBlock })
        {
            follower->setSampleRate (44100.0f);
            follower->setAttackTime (c.attack);
            follower->setReleaseTime (0.03f);
        }

        // A fresh copy per case keeps one case's NaN or infinity out of the next.
        auto input = clean;
        if (c.poisonedAt > 0)
            input[c.poisonedAt] = c.poison;

        std::vector<float> expected (input.size()), blocks = input;
        for (size_t i = 0; i < input.size(); ++i)
            expected[i] = bySample.processSample (input[i]);
        // 6000 is not a multiple of 128: the last block holds 112 samples, so a short block is
        // covered too.
        for (size_t start = 0; start < blocks.size(); start += 128)
            byBlock.processBlock (blocks.data() + start,
                                  static_cast<int> (std::min<size_t> (128, blocks.size() - start)));

        // Bit for bit, NaNs included.
        ASSERT_EQ (blocks.size(), expected.size());
        // Comparing bytes is needed because a NaN never equals itself.
        EXPECT_EQ (std::memcmp (blocks.data(), expected.data(), blocks.size() * sizeof (float)), 0);
        EXPECT_EQ (std::memcmp (&byBlock.state, &bySample.state, sizeof (float)), 0);
    }
}

TEST (EnvelopeFollowerDetector, AmountScalesOrInvertsTheLevel)
{
    TVKEnvelopeFollowerDetector detector;
    detector.prepare (48000.0f);
    detector.setParameters (0.0f, 0.1f, 0.5f);
    EXPECT_EQ (detector.follower.mode, 2);
    EXPECT_EQ (detector.lastAttackLength, 0.0f);
    // 0.1 s at 48000 Hz is 4800 samples.
    EXPECT_FLOAT_EQ (detector.lastReleaseLength, 4800.0f);
    EXPECT_EQ (detector.follower.attackCoefficient, 0.0f);
    EXPECT_FLOAT_EQ (detector.follower.releaseCoefficient, std::exp (-1.0f / 4800.0f));

    EXPECT_FLOAT_EQ (detector.process (0.2f, -0.6f, 1), 0.3f); // louder channel x amount
    EXPECT_FLOAT_EQ (detector.level, 0.6f);
    EXPECT_EQ (detector.lastRight, -0.6f);

    detector.setParameters (0.0f, 0.1f, -0.5f);
    // With a negative amount the output falls as the level rises: silence would give 0.5, and the
    // level of nearly 0.6 gives about 0.2.
    EXPECT_NEAR (detector.process (0.0f, 0.0f, 1), 0.6f * std::exp (-1.0f / 4800.0f) * -0.5f + 0.5f, 1.0e-6f);

    detector.setParameters (0.0f, 0.1f, 4.0f);
    EXPECT_EQ (detector.process (1.0f, 1.0f, 1), 1.0f); // clamped

    // A new decimation re-derives both step lengths.
    (void) detector.process (0.0f, 0.0f, 4);
    EXPECT_EQ (detector.decimation, 4);
    // At one step per four samples, 4800 samples of release are 1200 steps; keeping the old
    // coefficient would make the release four times too long.
    EXPECT_FLOAT_EQ (detector.follower.releaseCoefficient, std::exp (-1.0f / 1200.0f));
}
