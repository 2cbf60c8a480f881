#pragma once

// Noise of other distributions than the uniform noise of vectorFillNoise.
// noiseGaussian has a process-wide generator of its own and holds its lock
// for the whole call, so one call's samples are a contiguous run of its
// sequence; the other two reshape vectorFillNoise's values outside any lock.
// None suits a real-time thread (they lock). n <= 0 writes nothing.
namespace toolbox
{

// Mean 0, variance 1: the scaled, centred sum of min(k, 255) uniform terms
// per sample. k <= 0 fills with NaN and draws nothing.
void noiseGaussian (float* x, int n, int k);
// -ln(u) for uniform u in [0, 1) by the fast logarithm: mean 1, never above
// 88.02969.
void noiseExponential (float* x, int n);
// Standard Cauchy noise by a rational tangent approximation.
void noiseCauchy (float* x, int n);

// The map noiseCauchy applies to each uniform value u in [-1, 1): about
// tan(π·u/2), finite at u = -1.
[[nodiscard]] float cauchyFromUniform (float u) noexcept;

} // namespace toolbox
