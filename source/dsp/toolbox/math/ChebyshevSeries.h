#pragma once

// Chebyshev series of degree n: c[0 .. n] meaning Σ c[k]·T_k(x), c[0] at
// full weight (as chebyshevEval), beside power series a[0 .. n], constant
// term first. In double; the routines allocate their work arrays.
namespace toolbox
{

// The power-series coefficients of T_n (n + 1 values).
void chebyshevPolynomial (double* t, int n);
// Chebyshev coefficients become the power coefficients of the same
// polynomial, and back; chebyshevFromPower returns the new c[0].
void chebyshevToPower (double* c, int n);
double chebyshevFromPower (double* a, int n) noexcept;
// Fits degree n to m samples standing at x_i = 2i/(m - 1) - 1, through the
// samples' linear interpolation at the m Chebyshev nodes, and returns the
// largest error over the samples relative to their largest magnitude. NaN
// (and c all 0) for m < 1; NaN for m = 1 and for samples that are all 0.
float chebyshevApproximate (double* c, int n, const float* y, int m);

} // namespace toolbox
