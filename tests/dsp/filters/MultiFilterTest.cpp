/*
 * Measures the impulse responses of the single filters and compares them in decibels with analogue
 * formulas evaluated on the warped frequency axis. A test prepares a filter, sets its parameters
 * at once, pushes an impulse through it sample by sample and probes the result at chosen
 * frequencies. Filters keep their state between measurements, so a filter that is measured again
 * is reset first. Other tests cover ramps, channel spread, morph positions and agreement between
 * the sample and block paths.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dsp/filters/TVKDCFilter.h"
#include "dsp/filters/TVKMonoTPTFilter.h"
#include "dsp/filters/TVKMultiFilter.h"
#include "dsp/filters/TVKTPTMorphFilter.h"
#include "dsp/filters/TVKTiltShelf.h"
#include "dsp/filters/TVKVariableBandpass.h"
#include "orvia_test/FilterMeasure.h"

using namespace orvia::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int irLength = 32768;
// Allowed error against the formulas. Checks with a value known in closed form, such as the level
// at the cut-off, use tighter limits of their own.
constexpr double toleranceDb = 0.5;

using C = std::complex<double>;

/** The analogue prototypes the designs are bilinear images of (s normalised
    to the cut-off; A = 10^(dB/40)). */
C prototype (int type, C s, double q, double gainDb)
{
    // The peak and shelf formulas reach a squared at full gain, hence the 40: for 6 dB a is about
    // 1.413 and a squared about 1.995, which is 6 dB. The common denominator d equals j / q at the
    // cut-off (s = j), so the low-pass has a gain of exactly q there.
    const auto a = std::pow (10.0, gainDb / 40.0);
    const auto d = s * s + s / q + 1.0;

    switch (type)
    {
        case 0:
            return 1.0 / d;
        case 1:
            return s / d;
        case 2:
            return s * s / d;
        case 3:
            return (s * s + 1.0) / d;
        // At s = j the squared terms cancel and a / q over 1 / (a * q) leaves a squared, the full
        // gain. Far from the centre both polynomials are alike and the gain goes to 1.
        case 4:
            return (s * s + s * a / q + 1.0) / (s * s + s / (a * q) + 1.0);
        // At s = 0 this gives a * a, the full gain, and for large s it goes to a / a = 1. The next
        // case is the mirror image, with its gain at the top.
        case 5:
            return a * (s * s + std::sqrt (a) / q * s + a) / (a * s * s + std::sqrt (a) / q * s + 1.0);
        case 6:
            return a * (a * s * s + std::sqrt (a) / q * s + 1.0) / (s * s + std::sqrt (a) / q * s + a);
        // Dividing s by q makes the gain at the centre exactly 1, while case 1 peaks at q.
        case 7:
            return (s / q) / d;
        // On the imaginary axis the numerator is the complex conjugate of d, so the magnitude is 1
        // at all frequencies and only the phase turns.
        case 8:
            return (s * s - s / q + 1.0) / d;
        // From here to case 11 the formulas are first order and ignore q, so the q in their table
        // rows has no effect on the expected curve.
        case 9:
            return 1.0 / (s + 1.0);
        case 10:
            return s / (s + 1.0);
        case 11:
            return (1.0 - s) / (1.0 + s);
        default:
            return 1.0;
    }
}

double designDb (int type, double fc, double q, double gainDb, double f)
{
    // The bilinear transform bends the frequency axis, so s must use the ratio of the warped
    // frequencies. For 8000 Hz over 1000 Hz at 48 kHz that is tan(30°) / tan(3.75°), about 8.8 and
    // not 8.
    return magnitudeDb (prototype (type, C (0.0, warpedRatio (f, fc, rate)), q, gainDb));
}

struct Case
{
    const char* name;
    // The same number selects the filter's mode and the formula in prototype, so the two
    // numberings have to stay in step.
    int type;
    double cutoff;
    double q;
    double gainDb;
};

