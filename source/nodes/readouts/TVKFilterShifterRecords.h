#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>

/** The morphing filter as its display draws it: the coefficients of both
    state-variable sections per channel with each section's rate, the order
    (0 one section, 2 two in series, anything else before the node first set
    its parameters) and the morph position (0..1) the audio last ran at. */
struct TVKMorphFilterResponse
{
    static constexpr int singleOrder = 0;
    static constexpr int doubleOrder = 2;

    /** g = tan(pi fc / fs), k = 1 / Q. */
    struct Section
    {
        double g = 0.0, k = 1.4142135623730951;
    };

    struct Outputs
    {
        std::complex<double> lowPass, bandPass, highPass, notch;
    };

    /** The four outputs of a section at a frequency (the bilinear image of the analogue filter). */
    [[nodiscard]] static Outputs outputsOf (const Section& c, double frequencyHz, double rate) noexcept
    {
        const auto w = 2.0 * 3.14159265358979323846 * frequencyHz / rate;
        const std::complex<double> s (0.0, std::tan (0.5 * w) / std::max (c.g, 1.0e-12));
        const auto denominator = s * s + c.k * s + 1.0;
        Outputs o;
        o.bandPass = s / denominator;
        o.lowPass = 1.0 / denominator;
        o.highPass = 1.0 - c.k * o.bandPass - o.lowPass;
        o.notch = 1.0 - c.k * o.bandPass;
        return o;
    }

    /** The parabolic blend of the filter's morph: a at t <= 0, b at t >= 1. */
    template <typename T>
    [[nodiscard]] static T blend (const T& a, const T& b, double t) noexcept
    {
        if (t <= 0.0)
            return a;

        if (t >= 1.0)
            return b;

        return a * (1.0 - t * t) + b * (t * (2.0 - t));
    }

    template <typename T>
    [[nodiscard]] static T lerp (const T& a, const T& b, double t) noexcept
    {
        if (t <= 0.0)
            return a;

        if (t >= 1.0)
            return b;

        return a * (1.0 - t) + b * t;
    }

    /** One section's morphed response: low-pass (m 0), band-pass (1), high-pass (2), notch (3). */
    [[nodiscard]] static std::complex<double> morphed (const Section& c, double rate, double frequencyHz,
                                                       double m) noexcept
    {
        const auto o = outputsOf (c, frequencyHz, rate);
        return blend (blend (o.lowPass, o.bandPass, m), lerp (o.highPass, o.notch, m - 2.0), m - 1.0);
    }

    /** |H| of a channel (0 left, 1 right); 1 before the order is known or without a rate. */
    [[nodiscard]] double magnitudeAt (int channel, double frequencyHz) const noexcept
    {
        const auto ch = static_cast<size_t> (std::clamp (channel, 0, 1));
        const auto m = 3.0 * std::clamp (static_cast<double> (morph), 0.0, 1.0);

        if ((order != singleOrder && order != doubleOrder) || ! (rates[0] > 0.0))
            return 1.0;

        auto h = morphed (sections[0][ch], rates[0], frequencyHz, m);

        if (order == doubleOrder && rates[1] > 0.0)
            h *= morphed (sections[1][ch], rates[1], frequencyHz, m);

        return std::hypot (h.real(), h.imag());
    }

    [[nodiscard]] bool operator== (const TVKMorphFilterResponse& other) const noexcept
    {
        for (size_t s = 0; s < 2; ++s)
            for (size_t ch = 0; ch < 2; ++ch)
                if (sections[s][ch].g != other.sections[s][ch].g || sections[s][ch].k != other.sections[s][ch].k)
                    return false;

        return rates == other.rates && order == other.order && morph == other.morph;
    }

    /** [section][channel]. */
    std::array<std::array<Section, 2>, 2> sections {};
    std::array<double, 2> rates { 0.0, 0.0 };
    std::int32_t order = -1;
    float morph = 0.0f;
};

/** The ring shifter's display record: the shift in hertz (signed; a synced
    value at the node's tempo), the per-channel shifts, the frequency kind (0
    hertz, 3 tempo-synced), the hertz at either end of the display's axis, the
    axis's decades between 0 Hz and an end, the feedback gain (0..0.999), the
    stereo value (-1..1) and the shift mode (0..2; 3 before the first block). */
struct TVKRingShiftDisplay
{
    float shift = 0.0f;
    float shiftLeft = 0.0f;
    float shiftRight = 0.0f;
    std::int32_t frequencyKind = 0;
    float axisRange = 10000.0f;
    float axisDecades = 2.0f;
    float feedback = 0.0f;
    float stereo = 0.0f;
    std::int32_t shiftMode = 3;

    /** The fields a display redraws for (kind and decades alone do not count). */
    [[nodiscard]] bool drawsLike (const TVKRingShiftDisplay& other) const noexcept
    {
        return shift == other.shift && shiftLeft == other.shiftLeft && shiftRight == other.shiftRight &&
               axisRange == other.axisRange && feedback == other.feedback && shiftMode == other.shiftMode &&
               stereo == other.stereo;
    }
};
