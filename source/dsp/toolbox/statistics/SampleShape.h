#pragma once

#include <cstdint>

// The shape of one sample: histogram, quantile-plot coordinates, robust
// outlier scores and the Grubbs test for its most extreme value.
namespace toolbox
{

// Adds each value to one of nbins equal bins over [lo, hi] (a value on hi
// to the last) without clearing the counts first; returns the number of
// values outside (NaN included). nbins <= 0 has no bins: every value is
// outside. Needs hi != lo.
int statHistogram (const float* x, std::int32_t* counts, int n, int nbins, float lo, float hi) noexcept;
// Sorts the sample ascending; with `normal` the partner receives the normal
// quantiles at the Blom positions (i + 0.625)/(n + 0.25), otherwise the
// partner (a second sample) is sorted too.
void statQuantilePlot (float* partner, float* sample, int n, bool normal);
// scores[i] = |x[i] - median| / (MAD·k·5.18) - 1, so values farther than
// that from the median score above 0; returns how many do. Without spread
// every score is -1 and the result 0.
int statRobustOutlierScores (float* scores, const float* x, int n, float k);
// The two-sided Bonferroni p-value 2n·P(T > t) of the value farthest from
// the mean (its index through `index`, may be null, also for n < 3), not
// capped at 1; 0 for n < 3. moments (may be null): {mean, variance}.
float statGrubbsTest (const float* x, int n, int* index, const float* moments) noexcept;

} // namespace toolbox
