/*
 * Describes a sample through bin counts, sorted plot coordinates, scores relative to the median
 * and a test of its most extreme value. The functions share no state and write into arrays the
 * caller supplies. Sorting goes through statistics::ascending, so NaN values gather at the end.
 */
#include "SampleShape.h"

#include "DescriptiveStatistics.h"
#include "StatisticsSupport.h"
#include "dsp/toolbox/math/SpecialFunctions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace toolbox
{

int statHistogram (const float* x, std::int32_t* counts, int n, int nbins, float lo, float hi) noexcept
{
    if (n <= 0)
        return 0;
    if (nbins <= 0)
        return n;
    const float bins = float (nbins), scale = bins / (hi - lo);
    int outside = 0;
    for (int i = 0; i < n; ++i)
    {
        // With lo = 0, hi = 10 and 5 bins, 9.9 maps to 4.95 and bin 4, while 10 maps to exactly 5
        // and needs the second test to reach bin 4. NaN fails both comparisons.
        const float position = (x[i] - lo) * scale;
        if (position >= 0.0f && position < bins)
            ++counts[int (position)];
        else if (position == bins)
            ++counts[nbins - 1];
        else
            ++outside;
    }
    return outside;
}

void statQuantilePlot (float* partner, float* sample, int n, bool normal)
{
    if (n <= 0)
        return;
    std::sort (sample, sample + n, statistics::ascending);
    if (! normal)
    {
        std::sort (partner, partner + n, statistics::ascending);
        return;
    }
    // For n = 4 the positions run from 0.625/4.25 = 0.147 to 3.625/4.25 = 0.853, symmetric about
    // one half.
    const double step = 1.0 / (double (n) + 0.25);
    double position = 0.625 * step;
    for (int i = 0; i < n; ++i)
    {
        partner[i] = inverseNormalCdf (float (position));
        position += step;
    }
}

int statRobustOutlierScores (float* scores, const float* x, int n, float k)
{
    if (n <= 0)
        return 0;
    std::copy (x, x + n, scores);
    const float median = statMedian (x, n);
    for (int i = 0; i < n; ++i)
        scores[i] = std::fabs (scores[i] - median);
    // scores holds the absolute deviations at this point, so this median is the MAD. For {1, 2, 3,
    // 4, 100} and k = 1 it is 1, and the value 100 scores 97/5.18 - 1 = 17.7.
    const float spread = statMedian (scores, n) * (k * 5.18f);
    // The negated test also catches a NaN spread.
    if (! (spread > FLT_MIN))
    {
        std::fill (scores, scores + n, -1.0f);
        return 0;
    }
    const float reciprocal = 1.0f / spread;
    int above = 0;
    for (int i = 0; i < n; ++i)
    {
        scores[i] = scores[i] * reciprocal - 1.0f;
        if (scores[i] > 0.0f)
            ++above;
    }
    return above;
}

float statGrubbsTest (const float* x, int n, int* index, const float* moments) noexcept
{
    const float mean = moments != nullptr ? moments[0] : statMean (x, n);
    const float variance = moments != nullptr ? moments[1] : statVariance (x, n);
    int extreme = 0;
    if (n >= 2)
    {
        float largest = std::fabs (x[0] - mean);
        for (int i = 1; i < n; ++i)
        {
            const float deviation = std::fabs (x[i] - mean);
            // The strict comparison keeps the first of equally distant values.
            if (deviation > largest)
            {
                largest = deviation;
                extreme = i;
            }
        }
    }
    if (index != nullptr)
        *index = extreme;
    if (n < 3)
        return 0.0f;

    const float count = float (n), freedom = float (n - 2);
    const float deviation = x[extreme] - mean;
    const float d = deviation * deviation * count;
    // The sample {0, 1, 2, 5} has mean 2 and variance 14/3, so d = 36 and t² = 2·36/(42 - 36) =
    // 12.
    const float tSquared = freedom * d / (variance * (count - 1.0f) * (count - 1.0f) - d);
    const float t = std::sqrt (tSquared);
    return 2.0f * count * statistics::studentUpperTail (t, std::min (freedom, 1000000.0f));
}

} // namespace toolbox
