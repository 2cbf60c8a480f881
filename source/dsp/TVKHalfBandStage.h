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
