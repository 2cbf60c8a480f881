/*
 * Checks the statistical tests and normal distribution functions against stored reference values,
 * hand-worked figures and degenerate inputs. The t and chi-square tests return a pair with the
 * probability first, and the variance, spread and binomial tests return the probability alone. A
 * size of 0 for the second sample turns the t and variance tests into one-sample tests. The
 * chi-square test may rescale the expected counts it is given, so these are set up separately for
 * the different calls.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/statistics/SignificanceTests.h"
#include "reference/ToolboxReference.h"

using namespace toolbox;
using namespace toolbox::test;

namespace ref = toolbox::reference;

TEST (TTest, MatchesScipy)
{
    float t = 0;
    // Two samples with their variances pooled: (7·4 + 9·2.5)/16 = 3.156, and t = (5 -
    // 3.5)/√(3.156·(1/8 + 1/10)) = 1.78.
    const auto pooled = statTTest (0, 8, 5, 4, false, 10, 3.5f, 2.5f, &t);
    EXPECT_NEAR (t, ref::tTests[0], 1e-6);
    EXPECT_NEAR (pooled.first, ref::tTests[1], 1e-6);
    EXPECT_NEAR (t, 1.7799766, 1e-6);
    EXPECT_NEAR (pooled.first, 0.0940766, 1e-6);

    // One sample of 10 with mean 1 and variance 4. The second result is the mean in standard
    // deviations, 1/2 = 0.5, and t is that times √10, about 1.58.
    const auto twoSided = statTTest (0, 10, 1, 4, false, 0, 0, 0, &t);
    EXPECT_NEAR (twoSided.second, 0.5f, 1e-7);
    EXPECT_NEAR (t, ref::tTests[2], 1e-6);
    EXPECT_NEAR (twoSided.first, ref::tTests[3], 1e-6);
    EXPECT_NEAR (statTTest (0, 10, 1, 4, true, 0, 0, 0, nullptr).first, ref::tTests[4], 1e-6);
    // Negating the mean turns the one-sided probability into its complement. The null pointer
    // shows that the t output is optional.
    EXPECT_NEAR (statTTest (0, 10, -1, 4, true, 0, 0, 0, nullptr).first, 1 - ref::tTests[4], 1e-6);

    // One value counts as two (ν = 1): t = √2·u.
    statTTest (0, 1, 1, 4, false, 0, 0, 0, &t);
    EXPECT_NEAR (t, std::sqrt (2.0f) * 0.5f, 1e-6);

    // A zero variance is raised to FLT_MIN: beyond the tail limit, no beta call.
    EXPECT_EQ (statTTest (0, 5, 1, 0, false, 0, 0, 0, nullptr).first, 0.0f);
    EXPECT_EQ (statTTest (0, 5, 1, 0, true, 0, 0, 0, nullptr).first, 0.0f);
    EXPECT_EQ (statTTest (0, 5, -1, 0, true, 0, 0, 0, nullptr).first, 1.0f);
}

TEST (VarianceTests, ChiSquareAndF)
{
    // With no second sample, 2 is a fixed variance to compare with: the statistic is 11·3/2 = 16.5
    // on 11 degrees of freedom.
    EXPECT_NEAR (statVarianceTest (3, 12, 2, 0, true), ref::varianceTests[0], 1e-6);
    EXPECT_NEAR (statVarianceTest (3, 12, 2, 0, false), ref::varianceTests[1], 1e-6);
    // With 9 values behind the second variance this becomes an F test: 3/1.5 = 2 on 11 and 8
    // degrees of freedom.
    EXPECT_NEAR (statVarianceTest (3, 12, 1.5f, 9, true), ref::varianceTests[2], 1e-6);
    EXPECT_NEAR (statVarianceTest (3, 12, 1.5f, 9, false), ref::varianceTests[3], 1e-6);
    // The two-sided F test is symmetric in its samples.
    EXPECT_NEAR (statVarianceTest (1.5f, 9, 3, 12, false), ref::varianceTests[3], 1e-6);

    struct Case
    {
        float varA;
        int nA;
        float varB;
        int nB;
        bool oneSided;
        float expected;
    };
    // Equal variances give 1 two-sided and 0.5 one-sided. A positive variance against a fixed 0
    // gives 0, and 0 against 0 counts as equal instead of becoming 0/0, with or without a second
    // sample.
    const Case cases[] = {
        { 2, 10, 2, 10, false, 1.0f }, { 2, 10, 2, 10, true, 0.5f }, { 2, 10, 0, 0, true, 0.0f },
        { 2, 10, 0, 0, false, 0.0f },  { 0, 10, 0, 0, true, 0.5f },  { 0, 10, 0, 0, false, 1.0f },
        { 0, 10, 0, 7, true, 0.5f },   { 0, 10, 0, 7, false, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (statVarianceTest (c.varA, c.nA, c.varB, c.nB, c.oneSided), c.expected, 1e-6)
            << c.varA << " " << c.nA << " " << c.varB << " " << c.nB << " " << c.oneSided;
}

TEST (SpreadTest, MatchesLevene)
{
    const std::vector<float> a (std::begin (ref::spreadA), std::end (ref::spreadA));
    const std::vector<float> b (std::begin (ref::spreadB), std::end (ref::spreadB));
    EXPECT_NEAR (statSpreadTest (a.data(), int (a.size()), b.data(), int (b.size()), false, false), ref::spreadTests[0],
                 1e-5);
    EXPECT_NEAR (statSpreadTest (a.data(), int (a.size()), b.data(), int (b.size()), false, true), ref::spreadTests[1],
                 1e-5);
}

TEST (ChiSquareTest, GoodnessOfFit)
{
    const std::vector<float> observed { 18, 22, 20, 40 };
    std::vector<float> expected (4, 25.0f);
    // The squared differences 49 + 9 + 25 + 225 = 308, divided by 25, give 12.32. Four bins less
    // the 1 passed here leave 3 degrees of freedom.
    const auto result = statChiSquareTest (observed.data(), expected.data(), 4, 1, false);
    EXPECT_NEAR (result.second, ref::chiSquare[0], 1e-5);
    EXPECT_NEAR (result.first, ref::chiSquare[1], 1e-6);
    EXPECT_NEAR (result.first, 0.0063636, 1e-7);

    // Expected totals twice the observed ones are halved in place first.
    std::vector<float> doubled { 36, 44, 40, 80 };
    // Observed counts total 100 and expected ones 180 - 80 + 80 = 180 against 100 only in shape,
    // so the comparison is made on matching totals and leaves no difference.
    const auto same = statChiSquareTest (observed.data(), doubled.data(), 4, 1, false);
    EXPECT_EQ (doubled, (std::vector<float> { 18, 22, 20, 40 }));
    EXPECT_EQ (same.first, 1.0f);
    EXPECT_EQ (same.second, 0.0f);

    std::vector<float> corrected (4, 25.0f);
    const auto continuity = statChiSquareTest (observed.data(), corrected.data(), 4, 1, true);
    // The correction takes 0.5 off the absolute differences 7, 3, 5 and 15 before squaring: 279/25
    // = 11.16.
    EXPECT_NEAR (continuity.second, (6.5f * 6.5f + 2.5f * 2.5f + 4.5f * 4.5f + 14.5f * 14.5f) / 25.0f, 1e-5);
}

TEST (BinomialTest, ExactProbabilities)
{
    struct Case
    {
        float p;
        int k, n;
        bool oneSided;
        double expected;
    };
    // One-sided is the chance of at least k hits in n: 10 of 10 at 0.5 gives 1/1024, k = 0 is
    // certain, and k above n is impossible. For 10 of 10 at 0.3 the two-sided value is twice that
    // tail, and at the centre, 5 of 10, it is 1.
    const Case cases[] = {
        { 0.5f, 7, 10, true, ref::binomial[0] },
        { 0.5f, 7, 10, false, ref::binomial[1] },
        { 0.5f, 2, 10, false, ref::binomial[2] },
        { 0.5f, 10, 10, true, 0.0009765625 },
        { 0.5f, 5, 10, false, 1.0 },
        { 0.5f, 11, 10, true, 0.0 },
        { 0.5f, 11, 10, false, 0.0 },
        { 0.3f, 0, 10, true, 1.0 },
        { 0.3f, 10, 10, false, 2 * std::pow (0.3, 10) },
    };
    // The tolerance is relative but never below 1e-9, so cases expecting 0 still have some room.
    for (const auto& c : cases)
        EXPECT_NEAR (statBinomialTest (c.p, c.k, c.n, c.oneSided), c.expected, 1e-6 * std::max (c.expected, 1e-3))
            << c.p << " " << c.k << " " << c.n << " " << c.oneSided;
    // (120 + 45 + 10 + 1)/1024 = 0.171875, the ways to get 7, 8, 9 or 10 hits.
    EXPECT_NEAR (statBinomialTest (0.5f, 7, 10, true), 0.171875, 1e-7);
}

TEST (NormalDistribution, TailsAndInterval)
{
    // The point lies (1.3 - 0.5)/2 = 0.4 standard deviations above the mean; both tails are
    // checked against values of their own.
    EXPECT_NEAR (statNormalCdf (1.3f, 0.5f, 2), ref::normalProbabilities[0], 1e-7);
    EXPECT_NEAR (statNormalUpperTail (1.3f, 0.5f, 2), ref::normalProbabilities[1], 1e-7);
    const auto interval = statNormalInterval (3, 0.5f, 0.9f);
    EXPECT_NEAR (interval.first, ref::normalProbabilities[2], 1e-6);
    EXPECT_NEAR (interval.second, ref::normalProbabilities[3], 1e-6);
    const auto standard = statNormalInterval (0, 1, 0.95f);
    EXPECT_NEAR (standard.first, -1.959964, 1e-6);
    EXPECT_NEAR (standard.second, 1.959964, 1e-6);

    EXPECT_EQ (statNormalCdf (2, 2, 3), 0.5f);
    EXPECT_EQ (statNormalUpperTail (2, 2, 3), 0.5f);
    // Without spread: steps, 0.5 at the mean.
    for (const float sd : { 0.0f, -1.0f, quietNaN })
    {
        // NaN compares false with everything, so a check for sd <= 0 alone would let it through to
        // the division; it has to give the same steps as 0 and -1.
        EXPECT_EQ (statNormalCdf (3, 2, sd), 1.0f);
        EXPECT_EQ (statNormalCdf (1, 2, sd), 0.0f);
        EXPECT_EQ (statNormalCdf (2, 2, sd), 0.5f);
        EXPECT_EQ (statNormalUpperTail (3, 2, sd), 0.0f);
        EXPECT_EQ (statNormalUpperTail (1, 2, sd), 1.0f);
        EXPECT_EQ (statNormalUpperTail (2, 2, sd), 0.5f);
    }
}
