#pragma once

#include <complex>

#include "dsp/TVKDspMath.h"

/** One channel of a state-variable filter in topology-preserving-transform
    form (Zavalishin, "The Art of VA Filter Design"): two trapezoidal
    integrators with g = tan(pi fc / fs), k = 1/Q and h = 1 / (1 + g (g + k)).
    It is the bilinear image of the analogue SVF, so its responses follow the
    analogue prototype with a pre-warped cut-off.

    Types: 0 low-pass, 1 band-pass (peak gain Q), 2 high-pass, 3 notch,
    7 band-pass (0 dB peak), 8 all-pass.

    Audio thread only; no allocation. */
class TVKTPTFilter
{
public:
    enum Type
    {
        lowPass = 0,
        bandPass = 1,
        highPass = 2,
        notch = 3,
        bandPassNormalised = 7,
        allPass = 8
    };

    /** The pre-warp stays below Nyquist, where tan() runs away. */
    static constexpr double maximumDesignFraction = 0.4999;
    static constexpr double minimumCutoffHz = 5.0;

    struct Coefficients
    {
        double g = 0.0, k = 1.4142135623730951, h = 1.0;
    };

    struct Outputs
    {
        double low = 0.0, band = 0.0, high = 0.0;
    };

    struct Responses
    {
        std::complex<double> lowPass, bandPass, highPass, notch, allPass;
    };

    [[nodiscard]] static Coefficients design (double cutoffHz, double q, double sampleRate) noexcept;

    /** Responses of all outputs at a frequency for a coefficient set. */
    [[nodiscard]] static Responses responses (const Coefficients& c, double frequencyHz, double sampleRate) noexcept;

    [[nodiscard]] static std::complex<double> response (int type, const Coefficients& c, double frequencyHz,
                                                        double sampleRate) noexcept;

    [[nodiscard]] Responses getComplexResponses (double frequencyHz, double sampleRate) const noexcept
    {
        return responses (coefficients, frequencyHz, sampleRate);
    }

    Outputs tick (double x) noexcept
    {
        const auto& c = coefficients;
        Outputs out;
        out.high = (x - (c.g + c.k) * s1 - s2) * c.h;
        const auto v1 = c.g * out.high;
        out.band = v1 + s1;
        s1 = TVKDspMath::flush (out.band + v1);
        const auto v2 = c.g * out.band;
        out.low = v2 + s2;
        s2 = TVKDspMath::flush (out.low + v2);
        return out;
    }

    float processSample (int type, float x) noexcept
    {
        const auto in = static_cast<double> (x);
        const auto o = tick (in);

        switch (type)
        {
            case lowPass:
                return static_cast<float> (o.low);
            case bandPass:
                return static_cast<float> (o.band);
            case highPass:
                return static_cast<float> (o.high);
            case notch:
                return static_cast<float> (in - coefficients.k * o.band);
            case bandPassNormalised:
                return static_cast<float> (coefficients.k * o.band);
            case allPass:
                return static_cast<float> (in - 2.0 * coefficients.k * o.band);
            default:
                return static_cast<float> (o.low);
        }
    }

    void reset() noexcept
    {
        s1 = 0.0;
        s2 = 0.0;
    }

    Coefficients coefficients;
    double s1 = 0.0;
    double s2 = 0.0;
};
