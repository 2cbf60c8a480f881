#pragma once

// Covariance and correlations of two paired float arrays of n values. Means
// as statMean; deviations and products in float, sums in double.
namespace toolbox
{

// Population form (denominator n); NaN for n = 0.
[[nodiscard]] float statCovariance (const float* x, const float* y, int n) noexcept;
// 0 when either array has no spread (or n <= 0).
[[nodiscard]] float statPearsonCorrelation (const float* x, const float* y, int n) noexcept;
// Ranks from the descending quicksort of sortDescendingWithIndex: ties get no
// averaged ranks, each takes a distinct position. 0 for n < 2.
[[nodiscard]] float statSpearmanCorrelation (const float* x, const float* y, int n);
// Every pair counts ±1 by the sign bit of its product, a zero product too
// (-0 is discordant). 0 for n < 2. Quadratic in n.
[[nodiscard]] float statKendallTau (const float* x, const float* y, int n) noexcept;

} // namespace toolbox
