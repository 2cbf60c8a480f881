#pragma once

// Convolution and correlation, directly (sums of products in float, in
// increasing order of the second array's index) and through the real FFT
// (zero-filled to a power of two long enough that the circular result holds
// the linear one). Nothing is allocated: the caller's arrays carry the room.
namespace toolbox
{

// x holds n samples and room for n + m - 1; becomes the full convolution with h.
void convolveFull (float* x, const float* h, int n, int m) noexcept;
// x holds n samples and room for max(n, lags); x[i] becomes Σ_j x[i + j]·t[j]
// over the overlap, 0 for i >= n.
void correlate (float* x, const float* t, int n, int m, int lags) noexcept;
// r[i] = Σ x[i + j]·x[j] over the shrinking overlap (r and x distinct).
void autocorrelate (float* r, const float* x, int lags, int n) noexcept;
// Every lag gets n - lags + 1 products; all zero when n < lags.
void autocorrelateFixedWindow (float* r, const float* x, int lags, int n) noexcept;

// The smallest power of two >= v, and 1 for v <= 1 (v up to 2^30).
[[nodiscard]] int nextPowerOfTwo (int v) noexcept;
// c = nextPowerOfTwo(n + m); x and y must each have room for c floats. x
// receives the circular convolution, y is left holding its spectrum.
void convolveFft (float* x, float* y, int n, int m) noexcept;
// As convolveFft; lag k >= 0 lands at x[k], lag -k at x[c - k].
void correlateFft (float* x, float* y, int n, int m) noexcept;
// c = nextPowerOfTwo(2n); x must have room for c floats.
void autocorrelateFft (float* x, int n) noexcept;

} // namespace toolbox
