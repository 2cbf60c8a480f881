#pragma once

// Orthonormal Haar wavelet transform in place over n floats (a power of two,
// at least 2; other counts are left alone). Coefficients in pyramid order:
// x[0] the coarsest approximation, x[1] its detail, then the details of each
// finer level in signal order. The scale is 1/√2 rounded to float, so a round
// trip scales by about 0.99999996 per level. Each call allocates one scratch
// copy of n floats.
namespace toolbox
{

void waveletHaarForward (float* x, int n);
void waveletHaarInverse (float* x, int n);

} // namespace toolbox
