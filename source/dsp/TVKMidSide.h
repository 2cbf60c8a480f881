#pragma once

#include <cstdint>

/** Stereo to mid/side in place: left becomes (left + right) / 2, right
    (left - right) / 2. Nothing happens for a count of 0 or less. Pure; safe
    on any thread. */
inline void midSideEncode (float* left, float* right, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i)
    {
        const auto l = left[i];
        const auto r = right[i];
        left[i] = (l + r) * 0.5f;
        right[i] = (l - r) * 0.5f;
    }
}
