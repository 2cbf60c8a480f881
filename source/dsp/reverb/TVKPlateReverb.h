#pragma once

/** Plate reverb after J. Dattorro, "Effect Design: Reverberator and Other
    Filters" (JAES 45(9), 1997): a bandwidth filter and four input all-pass
    diffusers feed a figure-eight tank
    of two branches (modulated decay diffuser, delay, damping low-pass, decay,
    second decay diffuser, delay), with seven output taps per side. Delay
    lengths are the paper's, scaled from 29761 Hz to the sample rate.

    A plain-function unit over an opaque state: create and destroy allocate
    (where the owner prepares); the setters and processing are real-time safe
    and single-threaded. */
struct TVKPlateReverbState;

/** A new plate for a sample rate (nullptr for a rate outside 8 kHz .. 768 kHz). */
[[nodiscard]] TVKPlateReverbState* plateReverbCreate (double sampleRate);
void plateReverbDestroy (TVKPlateReverbState* state);

/** Clears every line and filter and restarts the tank modulation: the plate
    then sounds as a new one. */
void plateReverbClear (TVKPlateReverbState* state);

/** Tank decay 0..1 (clamped below 1); also sets the second decay diffusion
    to clamp(decay + 0.15, 0.25, 0.5). */
void plateReverbSetDecay (TVKPlateReverbState* state, double decay);

/** Damping coefficient 0..1 of the tank low-passes; 1 means no damping. */
void plateReverbSetDampingCoefficient (TVKPlateReverbState* state, double coefficient);

/** One mono input sample; read the outputs afterwards. */
void plateReverbProcess (TVKPlateReverbState* state, double input);

/** For each sample of a block: plateReverbSetDecay (decay[i]),
    plateReverbSetDampingCoefficient (1 - damping[i]), plateReverbProcess
    (input[i]), then the outputs into left[i] and right[i] (0 without a plate). */
void plateReverbProcessBlock (TVKPlateReverbState* state, const float* input, const float* decay, const float* damping,
                              float* left, float* right, int numSamples);

[[nodiscard]] double plateReverbGetLeft (const TVKPlateReverbState* state);
[[nodiscard]] double plateReverbGetRight (const TVKPlateReverbState* state);