const Case iirCases[] {
    { "low-pass Butterworth", 0, 1000.0, 0.70710677, 0.0 },
    { "low-pass resonant", 0, 2000.0, 4.0, 0.0 },
    { "band-pass peak gain Q", 1, 1500.0, 2.0, 0.0 },
    { "high-pass Butterworth", 2, 500.0, 0.70710677, 0.0 },
    { "notch", 3, 3000.0, 1.0, 0.0 },
    { "peak +6 dB", 4, 1000.0, 1.0, 6.0 },
    { "peak -9 dB", 4, 4000.0, 2.0, -9.0 },
    { "low shelf +6 dB", 5, 300.0, 0.70710677, 6.0 },
    { "high shelf -6 dB", 6, 5000.0, 0.70710677, -6.0 },
    { "band-pass 0 dB", 7, 800.0, 3.0, 0.0 },
    { "all-pass", 8, 1000.0, 0.70710677, 0.0 },
    { "first-order low-pass", 9, 700.0, 0.70710677, 0.0 },
    { "first-order high-pass", 10, 700.0, 0.70710677, 0.0 },
    { "first-order all-pass", 11, 700.0, 0.70710677, 0.0 },
};

// Three octaves to either side of the cut-off, closer together around it, where resonance and gain
// change fastest.
const double probeRatios[] { 0.125, 0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0, 8.0 };

template <typename Filter>
std::vector<float> measure (Filter& filter, bool right = false)
{
    // The filter is taken by reference and keeps ringing state afterwards. A caller that measures
    // the same filter twice has to reset it in between, or the old tail leaks into the new
    // response.
    return impulseResponse ([&filter] (float& l, float& r) { filter.processSample (l, r); }, irLength, right);
}
} // namespace

TEST (MultiFilterIIR, MeasuredResponsesMatchTheDesigns)
{
    for (const auto& c : iirCases)
    {
        SCOPED_TRACE (c.name);
        TVKMultiFilter<0, TVKIIRFilter> filter;
        filter.prepare (static_cast<float> (rate), 512.0f);
        // The arguments after the type are cut-off, Q, spread, gain in dB and the immediate flag.
        // Spread is zero here, so both channels share one cut-off.
        filter.setParameters (c.type, static_cast<float> (c.cutoff), static_cast<float> (c.q), 0.0f,
                              static_cast<float> (c.gainDb), true);
        const auto h = measure (filter);

        for (auto ratio : probeRatios)
        {
            const auto f = c.cutoff * ratio;

            // Probes from 21.6 kHz up are left out. With a cut-off of 5 kHz, for example, the
            // ratio 8 would ask for 40 kHz, beyond Nyquist.
            if (f >= 0.45 * rate)
                continue;

            const auto measured = responseDb (h, f, rate);
            const auto expected = designDb (c.type, c.cutoff, c.q, c.gainDb, f);

            // At the centre of the notch the formula is zero, which has no finite level in dB to
            // compare with.
            if (expected < -80.0)
                continue;

            EXPECT_NEAR (measured, expected, toleranceDb) << "at " << f << " Hz";

            // The display's response agrees with what the filter does.
            EXPECT_NEAR (magnitudeDb (filter.getComplexResponse (static_cast<float> (f)).first), measured, 0.05);
        }
    }
}

TEST (MultiFilterIIR, CutoffResonanceAndSlopeFromFirstPrinciples)
{
    TVKMultiFilter<0, TVKIIRFilter> filter;
    filter.prepare (static_cast<float> (rate), 512.0f);

    filter.setParameters (0, 1000.0f, 0.70710677f, 0.0f, 0.0f, true);
    auto h = measure (filter);
    EXPECT_NEAR (responseDb (h, 1000.0, rate), -3.01, 0.05);
    EXPECT_NEAR (responseDb (h, 50.0, rate), 0.0, 0.05);
    // Two poles: 40 dB per decade of the pre-warped frequency, 12 dB per
    // octave well below Nyquist.
    EXPECT_NEAR (responseDb (h, 4000.0, rate) - responseDb (h, 8000.0, rate),
                 40.0 * std::log10 (warpedRatio (8000.0, 4000.0, rate)), 0.5);
    // This compares 2 kHz with 4 kHz. The bent axis and the nearby cut-off make the true step
    // about 12.1 dB, hence the tolerance of 1 dB.
    EXPECT_NEAR (responseDb (h, 8000.0 / 4.0, rate) - responseDb (h, 16000.0 / 4.0, rate), 12.0, 1.0);

    filter.reset();
    filter.setParameters (0, 1000.0f, 4.0f, 0.0f, 0.0f, true);
    h = measure (filter);
    // The gain at the cut-off equals Q, so a Q of 4 gives 12.04 dB, just as 0.7071 gave -3.01 dB
    // above.
    EXPECT_NEAR (responseDb (h, 1000.0, rate), 20.0 * std::log10 (4.0), 0.05);

    filter.reset();
    filter.setParameters (4, 1000.0f, 1.0f, 0.0f, 6.0f, true);
    h = measure (filter);
    EXPECT_NEAR (responseDb (h, 1000.0, rate), 6.0, 0.05);

    filter.reset();
    filter.setParameters (4, 1000.0f, 1.0f, 0.0f, -120.0f, true);
    h = measure (filter);
    EXPECT_LT (responseDb (h, 1000.0, rate), -80.0) << "a gain at or below -100 dB is silence";
}

