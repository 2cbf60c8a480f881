/*
 * The tests build up from one gain computer to the whole multiband compressor. A section turns a
 * level into a gain in decibels through a static curve and a detector, the dual compressor applies
 * an upward and a downward section plus make-up, and the multiband one splits the signal, runs
 * such a processor on each band and sums the results. Expected values come from the curve's
 * formula, from exponential time constants, or from a second, simpler way of computing the same
 * output. Each object is prepared first, then given its settings, then run, and since the
 * detectors keep state, most cases start with a new object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/dynamics/TVKBrixCompressor.h"
#include "dsp/dynamics/TVKDualCompressor.h"
#include "dsp/dynamics/TVKDynamicsHQ.h"
#include "orvia_test/FilterMeasure.h"
#include "orvia_test/Signals.h"

using namespace orvia::test;

namespace
{
constexpr float rate = 48000.0f;
using Settings = TVKCompressorBandSettings;

// For amplitudes, so -20 dB is 0.1.
float dbToGain (float db)
{
    return std::pow (10.0f, db / 20.0f);
}

/** A section with instant detectors: the gain is the static curve of the side chain's level. */
TVKDynamicsHQ instantSection (int mode, float thresholdDb, float ratio, float kneeDb, float link = 1.0f,
                              float rangeDb = 36.0f)
{
    // Attack and release of 0 take time out of the result, which leaves the static curve to be
    // checked alone.
    TVKDynamicsHQ section;
    section.prepare (rate, 512.0f);
    section.setParameters (mode, 0.0f, 0.0f, thresholdDb, ratio, link, rangeDb, kneeDb, true);
    return section;
}

/** Both sections neutral at ratio 1, instant, no make-up. */
Settings neutralBand()
{
    // A ratio of 1 makes the slope 1/1 - 1 = 0, so the thresholds and the knee can keep their
    // defaults without having any effect.
    Settings s;
    s.attack = 0.0f;
    s.release = 0.0f;
    s.upwardRatio = 1.0f;
    s.downwardRatio = 1.0f;
    s.makeupGain = 0.0f;
    return s;
}
} // namespace

