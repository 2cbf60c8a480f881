#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

/** Whether two parameter values count as the same value: within the smallest
    normal float of each other, or within float epsilon relative to the larger
    magnitude. Values that are not finite are equal only when they compare
    equal. JUCE 7's approximatelyEqual uses a different tolerance, so every
    parameter comparison goes through this one. Any thread. */
[[nodiscard]] inline bool tvkApproximatelyEqual (float a, float b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);

    if (difference <= std::numeric_limits<float>::min())
        return true;

    return difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}
