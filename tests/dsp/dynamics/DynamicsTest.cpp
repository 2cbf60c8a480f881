/*
 * Tests the limiter, the amp and the pan against known numbers, and the amp also against itself.
 * The limiter must keep its ceiling and leave quiet input untouched; the amp must settle at the
 * gain its mode prescribes. The later amp tests run two amps over the same signal, driven in
 * different ways: by sample or by block, with a filter ahead or built in, with settings given once
 * or repeated. They demand equal floats, so both amps need the same preparation and the same
 * settings at the same samples. Processors are prepared before their settings are given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/dynamics/TVKDynamicsAmp.h"
#include "dsp/dynamics/TVKPan.h"
#include "dsp/dynamics/TVKSoftClipLimiter.h"

namespace
{
constexpr float rate = 48000.0f;

float toDb (float x)
{
    // The sign is dropped, so these gain checks do not notice an inverted output.
    return TVKDspMath::gainToDecibels (std::abs (x), -240.0f);
}

std::vector<float> sine (float amplitude, float hz, int n)
{
    std::vector<float> out (static_cast<size_t> (n));
    // The phase comes from the index rather than from a running sum, so rounding errors do not
    // pile up. At 12000 Hz a cycle takes four samples, which fall on zero, the peak, zero and the
    // trough.
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t> (i)] =
            amplitude * std::sin (TVKDspMath::twoPi<float> * hz * static_cast<float> (i) / rate);
    return out;
}
} // namespace

TEST (SoftClipLimiter, NeverExceedsTheCeilingOnATwentyDecibelOverload)
{
    constexpr int n = 48000;
    // 20 dB is an amplitude of 10.
    const float overload = std::pow (10.0f, 20.0f / 20.0f);

    for (int mode : { 1, 2 })
    {
        for (float hz : { 50.0f, 997.0f, 12000.0f })
        {
            SCOPED_TRACE (testing::Message() << "mode " << mode << " at " << hz << " Hz");
            TVKSoftClipLimiter limiter;
            limiter.prepare (rate, 512.0f);
            limiter.setMode (mode);

            auto left = sine (overload, hz, n);
            // The opposite sign and a pitch 1 % higher make the channels drift against each other,
            // so their peaks do not coincide throughout.
            auto right = sine (-overload, hz * 1.01f, n);

            // Start with a step to full overload so the first samples are tested too.
            left[0] = overload;
            right[0] = -overload;

            // 48000 is not a multiple of 512: 93 full blocks are followed by one of 384 samples.
            for (int start = 0; start < n; start += 512)
                limiter.processBlock (left.data() + start, right.data() + start, std::min (512, n - start));

            float peak = 0.0f;
            for (int i = 0; i < n; ++i)
                peak = std::max (
                    { peak, std::abs (left[static_cast<size_t> (i)]), std::abs (right[static_cast<size_t> (i)]) });

            // No tolerance is added: a single sample above the ceiling fails the test.
            EXPECT_LE (peak, TVKSoftClipLimiter::ceiling);
            // Without this, a limiter that mutes its input would pass the check above.
            EXPECT_GT (peak, 0.5f) << "the limiter still passes a loud signal";
        }
    }
}

TEST (SoftClipLimiter, QuietSignalsPassAndModeZeroIsTransparent)
{
    for (int mode : { 0, 1, 2, 7 })
    {
        SCOPED_TRACE (mode);
        TVKSoftClipLimiter limiter;
        limiter.prepare (rate, 4800.0f);
        limiter.setMode (mode);
        // Mode 7 is expected to act like mode 0, so both get a peak of 4, far over full scale.
        // Modes 1 and 2 get a peak of 0.3, which they must not touch.
        const auto input = sine (mode == 0 || mode == 7 ? 4.0f : 0.3f, 440.0f, 4800);
        auto left = input, right = input;
        limiter.processBlock (left.data(), right.data(), static_cast<int> (left.size()));

        // Equality and not nearness: even a rounding difference in a quiet sample counts as a
        // change.
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_EQ (left[i], input[i]) << i;
    }

    // With 0.8 as the second argument, 0.5 comes back unchanged, a huge input stays within a
    // rounding margin of 1, and a negative input gives the mirrored result.
    EXPECT_EQ (TVKSoftClipLimiter::softClip (0.5f, 0.8f), 0.5f);
    EXPECT_LT (TVKSoftClipLimiter::softClip (1.0e6f, 0.8f), 1.0f + 1.0e-6f);
    EXPECT_EQ (TVKSoftClipLimiter::softClip (-1.0e6f, 0.8f), -TVKSoftClipLimiter::softClip (1.0e6f, 0.8f));
}

TEST (DynamicsAmp, SteadyGainsFollowEachModesLaw)
{
    struct Case
    {
        const char* name;
        int mode;
        float thresholdDb;
        float ratio;
        float sideDb;
        // The settled gain, worked out by hand from the distance between sideDb and thresholdDb.
        float expectedGainDb;
    };

    // A side chain 20 dB over the threshold at 4:1 keeps 5 dB, a gain of -15 dB. At 64:1 the plain
    // ratio would keep 0.31 dB, more than the tolerance of 0.05, so this ratio has to limit fully.
    // The limit mode must ignore its ratio: 12 dB over gives -12, not -6. Upward compression at
    // 2:1 halves a distance of 20 dB, a gain of +10. Expansion at 2 doubles it, a gain of -20.
    // Upward expansion at 3 would add (3 - 1) * 20 = 40 dB and is held at 24.
    const Case cases[] {
        { "compression 4:1", TVKDynamicsAmp::compress, -20.0f, 4.0f, 0.0f, -15.0f },
        { "compression below threshold", TVKDynamicsAmp::compress, -20.0f, 4.0f, -30.0f, 0.0f },
        { "compression at 64:1 limits", TVKDynamicsAmp::compress, -20.0f, 64.0f, 0.0f, -20.0f },
        { "limiting", TVKDynamicsAmp::limit, -12.0f, 2.0f, 0.0f, -12.0f },
        { "upward compression", TVKDynamicsAmp::upwardCompress, -20.0f, 2.0f, -40.0f, 10.0f },
        { "downward expansion", TVKDynamicsAmp::expand, -20.0f, 2.0f, -40.0f, -20.0f },
        { "expansion above threshold", TVKDynamicsAmp::expand, -20.0f, 2.0f, -10.0f, 0.0f },
        { "upward expansion capped", TVKDynamicsAmp::upwardExpand, -20.0f, 3.0f, 0.0f, 24.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TVKDynamicsAmp amp;
        amp.prepare (rate, 512.0f);
        // Given as immediate, so no parameter ramp delays the settling.
        amp.setParameters (c.mode, 0.001f, 0.05f, c.thresholdDb, c.ratio, 1.0f, 0, true);
        const auto side = std::pow (10.0f, c.sideDb / 20.0f);
        float l = 0.0f, r = 0.0f;

        // One second is 20 times the longer of the two times, 0.05 s, so the last sample shows the
        // settled gain.
        for (int i = 0; i < 48000; ++i)
        {
            // Refilled on each pass because the amp writes its output over l and r; otherwise the
            // gain would be applied again and again to the same value.
            l = 0.1f;
            r = 0.1f;
            float sl = side, sr = side;
            amp.processSample (l, r, sl, sr);
        }

        EXPECT_NEAR (toDb (l / 0.1f), c.expectedGainDb, 0.05f);
        EXPECT_NEAR (toDb (r / 0.1f), c.expectedGainDb, 0.05f);
    }
}

TEST (DynamicsAmp, StereoLinkAndDucking)
{
    // The left side chain lies 20 dB over the threshold and the right one, at 0.01, 20 dB under
    // it. Unlinked, the right channel keeps 0 dB; linked, the louder side sets -15 dB for both.
    for (float link : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (link);
        TVKDynamicsAmp amp;
        amp.prepare (rate, 512.0f);
        amp.setParameters (TVKDynamicsAmp::compress, 0.001f, 0.05f, -20.0f, 4.0f, link, 0, true);
        float l = 0.0f, r = 0.0f;

        for (int i = 0; i < 24000; ++i)
        {
            l = r = 0.5f;
            float sl = 1.0f, sr = 0.01f; // only the left side-chain is loud
            amp.processSample (l, r, sl, sr);
        }

        EXPECT_NEAR (toDb (l / 0.5f), -15.0f, 0.05f);
        EXPECT_NEAR (toDb (r / 0.5f), link > 0.5f ? -15.0f : 0.0f, 0.05f);
    }

    // Ducking: the gain recovers after the side-chain falls silent.
    TVKDynamicsAmp amp;
    amp.prepare (rate, 512.0f);
    // A side chain 30 dB over the threshold at 10:1 keeps 3 dB, a gain of -27 dB. That brings 0.5
    // down to about 0.022, under the 0.05 checked below.
    amp.setParameters (TVKDynamicsAmp::compress, 0.001f, 0.02f, -30.0f, 10.0f, 1.0f, 0, true);
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 4800; ++i)
    {
        l = r = 0.5f;
        float sl = 1.0f, sr = 1.0f;
        amp.processSample (l, r, sl, sr);
    }
    EXPECT_LT (l, 0.05f);
    // The same amp runs on without a reset. Half a second is 25 times the 0.02 s release, enough
    // for the output to return to within 1e-4 of the input.
    for (int i = 0; i < 24000; ++i)
    {
        l = r = 0.5f;
        float sl = 0.0f, sr = 0.0f;
        amp.processSample (l, r, sl, sr);
    }
    EXPECT_NEAR (l, 0.5f, 1.0e-4f);
}

TEST (Pan, RampsToItsClampedTarget)
{
    TVKPan pan;
    pan.prepare (rate, 512.0f);
    // A prepared pan rests at the centre until a position is set.
    EXPECT_EQ (pan.getNextValue(), 0.0f);

    pan.setPan (3.0f, false);
    // The target is clamped and visible at once, while the values handed out are still on their
    // way to it.
    EXPECT_EQ (pan.getTarget(), 1.0f);
    // The first step must leave the centre but stay under a tenth of the way, which tells a ramp
    // from a jump.
    const auto first = pan.getNextValue();
    EXPECT_GT (first, 0.0f);
    EXPECT_LT (first, 0.1f);

    float last = first;
    for (int i = 0; i < 1000; ++i)
        last = pan.getNextValue();
    // The ramp has to land exactly on its target within 1001 values, about 21 ms, and not just
    // creep towards it.
    EXPECT_EQ (last, 1.0f);

    // An immediate change skips the ramp, so the very next value is the new position.
    pan.setPan (-0.5f, true);
    EXPECT_EQ (pan.getNextValue(), -0.5f);
}

TEST (DynamicsAmp, BlocksGiveTheSameOutputAsSingleSamples)
{
    // Settled and ramping stretches, the side chain being the signal itself.
    const auto signal = sine (0.5f, 220.0f, 6016);

    for (const auto mode : { TVKDynamicsAmp::compress, TVKDynamicsAmp::expand, TVKDynamicsAmp::upwardCompress })
    {
        TVKDynamicsAmp single, blocks;
        std::vector<float> expectedLeft (signal), expectedRight (signal), left (signal), right (signal);

        for (auto* amp : { &single, &blocks })
        {
            amp->prepare (rate, 512.0f);
            amp->setParameters (mode, 0.001f, 0.05f, -12.0f, 4.0f, 0.5f, 0, true);
        }

        // The signal of 6016 samples is 94 whole blocks. Both forms process full blocks only, so a
        // signal of another length would be overrun.
        constexpr int block = 64;

        for (int start = 0; start < static_cast<int> (signal.size()); start += block)
        {
            // Not immediate, so both amps start ramping at the same sample. The change falls on a
            // block edge because a call to processBlock cannot take new settings midway.
            if (start == 2048)
                for (auto* amp : { &single, &blocks })
                    amp->setParameters (mode, 0.001f, 0.05f, -30.0f, 2.0f, 1.0f, 0, false);

            for (int i = start; i < start + block; ++i)
            {
                // Copied before the call, since the output goes over the same elements that the
                // side chain is read from.
                auto sideLeft = expectedLeft[static_cast<size_t> (i)];
                auto sideRight = expectedRight[static_cast<size_t> (i)];
                single.processSample (expectedLeft[static_cast<size_t> (i)], expectedRight[static_cast<size_t> (i)],
                                      sideLeft, sideRight);
            }

            // The side chain pointers are the audio pointers. The block form therefore has to read
            // a side chain sample before it writes over it, or its output departs from the single
            // form.
            blocks.processBlock (left.data() + start, right.data() + start, left.data() + start, right.data() + start,
                                 block);
        }

        for (size_t i = 0; i < signal.size(); ++i)
        {
            ASSERT_EQ (left[i], expectedLeft[i]) << "mode " << mode << ", sample " << i;
            ASSERT_EQ (right[i], expectedRight[i]) << "mode " << mode << ", sample " << i;
        }
    }
}

TEST (DynamicsAmp, BlocksKeepTheChannelsApartAndReachTheDetectorFloor)
{
    // Different channels (each detector and each side of the link on its own
    // input), then near-silence and silence long enough for the levels to
    // fall through the detectors' floor; every mode, unlinked and linked.
    auto left = sine (0.5f, 220.0f, 3000), right = sine (0.05f, 345.0f, 3000);
    // 0.5 * 1e-19 is about -386 dB, so the left channel passes through a tiny level that is not
    // zero while the right one is already silent. The index stays within the original 3000
    // samples, so it reads the tone and not what was appended.
    for (size_t i = 0; i < 2000; ++i)
    {
        left.push_back (1.0e-19f * left[i]);
        right.push_back (0.0f);
    }
    // The left channel now ends in 19000 zeros, about 79 times the release of 240 samples.
    left.resize (24000, 0.0f);
    right.resize (24000, 0.0f);

    // Relies on the modes being consecutive integers between these two; one added outside them
    // would go untested.
    for (int mode = TVKDynamicsAmp::compress; mode <= TVKDynamicsAmp::upwardExpand; ++mode)
    {
        for (const auto link : { 0.0f, 1.0f })
        {
            TVKDynamicsAmp single, blocks;
            for (auto* amp : { &single, &blocks })
            {
                amp->prepare (rate, 512.0f);
                amp->setParameters (mode, 0.0005f, 0.005f, -20.0f, 3.0f, link, 0, true);
            }

            // The outputs go to copies, so left and right stay intact as the side chain of both
            // amps and for the next combination.
            auto expectedLeft = left, expectedRight = right, gotLeft = left, gotRight = right;

            for (size_t i = 0; i < left.size(); ++i)
            {
                auto sideLeft = left[i], sideRight = right[i];
                single.processSample (expectedLeft[i], expectedRight[i], sideLeft, sideRight);
            }

            // 24000 samples are 48 whole blocks of 500. As 500 is not a multiple of 8, a form
            // working on eight samples at a time is left with a remainder in each block.
            for (size_t start = 0; start < left.size(); start += 500)
                blocks.processBlock (gotLeft.data() + start, gotRight.data() + start, left.data() + start,
                                     right.data() + start, 500);

            for (size_t i = 0; i < left.size(); ++i)
            {
                ASSERT_EQ (gotLeft[i], expectedLeft[i]) << "mode " << mode << ", link " << link << ", sample " << i;
                ASSERT_EQ (gotRight[i], expectedRight[i]) << "mode " << mode << ", link " << link << ", sample " << i;
            }
        }
    }
}

TEST (DynamicsAmp, AFilterAheadOfTheGateGivesWhatFilteringFirstGives)
{
    // A one-pole filter with memory ahead of the gate, settled and ramping.
    const auto signal = sine (0.5f, 220.0f, 6016);

    struct OnePole
    {
        // The coefficients differ between the sides, so swapped channels or states would show. A
        // step to 1 gives 0.3 and 0.51 on the left, 0.5 and 0.75 on the right.
        void operator() (float& l, float& r) noexcept
        {
            l = stateL = 0.7f * stateL + 0.3f * l;
            r = stateR = 0.5f * stateR + 0.5f * r;
        }
        float stateL = 0.0f, stateR = 0.0f;
    };

    for (const auto mode : { TVKDynamicsAmp::compress, TVKDynamicsAmp::expand })
    {
        TVKDynamicsAmp first, fused;
        // Each path needs its own filter, because the state runs on from block to block and a
        // shared one would mix the two histories.
        OnePole filterFirst, filterFused;
        std::vector<float> expectedLeft (signal), expectedRight (signal), left (signal), right (signal);

        for (auto* amp : { &first, &fused })
        {
            amp->prepare (rate, 512.0f);
            amp->setParameters (mode, 0.001f, 0.05f, -12.0f, 4.0f, 0.5f, 0, true);
        }

        constexpr int block = 64;

        for (int start = 0; start < static_cast<int> (signal.size()); start += block)
        {
            if (start == 2048)
                for (auto* amp : { &first, &fused })
                    amp->setParameters (mode, 0.001f, 0.05f, -30.0f, 2.0f, 1.0f, 0, false);

            auto* l = expectedLeft.data() + start;
            auto* r = expectedRight.data() + start;

            // The whole block is filtered before the amp sees it, and the filtered signal then
            // serves as both audio and side chain.
            for (int i = 0; i < block; ++i)
                filterFirst (l[i], r[i]);

            first.processBlock (l, r, l, r, block);
            // Filter and amp run in one call here. The state must end up in filterFused itself, or
            // the next block would start from an old one.
            fused.processBlockAfter (left.data() + start, right.data() + start, block, filterFused);
        }

        for (size_t i = 0; i < signal.size(); ++i)
        {
            ASSERT_EQ (left[i], expectedLeft[i]) << "mode " << mode << ", sample " << i;
            ASSERT_EQ (right[i], expectedRight[i]) << "mode " << mode << ", sample " << i;
        }
    }
}

TEST (DynamicsAmp, SettingsRepeatedEveryBlockActAsSettingsGivenOnChange)
{
    // A host block's settings come again every block. The amp given them
    // every block must sound as one given them only when they change: a ramp
    // towards B, back to A, a gate at the limiting ratio (its exponent jumps),
    // and a new prepare, after which the same settings must take hold again
    // (as they do in a new amp, which a prepared one then answers like).
    struct Settings
    {
        int mode;
        float thresholdDb, ratio, link;
    };

    struct Case
    {
        const char* name;
        Settings first, second;
        // Index of the block ahead of which both amps are prepared anew; -1 matches no block.
        int prepareAgainAt;
    };

    // The law change differs in the mode alone, so an amp that looked only at the numbers to
    // detect new settings would fail it.
    const Case cases[] {
        { "ramp and back",
          { TVKDynamicsAmp::compress, -12.0f, 4.0f, 0.5f },
          { TVKDynamicsAmp::compress, -30.0f, 2.0f, 1.0f },
          -1 },
        { "limiting gate",
          { TVKDynamicsAmp::expand, -3.0f, 64.0f, 1.0f },
          { TVKDynamicsAmp::expand, 0.0f, 64.0f, 1.0f },
          -1 },
        { "law change",
          { TVKDynamicsAmp::compress, -20.0f, 3.0f, 1.0f },
          { TVKDynamicsAmp::upwardCompress, -20.0f, 3.0f, 1.0f },
          -1 },
        { "prepared again",
          { TVKDynamicsAmp::compress, -36.0f, 4.0f, 0.5f },
          { TVKDynamicsAmp::compress, -30.0f, 2.0f, 1.0f },
          26 },
    };

    constexpr int block = 64;
    constexpr int numBlocks = 128;
    const auto signal = sine (0.5f, 220.0f, block * numBlocks);

    for (const auto& c : cases)
    {
        // Held by pointer so that a new amp can take its place in the middle of the run.
        auto onChange = std::make_unique<TVKDynamicsAmp>();
        TVKDynamicsAmp everyBlock;
        std::vector<float> expectedLeft (signal), expectedRight (signal), left (signal), right (signal);
        const auto apply = [] (TVKDynamicsAmp& amp, const Settings& s, bool immediate)
        { amp.setParameters (s.mode, 0.001f, 0.05f, s.thresholdDb, s.ratio, s.link, 0, immediate); };

        for (auto* amp : { onChange.get(), &everyBlock })
        {
            amp->prepare (rate, 512.0f);
            apply (*amp, c.first, true);
        }

        // Points at the settings onChange received last. Comparing addresses is enough, as both
        // candidates live in the case itself.
        const Settings* given = &c.first;

        for (int b = 0; b < numBlocks; ++b)
        {
            // The second settings hold for blocks 8 to 23, samples 512 to 1535; before and after
            // that the first ones apply.
            const auto* wanted = b >= 8 && b < 24 ? &c.second : &c.first;

            // Block 26 begins 128 samples after the return to the first settings, so prepare has
            // to clear whatever the earlier blocks left in everyBlock, or it would differ from the
            // new amp.
            if (b == c.prepareAgainAt)
            {
                onChange = std::make_unique<TVKDynamicsAmp>();
                onChange->prepare (rate, 512.0f);
                everyBlock.prepare (rate, 512.0f);
                // Null differs from either candidate, so the new amp gets its settings in this
                // same block.
                given = nullptr;
            }

            if (wanted != given)
                apply (*onChange, *wanted, false);

            given = wanted;
            // In block 0 this repeats what was applied before the loop, while onChange gets no
            // call; the repeat must not start a ramp or disturb the state.
            apply (everyBlock, *wanted, false);

            const auto at = static_cast<size_t> (b * block);
            onChange->processBlock (expectedLeft.data() + at, expectedRight.data() + at, expectedLeft.data() + at,
                                    expectedRight.data() + at, block);
            everyBlock.processBlock (left.data() + at, right.data() + at, left.data() + at, right.data() + at, block);
        }

        for (size_t i = 0; i < signal.size(); ++i)
        {
            ASSERT_EQ (left[i], expectedLeft[i]) << c.name << ", sample " << i;
            ASSERT_EQ (right[i], expectedRight[i]) << c.name << ", sample " << i;
        }
    }
}