TEST (MultiFilterIIR, SpreadMovesTheChannelsApart)
{
    TVKMultiFilter<0, TVKIIRFilter> filter;
    filter.prepare (static_cast<float> (rate), 512.0f);
    filter.setParameters (0, 1000.0f, 0.70710677f, 0.5f, 0.0f, true);

    // Each side is probed at its own expected cut-off, where a Butterworth low-pass is 3.01 dB
    // down. The two sides move by different factors, so a swap would fail.
    const auto left = measure (filter, false);
    filter.reset();
    const auto right = measure (filter, true);
    EXPECT_NEAR (responseDb (left, 750.0, rate), -3.01, 0.05);   // x (1 - 0.25)
    EXPECT_NEAR (responseDb (right, 2000.0, rate), -3.01, 0.05); // x (1 + 1)
}

TEST (MultiFilterIIR, RampsToNewSettingsWithoutJumpingAndEndsExact)
{
    TVKMultiFilter<0, TVKIIRFilter> filter;
    filter.prepare (static_cast<float> (rate), 2048.0f);
    filter.setParameters (0, 200.0f, 0.70710677f, 0.0f, 0.0f, true);
    // Without the immediate flag the cut-off starts a ramp from 200 Hz, the value set just before,
    // towards 8 kHz.
    filter.setParameters (0, 8000.0f, 0.70710677f, 0.0f, 0.0f, false);

    std::vector<float> block (2048, 0.0f), other (2048, 0.0f);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = other[i] = static_cast<float> (std::sin (0.05 * static_cast<double> (i)));

    filter.processBlock (block.data(), other.data(), static_cast<int> (block.size()));
    // The ramp has to be finished within the 2048 samples of this block, the size given to
    // prepare.
    EXPECT_FALSE (filter.isMoving());

    for (auto x : block)
        ASSERT_TRUE (std::isfinite (x));

    filter.reset();
    // After the ramp the -3.01 dB point must lie on the target itself, so no error may be left
    // over from the many small steps.
    const auto h = measure (filter);
    EXPECT_NEAR (responseDb (h, 8000.0, rate), -3.01, 0.05);
}

TEST (MultiFilterIIR, CascadeGivesLinkwitzRileySlopes)
{
    TVKMultiFilter<1, TVKIIRFilter> low, high;
    low.prepare (static_cast<float> (rate), 512.0f);
    high.prepare (static_cast<float> (rate), 512.0f);
    // The template argument 1 runs two equal sections in series, and this short overload takes no
    // Q. Two Butterworth sections at -3.01 dB each give the -6.02 dB checked below, and the
    // expected level at 4 kHz is likewise one section's level doubled.
    low.setParameters (0, 1000.0f, true);
    high.setParameters (2, 1000.0f, true);

    const auto hl = measure (low);
    const auto hh = measure (high);
    EXPECT_NEAR (responseDb (hl, 1000.0, rate), -6.02, 0.05);
    EXPECT_NEAR (responseDb (hh, 1000.0, rate), -6.02, 0.05);
    EXPECT_NEAR (responseDb (hl, 4000.0, rate), 2.0 * designDb (0, 1000.0, 0.70710677, 0.0, 4000.0), toleranceDb);
}

