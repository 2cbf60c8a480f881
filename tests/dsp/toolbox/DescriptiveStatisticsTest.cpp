/*
 * Compares one-sample and two-sample statistics with stored reference results, then runs tables of
 * small cases whose answers can be worked out by hand. Each table row pairs a statistic with its
 * input and expected value, and one loop evaluates the rows, so a new case needs only a new row.
 * In the first table, lambdas hide the differing signatures behind one callable type that takes a
 * vector.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/statistics/Correlation.h"
#include "dsp/toolbox/statistics/DescriptiveStatistics.h"
#include "reference/ToolboxReference.h"

#include <functional>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

namespace ref = toolbox::reference;

const std::vector<float> sampleX (std::begin (ref::statX), std::end (ref::statX));
const std::vector<float> sampleY (std::begin (ref::statY), std::end (ref::statY));

} // namespace

TEST (DescriptiveStatistics, MatchNumpy)
{
    const int n = int (sampleX.size());
    const float* x = sampleX.data();
    // The order of the calls has to match the order of the values in ref::statOneSample, because
    // the comparison goes by position.
    expectNearFloats ({ statMean (x, n), statVariance (x, n), statMedian (x, n), statPercentile (x, 0.3f, n) },
                      ref::statOneSample, 1e-6, "mean, variance, median, percentile");
    // The same results against literals, so a change in the reference arrays themselves shows up
    // too.
    EXPECT_NEAR (statMean (x, n), 4.8125, 1e-6);
    EXPECT_NEAR (statVariance (x, n), 6.6383929, 1e-6);
    EXPECT_NEAR (statPercentile (x, 0.3f, n), 3.4, 1e-6);
}

TEST (DescriptiveStatistics, Cases)
{
    using Statistic = std::function<float (const std::vector<float>&)>;
    struct Case
    {
        const char* name;
        Statistic statistic;
        std::vector<float> values;
        float expected;
        // Rows that leave this out get 1e-6; the overflow row sets its own, wider value.
        double tolerance = 1e-6;
    };
    const Statistic mean = [] (const auto& v) { return statMean (v.data(), int (v.size())); };
    const Statistic variance = [] (const auto& v) { return statVariance (v.data(), int (v.size())); };
    const Statistic median = [] (const auto& v) { return statMedian (v.data(), int (v.size())); };
    const Statistic mad = [] (const auto& v) { return statMedianAbsDeviation (v.data(), int (v.size())); };
    const Statistic geometric = [] (const auto& v) { return statGeometricMean (v.data(), int (v.size())); };
    const Statistic harmonic = [] (const auto& v) { return statHarmonicMean (v.data(), int (v.size())); };
    // Builds a statistic for a given p. The inner lambda captures p by value because it outlives
    // this call.
    const auto percentile = [] (float p) -> Statistic
    { return [p] (const auto& v) { return statPercentile (v.data(), p, int (v.size())); }; };
    // The temporary weight vector lives until the end of the full expression, so its pointer stays
    // valid during the call.
    const Statistic zeroWeights = [] (const auto& v)
    { return statWeightedMean (std::vector<float> (v.size(), 0.0f).data(), v.data(), int (v.size())); };
    // With a single non-zero weight V1² - V2 is 1 - 1 = 0, so the weighted formula has no value
    // and the plain variance is expected. The input needs at least two elements.
    const Statistic oneWeight = [] (const auto& v)
    {
        std::vector<float> w (v.size(), 0.0f);
        w[1] = 1.0f;
        return statWeightedVariance (w.data(), v.data(), int (v.size()));
    };
    // Works on exactly four values. For { 1, 2, 7, 4 } the sum is 1 + 6 + 0 + 8 = 15 over a total
    // weight of 6; the 7 drops out.
    const Statistic weighted = [] (const auto& v)
    {
        const std::vector<float> w { 1, 3, 0, 2 };
        return statWeightedMean (w.data(), v.data(), int (v.size()));
    };
    // Same weights, mean 2.5: the squared deviations add up to 2.25 + 0.75 + 4.5 = 7.5.
    const Statistic reliability = [] (const auto& v)
    {
        const std::vector<float> w { 1, 3, 0, 2 };
        return statWeightedVariance (w.data(), v.data(), int (v.size()));
    };
    // Deviations are taken from the fixed centre 2, not from the mean: { 1, 2, 6 } gives (1 + 0 +
    // 4) / 3.
    const Statistic deviation = [] (const auto& v) { return statMeanAbsDeviation (v.data(), int (v.size()), 2.0f); };

    const std::vector<float> overflowing (1000, 1e30f);
    // The percentile rows place the sorted value i at (i + 0.5) / n and interpolate: p = 0.25 with
    // n = 4 lands at 0.25 * 4 - 0.5 = 0.5, halfway between 10 and 20. A NaN ranks above the
    // numbers, so the median of NaN, 1, 3 is 3. In the absolute deviation row the median is 3, the
    // deviations are 2, 1, 0, 1, 97, and their median is 1. The reciprocal of the subnormal 1e-39
    // exceeds the float range, which takes the harmonic mean to 0.
    const Case cases[] = {
        { "mean of one", mean, { 2.5f }, 2.5f },
        { "variance", variance, { 1, 2, 3, 4 }, 1.6666666f },
        { "variance of one", variance, { 9 }, 0.0f },
        { "median of one", median, { 5 }, 5.0f },
        { "median, even", median, { 3, 1, 2, 4 }, 2.5f },
        { "median, tied middle", median, { 1, 2, 2, 9 }, 2.0f },
        { "median with NaN", median, { quietNaN, 1, 3 }, 3.0f },
        { "median absolute deviation", mad, { 1, 2, 3, 4, 100 }, 1.0f },
        { "percentile 0.5, odd", percentile (0.5f), { 5, 1, 4, 2, 3 }, 3.0f },
        { "percentile 0.5, even", percentile (0.5f), { 3, 1, 2, 4 }, 2.5f },
        { "percentile 0.25 of 10 .. 40", percentile (0.25f), { 40, 10, 30, 20 }, 15.0f },
        { "percentile at 0.5/n: smallest", percentile (0.125f), { 40, 10, 30, 20 }, 10.0f },
        { "percentile at (n - 0.5)/n: largest", percentile (0.875f), { 40, 10, 30, 20 }, 40.0f },
        { "geometric of 2, 8", geometric, { 2, 8 }, 4.0f },
        { "geometric of one", geometric, { 4 }, 4.0f },
        { "geometric with a zero", geometric, { 3, 0, 5 }, 0.0f },
        { "geometric with a negative", geometric, { 3, 5, -1 }, 0.0f },
        // ln of the product (69078) is rounded to float before the division.
        { "geometric past overflow", geometric, overflowing, 1e30f, 1e-5 },
        { "harmonic", harmonic, { 1, 2, 4 }, 1.7142857f },
        { "harmonic with a subnormal", harmonic, { 1, 1e-39f, 4 }, 0.0f },
        { "weights all 0: plain mean", zeroWeights, { 1, 2, 6 }, 3.0f },
        { "one weight: plain variance", oneWeight, { 1, 2, 3, 4 }, 1.6666666f },
        { "weighted mean", weighted, { 1, 2, 7, 4 }, 15.0f / 6.0f },
        // Σw(x - m)²·V1/(V1² - V2) with V1 = 6, V2 = 14.
        { "weighted variance", reliability, { 1, 2, 7, 4 }, 7.5f * 6.0f / 22.0f },
        { "mean absolute deviation", deviation, { 1, 2, 6 }, 5.0f / 3.0f },
    };
    for (const auto& testCase : cases)
    {
        const float got = testCase.statistic (testCase.values);
        // The tolerance is absolute up to a magnitude of 1 and relative above it; at 1e30 it
        // allows 1e25.
        EXPECT_NEAR (got, testCase.expected, testCase.tolerance * std::max (1.0f, std::fabs (testCase.expected)))
            << testCase.name;
    }
}

TEST (TwoSampleStatistics, MatchScipy)
{
    const int n = int (sampleX.size());
    const float *x = sampleX.data(), *y = sampleY.data();
    // Again matched by position with ref::statTwoSample.
    expectNearFloats ({ statCovariance (x, y, n), statPearsonCorrelation (x, y, n), statSpearmanCorrelation (x, y, n),
                        statKendallTau (x, y, n) },
                      ref::statTwoSample, 1e-6, "covariance and correlations");
}

TEST (TwoSampleStatistics, Cases)
{
    using Statistic = float (*) (const float*, const float*, int);
    struct Case
    {
        const char* name;
        Statistic statistic;
        std::vector<float> x, y;
        float expected;
    };
    const std::vector<float> rising { 1, 2, 3, 4 };
    // Covariance divides by n, so rising against itself gives 5 / 4, where the sample variance
    // above gives 5 / 3. The Kendall row with { 1, 3, 2 } has two concordant pairs and one
    // discordant, (2 - 1) / 3.
    const Case cases[] = {
        { "covariance, population form", statCovariance, rising, rising, 1.25f },
        { "Pearson of a constant", statPearsonCorrelation, { 3, 3, 3 }, { 1, 5, 2 }, 0.0f },
        { "Pearson of 2x + 1", statPearsonCorrelation, rising, { 3, 5, 7, 9 }, 1.0f },
        { "Pearson of -x", statPearsonCorrelation, rising, { -1, -2, -3, -4 }, -1.0f },
        { "Spearman, both rising", statSpearmanCorrelation, rising, { 0.1f, 5, 6, 100 }, 1.0f },
        { "Spearman, opposite", statSpearmanCorrelation, rising, { 9, 8, 1, -4 }, -1.0f },
        { "Spearman of one", statSpearmanCorrelation, { 1 }, { 2 }, 0.0f },
        { "Kendall, one discordant pair", statKendallTau, { 1, 2, 3 }, { 1, 3, 2 }, 1.0f / 3.0f },
        // A tie in x against a fall in y: the product is -0, discordant.
        { "Kendall, tie against a fall", statKendallTau, { 1, 1 }, { 2, 1 }, -1.0f },
        { "Kendall, tie against a rise", statKendallTau, { 1, 1 }, { 1, 2 }, 1.0f },
    };
    // The count comes from x alone, so y must have the same length in every row.
    for (const auto& testCase : cases)
        EXPECT_NEAR (testCase.statistic (testCase.x.data(), testCase.y.data(), int (testCase.x.size())),
                     testCase.expected, 1e-6)
            << testCase.name;
}
