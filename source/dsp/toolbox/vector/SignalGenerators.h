#pragma once

#include "dsp/toolbox/ToolboxTypes.h"

// Test and control signals over the unit interval: sample i stands at
// t = i/(n - 1), so frequencies count cycles per whole array and the first
// and last samples sit on the ends. Phases are in cycles; the oscillators
// return the phase reached at the end, in [0, 1), to start the next block.
// With `centred` the middle of the array sits at the given phase. Computed in
// double unless stated, each value rounded when stored; n <= 0 writes nothing.
namespace toolbox
{

void signalRampLinear (float* x, int n, float first, float last) noexcept;
// A charging curve from first to last whose time constant `shape` counts
// whole array lengths; shape <= 0 gives a step.
void signalRampExponential (float* x, int n, float first, float last, float shape) noexcept;
// Constant ratio between neighbours; ends of different signs give zeros.
void signalRampGeometric (float* x, int n, float first, float last) noexcept;

float signalSine (float* x, int n, float cycles, float phase, bool centred) noexcept;
float signalComplexTone (ComplexFloat* z, int n, float cycles, float phase, bool centred) noexcept;
// Instantaneous frequency moving linearly from startCycles to endCycles.
float signalChirpLinear (float* x, int n, float startCycles, float endCycles, float phase) noexcept;
// Instantaneous frequency moving geometrically.
float signalChirpExponential (float* x, int n, float startCycles, float endCycles, float phase) noexcept;
// A triangle whose rising part takes the fraction `rise` of each cycle (0.5
// symmetric, near 1 a rising sawtooth, near 0 a falling one); defined for
// 0 <= cycles <= n - 1.
float signalTriangle (float* x, int n, float cycles, float rise, float phase, bool centred) noexcept;

} // namespace toolbox
