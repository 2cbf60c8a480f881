#pragma once

#include <array>

#include "dsp/TVKDspMath.h"

/** Hilbert transformer pair: the polyphase IIR design of O. Niemitalo, two
    chains of eight all-pass sections (c - z^-2) / (1 - c z^-2), whose
    coefficients are those of a 16-coefficient elliptic half-band filter
    shifted by a quarter of the rate (the first chain takes the odd ones, the
    second the even ones). The first chain's output is delayed by one sample; the second leads it by 90 degrees (within
   0.01 degrees) from 15 Hz to Nyquist minus 15 Hz at 44.1 kHz, wider in hertz at higher rates for the same transition.

    Plain state and functions; real-time safe, one thread at a time. */
struct TVKHilbertTransformerState
{
    static constexpr int sectionsPerChain = 8;
    static constexpr int numCoefficients = 2 * sectionsPerChain;
    /** Transition of the underlying half-band design, as a fraction of the rate. */
    static constexpr double transition = 0.0007;

    std::array<std::array<float, sectionsPerChain>, 2> coefficients {};
    // Per chain and section: the inputs and outputs one and two samples back.
    std::array<std::array<float, sectionsPerChain>, 2> x1 {}, x2 {}, y1 {}, y2 {};
    float firstDelay = 0.0f;
};

/** Zeroes the state and designs the coefficients. */
void hilbertTransformerInit (TVKHilbertTransformerState& state);

/** Zeroes the state; the coefficients stay. */
void hilbertTransformerReset (TVKHilbertTransformerState& state) noexcept;

/** n samples: firstOut the first chain delayed by one sample, secondOut the
    second chain, a quarter period ahead of firstOut. */
void hilbertTransformerProcess (TVKHilbertTransformerState& state, const float* in, float* firstOut, float* secondOut,
                                int n);

/** A left and a right transformer side by side, one lane per chain and
    channel (left first chain, left second, right first, right second), for
    owners that run both channels a sample at a time: the same arithmetic as
    hilbertTransformerProcess on each, four sections at once. Plain state and
    functions; real-time safe, one thread at a time. */
struct TVKHilbertTransformerStereoState
{
    using Lanes = float __attribute__ ((vector_size (16)));

    /** A section's input and output of one sample. */
    struct Memory
    {
        Lanes input {}, output {};
    };

    std::array<Lanes, TVKHilbertTransformerState::sectionsPerChain> coefficients {};
    /** Two samples' memories taking turns: `older` holds those two samples
        back, which the next sample reads and then overwrites with its own,
        so nothing moves between the two. */
    std::array<std::array<Memory, TVKHilbertTransformerState::sectionsPerChain>, 2> memories {};
    int older = 0;
    float firstDelayLeft = 0.0f, firstDelayRight = 0.0f;
};

/** Zeroes the state and designs the coefficients (those of hilbertTransformerInit). */
void hilbertTransformerInit (TVKHilbertTransformerStereoState& state);

/** Zeroes the state; the coefficients stay. */
void hilbertTransformerReset (TVKHilbertTransformerStereoState& state) noexcept;

/** One stereo sample: as hilbertTransformerProcess with n = 1 on the left and on the right. */
void hilbertTransformerProcess (TVKHilbertTransformerStereoState& state, float inLeft, float inRight, float& firstLeft,
                                float& secondLeft, float& firstRight, float& secondRight) noexcept;

/** hilbertTransformerProcess on the stereo state, inline for owners' sample loops. */
[[gnu::always_inline]] inline void hilbertTransformerRunSample (TVKHilbertTransformerStereoState& state, float inLeft,
                                                                float inRight, float& firstLeft, float& secondLeft,
                                                                float& firstRight, float& secondRight) noexcept
{
    using Lanes = TVKHilbertTransformerStereoState::Lanes;
    using Mask = int __attribute__ ((vector_size (16)));
    const auto floor = TVKDspMath::floatFlushFloor;
    Lanes x { inLeft, inLeft, inRight, inRight };

    auto& memories = state.memories[static_cast<size_t> (state.older)];

    for (size_t s = 0; s < TVKHilbertTransformerState::sectionsPerChain; ++s)
    {
        // y[n] = c (x[n] + y[n-2]) - x[n-2], flushed as TVKDspMath::flush does.
        auto& memory = memories[s];
        auto y = state.coefficients[s] * (x + memory.output) - memory.input;
        const Mask tiny = (y < floor) & (y > -floor);
        y = reinterpret_cast<Lanes> (reinterpret_cast<Mask> (y) & ~tiny);
        memory.input = x;
        memory.output = y;
        x = y;
    }

    state.older ^= 1;
    firstLeft = state.firstDelayLeft;
    state.firstDelayLeft = x[0];
    secondLeft = x[1];
    firstRight = state.firstDelayRight;
    state.firstDelayRight = x[2];
    secondRight = x[3];
}
