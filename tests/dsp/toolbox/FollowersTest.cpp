#include "SynthesisTestSupport.h"

#include "dsp/toolbox/analysis/Followers.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// Samples until a follower's output crosses `level` (or -1).
int samplesTo (const std::vector<float>& out, size_t from, float level, bool rising)
{
    for (size_t i = from; i < out.size(); ++i)
        if (rising ? out[i] >= level : out[i] <= level)
            return int (i - from);
    return -1;
}

} // namespace

// A step up and down measures the attack and release: a time T moves the
// level by 1/T per sample, so 1 - 1/e is reached after about T samples.
TEST (EnvelopeFollower, AttackAndReleaseTimes)
{
    std::vector<float> step (3000, 0.0f);
    std::fill (step.begin() + 1000, step.begin() + 2000, 0.5f);
    for (const int mode : { 0, 1, 2 })
    {
        std::vector<float> out (step.size());
        float state = 0;
        // In blocks of 100: the state carries the level across them.
        for (size_t at = 0; at < step.size(); at += 100)
            envelopeFollow (step.data() + at, out.data() + at, &state, 100, 50, 400, mode);
        const float top = mode == 1 ? 0.25f : 0.5f;
        EXPECT_NEAR (out[1999], top, 1e-3f * top) << mode;
        const float attackLevel = mode == 2 ? std::sqrt (1 - std::exp (-1.0f)) * top : (1 - std::exp (-1.0f)) * top;
        const float releaseLevel = mode == 2 ? std::sqrt (std::exp (-1.0f)) * top : std::exp (-1.0f) * top;
        EXPECT_NEAR (samplesTo (out, 1000, attackLevel, true), 50, 2) << mode;
        EXPECT_NEAR (samplesTo (out, 2000, releaseLevel, false), 400, 3) << mode;
    }
    // Times below 1 count as 1: the level is the input (and its addend).
    const std::vector<float> x { 0.3f, -0.7f, 0.1f };
    std::vector<float> out (3);
    float state = 5;
    envelopeFollow (x.data(), out.data(), &state, 3, 0, 0.5f, 0);
    EXPECT_NEAR (out[1], 0.7f, 1e-7f);
    // Mode 2 of a constant a converges to |a|.
    std::vector<float> constant (5000, -0.4f), rms (5000);
    state = 0;
    envelopeFollow (constant.data(), rms.data(), &state, 5000, 10, 10, 2);
    EXPECT_NEAR (rms.back(), 0.4f, 1e-5f);
}

TEST (OnsetDetector, FiresOnceOnAStepAndHolds)
{
    std::vector<float> step (4000, 0.0f);
    for (size_t i = 1000; i < step.size(); ++i)
        step[i] = i % 2 == 0 ? 0.8f : -0.8f;
    std::vector<float> out (step.size());
    OnsetState state { 0, 0, 0 };
    for (size_t at = 0; at < step.size(); at += 64)
        onsetDetect (step.data() + at, out.data() + at, &state, int (std::min<size_t> (64, step.size() - at)), 2, 2000,
                     500, 0.01f);
    EXPECT_EQ (peak (out, 0) > 1.0f, true);
    EXPECT_LT (peak (std::vector<float> (out.begin(), out.begin() + 1000)), 1e-6f);
    // One rise above 1 at the step, none after: the hold keeps the reference
    // on the fast level, and the steady signal reads 0.
    int rises = 0;
    for (size_t i = 1; i < out.size(); ++i)
        rises += out[i] > 1.0f && out[i - 1] <= 1.0f ? 1 : 0;
    EXPECT_EQ (rises, 1);
    EXPECT_LT (samplesTo (out, 1000, 1.0f, true), 4);
    EXPECT_EQ (out[1200], 0.0f);
    EXPECT_LT (peak (out, 3000), 1e-3f);

    // An offset above the signal's level keeps a quiet signal quiet.
    std::vector<float> quiet (2000, 0.0f), quietOut (2000);
    for (size_t i = 1000; i < quiet.size(); ++i)
        quiet[i] = 0.001f;
    OnsetState calm { 0, 0, 0 };
    onsetDetect (quiet.data(), quietOut.data(), &calm, 2000, 2, 2000, 500, 0.1f);
    EXPECT_LT (peak (quietOut), 0.02f);
}