TEST (DynamicsHQ, StaticCurveByModeLevelAndKnee)
{
    // Worked rows: a knee of 6.02 has K = 3.01, and with s = 1/4 - 1 = -0.75 the gain at the
    // threshold is -0.75 * 3.01 / 4 = -0.564375. Beyond the knee the gain is the slope times the
    // distance, 12 * -0.75 = -9. Upward, 84 dB below the threshold would ask for 63 dB, which the
    // range cuts to 36.
    struct Case
    {
        const char* name;
        int mode;
        float levelDb, thresholdDb, ratio, kneeDb;
        float expectedDb; // to 0.01 dB
    };

    // Slope s = 1/R - 1; at the threshold inside a knee of width 2K: s K / 4
    // downward, -s K / 4 upward.
    const Case cases[] {
        { "downward at the threshold, ratio 4, knee 6.02", 0, -20.0f, -20.0f, 4.0f, 6.02f, -0.564375f },
        { "downward 12 dB above, ratio 4, hard knee", 0, -8.0f, -20.0f, 4.0f, 0.0f, -9.0f },
        { "downward above the knee", 0, -10.0f, -20.0f, 2.0f, 6.0f, -5.0f },
        { "downward below the threshold", 0, -40.0f, -20.0f, 4.0f, 6.0f, 0.0f },
        { "downward ratio 1", 0, 0.0f, -20.0f, 1.0f, 6.0f, 0.0f },
        { "upward 12 dB below, ratio 2", 1, -48.0f, -36.0f, 2.0f, 0.0f, 6.0f },
        { "upward at the threshold, knee 6", 1, -36.0f, -36.0f, 2.0f, 6.0f, 0.375f },
        { "upward above the threshold", 1, -20.0f, -36.0f, 2.0f, 6.0f, 0.0f },
        { "upward ratio 1", 1, -80.0f, -36.0f, 1.0f, 6.0f, 0.0f },
        { "upward capped by the range", 1, -120.0f, -36.0f, 4.0f, 0.0f, 36.0f },
        { "an unknown mode changes nothing", 5, 0.0f, -20.0f, 4.0f, 6.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto section = instantSection (c.mode, c.thresholdDb, c.ratio, c.kneeDb);
        const auto level = dbToGain (c.levelDb);
        float left = 0.0f, right = 0.0f;

        // A steady level: the instant detectors settle at once.
        for (int i = 0; i < 4; ++i)
            section.computeGainReduction (level, -level, left, right);

        EXPECT_NEAR (left, c.expectedDb, 0.01f);
        // The right side chain was fed the negated level, so equal results show that polarity does
        // not matter.
        EXPECT_NEAR (right, c.expectedDb, 0.01f);
    }
}

TEST (DynamicsHQ, StereoLinkBlendsTheLevels)
{
    // The left channel is the louder one and gets -9 dB at every link amount; only the quiet right
    // channel moves.
    struct Case
    {
        float link;
        float rightLevelDb; // the right side chain is silent; the left is 12 dB over
    };

    // The levels blend as amplitudes, not as decibels. At 0.5 the right channel sees half of the
    // left's 0.398, about -14.02 dB, which is 5.98 dB over the threshold and gives -4.48 dB.
    for (const auto& c : { Case { 0.0f, TVKDynamicsHQ::silenceDb }, Case { 1.0f, -8.0f },
                           Case { 0.5f, TVKDspMath::gainToDecibels (0.5f * dbToGain (-8.0f), -360.0f) } })
    {
        SCOPED_TRACE (c.link);
        auto section = instantSection (0, -20.0f, 4.0f, 0.0f, c.link);
        float left = 0.0f, right = 0.0f;
        // One call is enough, because the detectors are instant.
        section.computeGainReduction (dbToGain (-8.0f), 0.0f, left, right);
        EXPECT_NEAR (left, -9.0f, 0.01f);
        // The slope of ratio 4 is -0.75. The minimum with 0 covers link 0, where the level lies
        // far below the threshold and the product would be a large positive number.
        EXPECT_NEAR (right, std::min (0.0f, (c.rightLevelDb + 20.0f) * -0.75f), 0.01f);
    }
}

TEST (DynamicsHQ, DetectorTimes)
{
    constexpr float attack = 0.01f, release = 0.05f;
    // Times in samples: 0.01 s is 480 of them.
    const auto at = [] (float seconds) { return static_cast<int> (seconds * rate); };

    {
        // Downward: a step 20 dB over a ratio-4 threshold asks for -15 dB; the
        // reduction grows by one attack pole and shrinks after the release stage.
        TVKDynamicsHQ section;
        section.prepare (rate, 512.0f);
        // The range is 0 here, yet the reduction reaches -15 dB below, so the range does not limit
        // the downward mode.
        section.setParameters (0, attack, release, -20.0f, 4.0f, 1.0f, 0.0f, 0.0f, true);
        float left = 0.0f, right = 0.0f;

        for (int i = 0; i < at (attack); ++i)
            section.computeGainReduction (1.0f, 1.0f, left, right);

        // After one time constant a single pole has covered 1 - 1/e, about 63 %, of the way: -9.48
        // dB.
        EXPECT_NEAR (left, -15.0f * (1.0f - std::exp (-1.0f)), 0.05f);

        // Another 50 attack times, after which the rest of the exponential is far below the
        // tolerance.
        for (int i = 0; i < at (0.5f); ++i)
            section.computeGainReduction (1.0f, 1.0f, left, right);

        EXPECT_NEAR (left, -15.0f, 1.0e-3f);
        auto previous = left;

        for (int i = 0; i < at (5.0f * release); ++i)
        {
            section.computeGainReduction (0.0f, 0.0f, left, right);
            // The gain is negative, so a shrinking reduction means a rising value. Any overshoot
            // or jump back would fail here.
            ASSERT_GE (left, previous) << "the reduction only shrinks in silence";
            previous = left;
        }

        // One release pole alone would leave 15 * exp(-5), about 0.1 dB. The wider bound allows
        // for the attack pole that follows it.
        EXPECT_GT (left, -0.5f);
    }

    {
        // Upward (attack 0): a loud band gets no boost; in silence the full
        // range of 36 dB returns at the release speed.
        TVKDynamicsHQ section;
        section.prepare (rate, 512.0f);
        section.setParameters (1, 0.0f, release, -36.0f, 2.0f, 1.0f, 36.0f, 0.0f, true);
        float left = 0.0f, right = 0.0f;
        // With an attack of 0 a single loud sample must remove the whole boost, so the comparison
        // is exact.
        section.computeGainReduction (1.0f, 1.0f, left, right);
        EXPECT_EQ (left, 0.0f);

        for (int i = 0; i < at (release); ++i)
            section.computeGainReduction (0.0f, 0.0f, left, right);

        // One release time after the loud sample the boost is back to 63 % of 36 dB, about 22.76
        // dB.
        EXPECT_NEAR (left, 36.0f * (1.0f - std::exp (-1.0f)), 0.05f);

        for (int i = 0; i < at (1.0f); ++i)
            section.computeGainReduction (0.0f, 0.0f, left, right);

        EXPECT_NEAR (left, 36.0f, 1.0e-3f);
    }
}

// The block routine is held against a model built from the public static curve and a plain level
// follower, bit for bit. A rearranged formula that is only nearly equal would fail.
TEST (DynamicsHQ, LinkedBlockMatchesTheCurveAndDetectorSampleBySample)
{
    // Levels on and beside the knee's edges and the threshold, signed zeros,
    // and last (the detector keeps them) values that are not finite. The rows
    // start at each offset, so every level meets each lane and the tail.
    constexpr float threshold = -20.0f, ratio = 4.0f, rangeDb = 30.0f, attack = 0.003f, release = 0.04f;
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    // The next float in the given direction, which catches a comparison that is strict on one path
    // and not on the other.
    const auto beside = [] (float x, float towards) { return std::nextafter (x, towards); };
    // With the 6 dB knee the edges are -20 - 3 = -23 and -20 + 3 = -17; with knee 0 only the
    // threshold itself is a corner.
    const std::vector<float> levels { TVKDynamicsHQ::silenceDb,
                                      -60.0f,
                                      -23.5f,
                                      beside (-23.0f, -infinity),
                                      -23.0f,
                                      beside (-23.0f, 0.0f),
                                      -21.0f,
                                      beside (-20.0f, -infinity),
                                      -20.0f,
                                      beside (-20.0f, 0.0f),
                                      -18.0f,
                                      beside (-17.0f, -infinity),
                                      -17.0f,
                                      beside (-17.0f, 0.0f),
                                      -12.0f,
                                      -0.0f,
                                      0.0f,
                                      6.0f,
                                      -40.0f,
                                      -19.0f,
                                      std::nanf (""),
                                      -infinity,
                                      infinity };
    // Compares bits, so 0.0 and -0.0 count as different, which == would miss. Two NaNs match
    // whatever their payload, since == would call them unequal.
    const auto same = [] (float a, float b)
    {
        std::uint32_t x, y;
        std::memcpy (&x, &a, sizeof (x));
        std::memcpy (&y, &b, sizeof (y));
        return x == y || (std::isnan (a) && std::isnan (b));
    };

    for (const auto mode : { TVKDynamicsHQ::downward, TVKDynamicsHQ::upward })
        for (const auto kneeDb : { 0.0f, 6.0f })
            for (size_t offset = 0; offset < 4; ++offset)
            {
                SCOPED_TRACE (testing::Message() << "mode " << mode << " knee " << kneeDb << " offset " << offset);
                // A new section for each combination, because the values at the end of the row
                // that are not finite stay in the detector.
                TVKDynamicsHQ section;
                section.prepare (rate, 512.0f);
                section.setParameters (mode, attack, release, threshold, ratio, 1.0f, rangeDb, kneeDb, true);

                // The reference must have the same mode, times and starting state as the section's
                // detector, since every later sample depends on them.
                TVKLevelFollower reference;
                reference.mode = TVKDynamicsHQ::detectorMode;
                reference.setSampleRate (rate);
                reference.setAttackTime (attack);
                reference.setReleaseTime (release);
                reference.reset();

                // The filler shifts the levels by 0 to 3 places. The rows are then 23 to 26 long,
                // so the remainder after groups of four also varies.
                std::vector<float> row (offset, -10.0f);
                row.insert (row.end(), levels.begin(), levels.end());
                std::vector<float> left (row.size()), right (row.size());
                section.computeLinkedGainReduction (row.data(), left.data(), right.data(),
                                                    static_cast<int> (row.size()));

                for (size_t i = 0; i < row.size(); ++i)
                {
                    // The curve takes the slope and half the knee width, here -0.75 and 0 or 3,
                    // not the ratio and the full width.
                    const auto curve =
                        TVKDynamicsHQ::staticGain (mode, row[i], threshold, 1.0f / ratio - 1.0f, 0.5f * kneeDb);
                    // The follower has state, so it must run exactly once per sample and in row
                    // order. Upward, it smooths what is missing from the full range: at -40 dB
                    // with a hard knee the curve gives 15 dB, the follower is fed 30 - 15 = 15,
                    // and the boost heads for 15. A loud level feeds it the full 30, so losing
                    // boost is the attack and regaining it is the release.
                    const auto expected =
                        mode == TVKDynamicsHQ::downward
                            ? -reference.processSample (curve)
                            : std::max (0.0f, rangeDb - reference.processSample (rangeDb - std::min (rangeDb, curve)));
                    ASSERT_TRUE (same (left[i], expected)) << "level " << row[i] << ": " << left[i] << " " << expected;
                    // Both channels share one detector path when linked, so the same expected
                    // value serves for both.
                    ASSERT_TRUE (same (right[i], expected)) << "level " << row[i];
                }
            }
}

TEST (DualCompressor, KneeAtTheThresholdAndMakeup)
{
    struct Case
    {
        const char* name;
        Settings settings;
        float inputDb;
        // The output level, that is the input level plus the gain in decibels.
        float expectedDb;
    };

    // The upward ratio stays at 1, so only the downward section acts in this setting.
    auto knee = neutralBand();
    knee.downwardThreshold = -20.0f;
    knee.downwardRatio = 4.0f;
    knee.knee = 6.02f;

    // Each section works on its own side: at -48 dB the upward one adds 12 * 0.5 = 6 and gives
    // -42, and at -8 dB the downward one takes off 12 * 0.75 = 9 and gives -17.
    auto both = knee;
    both.upwardThreshold = -36.0f;
    both.upwardRatio = 2.0f;

    // Make-up does not depend on the sections being active: -48 + 6 = -42. That this equals the
    // result of the upward row is a coincidence of the numbers.
    auto bypassed = both;
    bypassed.bypassUpward = true;
    bypassed.bypassDownward = true;
    bypassed.makeupGain = 6.0f;

    const Case cases[] {
        { "downward knee at the threshold", knee, -20.0f, -20.564375f },
        { "upward 12 dB below its threshold", both, -48.0f, -42.0f },
        { "both sections in their own ranges", both, -8.0f, -17.0f },
        { "bypassed sections, make-up only", bypassed, -48.0f, -42.0f },
        { "ratio 1 in both sections", neutralBand(), -30.0f, -30.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TVKDualCompressor compressor;
        compressor.prepare (rate, 512.0f);
        compressor.setSettings (c.settings, true);
        const auto input = dbToGain (c.inputDb);
        float left = 0.0f, right = 0.0f;

        // processSample overwrites its arguments, so the input is loaded again each time;
        // otherwise the gain would be applied to its own output.
        for (int i = 0; i < 8; ++i)
        {
            left = input;
            right = -input;
            compressor.processSample (left, right);
        }

        EXPECT_NEAR (TVKDspMath::gainToDecibels (left, -240.0f), c.expectedDb, 0.01f);
        // Exact, because both channels must get the same factor.
        EXPECT_EQ (right, -left);
    }
}

TEST (BrixCompressor, NeutralBandsSumToTheAlignedDry)
{
    constexpr int length = 16384;
    // Three bands have two splits between them; the longer list shows that extra crossovers are
    // accepted.
    const std::array<float, 5> crossovers { 180.0f, 3200.0f, 20000.0f, 21000.0f, 22000.0f };
    const std::array<Settings, 3> bands { neutralBand(), neutralBand(), neutralBand() };

    TVKBrixCompressor brix;
    brix.prepare (rate, static_cast<float> (length));
    brix.setBands (crossovers.data(), static_cast<int> (crossovers.size()), 3, bands.data(), true);

    std::vector<float> wetL (length, 0.0f), wetR (length, 0.0f);
    // A single impulse, so that the outputs are impulse responses whose spectrum can be measured
    // directly.
    wetL[0] = wetR[0] = 1.0f;
    // Copied before processing, because process and alignDry both work in place.
    auto dryL = wetL, dryR = wetR;
    const auto plainDry = dryL;
    brix.process (wetL.data(), wetR.data(), length);
    brix.alignDry (dryL.data(), dryR.data(), length);

    std::vector<float> aligned (length), unaligned (length);

    for (size_t i = 0; i < aligned.size(); ++i)
    {
        // Checks phase as well as level: the band split shifts phase, and alignDry has to apply
        // the same shift to the dry signal.
        ASSERT_NEAR (wetL[i], dryL[i], 1.0e-5f) << "sample " << i;
        // Equal mixing is the most sensitive case, because two signals of the same level cancel
        // completely where their phases are opposite.
        aligned[i] = 0.5f * (wetL[i] + dryL[i]);
        unaligned[i] = 0.5f * (wetL[i] + plainDry[i]);
    }

    // An all-pass: flat to 0.05 dB at a 50 % mix. Without the alignment the
    // same mix combs (a deep notch near each crossover).
    double deepest = 0.0;

    // Steps of 5 % space the frequencies evenly on a logarithmic scale, about 142 of them.
    for (double f = 20.0; f < 20000.0; f *= 1.05)
    {
        EXPECT_NEAR (responseDb (aligned, f, rate), 0.0, 0.05) << "at " << f << " Hz";
        deepest = std::min (deepest, responseDb (unaligned, f, rate));
    }

    // Proves that the check above can fail: without the alignment the same mix does lose more than
    // 10 dB somewhere.
    EXPECT_LT (deepest, -10.0);
}

TEST (BrixCompressor, OneBandIsTheBandProcessorAlone)
{
    struct Case
    {
        float makeupDb;
        float gain;
    };

    const auto input = renderWhiteNoise (2048, 0.5f, 11);

    // 6.0206 dB is a factor of 2. At -72 dB the plain formula would give about 0.00025, which the
    // tolerance of 1e-6 would reveal, so a true zero is needed.
    for (const auto& c : { Case { 0.0f, 1.0f }, Case { 6.0206f, 2.0f }, Case { -72.0f, 0.0f } })
    {
        SCOPED_TRACE (c.makeupDb);
        auto band = neutralBand();
        band.makeupGain = c.makeupDb;
        TVKBrixCompressor brix;
        brix.prepare (rate, 2048.0f);
        const float crossovers[] { 100.0f, 1000.0f };
        // A band count of 0 is raised to 1. Only one settings object exists here, so the call must
        // not read past the first.
        brix.setBands (crossovers, 2, 0, &band, true);
        EXPECT_EQ (brix.getNumBands(), 1);

        // With a single band nothing is split and no phase is shifted, so the output can be
        // compared with the input sample by sample.
        auto left = input, right = input;
        brix.process (left.data(), right.data(), 2048);

        // The make-up fades to silence at -72 dB.
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_NEAR (left[i], c.gain * input[i], 1.0e-6f) << "sample " << i;
    }
}

TEST (BrixCompressor, LowerBandsReactMoreSlowly)
{
    const float crossovers[] { 200.0f, 2000.0f, 20000.0f };
    std::array<Settings, 3> settings {};

    for (auto& s : settings)
    {
        s.attack = 0.01f;
        s.release = 0.1f;
    }

    TVKBrixCompressor brix;
    brix.prepare (rate, 512.0f);
    brix.setBands (crossovers, 3, 3, settings.data(), true);

    // 200 Hz and 2 kHz sit at a third and two thirds of the display scale,
    // so the bands are centred at 1/6, 1/2 and 5/6, each a third wide.
    struct Expected
    {
        float centre, timeScale;
    };

    // The scale multiplies both times: the lowest band gets an attack of 0.01 * 17/9, about 0.0189
    // s, the middle one keeps its settings, and the top one is faster, with a release of about
    // 0.082 s.
    const Expected expected[] { { 1.0f / 6.0f, 17.0f / 9.0f }, { 0.5f, 1.0f }, { 5.0f / 6.0f, 1.0f - 0.8f / 4.5f } };

    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE (k);
        const auto& band = brix.getBand (k);
        EXPECT_NEAR (band.displayCentre, expected[k].centre, 1.0e-5f);
        EXPECT_NEAR (band.displayWidth, 1.0f / 3.0f, 1.0e-5f);
        EXPECT_NEAR (band.timeScale, expected[k].timeScale, 1.0e-5f);
        // The stretched times have to reach the band's processor, not just the scale stored beside
        // it.
        EXPECT_NEAR (band.processor.settings.attack, 0.01f * expected[k].timeScale, 1.0e-7f);
        EXPECT_NEAR (band.processor.settings.release, 0.1f * expected[k].timeScale, 1.0e-6f);
    }

    // Crossovers out of order still give every band a positive width.
    const float reversed[] { 4000.0f, 900.0f };
    brix.setBands (reversed, 2, 3, settings.data(), true);

    for (int k = 0; k < 3; ++k)
        EXPECT_GT (brix.getBand (k).displayWidth, 0.0f) << "band " << k;
}

TEST (BrixCompressor, BandsOutOfUseKeepTheirState)
{
    const float crossovers[] { 300.0f, 3000.0f };
    std::array<Settings, 3> settings {};

    for (auto& s : settings)
    {
        // A low threshold and a high ratio, so that the noise surely causes a clear reduction.
        // Otherwise the held value could be 0 and the comparison below would prove nothing.
        s.downwardThreshold = -40.0f;
        s.downwardRatio = 8.0f;
    }

    TVKBrixCompressor brix;
    brix.prepare (rate, 512.0f);
    brix.setBands (crossovers, 2, 3, settings.data(), true);

    auto left = renderWhiteNoise (512, 0.5f, 5);
    auto right = left;
    brix.process (left.data(), right.data(), 512);
    // Taken by value, so it keeps the gain from before the band count drops.
    const auto held = brix.getBand (1).processor.downward.getLastGainLeft();
    EXPECT_LT (held, -1.0f);

    brix.setBands (crossovers, 2, 1, settings.data(), false);
    brix.process (left.data(), right.data(), 512);
    // Exact equality: the unused band is neither run nor reset. A single further sample through
    // its detector would normally change the value.
    EXPECT_EQ (brix.getBand (1).processor.downward.getLastGainLeft(), held);
    // Sized for two channels of every possible band, even though one band is in use now.
    EXPECT_EQ (brix.getPreCompressionCopy().getNumChannels(), 2 * TVKBrixCompressor::maxBands);
}

TEST (DualCompressor, BlockCallMatchesSampleCalls)
{
    // Linked and steady, half linked, one section bypassed, new settings
    // every other block (ramps running at a block's start), and linked after
    // running unlinked (each channel's detector then has a state of its own).
    // Blocks of a length that four does not divide leave a tail.
    struct Case
    {
        const char* name;
        float link;
        bool bypassUpward;
        bool changeSettings;
        // The default of -1 matches no block index, so the other cases never switch.
        int linkFromBlock = -1;
    };

    const Case cases[] {
        { "linked", 1.0f, false, false },
        { "half linked", 0.5f, false, false },
        { "upward bypassed", 1.0f, true, false },
        { "changing", 1.0f, false, true },
        { "linked after unlinked", 0.0f, false, false, 3 },
    };

    // 301 is 4 * 75 + 1, which leaves one sample over in every block.
    constexpr int block = 301;
    constexpr int numBlocks = 8;

    for (const auto& c : cases)
    {
        Settings first;
        first.attack = 0.002f;
        first.release = 0.03f;
        first.upwardThreshold = -30.0f;
        first.upwardRatio = 2.0f;
        first.downwardThreshold = -12.0f;
        first.downwardRatio = 4.0f;
        first.stereoLink = c.link;
        first.bypassUpward = c.bypassUpward;
        first.makeupGain = 3.0f;
        // Differs in the threshold and the make-up, so both a curve parameter and the output gain
        // are on the move.
        auto second = first;
        second.downwardThreshold = -20.0f;
        second.makeupGain = -2.0f;

        TVKDualCompressor byBlock, bySample;

        // Both compressors must get the same calls in the same order, here and in the loop below,
        // or their states drift apart for reasons that have nothing to do with the block path.
        for (auto* d : { &byBlock, &bySample })
        {
            d->prepare (rate, static_cast<float> (block));
            d->setSettings (first, true);
        }

        // Different noise and levels per channel, so that the amount of linking shows in the
        // result.
        auto left = renderWhiteNoise (block * numBlocks, 0.9f, 21);
        auto right = renderWhiteNoise (block * numBlocks, 0.3f, 22);
        auto sampleLeft = left, sampleRight = right;

        for (int b = 0; b < numBlocks; ++b)
        {
            // Even blocks use the first settings and odd ones the second. Passing false leaves the
            // ramps running into the block.
            if (c.changeSettings)
                for (auto* d : { &byBlock, &bySample })
                    d->setSettings (b % 2 == 0 ? first : second, false);

            // From block 3, sample 903, the channels are linked, after three blocks in which their
            // detectors have moved apart.
            if (b == c.linkFromBlock)
            {
                auto linked = first;
                linked.stereoLink = 1.0f;

                for (auto* d : { &byBlock, &bySample })
                    d->setSettings (linked, false);
            }

            const auto at = static_cast<size_t> (b * block);
            byBlock.processBlock (left.data() + at, right.data() + at, block);

            for (auto i = at; i < at + static_cast<size_t> (block); ++i)
                bySample.processSample (sampleLeft[i], sampleRight[i]);
        }

        // Compared after all blocks have run, so an error in the state carried from one block to
        // the next shows as well. The match is exact: the block path has to round just as the
        // sample path does.
        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ (left[i], sampleLeft[i]) << c.name << " sample " << i;
            ASSERT_EQ (right[i], sampleRight[i]) << c.name << " sample " << i;
        }
    }
}
