#pragma once

#include "dsp/toolbox/ToolboxTypes.h"

// Forward transforms with the usual exponent-minus convention and inverses
// that undo them exactly (scale factor, end weights and ordering included).
// Arrays are transformed in place; n counts complex values for the complex
// pair, real values otherwise (n + 1 values for the type-I cosine pair).
// n must be a power of two (at least 2 for the real, cosine and sine pairs);
// smaller counts leave the array untouched.
namespace toolbox
{

void fftComplexForward (float* x, int n) noexcept;
void fftComplexForwardD (double* x, int n) noexcept;
void fftComplexInverse (float* x, int n) noexcept;
void fftComplexInverseD (double* x, int n) noexcept;

// Packed spectrum: x[0] = X[0], x[1] = X[n/2], x[2k], x[2k+1] = Re, Im X[k].
void fftRealForward (float* x, int n) noexcept;
void fftRealForwardD (double* x, int n) noexcept;
void fftRealInverse (float* x, int n) noexcept;
void fftRealInverseD (double* x, int n) noexcept;

// DCT-II and its inverse.
void fftCosineForward (float* x, int n) noexcept;
void fftCosineForwardD (double* x, int n) noexcept;
void fftCosineInverse (float* x, int n) noexcept;
void fftCosineInverseD (double* x, int n) noexcept;

// DST-II with S[k] stored in x[k - 1], and its inverse.
void fftSineForward (float* x, int n) noexcept;
void fftSineForwardD (double* x, int n) noexcept;
void fftSineInverse (float* x, int n) noexcept;
void fftSineInverseD (double* x, int n) noexcept;

// DCT-I over x[0 .. n] and its inverse.
void fftCosineIForward (float* x, int n) noexcept;
void fftCosineIForwardD (double* x, int n) noexcept;
void fftCosineIInverse (float* x, int n) noexcept;
void fftCosineIInverseD (double* x, int n) noexcept;

// One exponent-minus DFT bin of any length n >= 1 by the Goertzel recurrence,
// in double precision; periodic in k. n <= 0 gives (0, 0).
[[nodiscard]] ComplexFloat fftGoertzel (const float* x, int n, int k) noexcept;

} // namespace toolbox
