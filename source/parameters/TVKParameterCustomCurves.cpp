/*
 * Builds pairs of remap functions that bend a linear proportion into an exponential one and back.
 * The forward functions scale a normalised exponential rise to the range, and the backward ones
 * solve the same formula with a logarithm. Both directions of a pair must choose their branch by
 * the same test of the range and use the same exponent, or a value would not return to its
 * proportion.
 */
#include "parameters/TVKParameterCustomCurves.h"

#include <cmath>

namespace
{
constexpr float thousandCurve = 3.0f;
constexpr float hundredCurve = 2.0f;
constexpr float thousand = 1000.0f;
constexpr float hundred = 100.0f;
constexpr float thousandMinusOne = 999.0f;
constexpr float half = 0.5f;

// The base of the rate and frequency laws, exact for the common exponents.
float getBase (float curve) noexcept
{
    if (curve == thousandCurve)
        return thousand;

    if (curve == hundredCurve)
        return hundred;

    return std::pow (10.0f, curve);
}

float getBaseMinusOne (float curve) noexcept
{
    if (curve == thousandCurve)
        return thousandMinusOne;

    return std::pow (10.0f, curve) - 1.0f;
}

// Rises from 0 at y = 0 to 1 at y = 1.
float exponentialRise (float base, float y) noexcept
{
    // Subtracting 1 and dividing by base - 1 pins both ends. A curve of 0 gives base 1 and a zero
    // divisor, so the exponent must not be 0.
    return (std::pow (base, y) - 1.0f) / (base - 1.0f);
}
} // namespace

TVKCurveRemapFunction TVKParameterCustomCurve_Hz::from0to1() const
{
    return [c = curve] (double rangeStart, double rangeEnd, double proportion)
    {
        const auto s = static_cast<float> (rangeStart);
        const auto e = static_cast<float> (rangeEnd);
        const auto x = static_cast<float> (proportion);
        const auto g = getBase (c);

        if (s < 0.0f && e > 0.0f)
        {
            // Each half has its own rise away from 0. For -100 to 100 with curve 2, proportion
            // 0.75 gives 100 * (10 - 1) / 99, about 9.09, and 0.25 gives about -9.09.
            if (x > half)
                return static_cast<double> (e * exponentialRise (g, 2.0f * x - 1.0f));

            return static_cast<double> (s * exponentialRise (g, 1.0f - 2.0f * x));
        }

        // For 20 to 20000 with curve 3, proportion 0.5 gives 20 + 19980 * 0.03065, about 632.5,
        // the geometric mean of the ends.
        if (s >= 0.0f)
            return static_cast<double> (s + (e - s) * exponentialRise (g, x));

        return 0.0;
    };
}

TVKCurveRemapFunction TVKParameterCustomCurve_Hz::to0to1() const
{
    return [c = curve] (double rangeStart, double rangeEnd, double value)
    {
        const auto s = static_cast<float> (rangeStart);
        const auto e = static_cast<float> (rangeEnd);
        const auto v = static_cast<float> (value);
        const auto gMinusOne = getBaseMinusOne (c);

        if (s < 0.0f && e > 0.0f)
        {
            if (v >= 0.0f)
                return static_cast<double> (half + half * std::log10 (1.0f + gMinusOne * v / e) / c);

            // Value and range start are both negative here, so their ratio is positive and the
            // logarithm's argument stays at 1 or above.
            return static_cast<double> (half - half * std::log10 (1.0f + gMinusOne * v / s) / c);
        }

        if (s >= 0.0f)
            return static_cast<double> (std::log10 (1.0f + gMinusOne * (v - s) / (e - s)) / c);

        return 0.0;
    };
}

TVKCurveRemapFunction TVKParameterCustomCurve_TimeInverted::from0to1() const
{
    return [c = curve] (double rangeStart, double rangeEnd, double proportion)
    {
        const auto s = static_cast<float> (rangeStart);
        const auto e = static_cast<float> (rangeEnd);
        const auto x = static_cast<float> (proportion);

        // The rate 1 / s exists only for a start other than 0. For 10 to 1000 with curve 2,
        // proportion 0.5 gives the rate 0.001 + 0.099 * 0.0909 = 0.01, so the value is 100.
        if (s != 0.0f)
        {
            const auto g = getBase (c);
            return static_cast<double> (1.0f / (1.0f / e + (1.0f / s - 1.0f / e) * exponentialRise (g, x)));
        }

        const auto bigG = std::pow (10.0f, c);
        // With the start at 0 the value itself follows the exponential, run backwards: for an end
        // of 1000 and curve 2, proportion 0.5 gives 1000 * 9 / 99, about 90.9.
        return static_cast<double> (e * (std::pow (bigG, 1.0f - x) - 1.0f) / (bigG - 1.0f));
    };
}

TVKCurveRemapFunction TVKParameterCustomCurve_TimeInverted::to0to1() const
{
    return [c = curve] (double rangeStart, double rangeEnd, double value)
    {
        const auto s = static_cast<float> (rangeStart);
        const auto e = static_cast<float> (rangeEnd);
        const auto v = static_cast<float> (value);

        if (s != 0.0f)
        {
            const auto gMinusOne = getBaseMinusOne (c);
            return static_cast<double> (std::log10 (1.0f + gMinusOne * (1.0f / v - 1.0f / e) / (1.0f / s - 1.0f / e)) /
                                        c);
        }

        const auto bigG = std::pow (10.0f, c);
        return static_cast<double> (1.0f - std::log (1.0f + (bigG - 1.0f) * v / e) / std::log (bigG));
    };
}
