#pragma once

// In-place arithmetic of a float array with a second array or a scalar,
// crossfades and linear range mapping. Arrays may overlap: each routine gives
// the result of one pass in increasing index order.
namespace toolbox
{

void vectorAdd (float* a, const float* b, int n) noexcept;
void vectorSubtract (float* a, const float* b, int n) noexcept;
void vectorSubtractScalar (float* a, float s, int n) noexcept;
// a[i] = b[i]·s + a[i], the product rounded before the addition.
void vectorAddScaled (float* a, const float* b, float s, int n) noexcept;
// a[i] = (b[i] - a[i])·t[i] + a[i].
void vectorLerp (float* a, const float* b, const float* t, int n) noexcept;
// Weights from 0 to 1 by repeated addition of a double step.
void vectorCrossfadeLinear (float* a, const float* b, int n) noexcept;
// Weights cos and sin of a quarter turn, from a double rotation recurrence.
void vectorCrossfadeEqualPower (float* a, const float* b, int n) noexcept;
// Maps sourceFirst to targetFirst and sourceSecond to targetSecond; returns
// the offset of the map (also for n <= 0). Coinciding source points send
// every finite element to the target midpoint.
float vectorMapRange (float* a, int n, float targetFirst, float targetSecond, float sourceFirst,
                      float sourceSecond) noexcept;

} // namespace toolbox
