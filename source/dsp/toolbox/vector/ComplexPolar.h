#pragma once

#include "dsp/toolbox/ToolboxTypes.h"

// Polar views and energy measures of ComplexFloat arrays. Angles are radians
// from atan2f. The energy E sums re² + im² with the first n mod 4 values in
// float, then blocks of 4 values in float added in double.
namespace toolbox
{

// These three may write into z itself (out = z as floats): value i is read
// before float i is written.
void complexMagnitude (float* out, const ComplexFloat* z, int n) noexcept;
void complexMagnitudeSquared (float* out, const ComplexFloat* z, int n) noexcept;
void complexPhase (float* out, const ComplexFloat* z, int n) noexcept;
// z must not share storage with magnitude or phase.
void complexFromPolar (ComplexFloat* z, const float* magnitude, const float* phase, int n) noexcept;
// New magnitude, phase kept; a zero value stays zero.
void complexSetMagnitude (ComplexFloat* z, const float* magnitude, int n) noexcept;

[[nodiscard]] float complexEnergy (const ComplexFloat* z, int n) noexcept;
[[nodiscard]] float complexNorm (const ComplexFloat* z, int n) noexcept;
[[nodiscard]] float complexMeanPower (const ComplexFloat* z, int n) noexcept; // NaN for n = 0
[[nodiscard]] float complexRms (const ComplexFloat* z, int n) noexcept;
// Scales to unit norm and returns the factor; a vanishing or NaN norm leaves
// z alone and returns 1.
float complexNormalize (ComplexFloat* z, int n) noexcept;

} // namespace toolbox
