#pragma once

#include "SynthesisShared.h"

#include <cstdint>

// Small block processors: white or pink noise, a ring modulator with DC
// removal, a gain stage with a linear, square or fourth-power control curve,
// and zero-delay-feedback one-pole low- and high-pass filters. The last three
// add guard noise (about 1e-15) into their feedback paths, so a silent input
// gives output of that order rather than subnormal decay.
//
// Threads: the inits draw guard noise from the uniform generator (they lock:
// message thread); renders of these objects do not allocate or lock, except
// noiseSourceRender, which draws from the uniform generator under its lock.
// One thread renders a given object.
namespace toolbox
{

struct NoiseSource
{
    std::int32_t pink;
    float s1, s2, s3;
};

NoiseSource* noiseSourceInit (NoiseSource* src) noexcept;
void noiseSourceSetPink (NoiseSource* src, std::int32_t on) noexcept;
void noiseSourceRender (NoiseSource* src, float* out, int count) noexcept;

struct RingModulator
{
    float prevA, prevB;
    float shaped;
    float dcState;
    float dcCoeff;
    std::int32_t guardIndex;
    GuardNoise guard;
};

RingModulator* ringModulatorInit (RingModulator* rm, float sampleRate);
void ringModulatorRender (RingModulator* rm, const float* a, const float* b, float* out, int count) noexcept;

struct CurvedAmplifier
{
    std::int32_t curve; // 0 linear, 1 square, 2 fourth power
    std::int32_t requestedCurve;
    std::int32_t guardIndex;
    float gainState;
    GuardNoise guard;
};

CurvedAmplifier* curvedAmplifierInit (CurvedAmplifier* amp);
// Takes effect at the next render, the gain kept across the change.
void curvedAmplifierSetCurve (CurvedAmplifier* amp, std::int32_t curve) noexcept;
// In place; gain is limited to [1e-8, 1] as a gain on every curve.
void curvedAmplifierRender (CurvedAmplifier* amp, float* io, int count, float smoothing, float gain) noexcept;

struct OnePoleFilter
{
    float state;
    float gainRoot;
    float minRoot;
    float logRange;
    std::int32_t guardIndex;
    GuardNoise guard;
};

// cutoff 0 is lowestCutoff, 1 about 0.495·sampleRate (exponentially between).
OnePoleFilter* onePoleLowpassInit (OnePoleFilter* f, float sampleRate, float lowestCutoff);
OnePoleFilter* onePoleHighpassInit (OnePoleFilter* f, float sampleRate, float lowestCutoff);
void onePoleLowpassRender (OnePoleFilter* f, float* io, int count, float smoothing, float cutoff) noexcept;
void onePoleHighpassRender (OnePoleFilter* f, float* io, int count, float smoothing, float cutoff) noexcept;

} // namespace toolbox
