#pragma once

#include <array>
#include <cmath>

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
    /** Inline: owners read a few values every block. */
    [[nodiscard]] float readAt (double cycles) const noexcept
    {
        auto x = static_cast<float> (cycles);

        // Far outside one cycle (an offset of any size is allowed) or not finite,
        // the loop and the index below would never end or overflow.
        if (! (std::abs (x) < farCycles))
            x = std::isfinite (x) ? x - std::floor (x) : 0.0f;

        while (x < 0.0f)
            x += 1.0f;

        const auto y = x * static_cast<float> (TVKSineTable::size);
        const auto i = static_cast<int> (y);
        const auto a = y - static_cast<float> (i);

        // Masking wraps reads at or above one cycle.
        return a * table[(i + 1) & TVKSineTable::indexMask] + (1.0f - a) * table[i & TVKSineTable::indexMask];
    }

    static constexpr float farCycles = 1024.0f;
};
