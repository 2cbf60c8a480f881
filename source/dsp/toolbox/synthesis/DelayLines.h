#pragma once

#include "SynthesisShared.h"

#include <cstdint>

// Two delay lines. CrossfadeDelay changes its integer delay without clicks:
// it fades the delayed signal out toward a scaled copy of the input (20 ms),
// holds that bypass while the buffer refills at the new length, and fades
// back in; a request made during a change is taken up after it. ModulatedDelay
// reads a power-of-two circular buffer at a smoothly ramped fractional delay
// through a first-order all-pass interpolator.
//
// Threads: init and free allocate (message thread); renders do not allocate
// or lock. One thread renders a given delay.
namespace toolbox
{

struct CrossfadeDelay
{
    float* buffer; // capacity samples
    float gain;
    float gainStep;
    float bypassGain;
    std::int32_t writeIndex;
    std::int32_t delay;
    std::int32_t capacity;
    std::int32_t requestedDelay;
    std::int32_t pendingDelay;
    std::int32_t state; // 0 idle, 1 fading out, 2 bypass hold, 3 fading in
    std::int32_t remaining;
    std::int32_t fadeLength;
};

// Without memory for the buffer the delay keeps capacity 0 (every delay 0).
CrossfadeDelay* crossfadeDelayInit (CrossfadeDelay* cd, std::int32_t capacity, float sampleRate, float bypassGain);
void crossfadeDelayFree (CrossfadeDelay* cd) noexcept;
// Limited to [0, capacity].
void crossfadeDelaySetDelay (CrossfadeDelay* cd, std::int32_t delay) noexcept;
// in and out must not overlap.
void crossfadeDelayRender (CrossfadeDelay* cd, const float* in, float* out, int count) noexcept;

struct ModulatedDelay
{
    float* buffer; // N samples, N the smallest power of two above maxDelay
    float allpassState;
    float delayScale;
    float delayScaleInv;
    float maxDelay;
    std::int32_t indexMask;
    std::int32_t writeIndex;
    std::int32_t delayFixed;
    std::int32_t fractionBits;
    std::int32_t fractionMask;
    std::int32_t guardIndex;
    GuardNoise guard;
};

// maxDelay in samples, at least 1. Without memory for the buffer (or beyond
// 2^30 samples) the delay reads with delay 0 from a buffer of 2.
ModulatedDelay* modulatedDelayInit (ModulatedDelay* md, float maxDelay);
void modulatedDelayFree (ModulatedDelay* md) noexcept;
// delay in samples, limited to [0, maxDelay]. in and out may be the same.
void modulatedDelayRender (ModulatedDelay* md, const float* in, float* out, int count, float smoothing,
                           float delay) noexcept;

} // namespace toolbox
