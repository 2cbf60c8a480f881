#pragma once

#include <cstdint>

// A two-integrator state-variable filter run as two half-steps per sample,
// with low-pass, band-pass, high-pass, peak and notch responses. Cutoff
// (exponentially from lowestCutoff up) and resonance are normalised controls
// ramped across each block; the first block ramps from the widest setting. A
// pink-noise sample of about 1e-15 from the shared filter noise table is
// added to every input sample. The driven render adds amplitude-dependent
// damping and a resonance range that reaches self-oscillation.
//
// Threads: init and release lock the table (message thread); renders do not
// allocate or lock. One thread renders a given filter.
namespace toolbox
{

struct StateVariableFilter
{
    std::int32_t noiseIndex;
    float band;
    float low;
    float drive;
    float damping;
    float frequency;
    float minFrequency;
    float logRange;
    std::int32_t mode; // 0 low-pass, 1 band-pass, 2 high-pass, 3 peak, 4 notch
};

StateVariableFilter* stateVariableFilterInit (StateVariableFilter* filter, float sampleRate, float lowestCutoff);
void stateVariableFilterRelease() noexcept;
void stateVariableFilterSetMode (StateVariableFilter* filter, std::int32_t mode) noexcept;
// In place; modes outside 0 .. 4 leave the samples alone.
void stateVariableFilterRender (StateVariableFilter* filter, float* io, int count, float smoothing, float cutoff,
                                float resonance) noexcept;
void stateVariableFilterRenderDriven (StateVariableFilter* filter, float* io, int count, float smoothing, float cutoff,
                                      float resonance) noexcept;

} // namespace toolbox
