#pragma once

#include <cstdint>

// A four-stage resonant low-pass with global feedback, run at twice the
// sample rate and decimated by a small IIR. A slow level follower lowers the
// first stage's gain as the level rises; the third stage soft-clips its input
// limited to [-1, 1]. Cutoff (exponentially from lowestCutoff up) and
// resonance are normalised controls ramped across each block; the first
// block ramps from cutoff 1 and resonance 0. A pink-noise sample of about
// 1e-15 from the shared ladder noise table is added to every input sample.
// At resonance 0 a small constant input settles near 0.51 times itself.
//
// Threads: init and release lock the table (message thread); renders do not
// allocate or lock. One thread renders a given filter.
namespace toolbox
{

struct LadderFilter
{
    std::int32_t noiseIndex;
    float stage1, stage2, stage3, stage4;
    float feedbackOutput;
    float saturation;
    float decimOut;
    float decimSecond;
    float decimFirst;
    float minFrequency;
    float logRange;
    float frequency;
    float frequencyStep;
    float resonance;
    float resonanceStep;
    float lastInput;
};

LadderFilter* ladderFilterInit (LadderFilter* filter, float sampleRate, float lowestCutoff);
void ladderFilterRelease() noexcept;
void ladderFilterRender (LadderFilter* filter, float* io, int count, float smoothing, float cutoff,
                         float resonance) noexcept;

} // namespace toolbox
