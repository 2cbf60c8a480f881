/*
 * Works through the arrays in single forward passes and stores each result back into the first
 * one. The crossfades and the range map derive their weights or coefficients on the way. The
 * routines share no state and do not call each other.
 */
#include "VectorArithmetic.h"

#include "dsp/toolbox/ToolboxTypes.h"

#include <cmath>

namespace toolbox
{

void vectorAdd (float* a, const float* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        a[i] = b[i] + a[i];
}

void vectorSubtract (float* a, const float* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        a[i] = a[i] - b[i];
}

void vectorSubtractScalar (float* a, float s, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        a[i] = a[i] - s;
}

void vectorAddScaled (float* a, const float* b, float s, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float product = b[i] * s;
        a[i] = product + a[i];
    }
}

void vectorLerp (float* a, const float* b, const float* t, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float difference = b[i] - a[i];
        a[i] = difference * t[i] + a[i];
    }
}

void vectorCrossfadeLinear (float* a, const float* b, int n) noexcept
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        a[0] = (b[0] + a[0]) * 0.5f;
        return;
    }
    // The cases above leave n at 2 or more, so the division is defined. Five samples give a step
    // of 0.25 and weights 0, 0.25, 0.5, 0.75, 1: the first output is all a, the last all b.
    const double step = 1.0 / double (n - 1);
    double w = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float weight = float (w);
        const float difference = b[i] - a[i];
        a[i] = difference * weight + a[i];
        w += step;
    }
}

void vectorCrossfadeEqualPower (float* a, const float* b, int n) noexcept
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        a[0] = (b[0] + a[0]) * 0.70710677f;
        return;
    }
    const double phi = 1.5707963267948966 / double (n - 1);
    const double cs = std::cos (phi), sn = std::sin (phi);
    double c = 1.0, s = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float fromA = float (c) * a[i];
        const float fromB = float (s) * b[i];
        a[i] = fromA + fromB;
        // Angle-addition step: both new values need the old c and s, so neither may be overwritten
        // before the other is computed. With three samples the angle is 45 degrees and the middle
        // output takes 0.7071 of each input.
        const double nextC = c * cs - s * sn;
        const double nextS = s * cs + c * sn;
        c = nextC;
        s = nextS;
    }
}

float vectorMapRange (float* a, int n, float targetFirst, float targetSecond, float sourceFirst,
                      float sourceSecond) noexcept
{
    const float mid = (targetFirst + targetSecond) * 0.5f;
    const float d = sourceFirst - sourceSecond;
    float factor = d, offset = mid;
    if (std::fabs (d) >= smallestNormal)
    {
        // Mapping 2..4 to 0..10 gives factor -10 / -2 = 5 and offset 5 - 2.5 * 6 = -10, so 2
        // becomes 0 and 4 becomes 10.
        factor = (targetFirst - targetSecond) / d;
        offset = mid + (-0.5f * factor) * (sourceFirst + sourceSecond);
    }
    for (int i = 0; i < n; ++i)
        a[i] = a[i] * factor + offset;
    return offset;
}

} // namespace toolbox
