#pragma once

// One-sample statistics of float arrays. Terms are formed in float and
// summed in double; inputs are never modified. Median and percentile select
// on a scratch copy (linear time on average). NaN values sort above every
// number in the selections.
namespace toolbox
{

// NaN for n = 0 (the quotient 0/0).
[[nodiscard]] float statMean (const float* x, int n) noexcept;
// Σw·x / Σw; the plain mean when Σw is below the smallest normal float.
[[nodiscard]] float statWeightedMean (const float* w, const float* x, int n) noexcept;
// Denominator n - 1; 0 for n < 2.
[[nodiscard]] float statVariance (const float* x, int n) noexcept;
// Reliability weights; the plain variance when (Σw)² <= Σw².
[[nodiscard]] float statWeightedVariance (const float* w, const float* x, int n) noexcept;
[[nodiscard]] float statMeanAbsDeviation (const float* x, int n, float centre) noexcept;
// Even n: the mean of the two middle values. NaN for n = 0, reading nothing.
[[nodiscard]] float statMedian (const float* x, int n);
// Median of |x - median|, no consistency factor. NaN for n = 0.
[[nodiscard]] float statMedianAbsDeviation (const float* x, int n);
// Piecewise-linear quantile at plotting positions (k + 0.5)/n; the smallest
// value for p <= 0.5/n, the largest for p >= (n - 0.5)/n. NaN for n = 0 or
// a NaN fraction, reading nothing.
[[nodiscard]] float statPercentile (const float* x, float p, int n);
// Two running double products, logarithms only when they leave a safe
// range. 0 as soon as a product falls below the smallest normal double (any
// zero or negative value); NaN for n = 0.
[[nodiscard]] float statGeometricMean (const float* x, int n) noexcept;
// 0 as soon as a value is not >= the smallest normal float; NaN for n = 0.
[[nodiscard]] float statHarmonicMean (const float* x, int n) noexcept;

} // namespace toolbox
