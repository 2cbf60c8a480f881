/*
 * Turns summary statistics, samples or counts into p-values through the incomplete beta and gamma
 * functions and the error function. No state is kept between calls. statSpreadTest reduces its
 * samples to absolute deviations and passes their means and variances to statTTest; the other
 * tests work directly on their arguments. Several early branches answer without a special function
 * where its parameter would be 0 or its argument 0/0.
 */
#include "SignificanceTests.h"

#include "DescriptiveStatistics.h"
#include "StatisticsSupport.h"
#include "dsp/toolbox/math/SpecialFunctions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace toolbox
{
namespace
{

constexpr float maximumFreedom = 1000000.0f;
// Ten over the square root of the float epsilon: beyond limit·ν the tail is
// 0 or 1 to float precision.
constexpr float tailLimit = 28963.094f;
// Converts a distance in standard deviations to the argument of the complementary error function.
constexpr float inverseRootTwo = 0.70710677f;

// 2c folded back into [0, 1]: the two-sided value of a one-sided tail c.
float twoSided (float c) noexcept
{
    const float q = 2.0f * c;
    return q > 1.0f ? 2.0f - q : q;
}

} // namespace

FloatPair statTTest (float mu0, int nA, float meanA, float varA, bool oneSided, int nB, float meanB, float varB,
                     float* tOut) noexcept
{
    const float m = nA < 2 ? 2.0f : float (nA);
    const float spreadA = std::max (varA, FLT_MIN);
    float effect, t, freedom;
    if (nB <= 0)
    {
        effect = (meanA - mu0) / std::sqrt (spreadA);
        t = std::sqrt (m) * effect;
        freedom = m - 1.0f;
    }
    else
    {
        const float v = nB < 2 ? 2.0f : float (nB);
        const float spreadB = std::max (varB, FLT_MIN);
        const float w = m + v;
        freedom = w - 2.0f;
        // The reciprocal of the pooled variance; the raised variances keep the divisor above 0.
        const float inversePooled = freedom / ((m - 1.0f) * spreadA + (v - 1.0f) * spreadB);
        effect = ((meanA - meanB) - mu0) * std::sqrt (inversePooled);
        t = std::sqrt (m * v / w) * effect;
    }
    if (tOut != nullptr)
        *tOut = t;

    // Only the tail uses the capped value; the pooled variance above needs the true degrees of
    // freedom.
    const float capped = std::min (freedom, maximumFreedom);
    const float limit = tailLimit * capped;
    float p;
    if (oneSided)
        p = limit > std::fabs (t) ? statistics::studentUpperTail (t, capped) : (t > 0.0f ? 0.0f : 1.0f);
    else
        p = limit > std::fabs (t) ? 2.0f * statistics::studentUpperTail (std::fabs (t), capped) : 0.0f;
    return { p, effect };
}

float statVarianceTest (float varA, int nA, float varB, int nB, bool oneSided) noexcept
{
    const float freedomA = float (std::max (nA, 2) - 1);
    if (nB <= 0)
    {
        // A vanishing reference variance cannot be divided by, so the answer depends only on
        // whether varA vanishes too.
        if (varB < FLT_MIN)
        {
            if (oneSided)
                return varA < FLT_MIN ? 0.5f : 0.0f;
            return varA < FLT_MIN ? 1.0f : 0.0f;
        }
        const float half = freedomA / 2.0f;
        // The second argument is half the chi-square statistic: varA = 4, nA = 11 and varB = 2
        // give 4·5/2 = 10, a chi-square of 20 on 10 degrees of freedom.
        const float lower = regularizedGammaP (half, varA * half / varB);
        return oneSided ? 1.0f - lower : twoSided (lower);
    }
    const float freedomB = float (std::max (nB, 2) - 1);
    // Two vanishing variances would make the quotient below 0/0.
    if (varA < FLT_MIN && varB < FLT_MIN)
        return oneSided ? 0.5f : 1.0f;
    const float weightedA = freedomA * varA, weightedB = freedomB * varB, total = weightedA + weightedB;
    // The upper tail of F = varA/varB. Exchanging the samples, as the last line does when varA is
    // not the larger, gives the opposite tail.
    const float upper = regularizedBetaI (weightedB / total, freedomB / 2.0f, freedomA / 2.0f);
    if (oneSided)
        return upper;
    return twoSided (varA > varB ? upper : regularizedBetaI (weightedA / total, freedomA / 2.0f, freedomB / 2.0f));
}

float statSpreadTest (const float* xA, int nA, const float* xB, int nB, bool oneSided, bool useMedian)
{
    // The deviations overwrite these copies, so the caller's samples stay intact.
    std::vector<float> a (xA, xA + std::max (nA, 0)), b (xB, xB + std::max (nB, 0));
    const auto centre = [useMedian] (const std::vector<float>& values, int n) {
        return useMedian ? statMedian (values.data(), n) : n > 0 ? statMean (values.data(), n) : 0.0f;
    };
    const float centreA = centre (a, nA), centreB = centre (b, nB);
    double sumA = 0.0, sumB = 0.0;
    for (auto& value : a)
    {
        value = std::fabs (value - centreA);
        sumA += double (value);
    }
    for (auto& value : b)
    {
        value = std::fabs (value - centreB);
        sumB += double (value);
    }
    // These are variances of the absolute deviations, not of the samples.
    const float spreadA = statVariance (a.data(), nA), spreadB = statVariance (b.data(), nB);
    return statTTest (0.0f, nA, float (sumA) / float (nA), spreadA, oneSided, nB, float (sumB) / float (nB), spreadB,
                      nullptr)
        .first;
}

FloatPair statChiSquareTest (const float* observed, float* expected, int n, int reduction, bool continuity) noexcept
{
    double observedTotal = 0.0, expectedTotal = 0.0;
    for (int i = 0; i < n; ++i)
    {
        observedTotal += double (observed[i]);
        expectedTotal += double (expected[i]);
    }
    if (n > 0)
    {
        // Observed {30, 20} against expected {1, 1} gives the ratio 25, expected counts {25, 25}
        // and a chi-square of 1 + 1 = 2.
        const float ratio = float (observedTotal) / float (expectedTotal);
        for (int i = 0; i < n; ++i)
            expected[i] *= ratio;
    }
    float chiSquare = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float difference = continuity ? std::fabs (expected[i] - observed[i]) - 0.5f : expected[i] - observed[i];
        chiSquare += difference * difference / expected[i];
    }
    int freedom = n - reduction;
    if (freedom < 2)
        freedom = 1;
    return { 1.0f - regularizedGammaP (float (freedom) / 2.0f, chiSquare / 2.0f), chiSquare };
}

