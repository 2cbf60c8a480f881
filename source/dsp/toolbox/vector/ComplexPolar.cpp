/*
 * Converts complex arrays to and from magnitude and angle, and measures or normalises their power.
 * complexEnergy is the base of the measures: the norm is its root, mean power divides it by the
 * count, and RMS is the root of that. A change to its summing order therefore reaches these
 * results and the factor from complexNormalize.
 */
#include "ComplexPolar.h"

#include <cmath>
#include <limits>

namespace toolbox
{

void complexMagnitude (float* out, const ComplexFloat* z, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float re = z[i].re, im = z[i].im;
        out[i] = std::sqrt (re * re + im * im);
    }
}

void complexMagnitudeSquared (float* out, const ComplexFloat* z, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float re = z[i].re, im = z[i].im;
        out[i] = re * re + im * im;
    }
}

void complexPhase (float* out, const ComplexFloat* z, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float re = z[i].re, im = z[i].im;
        // Angles lie in [-π, π], and a value of two positive zeros gives 0.
        out[i] = std::atan2 (im, re);
    }
}

void complexFromPolar (ComplexFloat* z, const float* magnitude, const float* phase, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        z[i] = { magnitude[i] * std::cos (phase[i]), magnitude[i] * std::sin (phase[i]) };
}

void complexSetMagnitude (ComplexFloat* z, const float* magnitude, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float re = z[i].re, im = z[i].im;
        const float squared = re * re + im * im;
        // The floor keeps the divisor above zero, so a zero value times a finite g stays zero. For
        // (3, 4) and magnitude 10, q is 25, g is 2 and the result is (6, 8).
        const float q = squared > smallestNormal ? squared : smallestNormal; // NaN takes the floor too
        const float g = magnitude[i] / std::sqrt (q);
        z[i] = { re * g, im * g };
    }
}

float complexEnergy (const ComplexFloat* z, int n) noexcept
{
    if (n <= 0)
        return 0.0f;
    constexpr int blockLength = 4;
    // The leftovers go first so that whole blocks remain: n = 6 sums 2 values, then 4.
    const int head = n % blockLength;
    float partial = 0.0f;
    for (int i = 0; i < head; ++i)
    {
        partial += z[i].re * z[i].re;
        partial += z[i].im * z[i].im;
    }
    double total = partial;
    for (int start = head; start < n; start += blockLength)
    {
        float block = 0.0f;
        for (int i = start; i < start + blockLength; ++i)
        {
            block += z[i].re * z[i].re;
            block += z[i].im * z[i].im;
        }
        total += block;
    }
    return float (total);
}

float complexNorm (const ComplexFloat* z, int n) noexcept
{
    return std::sqrt (complexEnergy (z, n));
}

float complexMeanPower (const ComplexFloat* z, int n) noexcept
{
    // The NaN for a count of 0 or less also passes through the root in complexRms.
    return n > 0 ? complexEnergy (z, n) / float (n) : std::numeric_limits<float>::quiet_NaN();
}

float complexRms (const ComplexFloat* z, int n) noexcept
{
    return std::sqrt (complexMeanPower (z, n));
}

float complexNormalize (ComplexFloat* z, int n) noexcept
{
    const float norm = complexNorm (z, n);
    // The negated test catches NaN as well as small norms, including the 0 of an empty array. For
    // (3, 4) the norm is 5, so z becomes (0.6, 0.8) and 0.2 is returned.
    if (! (norm >= smallestNormal))
        return 1.0f;
    const float g = 1.0f / norm;
    for (int i = 0; i < n; ++i)
        z[i] = { z[i].re * g, z[i].im * g };
    return g;
}

} // namespace toolbox
