#pragma once

#include <cstdint>

// Oscillators on a 32-bit phase accumulator (one cycle = 2^32, wrapping) that
// share one phase-modulation format: an int32 per sample added to the phase
// before the waveform is read, so these objects and WavetableOscillator can
// be patched into FM/PM networks (producers may add several modulators into
// one buffer). Pitch is a normalised control: 0 the low and 1 the high
// frequency of the range given at construction, exponentially between.
//
// FmOperator: a cosine with self-feedback, as audio or as a phase-modulation
// signal (at full level about ±8 cycles). BlepOscillator: a sawtooth or a
// pulse of variable width with a tabulated step correction and a shelf that
// lifts the highs. PhaseRamp: a naive ramp from -1 to 1, with a slow range
// for LFOs. PhaseModConverter: any float signal into a phase-modulation
// signal through a one-pole low-pass (4 cycles for an input of 1 at depth 1).
//
// Threads: the inits of the first two lock their tables (message thread);
// renders do not allocate or lock. One thread renders a given object. A
// phaseMod buffer may be null for no modulation.
namespace toolbox
{

struct FmOperator
{
    std::uint32_t phase;
    std::int32_t increment;
    std::int32_t levelFixed;
    std::int32_t feedback;
    std::int32_t lastSample;
    std::uint32_t resetPhase;
    std::int32_t resetRequests;
    std::int32_t resetsDone;
    float logRange;
    float baseIncrement;
    float level;
};

FmOperator* fmOperatorInit (FmOperator* op, float frequencyA, float frequencyB, float sampleRate);
void fmOperatorRelease() noexcept;
void fmOperatorResetPhase (FmOperator* op, float position) noexcept;
// level and feedback in [0, 1]; add non-zero adds to out instead of writing.
void fmOperatorRender (FmOperator* op, float* out, int count, float smoothing, float pitch, float level, float feedback,
                       const std::int32_t* phaseMod, bool add) noexcept;
void fmOperatorRenderPhase (FmOperator* op, std::int32_t* out, int count, float smoothing, float pitch, float level,
                            float feedback, const std::int32_t* phaseMod, bool add) noexcept;

struct BlepOscillator
{
    std::uint32_t phase;
    std::int32_t increment;
    std::int32_t inverseIncrement; // about 2^49 / increment
    std::int32_t pulseOffset;      // -2^30: a square wave
    std::uint32_t resetPhase;
    std::int32_t resetRequests;
    std::int32_t resetsDone;
    float shelfState;
    float logRange;
    float baseIncrement;
    std::int32_t pulse; // 0 sawtooth, 1 pulse
};

BlepOscillator* blepOscillatorInit (BlepOscillator* osc, float frequencyA, float frequencyB, float sampleRate);
void blepOscillatorRelease() noexcept;
void blepOscillatorSetPulse (BlepOscillator* osc, std::int32_t on) noexcept;
void blepOscillatorResetPhase (BlepOscillator* osc, float position) noexcept;
// width in [0, 1]: 0.5 a square, 0 and 1 make the two edges meet.
void blepOscillatorRender (BlepOscillator* osc, float* out, int count, float smoothing, float pitch, float width,
                           const std::int32_t* phaseMod) noexcept;

struct PhaseRamp
{
    std::uint32_t phase;
    std::int32_t increment;
    std::uint32_t resetPhase;
    std::int32_t resetRequests;
    std::int32_t resetsDone;
    std::int32_t slow; // the range tops out at 0.0038·sampleRate or below
    float logRange;
    float baseIncrement;
};

PhaseRamp* phaseRampInit (PhaseRamp* ramp, float frequencyA, float frequencyB, float sampleRate) noexcept;
void phaseRampResetPhase (PhaseRamp* ramp, float position) noexcept;
void phaseRampRender (PhaseRamp* ramp, float* out, int count, float smoothing, float pitch,
                      const std::int32_t* phaseMod) noexcept;

struct PhaseModConverter
{
    float depth;
    float state;
    float depthScale;
    float pole;
};

PhaseModConverter* phaseModConverterInit (PhaseModConverter* conv, float sampleRate, float cutoff) noexcept;
// depth in [1e-8, 1].
void phaseModConverterRender (PhaseModConverter* conv, const float* in, std::int32_t* out, int count, float smoothing,
                              float depth) noexcept;

} // namespace toolbox
