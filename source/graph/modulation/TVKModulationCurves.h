#pragma once

#include <cmath>

#include <juce_core/juce_core.h>

/** The skewed modulation curves. A positive skew rises steeply and flattens, a
    negative one starts slowly, 0 is linear. Single precision throughout; safe on
    the audio thread (no allocation, no lock). */
namespace TVKModulationCurves
{
inline constexpr float twoThirds = 0.6666667f;
inline constexpr float curveScale = -30.0f;
inline constexpr float linearThreshold = 1.1920929e-7f;

/** The curve exponent k of a skew clamped to -1..1. */
[[nodiscard]] inline float curveExponent (float skew) noexcept
{
    const auto s = juce::jlimit (-1.0f, 1.0f, skew);
    const auto a = s * std::abs (s);
    return ((s - a) * twoThirds + a) * curveScale;
}

/** The curve over t in 0..1 (t is clamped). */
[[nodiscard]] inline float remapUnipolarSkew (float t, float skew) noexcept
{
    const auto k = curveExponent (skew);
    const auto x = juce::jlimit (0.0f, 1.0f, t);

    if (std::abs (k) <= linearThreshold)
        return x;

    return (std::exp (x * k) - 1.0f) / (std::exp (k) - 1.0f);
}
} // namespace TVKModulationCurves

/** The bipolar modulation curve: the skewed curve mirrored around 0.5, so 0, 0.5
    and 1 map onto themselves. */
[[nodiscard]] inline float remapBipolarSkew (float x, float skew) noexcept
{
    constexpr float centre = 0.5f;

    if (x > centre)
        return centre + centre * TVKModulationCurves::remapUnipolarSkew (2.0f * x - 1.0f, skew);

    if (x < centre)
        return centre - centre * TVKModulationCurves::remapUnipolarSkew (1.0f - 2.0f * x, skew);

    return x;
}
