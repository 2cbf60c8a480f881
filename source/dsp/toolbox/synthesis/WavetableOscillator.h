#pragma once

#include <cstdint>

// A morphable wavetable: frames of one cycle each, every frame kept in
// band-limited levels with fewer harmonics for higher pitches, so that
// harmonics above `top` (min(0.45·sample rate, 18 kHz)) fold back above top
// only. Pitch (over the range given at construction, exponentially) and the
// frame position are normalised controls in [0, 1] ramped across each block;
// a per-sample phase-modulation input (one cycle = 2^32) is added to the
// phase. Frames not filled are silent.
//
// Threads: construction and frame filling allocate (message thread); render
// does not (audio thread). One thread renders a given oscillator.
namespace toolbox
{

struct WavetableOscillator
{
    float* table; // levels × frames × (n + 1), level-major; sample n repeats 0
    std::int32_t tableSize;
    std::int32_t levelStride;
    std::int32_t frameStride;
    std::int32_t frameCount;
    std::int32_t levelCount;
    float levelRatio;
    float levelSlope;
    float harmonicLimit;
    float levelStart;
    std::uint32_t phase;
    std::int32_t phaseShift;
    std::uint32_t phaseMask;
    float phaseScale;
    float logRange;
    float baseIncrement;
    std::int32_t increment;
    float levelSpan;
    std::int32_t framePosition;
    std::int32_t frameShift;
    std::int32_t frameMask;
    float frameScale;
    double frameSpan;
    std::uint32_t resetPhase;
    std::int32_t resetRequests;
    std::int32_t resetsDone;
};

// Table length rounds up to a power of two of at least 4, frames are limited
// to [2, 65536], frequencies to [2.3e-5, 0.4999]·sampleRate. When the table
// cannot be allocated (or would not fit 2^31 floats) the oscillator takes a
// silent geometry of 4 samples, 2 frames and 1 level.
WavetableOscillator* wavetableOscillatorInit (WavetableOscillator* osc, std::int32_t tableLength, std::int32_t frames,
                                              float frequencyA, float frequencyB, float sampleRate);
void wavetableOscillatorFree (WavetableOscillator* osc) noexcept;
// Fills frame frameIndex of every level from harmonics 1 .. n/2 - 1 as (re,
// im) pairs (n - 2 floats, the packed layout of fftRealInverse without its
// first pair), normalised to an RMS of 0.5 at level 0; a silent spectrum
// leaves the frame silent. An index outside the frames does nothing.
void wavetableOscillatorSetFrame (WavetableOscillator* osc, const float* spectrum, std::int32_t frameIndex);
void wavetableOscillatorResetPhase (WavetableOscillator* osc, float position) noexcept;
// phaseMod: count offsets, or null for none. A pending reset is taken even
// when count <= 0.
void wavetableOscillatorRender (WavetableOscillator* osc, float* out, int count, float smoothing, float pitch,
                                float pitchOffset, float frame, const std::int32_t* phaseMod) noexcept;

} // namespace toolbox
