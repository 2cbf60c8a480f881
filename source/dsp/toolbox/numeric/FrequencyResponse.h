#pragma once

// Magnitude, unwrapped phase and group delay of a rational transfer function
// B/A at n frequencies. Digital filters: double coefficients of z^-j,
// frequencies in cycles per sample. Analog filters: float coefficients of
// s^j (ascending), frequencies in cycles per unit of time, which the routines
// turn into angular frequencies in the caller's array (so a second call on
// the same array evaluates 2π times higher). Each call allocates its scratch
// arrays; a vanishing denominator gives non-finite values at that frequency
// only. n <= 0, or a negative order or degree, writes nothing.
namespace toolbox
{

void freqResponseDigital (float* magnitude, float* phase, const float* freqs, int n, const double* den, int denOrder,
                          const double* num, int numOrder);
void freqResponseAnalog (float* magnitude, float* phase, float* freqs, int n, const float* den, int denDegree,
                         const float* num, int numDegree);
// In samples.
void groupDelayDigital (float* delay, const float* freqs, int n, const double* den, int denOrder, const double* num,
                        int numOrder);
// In the filter's unit of time.
void groupDelayAnalog (float* delay, float* freqs, int n, const float* den, int denDegree, const float* num,
                       int numDegree);

} // namespace toolbox
