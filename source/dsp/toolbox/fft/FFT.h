#pragma once

// In-place transforms of power-of-two lengths, no tables, no set-up, no state:
// every twiddle factor is generated during the call, so any thread may call
// these at any time (real-time threads included). No transform scales its
// result; the scaled pairs that undo each other are in vector/ScaledTransforms.h.
//
// n counts array elements (for fftComplex twice the number of complex values)
// and must be a power of two of at least 2. `sign` only matters by its sign.
// Each single-precision function has a double-precision twin with suffix D.
namespace toolbox
{

// Complex DFT of n/2 interleaved values, exponent +2πi·jk/N for sign >= 0,
// -2πi·jk/N for sign < 0, natural order.
void fftComplex (int n, int sign, float* a) noexcept;
void fftComplexD (int n, int sign, double* a) noexcept;

// sign >= 0: real DFT with the exponent-plus convention, packed as
// a[0] = R[0], a[1] = R[n/2], a[2k] = R[k], a[2k+1] = I[k] = Σ a[j]·sin(2πjk/n).
// sign < 0: reads that layout and returns n/2 times the forward input.
void fftReal (int n, int sign, float* a) noexcept;
void fftRealD (int n, int sign, double* a) noexcept;

// sign < 0: DCT-II; sign >= 0: DCT-III with a[0] at full weight.
void fftCosine (int n, int sign, float* a) noexcept;
void fftCosineD (int n, int sign, double* a) noexcept;

// sign < 0: DST-II with S[n] stored in a[0]; sign >= 0: DST-III reading its
// last input from a[0].
void fftSine (int n, int sign, float* a) noexcept;
void fftSineD (int n, int sign, double* a) noexcept;

// DCT-I over n + 1 elements, both end points at full weight.
void fftCosineI (int n, float* a) noexcept;
void fftCosineID (int n, double* a) noexcept;

// DST-I over a[1 .. n-1]; a[0] is work space and ends as 0.
void fftSineI (int n, float* a) noexcept;
void fftSineID (int n, double* a) noexcept;

} // namespace toolbox
