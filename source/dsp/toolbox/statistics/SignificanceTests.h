#pragma once

#include "dsp/toolbox/ToolboxTypes.h"

// Classical tests from summary statistics or samples, and the normal
// distribution. Student's upper tail with ν degrees of freedom is
// regularizedBetaI(½ - ½·t/√(t² + ν), ν/2, ν/2); the t-based tests cap ν at
// 10^6, the others use it uncapped. Degenerate input maps to fixed
// probabilities (0, 0.5 or 1). The tail's argument is formed without
// cancellation for t > 0.
namespace toolbox
{

// One-sample (nB <= 0) or pooled two-sample t test of the mean (difference)
// mu0; counts below 2 count as 2, variances below the smallest normal float
// are raised to it. Returns {p-value, effect size}; t through tOut (may be
// null).
FloatPair statTTest (float mu0, int nA, float meanA, float varA, bool oneSided, int nB, float meanB, float varB,
                     float* tOut) noexcept;
// Chi-square test against a reference variance varB (nB <= 0), or the F
// test of two variances.
[[nodiscard]] float statVarianceTest (float varA, int nA, float varB, int nB, bool oneSided) noexcept;
// Levene's test of equal spread (Brown-Forsythe with medians): the t test
// of the absolute deviations from each sample's centre. With medians both
// counts must be at least 1.
[[nodiscard]] float statSpreadTest (const float* xA, int nA, const float* xB, int nB, bool oneSided, bool useMedian);
// Goodness of fit: `expected` is first rescaled in place to the observed
// total; df = n - reduction, taken as 1 when below 2. Returns
// {p-value, chi-square}; {1, 0} for n = 0.
FloatPair statChiSquareTest (const float* observed, float* expected, int n, int reduction, bool continuity) noexcept;
// The exact test of k successes in n trials at probability p: one-sided
// P(at least k); 0 for k > n.
[[nodiscard]] float statBinomialTest (float p, int k, int n, bool oneSided) noexcept;
// P(X <= x) and P(X > x); for sd <= 0 (or NaN) step functions with 0.5 at
// the mean.
[[nodiscard]] float statNormalCdf (float x, float mean, float sd) noexcept;
[[nodiscard]] float statNormalUpperTail (float x, float mean, float sd) noexcept;
// {centre - z·scale, centre + z·scale} with Φ(z) = (level + 1)/2.
[[nodiscard]] FloatPair statNormalInterval (float centre, float scale, float level) noexcept;

} // namespace toolbox
