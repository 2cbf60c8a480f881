#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

/** The numeric constants and conversions every DSP block shares: pi, decibel
    conversions, flushing of near-denormal states and the one approximate
    float comparison. Plain C++; pure functions, safe on any thread. */
namespace TVKDspMath
{
template <typename T>
inline constexpr T pi = static_cast<T> (3.14159265358979323846);

template <typename T>
inline constexpr T twoPi = static_cast<T> (6.28318530717958647693);

template <typename T>
inline constexpr T halfPi = static_cast<T> (1.57079632679489661923);

/** 10^(db / 20). */
template <typename T>
[[nodiscard]] inline T decibelsToGain (T db) noexcept
{
    return std::pow (static_cast<T> (10), db / static_cast<T> (20));
}

/** As decibelsToGain, but 0 at or below silenceDb. */
template <typename T>
[[nodiscard]] inline T decibelsToGain (T db, T silenceDb) noexcept
{
    return db <= silenceDb ? static_cast<T> (0) : decibelsToGain (db);
}

/** 20 log10(gain), never below floorDb; floorDb for gains of 0 or less (and NaN). */
template <typename T>
[[nodiscard]] inline T gainToDecibels (T gain, T floorDb) noexcept
{
    return gain > static_cast<T> (0) ? std::max (floorDb, static_cast<T> (std::log10 (gain)) * static_cast<T> (20))
                                     : floorDb;
}

/** The parabolic crossfade from a to b: a for x <= 0, b for x >= 1, else
    (1 - x^2) a + (2 - x) x b. Both weights are 0.75 at x = 0.5, so two
    uncorrelated signals keep their level through the middle. */
template <typename T>
[[nodiscard]] inline T parabolicBlend (T a, T b, T x) noexcept
{
    if (x <= static_cast<T> (0))
        return a;

    if (x >= static_cast<T> (1))
        return b;

    return (static_cast<T> (1) - x * x) * a + (static_cast<T> (2) - x) * x * b;
}

/** sin(x) by a rational (Pade) approximant, for 0 <= x <= pi/2 (larger x
    are taken as pi/2): within 1e-6 there, at a fraction of std::sin's cost. */
[[nodiscard]] inline float fastSin (float x) noexcept
{
    const auto v = std::min (x, 1.5707964f);
    const auto v2 = v * v;
    const auto numerator = v * (11511339840.0f - v2 * (1640635920.0f - v2 * (52785432.0f - v2 * 479249.0f)));
    const auto denominator = 11511339840.0f + v2 * (277920720.0f + v2 * (3177720.0f + v2 * 18361.0f));
    return numerator / denominator;
}

/** Whether two floats hold the same bits (-0 and 0 differ, a NaN equals
    itself): how settings handed in again are told from ones that moved. */
[[nodiscard]] inline bool sameBits (float a, float b) noexcept
{
    std::uint32_t x = 0, y = 0;
    std::memcpy (&x, &a, sizeof (x));
    std::memcpy (&y, &b, sizeof (y));
    return x == y;
}

/** Recursive states that decay below these magnitudes are set to zero, so a
    silent input never leaves a block crawling through denormal numbers. The
    float floor keeps a margin above the smallest normal number so products
    of flushed states stay normal too. */
inline constexpr float floatFlushFloor = std::numeric_limits<float>::min() * 1024.0f;
inline constexpr double doubleFlushFloor = 1.0e-15;

[[nodiscard]] inline float flush (float x) noexcept
{
    return std::abs (x) < floatFlushFloor ? 0.0f : x;
}

[[nodiscard]] inline double flush (double x) noexcept
{
    return std::abs (x) < doubleFlushFloor ? 0.0 : x;
}

/** Whether two values count as the same: within the smallest normal float of
    each other, or within float epsilon relative to the larger magnitude.
    Values that are not finite are equal only when they compare equal (a NaN
    never is). JUCE 7's approximatelyEqual uses a different tolerance, so every
    parameter and smoother comparison goes through this one. */
[[nodiscard]] inline bool approximatelyEqual (float a, float b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);

    if (difference <= std::numeric_limits<float>::min())
        return true;

    return difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

/** The quick answer for callers whose values mostly move: true only for two
    finite values further from each other than approximatelyEqual allows (then neither
    it nor == holds); false leaves the question to approximatelyEqual. A value
    that is not finite never passes. */
[[nodiscard]] inline bool clearlyDifferent (float a, float b) noexcept
{
    const auto difference = std::abs (a - b);
    return difference > std::numeric_limits<float>::min() &&
           difference > std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}
} // namespace TVKDspMath
