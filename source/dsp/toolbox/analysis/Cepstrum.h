#pragma once

// Real cepstra of one-sided spectra (n + 1 bins of a 2n-point transform, n a
// power of two), and mel-frequency cepstral coefficients. Values are floored
// at 1e-10 of the largest before the (fast, polynomial) logarithm.
namespace toolbox
{

// In place, n + 1 values; the two undo each other (up to the floor and the
// fast logarithm's accuracy).
void cepstrumFromSpectrum (float* spectrum, int n) noexcept;
void cepstrumToSpectrum (float* ceps, int n) noexcept;

// spectrum holds bins + 1 values (bin k at k·(sampleRate/2)/bins Hz). A bank of
// `bands` unnormalised triangles equally spaced on ln(1 + f/700) from lowHz
// to highHz, then coeffs[0] = the sum of the log band energies and
// coeffs[i] = Σ_j logE[j]·cos((2j + 1)·i·π/(2·bands)). Fewer than one band
// gives all coefficients 0. Allocates two arrays per call.
void cepstrumMel (const float* spectrum, float* coeffs, int bins, int bands, int numCoeffs, float sampleRate,
                  float highHz, float lowHz);

} // namespace toolbox
