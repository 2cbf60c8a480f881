#pragma once

#include <array>
#include <cstddef>

#include "dsp/TVKDspMath.h"

/** One polyphase IIR half-band stage: two chains of first-order allpass
    sections (coefficients designed for a given count and transition band)
    that halve the rate. Used by the pitch estimator's decimator cascade.

    Plain value type; design() may run anywhere, push() is real-time safe. */
class TVKHalfBandStage
{
public:
    static constexpr int numCoefficients = 12;
    static constexpr int sectionsPerPath = numCoefficients / 2;

    /** Elliptic half-band design for numCoefficients and a transition width
        (normalised to the input rate, 0 .. 0.5). */
    [[nodiscard]] static std::array<double, numCoefficients> designCoefficients (double transition);

    /** Phase delay, in input samples, of the stage at a normalised frequency
        (cycles per input sample). */
    [[nodiscard]] static double phaseDelay (const std::array<double, numCoefficients>& coefficients,
                                            double normalisedFrequency);

    void setCoefficients (const std::array<double, numCoefficients>& coefficients) noexcept;
    void reset() noexcept;

    /** Takes one input sample; returns true with `out` set once per input pair. */
    bool push (float x, float& out) noexcept
    {
        if (! hasPending)
        {
            pending = x;
            hasPending = true;
            return false;
        }

        hasPending = false;
        // The earlier sample runs through the odd coefficients, the later one
        // through the even ones.
        out = 0.5f * (runPath (oddPath, pending) + runPath (evenPath, x));
        return true;
    }

    /** push() over `count` samples: writes each output to `out` (which may be
        `in`) and returns how many there were. */
    int pushBlock (const float* in, int count, float* out) noexcept
    {
        // The paths' memories stay in locals over the run.
        auto odd = oddPath;
        auto even = evenPath;
        int made = 0;
        int i = 0;

        if (hasPending && count > 0)
        {
            out[made++] = 0.5f * (runPath (odd, pending) + runPath (even, in[0]));
            hasPending = false;
            i = 1;
        }

        for (; i + 1 < count; i += 2)
        {
            const auto later = in[i + 1];
            out[made++] = 0.5f * (runPath (odd, in[i]) + runPath (even, later));
        }

        if (i < count)
        {
            pending = in[i];
            hasPending = true;
        }

        oddPath = odd;
        evenPath = even;
        return made;
    }

    /** Whether the next push completes a pair (gives an output). */
    [[nodiscard]] bool isPending() const noexcept { return hasPending; }

    /** Doubles the rate: one input sample gives two outputs, the even path's
        first. A stage used this way never decimates. */
    void interpolate (float x, float& first, float& second) noexcept
    {
        first = runPath (evenPath, x);
        second = runPath (oddPath, x);
    }

private:
    struct Path
    {
        std::array<float, sectionsPerPath> coefficient {};
        std::array<float, sectionsPerPath + 1> memory {}; // x[n-1] of section 0, then y[n-1] of each section
    };

    static float runPath (Path& path, float x) noexcept
    {
        for (int s = 0; s < sectionsPerPath; ++s)
        {
            // Flushed: a silent input must not leave the sections decaying through denormals.
            const auto y = TVKDspMath::flush ((x - path.memory[static_cast<std::size_t> (s + 1)]) *
                                                  path.coefficient[static_cast<std::size_t> (s)] +
                                              path.memory[static_cast<std::size_t> (s)]);
            path.memory[static_cast<std::size_t> (s)] = x;
            x = y;
        }

        path.memory[sectionsPerPath] = x;
        return x;
    }

    Path evenPath, oddPath;
    float pending = 0.0f;
    bool hasPending = false;
};
