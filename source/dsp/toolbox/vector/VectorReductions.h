#pragma once

// Sums, norms and index searches over float arrays. The sums add the first
// n mod B terms in float, then blocks of B terms each summed in float, the
// block sums accumulated in double: the float inner sums vectorise while long
// sums stay accurate, and the fixed blocks make results reproducible to the
// bit. Empty arrays (n <= 0) give 0, and index 0 for the searches.
namespace toolbox
{

[[nodiscard]] float vectorSum (const float* x, int n) noexcept;          // B = 16
[[nodiscard]] float vectorSumOfSquares (const float* x, int n) noexcept; // B = 8
[[nodiscard]] float vectorNorm (const float* x, int n) noexcept;
[[nodiscard]] float vectorMeanSquare (const float* x, int n) noexcept; // NaN for n = 0
[[nodiscard]] float vectorRms (const float* x, int n) noexcept;
// Scales x to unit norm and returns the factor; a norm below the smallest
// normal float (or NaN) leaves x alone and returns 1.
float vectorNormalize (float* x, int n) noexcept;
[[nodiscard]] float vectorDot (const float* a, const float* b, int n) noexcept; // B = 16
// A plain float running sum in index order.
[[nodiscard]] float vectorDistanceSquared (const float* a, const float* b, int n) noexcept;

// The first index of the extreme; NaN elements never win.
[[nodiscard]] int vectorIndexOfMax (const float* x, int n) noexcept;
[[nodiscard]] int vectorIndexOfMin (const float* x, int n) noexcept;
[[nodiscard]] int vectorIndexOfFarthest (const float* x, float ref, int n) noexcept;
[[nodiscard]] int vectorIndexOfNearest (const float* x, float ref, int n) noexcept;

} // namespace toolbox
