#pragma once

#include "dsp/toolbox/math/SpecialFunctions.h"

#include <cmath>

// Shared by the statistics sources only.
namespace toolbox::statistics
{

// P(T > t) for Student's t with ν degrees of freedom:
// I_x(ν/2, ν/2) at x = ½ - ½·t/r, r = √(t² + ν). For t > 0, x is formed as
// ν/(2r(r + t)), the same value without the cancellation that costs float
// four digits once t is large (a far outlier's tail).
inline float studentUpperTail (float t, float freedom) noexcept
{
    const float r = std::sqrt (t * t + freedom);
    const float x = t > 0.0f ? freedom / (2.0f * r * (r + t)) : 0.5f - 0.5f * t / r;
    return regularizedBetaI (x, freedom / 2.0f, freedom / 2.0f);
}

// Ascending order with every NaN above every number: the standard library's
// selection and sort need a strict weak order, which plain < is not once NaN
// is among the values. For numbers it is plain <.
inline bool ascending (float a, float b) noexcept
{
    return a < b || (std::isnan (b) && ! std::isnan (a));
}

} // namespace toolbox::statistics