TEST (MultiFilterTPT, MeasuredResponsesMatchTheDesigns)
{
    struct TptCase
    {
        const char* name;
        int type;
        double cutoff;
        double q;
        // Kept apart from type so that a row can name a formula with another number, although the
        // two agree in all rows here.
        int prototypeType;
    };

    const TptCase cases[] {
        { "low-pass", 0, 1000.0, 0.70710677, 0 }, { "low-pass resonant", 0, 3000.0, 6.0, 0 },
        { "band-pass", 1, 1200.0, 2.0, 1 },       { "high-pass", 2, 400.0, 0.70710677, 2 },
        { "notch", 3, 2500.0, 1.5, 3 },           { "band-pass 0 dB", 7, 900.0, 4.0, 7 },
        { "all-pass", 8, 1000.0, 0.70710677, 8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TVKMultiFilter<0, TVKTPTFilter> filter;
        filter.prepare (static_cast<float> (rate), 512.0f);
        filter.setParameters (c.type, static_cast<float> (c.cutoff), static_cast<float> (c.q), 0.0f, true);
        const auto h = measure (filter);

        for (auto ratio : probeRatios)
        {
            const auto f = c.cutoff * ratio;
            const auto expected = designDb (c.prototypeType, c.cutoff, c.q, 0.0, f);

            if (f >= 0.45 * rate || expected < -80.0)
                continue;

            EXPECT_NEAR (responseDb (h, f, rate), expected, toleranceDb) << "at " << f << " Hz";
            // The computed response is held to the formula directly and more tightly than the
            // measured one.
            EXPECT_NEAR (magnitudeDb (filter.getComplexResponse (static_cast<float> (f)).first), expected, 0.05);
        }
    }
}

TEST (MonoTPTFilter, HighPassAndNotchMatchTheDesign)
{
    TVKMonoTPTFilter filter;
    filter.prepare (static_cast<float> (rate), 512.0f);
    filter.setHighPass (300.0f, 0.70710677f, true);
    // Only the left sample is filtered, which is enough because the left response is the one
    // measured by default.
    auto h = impulseResponse ([&filter] (float& l, float&) { l = filter.processSample (l); }, irLength);
    EXPECT_NEAR (responseDb (h, 300.0, rate), -3.01, 0.05);
    EXPECT_NEAR (responseDb (h, 75.0, rate), designDb (2, 300.0, 0.70710677, 0.0, 75.0), toleranceDb);

    filter.reset();
    filter.setFilter (TVKMonoTPTFilter::notchType, 1000.0f, 1.0f, true);
    h = impulseResponse ([&filter] (float& l, float&) { l = filter.processSample (l); }, irLength);
    // The ideal notch is zero here, so the test sets an upper bound and not a target level.
    EXPECT_LT (responseDb (h, 1000.0, rate), -40.0);
    EXPECT_NEAR (responseDb (h, 250.0, rate), designDb (3, 1000.0, 1.0, 0.0, 250.0), toleranceDb);
}

TEST (TPTMorphFilter, MorphPositionsGiveTheFourResponses)
{
    struct MorphCase
    {
        float morph;
        int prototypeType;
    };

    // The four shapes sit a third apart: low-pass, band-pass, high-pass, notch. The band-pass
    // follows formula 1, so with a Q of 2 its centre is at about +6 dB.
    const MorphCase cases[] { { 0.0f, 0 }, { 1.0f / 3.0f, 1 }, { 2.0f / 3.0f, 2 }, { 1.0f, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.morph);
        TVKTPTMorphFilter filter;
        filter.prepare (static_cast<float> (rate), 512.0f);
        filter.setParameters (0, 1000.0f, 2.0f, 0.0f, c.morph, true);
        const auto h = measure (filter);

        for (auto ratio : probeRatios)
        {
            const auto f = 1000.0 * ratio;
            const auto expected = designDb (c.prototypeType, 1000.0, 2.0, 0.0, f);

            // Skips the bottom of the notch, where the level has no finite target.
            if (expected > -60.0)
            {
                EXPECT_NEAR (responseDb (h, f, rate), expected, toleranceDb) << "at " << f << " Hz";
            }
        }
    }
}

TEST (TPTMorphFilter, OrderTwoIsAFourPoleButterworthAndOtherOrdersFallBack)
{
    TVKTPTMorphFilter filter;
    filter.prepare (static_cast<float> (rate), 512.0f);
    filter.setParameters (2, 1000.0f, 0.70710677f, 0.0f, 0.0f, true);
    const auto h = measure (filter);
    EXPECT_NEAR (responseDb (h, 1000.0, rate), -3.01, 0.1);
    const auto x = warpedRatio (2000.0, 1000.0, rate);
    // A fourth-order Butterworth low-pass has a squared magnitude of 1 / (1 + x^8). With x about
    // 2.009 for 2 kHz over 1 kHz this gives about -24.3 dB.
    EXPECT_NEAR (responseDb (h, 2000.0, rate), -10.0 * std::log10 (1.0 + std::pow (x, 8.0)), toleranceDb);

    // An order the filter does not offer is stored as 0, which getOrder then reports.
    filter.setParameters (5, 1000.0f, 0.70710677f, 0.0f, 0.0f, true);
    EXPECT_EQ (filter.getOrder(), 0);
}

TEST (DCFilter, RemovesDirectCurrentAndPassesAudio)
{
    TVKDCFilter filter;
    filter.prepare (static_cast<float> (rate), 512.0f);
    // A corner at 1.5 Hz needs a long response: 2^18 samples are about 5.5 s, or eight periods of
    // that frequency. The default cut-off is used, as none is set.
    const auto h = impulseResponse ([&filter] (float& l, float& r) { filter.processSample (l, r); }, 1 << 18);
    EXPECT_NEAR (responseDb (h, 1.5, rate), -3.01, 0.1);
    EXPECT_NEAR (responseDb (h, 1000.0, rate), 0.0, 0.01);

    filter.reset();
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < static_cast<int> (rate) * 4; ++i)
    {
        // processSample overwrites its arguments, so the constant input has to be written again on
        // each pass. The opposite signs check both polarities.
        l = 1.0f;
        r = -1.0f;
        filter.processSample (l, r);
    }
    EXPECT_LT (std::abs (l), 1.0e-3f);
    EXPECT_LT (std::abs (r), 1.0e-3f);
}

