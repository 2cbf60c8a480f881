#pragma once

#include "dsp/toolbox/ToolboxTypes.h"

// A second-order phase-locked loop that follows one sinusoid: the signal is
// mixed down with the loop's oscillator and low-passed into an in-phase and
// quadrature pair (written per sample: once locked, I is the amplitude and
// Q goes to 0), and the oscillator's phase and frequency are steered to
// null Q. freq (cycles per sample), phase (radians) and iq persist between
// blocks in the caller's floats; seed freq with the expected frequency.
//
// Each call draws one anti-denormal dither value from a process-wide
// generator, advanced atomically, so simultaneous calls are safe.
namespace toolbox
{

void pllTrack (const float* x, ComplexFloat* out, int count, float bandwidth, float minSmoothing, float* freq,
               float* phase, float* iq) noexcept;

} // namespace toolbox
