#pragma once

#include <cmath>
#include <complex>
#include <limits>

/** Small numeric helpers shared by the filter, dynamics and reverb blocks. */
namespace TVKFilterMath
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;
constexpr float butterworthQ = 0.70710677f;

/** Recursive states that decay below this are set to zero so a silent input
    never leaves the filters crawling through denormal numbers. */
constexpr double denormalFloor = 1.0e-15;

[[nodiscard]] inline double flush (double x) noexcept
{
    return std::abs (x) < denormalFloor ? 0.0 : x;
}

[[nodiscard]] inline float flush (float x) noexcept
{
    return std::abs (x) < std::numeric_limits<float>::min() * 1024.0f ? 0.0f : x;
}

[[nodiscard]] inline float decibelsToGain (float db) noexcept
{
    return std::pow (10.0f, db * 0.05f);
}

/** The two cut-off factors a stereo spread gives (left, right): a positive
    spread raises the right channel by (1 + 2s) and lowers the left by
    (1 - 0.5s); a negative spread mirrors this. */
struct SpreadFactors
{
    float left = 1.0f;
    float right = 1.0f;
};

[[nodiscard]] inline SpreadFactors spreadFactors (float spread) noexcept
{
    if (spread >= 0.0f)
        return { 1.0f - 0.5f * spread, 1.0f + 2.0f * spread };

    const auto s = -spread;
    return { 1.0f + 2.0f * s, 1.0f - 0.5f * s };
}
} // namespace TVKFilterMath
