#pragma once

#include <cmath>

/** The frequency axis of the resynthesis view's spectrum area: a position
    0 (left edge) to 1 (right edge) stands for 21.400778 Hz to 22 kHz, on a
    scale that is logarithmic at the top and flattens towards the bottom. */
namespace TVKSpectrumAxis
{
inline constexpr float lowestHz = 21.400778f;
inline constexpr float highestHz = 22000.0f;
inline constexpr float spanHz = 21978.6f;

/** Positions outside 0..1 give the ends. */
[[nodiscard]] inline float frequencyAt (float x) noexcept
{
    if (x <= 0.0f)
        return lowestHz;
    if (x >= 1.0f)
        return highestHz;
    return lowestHz + (std::pow (100.0f, x) - 1.0f) / 99.0f * spanHz;
}

/** 0 at and below the lowest frequency, 1 at and above the highest. */
[[nodiscard]] inline float positionOf (float hz) noexcept
{
    if (hz <= lowestHz)
        return 0.0f;
    if (hz >= highestHz)
        return 1.0f;
    return 0.5f * std::log10 ((hz - lowestHz) / spanHz * 99.0f + 1.0f);
}
} // namespace TVKSpectrumAxis
