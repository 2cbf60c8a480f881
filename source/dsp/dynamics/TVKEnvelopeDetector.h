#pragma once

#include <cmath>

/** One-pole attack/release level detector on |x|:
    y = (y - |x|) c + |x|, c the attack coefficient while the level rises and
    the release coefficient while it falls; coefficient exp(-1 / (rate x time)),
    0 for a zero time (instant). Audio thread only. */
struct TVKEnvelopeDetector
{
    [[nodiscard]] static float coefficientFor (float seconds, float sampleRate) noexcept
    {
        return seconds > 0.0f ? std::exp (-1.0f / (seconds * sampleRate)) : 0.0f;
    }

    void setTimes (float attackSeconds, float releaseSeconds, float sampleRate) noexcept
    {
        attack = coefficientFor (attackSeconds, sampleRate);
        release = coefficientFor (releaseSeconds, sampleRate);
    }

    float processSample (float x) noexcept
    {
        const auto magnitude = std::abs (x);
        const auto c = magnitude > level ? attack : release;
        level = (level - magnitude) * c + magnitude;

        if (level < minimumLevel)
            level = 0.0f;

        return level;
    }

    void reset() noexcept { level = 0.0f; }

    static constexpr float minimumLevel = 1.0e-20f;
    float attack = 0.0f;
    float release = 0.0f;
    float level = 0.0f;
};
