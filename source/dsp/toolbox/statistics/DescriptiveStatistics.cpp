/*
 * Computes averages, spreads and order statistics of float arrays without changing them. The
 * weighted mean and variance fall back to their unweighted forms when the weights give no usable
 * denominator. Median and percentile partially sort a copy, ordered by statistics::ascending.
 * Empty input gives NaN, except for the two variances, which give 0.
 */
#include "DescriptiveStatistics.h"

#include "StatisticsSupport.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace toolbox
{

float statMean (const float* x, int n) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += double (x[i]);
    return n > 0 ? float (sum) / float (n) : std::numeric_limits<float>::quiet_NaN();
}

float statWeightedMean (const float* w, const float* x, int n) noexcept
{
    double weighted = 0.0, total = 0.0;
    for (int i = 0; i < n; ++i)
    {
        weighted += double (w[i] * x[i]);
        total += double (w[i]);
    }
    // A zero, negative or NaN total fails this test and leads to the plain mean.
    if (total >= double (FLT_MIN))
        return float (weighted / total);
    return statMean (x, n);
}

float statVariance (const float* x, int n) noexcept
{
    if (n < 2)
        return 0.0f;
    const float mean = statMean (x, n);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float deviation = x[i] - mean;
        sum += double (deviation * deviation);
    }
    // Dividing by n - 1 makes this the sample form, unlike statCovariance, which divides by n.
    return float (sum) / float (n - 1);
}

float statWeightedVariance (const float* w, const float* x, int n) noexcept
{
    const float mean = statWeightedMean (w, x, n);
    double sum = 0.0, v1 = 0.0, v2 = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float deviation = x[i] - mean;
        sum += double (w[i] * (deviation * deviation));
        v1 += double (w[i]);
        v2 += double (w[i] * w[i]);
    }
    // With all weights 1, v1 = v2 = n and the quotient becomes sum / (n - 1). A single non-zero
    // weight w gives v1² = v2 = w², which would divide by 0.
    if (v1 * v1 > v2)
        return float (sum * v1 / (v1 * v1 - v2));
    return statVariance (x, n);
}

float statMeanAbsDeviation (const float* x, int n, float centre) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += double (std::fabs (x[i] - centre));
    return n > 0 ? float (sum) / float (n) : std::numeric_limits<float>::quiet_NaN();
}

float statMedian (const float* x, int n)
{
    if (n <= 0)
        return std::numeric_limits<float>::quiet_NaN();
    std::vector<float> a (x, x + n);
    const int half = n / 2;
    std::nth_element (a.begin(), a.begin() + half, a.end(), statistics::ascending);
    if (n % 2 == 1)
        return a[size_t (half)];
    // nth_element leaves the smaller half in front, so its largest value is the lower middle one:
    // (4, 1, 3, 2) gives 3 and 2, hence 2.5.
    const float below = *std::max_element (a.begin(), a.begin() + half, statistics::ascending);
    return (a[size_t (half)] + below) * 0.5f;
}

float statMedianAbsDeviation (const float* x, int n)
{
    if (n <= 0)
        return std::numeric_limits<float>::quiet_NaN();
    const float median = statMedian (x, n);
    std::vector<float> deviations (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        deviations[size_t (i)] = std::fabs (x[i] - median);
    return statMedian (deviations.data(), n);
}

float statPercentile (const float* x, float p, int n)
{
    // p is a fraction, and sorted value k sits at (k + 0.5)/n. For n = 4, p = 0.5 gives 1.5,
    // midway between the second and third values, as in statMedian.
    const double position = double (n) * double (p) - 0.5;
    if (n <= 0 || std::isnan (position))
        return std::numeric_limits<float>::quiet_NaN();
    if (position <= 0.0)
        return *std::min_element (x, x + n, statistics::ascending);
    if (position >= double (n - 1))
        return *std::max_element (x, x + n, statistics::ascending);

    // The returns above leave 0 < position < n - 1, so k is at most n - 2 and the range after k is
    // not empty.
    const int k = int (position);
    std::vector<float> a (x, x + n);
    std::nth_element (a.begin(), a.begin() + k, a.end(), statistics::ascending);
    const float lo = a[size_t (k)];
    const float hi = *std::min_element (a.begin() + k + 1, a.end(), statistics::ascending);
    const float fraction = float (position - double (k));
    return (hi - lo) * fraction + lo;
}

float statGeometricMean (const float* x, int n) noexcept
{
    if (n <= 0)
        return std::numeric_limits<float>::quiet_NaN();
    // A product within [low, high] times a positive normal float stays between DBL_MIN and DBL_MAX
    // (5.28e269 · 3.40e38 ≈ 1.80e308), so a logarithm is needed only once a product leaves that
    // range.
    constexpr double low = 1.8928853907503372e-270, high = 5.282940343299123e+269;
    constexpr double rootLow = 1.4916696379081875e-154, rootHigh = 1.3407794522134665e+154;
    double logSum = 0.0, even = 1.0, odd = 1.0;
    for (int i = 0; i < n - 1; i += 2)
    {
        even *= double (x[i]);
        if (even < DBL_MIN)
            return 0.0f;
        odd *= double (x[i + 1]);
        if (odd < DBL_MIN)
            return 0.0f;
        if (even < low || even > high)
        {
            logSum += std::log (even);
            even = 1.0;
        }
        if (odd < low || odd > high)
        {
            logSum += std::log (odd);
            odd = 1.0;
        }
    }
    if (n % 2 == 1)
    {
        even *= double (x[n - 1]);
        if (even < DBL_MIN)
            return 0.0f;
    }
    // The root limits square to about DBL_MIN and DBL_MAX, so even · odd is formed only where it
    // fits and saves one logarithm.
    if (even < rootLow || even > rootHigh || odd < rootLow || odd > rootHigh)
        logSum += std::log (even) + std::log (odd);
    else
        logSum += std::log (even * odd);
    return std::exp (float (logSum) / float (n));
}

float statHarmonicMean (const float* x, int n) noexcept
{
    if (n <= 0)
        return std::numeric_limits<float>::quiet_NaN();
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        // Negated so that NaN returns 0 too, like zero, negative and subnormal values.
        if (! (x[i] >= FLT_MIN))
            return 0.0f;
        sum += double (1.0f / x[i]);
    }
    // Only infinite values add nothing: their harmonic mean is infinite.
    return sum > 0.0 ? float (double (n) / sum) : std::numeric_limits<float>::infinity();
}

} // namespace toolbox
