/*
 * Renders noise and impulses through the complete reverb and checks its level, onset, tail, width,
 * modulation and size, and that the block call equals the sample call. Most tests take a reverb
 * with its input filters off, build settings with nodeSettings and run both through render. The
 * reverb must be prepared first, then given settings once with the immediate flag, and after that
 * once per block with the block's length before that block's samples. That length drives the
 * modulation, so two reverbs stay comparable only if they get the same sequence of calls.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "dsp/reverb/TVKTesselReverb.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"

using namespace orvia::test;

namespace
{
constexpr float rate = 48000.0f;
constexpr int block = 256;

/** The settings the reverb node gives for size S, decay D and modulation depth md, rate mr. */
TVKTesselReverb::Settings nodeSettings (float size, float decay, float depth = 0.0f, float rateHz = 0.5f)
{
    // Size 0 to 1 maps to 0.05 to 0.95. Damping is computed from the scaled decay, so decay has to
    // be assigned first: a decay of 1 gives 0.99 and a damping of 0.4975. Fields not assigned here
    // keep the defaults of Settings.
    TVKTesselReverb::Settings s;
    s.preDelaySeconds = 0.006f;
    s.size = 0.9f * size + 0.05f;
    s.decay = 0.99f * decay;
    s.damping = 0.25f + 0.25f * s.decay;
    s.tilt = -0.5f * size - 0.25f;
    s.modulationDepth = depth;
    s.modulationRateHz = rateHz;
    return s;
}

struct Rendered
{
    std::vector<float> left, right;
};

/** Renders the inputs through a prepared reverb in blocks, settings handed over per block. */
Rendered render (TVKTesselReverb& reverb, const TVKTesselReverb::Settings& settings, std::vector<float> left,
                 std::vector<float> right)
{
    // Length 0 with the immediate flag puts the settings in place without a ramp and without
    // advancing the modulation. The loop then hands them over before each block. Both inputs need
    // the same length, as left alone sets the loop's end; they are local copies, processed in
    // place and moved into the result.
    reverb.setSettings (settings, 0, true);

    for (size_t start = 0; start < left.size(); start += block)
    {
        const auto n = std::min (static_cast<size_t> (block), left.size() - start);
        reverb.setSettings (settings, static_cast<int> (n), false);

        for (size_t i = start; i < start + n; ++i)
            reverb.processSample (left[i], right[i]);
    }

    return { std::move (left), std::move (right) };
}

std::vector<float> impulse (int length)
{
    std::vector<float> x (static_cast<size_t> (length), 0.0f);
    x[0] = 1.0f;
    return x;
}

std::unique_ptr<TVKTesselReverb> prepared()
{
    // The input filters are switched off so that they neither colour nor delay what the tests
    // measure.
    auto reverb = std::make_unique<TVKTesselReverb>();
    reverb->inputFiltersEnabled = false;
    reverb->prepare (rate, static_cast<float> (block));
    return reverb;
}

// Index of the first sample that is not exactly zero, or -1 for silence. It finds the onset only
// if the output before it is a true zero.
int firstNonZero (const std::vector<float>& x)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != 0.0f)
            return static_cast<int> (i);

    return -1;
}
} // namespace

TEST (TesselReverb, OutputStageScalesByFiveSixteenths)
{
    // A unity output stage (level 0.8 x 1.25) against the default level 0.25.
    auto byDefault = prepared();
    auto unity = prepared();
    // The gain is level x 1.25: 0.8 gives 1, the default 0.25 gives 0.3125, which is 5/16.
    unity->outputLevel = 0.8f;
    EXPECT_EQ (byDefault->outputLevel, 0.25f);

    const auto settings = nodeSettings (0.6f, 0.7f, 0.2f);
    const auto left = renderWhiteNoise (24000, 0.5f, 1);
    const auto right = renderWhiteNoise (24000, 0.5f, 2);
    const auto scaled = render (*byDefault, settings, left, right);
    const auto plain = render (*unity, settings, left, right);

    for (size_t i = 0; i < left.size(); ++i)
    {
        // The tolerance has a fixed part for samples near zero and a part that grows with the
        // level.
        ASSERT_NEAR (scaled.left[i], 0.3125f * plain.left[i], 1.0e-6f * (1.0f + std::abs (plain.left[i])));
        ASSERT_NEAR (scaled.right[i], 0.3125f * plain.right[i], 1.0e-6f * (1.0f + std::abs (plain.right[i])));
    }

    // Two silent outputs would also pass the loop, so the render has to carry some level.
    EXPECT_GT (rms (plain.left), 0.01);
}

