#pragma once

// Line spectral frequencies of a prediction polynomial (cycles per sample,
// strictly increasing in (0, 0.5), the roots of the sum polynomial at even
// positions interlacing those of the difference polynomial), and the
// all-pole synthesis filter 1/A(z) run directly from them. The filters need
// an even order; an odd one leaves the samples and the state alone.
namespace toolbox
{

// Evaluates both polynomials on a grid of at least gridSize points and
// interpolates each sign change with a parabola. True when all order
// frequencies were found in increasing order; entries beyond those found
// are left alone. An odd order does not use poly[order].
bool lpcToLsf (float* lsf, const double* poly, int order, int gridSize);

// state: 2·order + 1 doubles, zero for a fresh start, shared by both filters.
// Order 0 (or less) passes the input through.
void lsfSynthesisFilter (float* x, const float* lsf, double* state, int count, int order);
// Frequencies moving linearly from lsfStart (first sample) to lsfEnd (last).
void lsfSynthesisFilterRamp (float* x, const float* lsfStart, const float* lsfEnd, double* state, int count, int order);

} // namespace toolbox
