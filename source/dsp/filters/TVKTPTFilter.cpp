/*
 * Turns a cut-off and Q into the coefficients that tick runs on, and computes from the same
 * coefficients the complex response of each output. Both paths build notch and all-pass from the
 * input and the band output, so a change to one has to be made in the other.
 */
#include "dsp/filters/TVKTPTFilter.h"

#include <algorithm>

#include "dsp/TVKDspMath.h"

TVKTPTFilter::Coefficients TVKTPTFilter::design (double cutoffHz, double q, double sampleRate) noexcept
{
    const auto f = std::clamp (cutoffHz, minimumCutoffHz, maximumDesignFraction * sampleRate);
    Coefficients c;
    c.g = std::tan (TVKDspMath::pi<double> * f / sampleRate);
    c.k = 1.0 / std::max (q, 1.0e-3);
    // h solves the delay-free loop, so tick gets the high output directly. At a quarter of the
    // rate with q 0.5, g is 1, k is 2 and h is 1/4.
    c.h = 1.0 / (1.0 + c.g * (c.g + c.k));
    return c;
}

TVKTPTFilter::Responses TVKTPTFilter::responses (const Coefficients& c, double frequencyHz, double sampleRate) noexcept
{
    // The bilinear map: s = j tan(w/2) / g on the unit circle.
    const auto w = TVKDspMath::twoPi<double> * frequencyHz / sampleRate;
    // The floor avoids a division by zero for default coefficients, where g is 0.
    const std::complex<double> s (0.0, std::tan (0.5 * w) / std::max (c.g, 1.0e-12));
    const auto denominator = s * s + c.k * s + 1.0;

    Responses r;
    r.bandPass = s / denominator;
    r.lowPass = 1.0 / denominator;
    r.highPass = 1.0 - c.k * r.bandPass - r.lowPass;
    r.notch = 1.0 - c.k * r.bandPass;
    r.allPass = 1.0 - 2.0 * c.k * r.bandPass;
    return r;
}

std::complex<double> TVKTPTFilter::response (int type, const Coefficients& c, double frequencyHz,
                                             double sampleRate) noexcept
{
    const auto r = responses (c, frequencyHz, sampleRate);

    switch (type)
    {
        case bandPass:
            return r.bandPass;
        case highPass:
            return r.highPass;
        case notch:
            return r.notch;
        case bandPassNormalised:
            return c.k * r.bandPass;
        case allPass:
            return r.allPass;
        default:
            return r.lowPass;
    }
}
