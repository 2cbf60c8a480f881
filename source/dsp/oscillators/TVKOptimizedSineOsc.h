#pragma once

#include <array>

#include "dsp/TVKDSPBase.h"

/** One read-only cycle of sin(2 pi i / size), shared by every table sine
    oscillator. Built once at start-up; only read afterwards. */
struct TVKSineTable
{
    static constexpr int size = 2048;
    static constexpr int indexMask = size - 1;

    TVKSineTable() noexcept;

    std::array<float, size> values {};
};

extern const TVKSineTable sineTable;

/** Table sine oscillator: linear interpolation in the shared 2048-point table,
    a double-precision phase in cycles and a read offset. The owner sets
    frequency and phaseOffset directly, reads the value (and, for quadrature
    users, the value a quarter cycle later), then advances by the samples it
    consumed. The phase runs freely: prepare does not reset it.

    Audio thread only; no allocation. */
class TVKOptimizedSineOsc final : public TVKDSPBase<0>
{
public:
    /** The largest double below 1: the phase never reaches a whole cycle. */
    static constexpr double maximumPhase = 0.9999999999999998;
    static constexpr double quarterCycle = 0.25;

    [[nodiscard]] float getValue() const noexcept { return readAt (phase + phaseOffset); }
    [[nodiscard]] float getCosineValue() const noexcept { return readAt (phase + quarterCycle + phaseOffset); }

    /** Moves the phase on by numSamples at the current frequency. */
    void advance (int numSamples) noexcept;

    /** Back to phase 0 (prepare leaves the phase running; reset restarts it). */
    void reset() noexcept override { phase = 0.0; }

    const float* table = sineTable.values.data();
    double phase = 0.0;
    float phaseOffset = 0.0f;
    float frequency = 440.0f;

private:
    [[nodiscard]] float readAt (double cycles) const noexcept;
};
