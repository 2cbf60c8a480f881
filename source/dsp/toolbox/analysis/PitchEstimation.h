#pragma once

// Fundamental frequency estimation and refinement. Frequencies in cycles per
// sample. Re-entrant; pitchEstimatePeriod allocates its tables per call.
namespace toolbox
{

struct PitchEstimate
{
    float frequency; // 1/period
    float clarity;   // 0 .. 1: how periodic the frame is
};

// The period of a frame from its autocorrelation over lags 1 .. n/2 - 1,
// scored by method 0 (normalised by the energy sum), 1 (by the energy
// product), 2 (as 1, then a weighted look a little further) or 3 (the
// cumulative-mean-normalised difference, ending a fifth of the lag past the
// first clear dip); other methods work as 3 from the first lag of negative
// autocorrelation. The best lag is refined by a parabola. Frames of fewer
// than 2 samples give {0, 0}.
[[nodiscard]] PitchEstimate pitchEstimatePeriod (const float* x, int n, int method);

// Corrects an octave error of f0 from a magnitude spectrum of transform
// length n (bins 0 .. n/2 - 1): returns the bin of f0/2, 2·f0, 3·f0 or f0,
// by where the energy at multiples of f0/2 lies.
[[nodiscard]] int pitchOctaveCheck (const float* mag, int n, float f0) noexcept;

// Finds `harmonics` harmonics of f0 (each the largest bin within ±5 % of its
// expected place) and fits B of the model k·f0·(1 + B·(k² - 1)); from the
// sixth harmonic on the latest B moves the expected places.
float pitchHarmonicFit (int* binsOut, int harmonics, const float* mag, const float* binFreq, int n, float f0) noexcept;

// Crossings per sample (twice a sinusoid's frequency) between the first and
// last zero crossing in the block, the previous block's last sample in
// `state` (updated); 0 with fewer than two crossings.
[[nodiscard]] float zeroCrossingRate (const float* x, float* state, int n) noexcept;

} // namespace toolbox