TEST (DCFilter, BlocksGiveTheSamplesBitForBit)
{
    // Ragged blocks carry the state across; the first, tiny, reaches the flush.
    TVKDCFilter bySample, byBlock, byPair;
    for (auto* f : { &bySample, &byBlock, &byPair })
    {
        f->cutoffHz = 5.0f;
        f->prepare (static_cast<float> (rate), 512.0f);
    }

    juce::Random random (3);
    std::vector<float> left (512), right (512);

    for (const auto length : { 5, 512, 1, 37, 300 })
    {
        // With a scale of 1e-30 the first five samples drive the state to extremely small values;
        // the later blocks are at normal level and start from that state.
        const auto scale = length == 5 ? 1.0e-30f : 1.0f;
        for (int i = 0; i < length; ++i)
        {
            left[static_cast<size_t> (i)] = scale * (random.nextFloat() * 2.0f - 1.0f);
            right[static_cast<size_t> (i)] = scale * (random.nextFloat() + 0.5f);
        }

        // The copies are taken before processBlock overwrites left and right, so all three paths
        // start from the same input.
        auto expectedLeft = left, expectedRight = right;
        for (size_t i = 0; i < static_cast<size_t> (length); ++i)
            bySample.processSample (expectedLeft[i], expectedRight[i]);

        auto pairLeft = left, pairRight = right;
        byBlock.processBlock (left.data(), right.data(), length);

#if defined(__SSE2__)
        // The pair a caller steps itself, sample by sample, inside its own loop.
        TVKDCFilter::Pair pair (byPair);
        for (size_t i = 0; i < static_cast<size_t> (length); ++i)
            pair.step (pairLeft[i], pairRight[i]);
        // The pair works on its own copy of the state. Without writing it back, the next block
        // would start from the old state in byPair.
        pair.store (byPair);
#else
        // Without SSE2 there is no pair to step, so its results are set to the expected ones and
        // the comparisons below still compile and pass.
        pairLeft = expectedLeft;
        pairRight = expectedRight;
#endif

        for (size_t i = 0; i < static_cast<size_t> (length); ++i)
        {
            ASSERT_EQ (left[i], expectedLeft[i]) << "left " << i << " of " << length;
            ASSERT_EQ (right[i], expectedRight[i]) << "right " << i << " of " << length;
            ASSERT_EQ (pairLeft[i], expectedLeft[i]) << "pair left " << i << " of " << length;
            ASSERT_EQ (pairRight[i], expectedRight[i]) << "pair right " << i << " of " << length;
        }
    }
}

