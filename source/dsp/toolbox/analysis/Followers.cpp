/*
 * Tracks signal levels with one-pole smoothers that rise and fall at different rates. onsetDetect
 * compares a fast level with a slower reference and reports by how much the fast one leads. State
 * is read at the start and left updated, so blocks can follow one another.
 */
#include "Followers.h"

#include <cmath>

namespace toolbox
{
namespace
{

// A time of 100 gives 0.01; 1 or less gives 1, so the level jumps straight to the input.
float coefficient (float time) noexcept
{
    return 1.0f / (time > 1.0f ? time : 1.0f);
}

} // namespace

void envelopeFollow (const float* x, float* out, float* state, int count, float attack, float release,
                     int mode) noexcept
{
    const float up = coefficient (attack), down = coefficient (release);
    float level = *state;
    for (int i = 0; i < count; ++i)
    {
        const float v = mode == 0 ? std::fabs (x[i]) + 1e-15f : x[i] * x[i] + (mode == 1 ? 1e-15f : 1e-30f);
        level = level + (level < v ? up : down) * (v - level);
        // The state keeps the power, not its root, so the next block continues correctly.
        out[i] = mode == 0 || mode == 1 ? level : std::sqrt (level);
    }
    *state = level;
}

void onsetDetect (const float* x, float* out, OnsetState* state, int count, float attack, float release, float holdTime,
                  float offset) noexcept
{
    const float up = coefficient (attack), down = coefficient (release);
    auto& s = *state;
    for (int i = 0; i < count; ++i)
    {
        const float v = std::fabs (x[i]) + 1e-15f;
        s.fast = s.fast + (s.fast < v ? up : down) * (v - s.fast);
        if (s.hold > 0.0f)
        {
            // With the two levels equal, a non-negative offset makes the output 0 during the hold.
            s.slow = s.fast;
            s.hold = s.hold - 1.0f;
        }
        else
            s.slow = s.slow + down * (s.fast - s.slow);
        const float d = (s.fast / (s.slow + offset) - 1.0f) * 1.4f;
        out[i] = d >= 0.0f ? d : 0.0f;
        // Exceeding 1 takes a fast level above about 1.71 times slow + offset; the hold begins
        // with the next sample.
        if (out[i] > 1.0f)
            s.hold = holdTime;
    }
}

} // namespace toolbox
