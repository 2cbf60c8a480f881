/*
 * Tests the crush distortion in two ways: by reading its smoother targets, compensation, shelf
 * responses and static shaper directly, and by rendering tones, silence and noise through it. The
 * helpers prepare an instance and then apply its settings at once, so a test starts on its targets
 * and not on a ramp. Filter and feedback state stays in the instance between renders, which the
 * silence test relies on to follow a loud signal with zeros. The last test feeds two equal
 * instances the same noise and settings, one by blocks and one by samples, and wants identical
 * output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/effects/TVKCrushDistortion.h"
#include "orvia_test/Signals.h"
#include "orvia_test/ToneMeasure.h"

using namespace orvia::test;

namespace
{
constexpr float rate = 88200.0f;
using Parameters = TVKCrushDistortion::Parameters;

std::unique_ptr<TVKCrushDistortion> makeDistortion (const Parameters& p)
{
    auto distortion = std::make_unique<TVKCrushDistortion>();
    distortion->prepare (rate, 1024.0f);
    distortion->setParameters (p, true);
    return distortion;
}

// Filter frequency and band width keep their defaults here; tests that need a particular band set
// those fields themselves.
Parameters fullBand (float driveDb, float crush, float bias = 0.0f, float tone = 0.0f)
{
    Parameters p;
    p.driveDb = driveDb;
    p.crush = crush;
    p.bias = bias;
    p.tone = tone;
    // The class name is needed: inside this function a bare fullBand would mean the function
    // itself, not the mode.
    p.filterMode = TVKCrushDistortion::fullBand;
    return p;
}

// Reads where a smoother is heading, not where it stands, so the result does not depend on how
// many samples have been processed since the settings changed.
float target (const TVKCrushDistortion& d, int smoother)
{
    return d.smoothers[static_cast<size_t> (smoother)].getTargetValue();
}

// Feeds the same sine to both channels and returns the left one. The phase starts at 0 on each
// call, but the instance keeps its state, so consecutive calls act as one longer signal through
// the same filters and feedback.
std::vector<float> renderSine (TVKCrushDistortion& d, double hz, float amplitude, int numSamples)
{
    std::vector<float> out (static_cast<size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
    {
        // The phase is computed from the index in double precision instead of being accumulated,
        // so long renders gather no phase error.
        float l = amplitude * static_cast<float> (std::sin (TVKDspMath::twoPi<double> * hz * i / rate));
        float r = l;
        d.processSample (l, r);
        out[static_cast<size_t> (i)] = l;
    }

    return out;
}
} // namespace

TEST (CrushDistortion, SettingsGiveTheShaperValues)
{
    struct Case
    {
        const char* name;
        Parameters parameters;
        float exponent, feedback, bias;
    };

    // 0.25 (2 - 2^0.9375): the feedback amount without crush.
    const auto leastFeedback = 0.25f * (2.0f - std::pow (2.0f, 0.9375f));
    // Worked values: without crush the feedback is 0.25 x (2 - 1.915) = 0.021, at full crush 0.25
    // x (2 - 1) = 0.25. At 24 dB a crush of 1 counts as 0.25, so the power of two becomes 2^0.703
    // = 1.628 and the feedback 0.093; a bias of 1 also counts as 0.25 and gives 20 log10(1.25) /
    // 6.02 = 0.322. The 60 dB row repeats the 24 dB numbers to pin the upper limit of the drive.
    const Case cases[] {
        { "no drive, no crush", fullBand (0.0f, 0.0f), 1.0f, leastFeedback, 0.0f },
        { "full crush", fullBand (0.0f, 1.0f), 0.70710678f, 0.25f, 0.0f },
        { "full bias: 20 log10 2 / 6.02", fullBand (0.0f, 0.0f, 1.0f), 1.0f, leastFeedback, 1.0001f },
        // 24 dB quarters crush and bias before they are used.
        { "24 dB, full crush and bias", fullBand (24.0f, 1.0f, 1.0f), std::pow (2.0f, -0.00390625f),
          0.25f * (2.0f - std::pow (2.0f, 1.0f - (0.25f * 0.9375f + 0.0625f))), 20.0f * std::log10 (1.25f) / 6.02f },
        { "drive beyond 24 dB acts as 24", fullBand (60.0f, 1.0f, 1.0f), std::pow (2.0f, -0.00390625f),
          0.25f * (2.0f - std::pow (2.0f, 1.0f - (0.25f * 0.9375f + 0.0625f))), 20.0f * std::log10 (1.25f) / 6.02f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto d = makeDistortion (c.parameters);
        EXPECT_NEAR (target (*d, TVKCrushDistortion::exponentSmoother), c.exponent, 1.0e-5f);
        EXPECT_NEAR (target (*d, TVKCrushDistortion::feedbackSmoother), c.feedback, 1.0e-4f);
        EXPECT_NEAR (target (*d, TVKCrushDistortion::biasSmoother), c.bias, 1.0e-4f);
    }
}

TEST (CrushDistortion, CompensationFollowsDriveAndCrushUnlessOff)
{
    struct Case
    {
        const char* name;
        Parameters parameters;
        float expectedDb;
    };

    auto off = fullBand (24.0f, 1.0f, 1.0f);
    off.autoGain = false;
    // In numbers, full crush alone gives -3.84 dB, and 24 dB with full crush gives -10.84 - 1.36 =
    // -12.20 dB. The minimum of x and x^0.75 picks x below 1 dB and the power above it, so these
    // rows exercise the power.
    const Case cases[] {
        { "nothing to compensate", fullBand (0.0f, 0.0f), 0.0f },
        // -min(6.02, 6.02^0.75)
        { "full crush", fullBand (0.0f, 1.0f), -std::pow (6.02f, 0.75f) },
        // -24^0.75 for the drive, -min(x, x^0.75) of 6.02 x 0.25 for the crush.
        { "24 dB and full crush", fullBand (24.0f, 1.0f), -std::pow (24.0f, 0.75f) - std::pow (1.505f, 0.75f) },
        { "auto gain off", off, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (makeDistortion (c.parameters)->getCompensationDbTarget(), c.expectedDb, 1.0e-3f);
    }
}

TEST (CrushDistortion, ToneTiltsTheShelvesAroundTheShaper)
{
    // The tone value multiplies the shelf gains: 1 gives +18 dB before the shaper and -9 dB after
    // it, -1 swaps both signs, and 0 must leave both shelves flat.
    for (const float tone : { 1.0f, -1.0f, 0.0f })
    {
        SCOPED_TRACE ("tone " + std::to_string (tone));
        const auto d = makeDistortion (fullBand (0.0f, 0.0f, 0.0f, tone));
        // The response is complex; its magnitude is turned into decibels so that it can be
        // compared with the shelf gains.
        const auto dbAt = [] (const TVKMultiFilter<0, TVKIIRFilter>& f, float hz)
        { return 20.0 * std::log10 (std::abs (f.getComplexResponse (hz).first)); };

        // A shelf of Q 0.354 at 650 Hz is all but flat at 20 Hz and at full gain by 30 kHz.
        EXPECT_NEAR (dbAt (d->preShelf, 30000.0f), 18.0 * tone, 0.3);
        EXPECT_NEAR (dbAt (d->postShelf, 30000.0f), -9.0 * tone, 0.15);
        EXPECT_NEAR (dbAt (d->preShelf, 20.0f), 0.0, 0.3);
    }
}

TEST (CrushDistortion, TheShaperIsBoundedAndSilentBelowItsThreshold)
{
    for (const float exponent : { 1.0f, 0.7071f, 0.5f })
    {
        for (const float bias : { 0.0f, 0.3f, 1.0f })
        {
            for (const float drive : { 1.0f, 15.85f })
            {
                // The sweep goes far beyond full scale because drive and feedback can push the
                // shaper's input there. An ASSERT stops at the first value out of bounds instead
                // of printing thousands of them.
                for (float x = -20.0f; x <= 20.0f; x += 0.01f)
                {
                    const auto y = TVKCrushDistortion::shape (x, exponent, bias, drive);
                    ASSERT_LE (std::abs (y), 1.0f) << x;
                }

                // Zero is tested on its own since a sweep that adds 0.01 in floats need not land
                // on it exactly. It must give exactly 0 even with bias, or a silent input would
                // come out as a constant offset.
                EXPECT_EQ (TVKCrushDistortion::shape (0.0f, exponent, bias, drive), 0.0f);
                EXPECT_EQ (TVKCrushDistortion::shape (9.0e-11f, exponent, bias, drive), 0.0f);
                EXPECT_EQ (TVKCrushDistortion::shape (-9.0e-11f, exponent, bias, drive), 0.0f);
            }
        }
    }

    // The saturator's polynomial reaches 3 at about x = 1.36: +-1 from there on.
    EXPECT_EQ (TVKCrushDistortion::saturate (1.4f), 1.0f);
    EXPECT_EQ (TVKCrushDistortion::saturate (-1.4f), -1.0f);
    // Near zero the saturator has a slope of about one, so small signals pass nearly unchanged.
    EXPECT_NEAR (TVKCrushDistortion::saturate (0.01f), 0.01f, 1.0e-5f);
}

TEST (CrushDistortion, SilenceInGivesSilenceOut)
{
    auto p = fullBand (24.0f, 1.0f, 1.0f, 1.0f);
    // This mode runs the distorted band and the untouched rest together, so the decay of both
    // paths is covered.
    p.filterMode = TVKCrushDistortion::bandAndRest;
    const auto d = makeDistortion (p);

    // Loud first, then silence: the feedback and filters decay to exact zeros or normal numbers.
    renderSine (*d, 440.0, 1.0f, 8820);
    // Zero amplitude makes the frequency irrelevant. Two seconds leave the feedback and filters
    // time to die out to an exact 0, which the last line requires.
    const auto tail = renderSine (*d, 0.0, 0.0f, static_cast<int> (2 * rate));

    // A subnormal value fails both halves of the condition, and so does NaN, because its
    // comparisons are false. Subnormals matter as they can slow arithmetic badly on some
    // processors.
    for (const auto x : tail)
        ASSERT_TRUE (x == 0.0f || std::abs (x) >= std::numeric_limits<float>::min()) << x;

    EXPECT_EQ (tail.back(), 0.0f);
}

TEST (CrushDistortion, FilterModesChooseWhatIsDistorted)
{
    struct Case
    {
        const char* name;
        int mode;
        double lowToneDbAbove, lowToneDbBelow;
    };

    // A 100 Hz tone at -20 dB outside a narrow band at 5 kHz.
    const Case cases[] {
        { "full band: distorted and present", TVKCrushDistortion::fullBand, -30.0, 0.0 },
        { "band only: gone", TVKCrushDistortion::bandOnly, -300.0, -60.0 },
        { "band and rest: passes untouched", TVKCrushDistortion::bandAndRest, -20.1, -19.9 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Parameters p;
        p.driveDb = 12.0f;
        p.crush = 0.5f;
        p.filterFrequency = 5000.0f;
        p.filterBandWidth = 0.05f;
        p.filterMode = c.mode;
        const auto d = makeDistortion (p);
        const auto out = renderSine (*d, 100.0, 0.1f, static_cast<int> (rate));
        // Measuring from half a second on leaves out the filters' start-up. The remaining 44100
        // samples hold 50 whole periods of 882 samples each.
        const auto level = toneDb (out, static_cast<size_t> (rate / 2), 100.0, rate);
        // An amplitude of 0.1 is -20 dB, so the band-and-rest limits allow a change of only 0.1
        // dB, while band-only must push the tone at least 40 dB below its input level.
        EXPECT_GT (level, c.lowToneDbAbove);
        EXPECT_LT (level, c.lowToneDbBelow);
        EXPECT_EQ (d->getFilterMode(), c.mode);
    }
}

TEST (CrushDistortion, SettingsThatAreNotFiniteKeepTheLastOnes)
{
    // Valid settings come first so that there is something to keep; they are non-zero so that a
    // fallback to zero would show in the comparisons.
    const auto d = makeDistortion (fullBand (6.0f, 0.5f, 0.5f, 0.5f));
    const auto exponent = target (*d, TVKCrushDistortion::exponentSmoother);
    const auto compensation = d->getCompensationDbTarget();

    Parameters broken;
    broken.driveDb = NAN;
    broken.crush = INFINITY;
    broken.bias = NAN;
    broken.tone = -INFINITY;
    broken.filterFrequency = NAN;
    broken.filterBandWidth = NAN;
    // The mode is an integer and follows another rule than the floats: 99 ends up as bandAndRest,
    // not as the fullBand set before.
    broken.filterMode = 99;
    d->setParameters (broken, false);

    EXPECT_EQ (target (*d, TVKCrushDistortion::exponentSmoother), exponent);
    EXPECT_EQ (d->getCompensationDbTarget(), compensation);
    EXPECT_EQ (d->getFilterMode(), TVKCrushDistortion::bandAndRest);

    // Rendering afterwards shows that no NaN or infinity reached the filters or the feedback,
    // where it would persist from sample to sample.
    for (const auto x : renderSine (*d, 1000.0, 1.0f, 4410))
        ASSERT_TRUE (std::isfinite (x));
}

TEST (CrushDistortion, BlockCallMatchesSampleCalls)
{
    // Settings change between blocks so the ramps run, then each set holds
    // long enough for every ramp to settle (the settled loops: with and
    // without crush); blocks longer than the internal chunk are split.
    constexpr int longBlock = 600;
    constexpr int changingBlocks = 6;
    constexpr int heldBlocks = 10;
    constexpr int numBlocks = changingBlocks + 2 * heldBlocks;

    for (const auto mode :
         { TVKCrushDistortion::fullBand, TVKCrushDistortion::bandOnly, TVKCrushDistortion::bandAndRest })
    {
        auto first = fullBand (6.0f, 0.4f, 0.3f, 0.5f);
        first.filterMode = mode;
        first.filterFrequency = 900.0f;
        first.filterBandWidth = 0.4f;
        auto second = first;
        second.driveDb = 18.0f;
        second.crush = 0.0f;
        second.tone = -0.7f;
        second.filterFrequency = 2500.0f;

        auto byBlock = makeDistortion (first);
        auto bySample = makeDistortion (first);
        auto left = renderWhiteNoise (longBlock * numBlocks, 0.8f, 11);
        auto right = renderWhiteNoise (longBlock * numBlocks, 0.8f, 12);
        auto sampleLeft = left, sampleRight = right;

        for (int b = 0; b < numBlocks; ++b)
        {
            // Blocks 0 to 5 alternate between the two sets, 6 to 15 hold the second (no crush),
            // and 16 to 25 hold the first (crush 0.4). Each hold lasts 6000 samples, about 68 ms.
            const auto held = b >= changingBlocks + heldBlocks ? first : second;
            const auto& p = b < changingBlocks ? (b % 2 == 0 ? first : second) : held;
            // Both instances must get their settings at the same sample position, or their ramps
            // would differ and the exact comparison below would fail.
            byBlock->setParameters (p, false);
            bySample->setParameters (p, false);
            const auto at = static_cast<size_t> (b * longBlock);
            byBlock->processBlock (left.data() + at, right.data() + at, longBlock);

            for (auto i = at; i < at + static_cast<size_t> (longBlock); ++i)
                bySample->processSample (sampleLeft[i], sampleRight[i]);
        }

        for (size_t i = 0; i < left.size(); ++i)
        {
            // Equality is exact, with no tolerance: a block loop that orders its float operations
            // differently can fail here even when the difference is inaudible.
            ASSERT_EQ (left[i], sampleLeft[i]) << "mode " << mode << " sample " << i;
            ASSERT_EQ (right[i], sampleRight[i]) << "mode " << mode << " sample " << i;
        }
    }
}
