/*
 * Measures how two paired arrays vary together: by deviations from the mean, by ranks, or by the
 * signs of pairwise differences. The first two measures take their means from statMean; the rank
 * correlation sorts copies with sortDescendingWithIndexRange, so the inputs stay as they are.
 */
#include "Correlation.h"

#include "DescriptiveStatistics.h"
#include "dsp/toolbox/numeric/Sorting.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace toolbox
{

float statCovariance (const float* x, const float* y, int n) noexcept
{
    if (n <= 0)
        return std::numeric_limits<float>::quiet_NaN();
    const float meanX = statMean (x, n), meanY = statMean (y, n);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += double ((y[i] - meanY) * (x[i] - meanX));
    return float (sum) / float (n);
}

float statPearsonCorrelation (const float* x, const float* y, int n) noexcept
{
    if (n <= 0)
        return 0.0f;
    const float meanX = statMean (x, n), meanY = statMean (y, n);
    double xx = 0.0, xy = 0.0, yy = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float dx = x[i] - meanX, dy = y[i] - meanY;
        xx += double (dx * dx);
        xy += double (dx * dy);
        yy += double (dy * dy);
    }
    // Factors of 1/n would cancel, so plain sums suffice: x = (1, 2, 3) and y = (2, 4, 6) give 4 /
    // sqrt(2 · 8) = 1. A NaN denominator fails the test below and yields 0.
    const double denominator = std::sqrt (xx * yy);
    return denominator >= double (FLT_MIN) ? float (xy / denominator) : 0.0f;
}

float statSpearmanCorrelation (const float* x, const float* y, int n)
{
    if (n < 2)
        return 0.0f;
    std::vector<float> a (x, x + n), b (static_cast<size_t> (n));
    std::vector<int> order (static_cast<size_t> (n));
    std::iota (order.begin(), order.end(), 0);
    sortDescendingWithIndexRange (a.data(), order.data(), n - 1, 0);
    // y in the order of decreasing x, then sorted itself: order[l] becomes
    // the x-rank of the value with the l-th largest y.
    for (int k = 0; k < n; ++k)
        b[size_t (k)] = y[order[size_t (k)]];
    // Reset, so that the second sort carries x-ranks instead of original positions.
    std::iota (order.begin(), order.end(), 0);
    sortDescendingWithIndexRange (b.data(), order.data(), n - 1, 0);

    double sum = 0.0;
    float rank = 0.0f;
    for (int l = 0; l < n; ++l)
    {
        const float difference = float (order[size_t (l)]) - rank;
        sum += double (difference * difference);
        rank += 1.0f;
    }
    const float count = float (n);
    // This is 1 - 6·Σd²/(n(n² - 1)). Opposite orders of three values have rank differences 2, 0
    // and -2, so 1 - 48/24 = -1.
    return 1.0f + (-6.0f * float (sum)) / ((count * count - 1.0f) * count);
}

float statKendallTau (const float* x, const float* y, int n) noexcept
{
    if (n < 2)
        return 0.0f;
    double sum = 0.0;
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
            sum += double (std::copysign (1.0f, (x[j] - x[i]) * (y[j] - y[i])));
    const float count = float (n);
    // There are n(n - 1)/2 pairs: two concordant and one discordant give 2·1/6 = 1/3.
    return (2.0f * float (sum)) / (count * count - count);
}

} // namespace toolbox