TEST (TiltShelf, ShelvesSetByTheOwnerTiltTheSpectrum)
{
    TVKTiltShelf tilt;
    tilt.prepare (static_cast<float> (rate), 512.0f);
    tilt.lowShelf.setParameters (5, 200.0f, 0.70710677f, 0.0f, 6.0f, true);
    tilt.highShelf.setParameters (6, 4000.0f, 0.70710677f, 0.0f, -6.0f, true);

    const auto h = impulseResponse ([&tilt] (float& l, float& r) { tilt.processBlock (&l, &r, 1); }, irLength);

    for (double f : { 20.0, 200.0, 1000.0, 4000.0, 16000.0 })
    {
        // The shelves run in series, so their gains multiply and their levels in dB add. At 20 Hz
        // the low shelf gives nearly all of the +6 dB and the high shelf almost nothing.
        const auto expected = designDb (5, 200.0, 0.70710677, 6.0, f) + designDb (6, 4000.0, 0.70710677, -6.0, f);
        EXPECT_NEAR (responseDb (h, f, rate), expected, toleranceDb) << "at " << f << " Hz";
    }

    EXPECT_NEAR (responseDb (h, 20.0, rate), 6.0, 0.2);
    EXPECT_NEAR (responseDb (h, 18000.0, rate), -6.0, 0.3);
}

TEST (VariableBandpass, EdgesSitOnTheLogAxisAroundTheCentre)
{
    TVKVariableBandpass band;
    band.prepare (static_cast<float> (rate), 512.0f);

    // Positions run from 0 at 20 Hz to 1 at 20 kHz. Inputs outside that range are clamped in both
    // directions, as the 10 Hz and 30 kHz checks show.
    EXPECT_FLOAT_EQ (band.positionOf (10.0f), 0.0f);
    EXPECT_FLOAT_EQ (band.positionOf (30000.0f), 1.0f);
    EXPECT_NEAR (band.frequencyAt (band.positionOf (1000.0f)), 1000.0f, 0.05f);
    EXPECT_FLOAT_EQ (band.frequencyAt (-0.2f), 20.0f);
    EXPECT_FLOAT_EQ (band.frequencyAt (1.3f), 20000.0f);

    band.setParameters (1000.0f, 0.3f, true);
    const auto p = band.positionOf (1000.0f);
    // The width of 0.3 is split evenly around the centre. On a log axis over three decades 0.15 is
    // a factor of about 2.82, so the edges lie near 2.8 kHz and 355 Hz.
    const auto upper = band.frequencyAt (p + 0.15f);
    const auto lower = band.frequencyAt (p - 0.15f);
    const auto h = impulseResponse ([&band] (float& l, float& r) { band.processSample (l, r); }, irLength);

    for (double f : { 30.0, 100.0, 1000.0, 5000.0, 15000.0 })
    {
        const auto expected = designDb (0, upper, 0.70710677, 0.0, f) + designDb (2, lower, 0.70710677, 0.0, f);
        EXPECT_NEAR (responseDb (h, f, rate), expected, toleranceDb) << "at " << f << " Hz";
    }

    // Without the lower edge only the low-pass acts.
    band.lowerEdgeEnabled = false;
    band.reset();
    const auto lowOnly = impulseResponse ([&band] (float& l, float& r) { band.processSample (l, r); }, irLength);
    // With the lower edge still active, 30 Hz would be more than 40 dB down, so a level of 0 dB
    // shows that the high-pass is bypassed.
    EXPECT_NEAR (responseDb (lowOnly, 30.0, rate), 0.0, 0.05);
}