TEST (TesselReverb, PreDelayMovesTheOnset)
{
    struct Case
    {
        float seconds;
        float effective; // a pre-delay beyond the line's 0.1 s is held to it
    };

    // The first output sample comes a fixed time after the pre-delay (the
    // shortest way through diffuser and plate), whatever the pre-delay.
    int pathDelay = -1;

    // At 48000 Hz the effective pre-delays are 288, 960, 2400 and 4800 samples. The 9600 rendered
    // samples leave the longest one as much time again for the path behind it.
    for (const auto& c : { Case { 0.006f, 0.006f }, Case { 0.02f, 0.02f }, Case { 0.05f, 0.05f }, Case { 0.5f, 0.1f } })
    {
        SCOPED_TRACE (c.seconds);
        auto reverb = prepared();
        auto settings = nodeSettings (0.5f, 0.5f);
        settings.preDelaySeconds = c.seconds;
        const auto out = render (*reverb, settings, impulse (9600), impulse (9600));
        // Rounded, because the float product can fall just below the whole number and a plain cast
        // would then lose a sample.
        const auto delay = static_cast<int> (std::lround (c.effective * rate));
        const auto first = firstNonZero (out.left);
        ASSERT_GE (first, delay);
        EXPECT_EQ (firstNonZero (out.right), first);

        // The first case sets the reference, and the later ones have to match it to the sample.
        if (pathDelay < 0)
            pathDelay = first - delay;

        EXPECT_EQ (first - delay, pathDelay);
    }

    // The line holds the longest pre-delay and no more.
    EXPECT_LE (prepared()->getPreDelay().getLineLength(), static_cast<int> (0.1f * rate) + 2);
}

TEST (TesselReverb, LongerDecayLeavesALongerTail)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    // Energy 1 .. 1.5 s after an impulse, relative to the first half second.
    double previous = -1000.0;

    for (const auto decay : { 0.0f, 0.5f, 0.9f, 1.0f })
    {
        SCOPED_TRACE (decay);
        auto reverb = prepared();
        const auto out = render (*reverb, nodeSettings (0.5f, decay), impulse (72000), impulse (72000));
        // Half a second is 24000 samples, so the late part starts at 1 s. Taking it relative to
        // the early part removes any change in overall level that comes with the decay.
        const std::vector<float> early (out.left.begin(), out.left.begin() + 24000);
        const std::vector<float> late (out.left.begin() + 48000, out.left.end());
        const auto tail = toDb (rms (late) / rms (early));
        EXPECT_GT (tail, previous + 3.0);
        previous = tail;
    }
}

TEST (TesselReverb, WidthZeroIsMono)
{
    auto reverb = prepared();
    auto settings = nodeSettings (0.7f, 0.6f, 0.3f);
    settings.width = 0.0f;
    const auto out = render (*reverb, settings, renderWhiteNoise (9600, 0.5f, 3), renderWhiteNoise (9600, 0.5f, 4));
    // The inputs come from different seeds, so equal sides are the work of the width setting. The
    // second render uses the same seeds and a fresh reverb, so only the width differs.
    EXPECT_EQ (out.left, out.right);

    auto wide = prepared();
    settings.width = 1.0f;
    const auto stereo = render (*wide, settings, renderWhiteNoise (9600, 0.5f, 3), renderWhiteNoise (9600, 0.5f, 4));
    EXPECT_NE (stereo.left, stereo.right);
}

