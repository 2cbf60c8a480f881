#pragma once

#include <complex>

#include "dsp/TVKDspMath.h"

/** One channel of a biquad (audio-EQ-cookbook designs by R. Bristow-Johnson,
    first-order types by the bilinear transform), run in transposed direct form
    II in double precision.

    Types: 0 low-pass, 1 band-pass (peak gain Q), 2 high-pass, 3 notch, 4 peak,
    5 low shelf, 6 high shelf, 7 band-pass (0 dB peak), 8 all-pass,
    9 first-order low-pass, 10 first-order high-pass, 11 first-order all-pass.

    Audio thread only; no allocation. */
class TVKIIRFilter
{
public:
    enum Type
    {
        lowPass = 0,
        bandPass = 1,
        highPass = 2,
        notch = 3,
        peak = 4,
        lowShelf = 5,
        highShelf = 6,
        bandPassNormalised = 7,
        allPass = 8,
        firstOrderLowPass = 9,
        firstOrderHighPass = 10,
        firstOrderAllPass = 11,
        numTypes = 12
    };

    /** Peak and shelf designs use at least this frequency. */
    static constexpr float minimumGainFilterHz = 2.0f;
    /** Designs keep their poles inside the unit circle by staying below Nyquist. */
    static constexpr double maximumDesignFraction = 0.4999;
    /** Far above any signal level: only a runaway state gets here. */
    static constexpr double blowUpLimit = 1.0e6;

    struct Coefficients
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    /** Designs the coefficients; gain is a linear amplitude (peak and shelves). */
    [[nodiscard]] static Coefficients design (int type, double cutoffHz, double q, double gain,
                                              double sampleRate) noexcept;

    /** Transfer function of a coefficient set at a frequency. */
    [[nodiscard]] static std::complex<double> response (const Coefficients& c, double frequencyHz,
                                                        double sampleRate) noexcept;

    float processSample (float x) noexcept
    {
        const auto in = static_cast<double> (x);
        const auto y = coefficients.b0 * in + z1;

        // Direct forms can gain energy when coefficients jump back and forth
        // between extremes; a runaway (or non-finite) state restarts silent
        // instead of staying broken.
        if (! (std::abs (y) < blowUpLimit))
        {
            reset();
            return 0.0f;
        }

        z1 = TVKDspMath::flush (coefficients.b1 * in - coefficients.a1 * y + z2);
        z2 = TVKDspMath::flush (coefficients.b2 * in - coefficients.a2 * y);
        return static_cast<float> (y);
    }

    void reset() noexcept
    {
        z1 = 0.0;
        z2 = 0.0;
    }

    Coefficients coefficients;
    double z1 = 0.0;
    double z2 = 0.0;
};
