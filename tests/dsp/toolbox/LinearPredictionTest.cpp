/*
 * Follows linear prediction from a signal's autocorrelation through the Levinson-Durbin recursion
 * to the filters built on its results. The recursion yields a predictor polynomial and reflection
 * coefficients, two descriptions of one filter, so direct and lattice synthesis must agree and
 * both must undo the analysis filter. Line spectral frequencies are a third description, checked
 * through their own synthesis filter. The filters work in place and keep their memory in arrays
 * owned by the caller, which must start at zero and be passed on from block to block.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/analysis/LineSpectralFrequencies.h"
#include "dsp/toolbox/analysis/LinearPrediction.h"
#include "dsp/toolbox/vector/Convolution.h"
#include "reference/ToolboxReference.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

namespace ref = toolbox::reference;

// Order p needs the p + 1 lags from 0 to p. The polynomial has as many entries, its first being
// the constant 1.
std::vector<double> lpcOfSignal (int order)
{
    const std::vector<float> x (std::begin (ref::lpcSignal), std::end (ref::lpcSignal));
    std::vector<float> r (size_t (order) + 1);
    autocorrelate (r.data(), x.data(), order + 1, int (x.size()));
    // The static_cast matters: written as size_t (order), the second declarator would declare a
    // function instead of a vector.
    std::vector<double> poly (size_t (order) + 1), reflection (static_cast<size_t> (order));
    (void) lpcLevinsonDurbin (poly.data(), reflection.data(), r.data(), order);
    return poly;
}

std::vector<float> impulse (int n)
{
    // Needs n of at least 1, as the first element is written unconditionally.
    std::vector<float> x (size_t (n), 0.0f);
    x[0] = 1;
    return x;
}

} // namespace

TEST (Levinson, MatchesTheToeplitzSolution)
{
    const float r[] = { 2, 1.2f, 0.5f, 0.1f };
    double poly[4], reflection[3];
    const auto result = lpcLevinsonDurbin (poly, reflection, r, 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (poly[i], ref::levinsonPoly[i], 1e-7) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (reflection[i], ref::levinsonReflections[i], 1e-7) << i;
    // The first stage has the largest magnitude, r1/r0 = 1.2 / 2 = 0.6.
    EXPECT_NEAR (result.maxReflection, 0.6f, 1e-7f);
    EXPECT_NEAR (result.residualRatio, ref::levinsonResidual[0], 1e-6);
    EXPECT_NEAR (result.residualRatio, 0.6202673f, 1e-6f);

    const auto four = lpcOfSignal (4);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (four[size_t (i)], ref::lpcPoly[i], 1e-5) << i;

    // Order 1: -r1/r0 and 1 - (r1/r0)².
    const float pair[] = { 4, 1 };
    const auto first = lpcLevinsonDurbin (poly, reflection, pair, 1);
    EXPECT_NEAR (poly[1], -0.25, 1e-15);
    EXPECT_NEAR (first.residualRatio, 1 - 0.0625f, 1e-7f);
}

// A rejected input yields the polynomial 1, 0, 0, ... with zero reflections, a filter that changes
// nothing. The reported maximum tells the two reasons apart: 0 for silence, 1 for instability.
TEST (Levinson, SilentAndUnstableReset)
{
    struct Case
    {
        std::vector<float> r;
        float maxReflection, residualRatio;
    };
    // In the third case the first stage leaves a residual of 1 - 0.81 = 0.19. The second then
    // divides -0.9 - 0.81 = -1.71 by it, a magnitude of 9.
    const Case cases[] = {
        { { 1.1e-38f, 0.5e-38f, 0.1e-38f }, 0, 1 }, // r[0] below the smallest normal float
        { { 1, 1, 0.5f }, 1, 1 },                   // |g| reaches 1 at the first stage
        { { 1, 0.9f, -0.9f }, 1, 1 },               // at the second
        { { 3 }, 0, 1 },                            // order 0
    };
    for (const auto& c : cases)
    {
        const int order = int (c.r.size()) - 1;
        // Filling with 7 exposes any entry that the reset fails to write.
        std::vector<double> poly (c.r.size(), 7.0), reflection (c.r.size(), 7.0);
        const auto result = lpcLevinsonDurbin (poly.data(), reflection.data(), c.r.data(), order);
        // The modulo keeps the message's index inside the one-element case, where 1 % 1 = 0.
        EXPECT_EQ (result.maxReflection, c.maxReflection) << c.r[1 % c.r.size()];
        EXPECT_EQ (result.residualRatio, c.residualRatio);
        EXPECT_EQ (poly[0], 1.0);
        for (int i = 1; i <= order; ++i)
            EXPECT_EQ (poly[size_t (i)], 0.0) << i;
        for (int i = 0; i < order; ++i)
            EXPECT_EQ (reflection[size_t (i)], 0.0) << i;
    }
}

TEST (LinearPredictionFilters, AnalysisThenSynthesisReturnsTheInput)
{
    const std::vector<float> x (std::begin (ref::lpcSignal), std::end (ref::lpcSignal));
    std::vector<float> r (5);
    autocorrelate (r.data(), x.data(), 5, int (x.size()));
    std::vector<double> poly (5), reflection (4);
    (void) lpcLevinsonDurbin (poly.data(), reflection.data(), r.data(), 4);

    // In blocks of 5, so the states carry across block edges.
    constexpr int length = 200;
    const auto signal = randomSignal<float> (length, 8);
    auto error = signal;
    std::vector<float> history (4, 0.0f);
    for (int at = 0; at < length; at += 5)
        lpcAnalysisFilter (error.data() + at, history.data(), poly.data(), 5, 4);
    // lattice is copied from direct, so direct has to be declared first. Both filters then start
    // from the same prediction error.
    std::vector<float> direct (error.begin(), error.begin() + length), lattice (direct);
    std::vector<double> state (4, 0.0), backward (4, 0.0);
    for (int at = 0; at < length; at += 5)
    {
        // Synthesis inverts analysis only because both begin with zero memory and use coefficients
        // from the same recursion.
        lpcSynthesisFilter (direct.data() + at, state.data(), poly.data(), 5, 4);
        lpcLatticeSynthesis (lattice.data() + at, backward.data(), reflection.data(), 5, 4);
    }
    for (size_t i = 0; i < signal.size(); ++i)
    {
        ASSERT_NEAR (direct[i], signal[i], 1e-4) << i;
        ASSERT_NEAR (lattice[i], signal[i], 1e-4) << i;
    }

    // The impulse response of 1/A(z).
    auto response = impulse (32);
    // Without clearing, the ringing left by the random signal would add to the impulse response.
    std::fill (state.begin(), state.end(), 0.0);
    lpcSynthesisFilter (response.data(), state.data(), poly.data(), 32, 4);
    expectNearFloats (response, ref::lpcImpulse, 1e-4, "impulse response");

    // A ramp between equal sets is the fixed lattice; decays below 1e-15
    // become exact zeros.
    auto ramped = impulse (64), fixed = impulse (64);
    std::vector<double> a (4, 0.0), b (4, 0.0);
    lpcLatticeSynthesisRamp (ramped.data(), a.data(), reflection.data(), reflection.data(), 64, 4);
    lpcLatticeSynthesis (fixed.data(), b.data(), reflection.data(), 64, 4);
    // Equality is exact on purpose: interpolating between equal sets must not introduce rounding
    // of its own.
    EXPECT_EQ (ramped, fixed);
    const double decaying[] = { -0.5 };
    auto tail = impulse (80);
    std::vector<double> one (1, 0.0);
    // The output halves at every sample, and 0.5^50 = 8.9e-16 is the first value under the
    // threshold. Unflushed, sample 79 would still be about 1.7e-24, which a float can hold.
    lpcLatticeSynthesis (tail.data(), one.data(), decaying, 80, 1);
    EXPECT_EQ (tail[79], 0.0f);
    EXPECT_EQ (one[0], 0.0);
}

TEST (LinearPredictionFilters, LatticeRampMovesItsCoefficients)
{
    // One stage ramping from 0 to -0.9 over 10 samples of a constant input:
    // y[i] = x + k_i·y[i-1] with k_i = -0.1·i.
    std::vector<float> x (10, 1.0f);
    std::vector<double> state (1, 0.0);
    const double start[] = { 0.0 }, end[] = { -0.9 };
    lpcLatticeSynthesisRamp (x.data(), state.data(), start, end, 10, 1);
    double y = 0;
    for (int i = 0; i < 10; ++i)
    {
        // The ramp reaches its end value on the last sample: -0.9·i/9 = -0.1·i. The first outputs
        // are 1, 1.1 and 1 + 0.2·1.1 = 1.22.
        y = 1 - (-0.1 * i) * y;
        EXPECT_NEAR (x[size_t (i)], y, 1e-6) << i;
    }
    // A single sample uses the mean.
    std::vector<float> single (1, 1.0f);
    std::vector<double> s1 (1, 0.5);
    // One sample has no distance to ramp over, so the coefficient is (0 - 0.9)/2 = -0.45 and the
    // output 1 + 0.45·0.5 = 1.225.
    lpcLatticeSynthesisRamp (single.data(), s1.data(), start, end, 1, 1);
    EXPECT_NEAR (single[0], 1 - (-0.45) * 0.5, 1e-7);
}

TEST (LineSpectralFrequencies, MatchTheRootsAndFilterAsTheirPolynomial)
{
    const auto poly = lpcOfSignal (4);
    // Both grids must find all four roots, and to the same accuracy, so the result may not depend
    // on the finer search.
    for (const int grid : { 256, 1024 })
    {
        float lsf[4] = {};
        EXPECT_TRUE (lpcToLsf (lsf, poly.data(), 4, grid)) << grid;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (lsf[i], ref::lpcLsf[i], 1e-4) << grid << " " << i;
    }
    EXPECT_NEAR (ref::lpcLsf[0], 0.0962591, 1e-7);

    // From the exact frequencies, the same impulse response as 1/A(z).
    const std::vector<float> exact (std::begin (ref::lpcLsf), std::end (ref::lpcLsf));
    auto response = impulse (32);
    // The state has 2·order + 1 entries: 9 here, and 1 for the order 0 case below.
    std::vector<double> state (9, 0.0);
    lsfSynthesisFilter (response.data(), exact.data(), state.data(), 32, 4);
    expectNearFloats (response, ref::lpcImpulse, 1e-5, "LSF impulse response");

    // A ramp between equal sets is the fixed filter, block after block.
    auto fixed = randomSignal<float> (96, 2), ramped = fixed;
    std::vector<double> fixedState (9, 0.0), rampState (9, 0.0);
    for (int at = 0; at < 96; at += 32)
    {
        // Each filter keeps its own state, since sharing one would mix their histories.
        lsfSynthesisFilter (fixed.data() + at, exact.data(), fixedState.data(), 32, 4);
        lsfSynthesisFilterRamp (ramped.data() + at, exact.data(), exact.data(), rampState.data(), 32, 4);
    }
    for (size_t i = 0; i < fixed.size(); ++i)
        ASSERT_NEAR (ramped[i], fixed[i], 1e-5) << i;

    // A grid too coarse for the close roots misses some.
    float coarse[4];
    // A false return means the array is not a usable set, so its contents are not looked at.
    EXPECT_FALSE (lpcToLsf (coarse, poly.data(), 4, 4));
    // Order 0 passes the input through.
    std::vector<float> through { 1, -2, 3 };
    std::vector<double> s0 (1, 0.0);
    // Order 0 has no frequencies to read, hence the null pointer. The single state entry is still
    // updated, ending at -0.5 times the last sample, 3.
    lsfSynthesisFilter (through.data(), nullptr, s0.data(), 3, 0);
    EXPECT_EQ (through, (std::vector<float> { 1, -2, 3 }));
    EXPECT_EQ (s0[0], -1.5);
}