TEST (TesselReverb, ModulationMovesTheStages)
{
    struct Case
    {
        float depth;
        bool moves;
    };

    for (const auto& c : { Case { 0.0f, false }, Case { 0.5f, true } })
    {
        SCOPED_TRACE (c.depth);
        auto reverb = prepared();
        const auto settings = nodeSettings (0.5f, 0.5f, c.depth, 0.73f);
        const auto skew = std::pow (1.1f, settings.tilt);
        float lowest = 1.0f, highest = 0.0f;

        // 1100 blocks of 256 samples are about 5.9 s, a little over four cycles at 0.73 Hz. A
        // cycle spans some 257 blocks, so some block falls close to each extreme.
        for (int b = 0; b < 1100; ++b)
        {
            // Cleared before the call, so the flag read below tells what this one call did.
            reverb->settingsChanged.store (false);
            reverb->setSettings (settings, block, b == 0);
            const auto u = reverb->getStageProportions()[0];
            lowest = std::min (lowest, u);
            highest = std::max (highest, u);

            // Each block's settings count as changed while the modulation runs.
            EXPECT_EQ (reverb->settingsChanged.load(), c.moves || b == 0) << "block " << b;
        }

        if (! c.moves)
        {
            // The stages relate 1 : 2 : 4 : 8 through the stage shape.
            for (int k = 0; k < 4; ++k)
            {
                // The proportions 1/15, 2/15, 4/15 and 8/15 add up to 1. With a tilt of -0.5 the
                // shape turns the first one into a scale of about 0.058.
                const auto u = static_cast<float> (1 << k) / 15.0f;
                EXPECT_FLOAT_EQ (reverb->getStageProportions()[static_cast<size_t> (k)], u);
                EXPECT_NEAR (reverb->getDiffuser().stageScales.current[static_cast<size_t> (k)],
                             std::pow (u, 1.0f / skew), 1.0e-6f);
            }

            continue;
        }

        // Depth 0.5 gives w = 0.25, lessened by the rate's position.
        const auto rn = std::log10 (1.0f + 999.0f * (0.73f - 0.01f) / 19.99f) / 3.0f;
        // The rate's position runs on a log scale from 0 at 0.01 Hz to 1 at 20 Hz; 0.73 Hz lies at
        // about 0.523. The swing is then about 0.163 octaves, so the first proportion moves
        // between roughly 0.0596 and 0.0746 around 1/15.
        const auto swing = 0.25f * (1.0f - 0.667f * rn);
        EXPECT_NEAR (highest, std::pow (2.0f, swing) / 15.0f, 2.0e-4f);
        EXPECT_NEAR (lowest, std::pow (2.0f, -swing) / 15.0f, 2.0e-4f);
    }
}

TEST (TesselReverb, SizeSetsTheDiffusionLength)
{
    struct Case
    {
        float size;
        double seconds;
    };

    // The lengths follow 0.025 + 1.975 x size^2 seconds: 0.95 squared is 0.9025, which gives
    // 1.807438 s.
    for (const auto& c : { Case { 0.05f, 0.029937 }, Case { 0.95f, 1.807438 }, Case { 0.0f, 0.025 } })
    {
        SCOPED_TRACE (c.size);
        auto reverb = prepared();
        auto settings = nodeSettings (0.5f, 0.5f);
        settings.size = c.size;
        // The immediate flag lets the display state show the final size without any samples being
        // processed.
        reverb->setSettings (settings, 0, true);
        const auto state = reverb->getDisplayState();
        EXPECT_NEAR (state.diffusionSizeSamples / rate, c.seconds, 1.0e-5);
        EXPECT_EQ (state.settings.size, c.size);
        EXPECT_EQ (state.sampleRate, rate);
    }
}

TEST (TesselReverb, BlockCallMatchesSampleCalls)
{
    // At the plate's lowest rate the diffuser's lines wrap within the run, and
    // blocks longer than the diffuser's chunk are split; the modulation keeps
    // the stage delays moving.
    constexpr float lowRate = 8000.0f;
    // 14000 samples make exactly 20 of these blocks. The length is also passed to prepare as the
    // largest block to expect.
    constexpr int longBlock = 700;
    constexpr int numSamples = 14000;
    const auto settings = nodeSettings (0.3f, 0.7f, 0.6f, 3.0f);
    const auto inLeft = renderWhiteNoise (numSamples, 0.5f, 3);
    const auto inRight = renderWhiteNoise (numSamples, 0.5f, 4);

    std::array<TVKTesselReverb, 2> reverbs;
    std::array<Rendered, 2> out { Rendered { inLeft, inRight }, Rendered { inLeft, inRight } };

    for (auto& reverb : reverbs)
    {
        reverb.prepare (lowRate, static_cast<float> (longBlock));
        reverb.setSettings (settings, 0, true);
    }

    for (int start = 0; start < numSamples; start += longBlock)
    {
        const auto n = std::min (longBlock, numSamples - start);
        const auto at = static_cast<size_t> (start);

        // Both reverbs get the same single call per block. One more call on either side would
        // advance its modulation and shift its delays against the other's.
        for (auto& reverb : reverbs)
            reverb.setSettings (settings, n, false);

        reverbs[0].processBlock (out[0].left.data() + at, out[0].right.data() + at, n);

        for (auto i = at; i < at + static_cast<size_t> (n); ++i)
            reverbs[1].processSample (out[1].left[i], out[1].right[i]);
    }

    for (size_t i = 0; i < out[0].left.size(); ++i)
    {
        // Bit-equal, not close: the block call must do the same arithmetic as the sample call. The
        // outputs began as copies of the inputs and were processed in place.
        ASSERT_EQ (out[0].left[i], out[1].left[i]) << "sample " << i;
        ASSERT_EQ (out[0].right[i], out[1].right[i]) << "sample " << i;
    }

    // Makes sure that the equality above was not reached by silence.
    EXPECT_GT (rms (out[0].left), 1.0e-3);
}
