#pragma once

// Sample-by-sample level trackers for streams in blocks, their state in a
// few caller-held floats (zero to start). Times are in samples (below 1
// counts as 1): a time T moves the level by (input - level)/T per sample.
namespace toolbox
{

// Mode 0 follows |x|, mode 1 the power x², other modes the power and output
// its square root (the RMS).
void envelopeFollow (const float* x, float* out, float* state, int count, float attack, float release,
                     int mode) noexcept;

struct OnsetState
{
    float fast; // fast level of |x|
    float slow; // slow reference level
    float hold; // samples left with the reference pinned to the fast level
};

// out = max(0, 1.4·(fast/(slow + offset) - 1)); above 1 the reference is
// pinned to the fast level for holdTime samples, so one transient fires once.
void onsetDetect (const float* x, float* out, OnsetState* state, int count, float attack, float release, float holdTime,
                  float offset) noexcept;

} // namespace toolbox
