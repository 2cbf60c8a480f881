#pragma once

// Measures of a magnitude spectrum of n bins (bin k at k/(2n) cycles per
// sample; bin 0 is left out of every measure). Frequencies in cycles per
// sample. The frame-to-frame measures keep the previous spectrum in a
// caller-held state of n floats, zero for a fresh start.
namespace toolbox
{

// Geometric over arithmetic mean over the band between the two frequencies
// (either order): 1 for a flat band, 0 with a zero bin; 1 for a silent band
// and for spectra of fewer than 2 bins.
[[nodiscard]] float spectralFlatness (const float* mag, int n, float freqA, float freqB) noexcept;
// The frequency below which (from above: above which) `fraction` of the
// magnitude sum lies, interpolated inside the bin; 0 (0.5) when silent.
[[nodiscard]] float spectralRolloff (const float* mag, int n, float fraction) noexcept;
[[nodiscard]] float spectralRolloffFromTop (const float* mag, int n, float fraction) noexcept;
// sqrt|1 - cos| of the angle to the previous spectrum: 0 when unchanged, 1
// when orthogonal, 0 after silence.
float spectralNovelty (const float* mag, float* state, int n) noexcept;
// About log2 of the summed absolute change over its smoothed value, cut at 0.
float spectralFluxLog (const float* mag, float* state, int n) noexcept;

} // namespace toolbox