float statBinomialTest (float p, int k, int n, bool oneSided) noexcept
{
    if (k > n)
        return 0.0f;
    const float successes = float (k), trials = float (n);
    // P(X >= k) is the incomplete beta function with parameters k and n - k + 1. The first
    // parameter must be positive, so k <= 0 is answered directly.
    if (oneSided)
        return k <= 0 ? 1.0f : regularizedBetaI (p, successes, trials - successes + 1.0f);
    float c;
    // The tail on the side of the observed count is doubled and capped at 1. For p = 0.5, n = 10
    // and k = 8 it is 56/1024 = 0.055, giving 0.109.
    if (successes > trials * p)
        c = regularizedBetaI (p, successes, trials - successes + 1.0f);
    else
    {
        // P(X <= n) is 1, and the call below would get a zero parameter.
        if (k == n)
            return 1.0f;
        c = regularizedBetaI (1.0f - p, trials - successes, successes + 1.0f);
    }
    return 2.0f * c > 1.0f ? 1.0f : 2.0f * c;
}

float statNormalCdf (float x, float mean, float sd) noexcept
{
    if (sd > 0.0f)
        return 0.5f * errorFunctionComplement ((mean - x) * inverseRootTwo / sd);
    return x > mean ? 1.0f : x < mean ? 0.0f : 0.5f;
}

float statNormalUpperTail (float x, float mean, float sd) noexcept
{
    // The difference is reversed rather than the lower probability subtracted from 1, so tails far
    // too small to survive that subtraction remain distinct from 0.
    if (sd > 0.0f)
        return 0.5f * errorFunctionComplement ((x - mean) * inverseRootTwo / sd);
    return x > mean ? 0.0f : x < mean ? 1.0f : 0.5f;
}

FloatPair statNormalInterval (float centre, float scale, float level) noexcept
{
    // A level of 0.95 asks for the 0.975 quantile, about 1.96, leaving 0.025 on either side.
    const float z = inverseNormalCdf ((level + 1.0f) * 0.5f);
    return { centre - z * scale, centre + z * scale };
}

} // namespace toolbox
