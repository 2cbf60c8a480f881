/*
 * Turns a filter type, frequency, Q and gain into normalised biquad coefficients, and evaluates
 * the frequency response of such a set. Both functions are static and touch no filter state; the
 * result of design has to be stored in a filter's coefficients before processSample uses it. All
 * types share the same limited frequency and intermediate values, and each case only fills in the
 * unnormalised polynomial.
 */
#include "dsp/filters/TVKIIRFilter.h"

#include <algorithm>

#include "dsp/TVKDspMath.h"

TVKIIRFilter::Coefficients TVKIIRFilter::design (int type, double cutoffHz, double q, double gain,
                                                 double sampleRate) noexcept
{
    const auto usesGain = type == peak || type == lowShelf || type == highShelf;
    const auto lowest = usesGain ? static_cast<double> (minimumGainFilterHz) : 1.0;
    // At 48 kHz the upper limit is 23995.2 Hz. It keeps w0 below pi, so sinW and with it alpha
    // stay positive, and the tangent of the first-order types stays finite.
    const auto f = std::clamp (cutoffHz, lowest, maximumDesignFraction * sampleRate);
    // A Q of zero or less would make alpha infinite or negative, and a negative alpha moves the
    // poles outside the unit circle.
    const auto safeQ = std::max (q, 1.0e-3);
    const auto w0 = TVKDspMath::twoPi<double> * f / sampleRate;
    const auto cosW = std::cos (w0);
    const auto sinW = std::sin (w0);
    const auto alpha = sinW / (2.0 * safeQ);
    // The root is taken because the designs apply A twice: +12 dB is a gain of about 3.98, so a is
    // about 2, and the peak's centre gain comes out as a * a.
    const auto a = std::sqrt (std::max (gain, 0.0)); // amplitude form of the cookbook's A

    // These defaults describe a pass-through; the first-order cases rely on b2, a0 and a2 keeping
    // them.
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;

    switch (type)
    {
        case lowPass:
            b0 = (1.0 - cosW) * 0.5;
            b1 = 1.0 - cosW;
            b2 = b0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cosW;
            a2 = 1.0 - alpha;
            break;
        case bandPass:
            b0 = safeQ * alpha;
            b1 = 0.0;
            b2 = -safeQ * alpha;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cosW;
            a2 = 1.0 - alpha;
            break;
        case highPass:
            b0 = (1.0 + cosW) * 0.5;
            b1 = -(1.0 + cosW);
            b2 = b0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cosW;
            a2 = 1.0 - alpha;
            break;
        case notch:
            b0 = 1.0;
            b1 = -2.0 * cosW;
            b2 = 1.0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cosW;
            a2 = 1.0 - alpha;
            break;
        case peak:
        {
            // A gain of zero would otherwise divide by zero in a0 and a2.
            const auto safeA = std::max (a, 1.0e-9);
            b0 = 1.0 + alpha * safeA;
            b1 = -2.0 * cosW;
            b2 = 1.0 - alpha * safeA;
            a0 = 1.0 + alpha / safeA;
            a1 = -2.0 * cosW;
            a2 = 1.0 - alpha / safeA;
            break;
        }
        case lowShelf:
        {
            // Reaches the full gain at 0 Hz and unity at Nyquist; the high shelf below mirrors
            // this.
            const auto root = 2.0 * std::sqrt (a) * alpha;
            b0 = a * ((a + 1.0) - (a - 1.0) * cosW + root);
            b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cosW);
            b2 = a * ((a + 1.0) - (a - 1.0) * cosW - root);
            a0 = (a + 1.0) + (a - 1.0) * cosW + root;
            a1 = -2.0 * ((a - 1.0) + (a + 1.0) * cosW);
            a2 = (a + 1.0) + (a - 1.0) * cosW - root;
            break;
        }
        case highShelf:
        {
            const auto root = 2.0 * std::sqrt (a) * alpha;
            b0 = a * ((a + 1.0) + (a - 1.0) * cosW + root);
            b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cosW);
            b2 = a * ((a + 1.0) + (a - 1.0) * cosW - root);
            a0 = (a + 1.0) - (a - 1.0) * cosW + root;
            a1 = 2.0 * ((a - 1.0) - (a + 1.0) * cosW);
            a2 = (a + 1.0) - (a - 1.0) * cosW - root;
            break;
        }
        case bandPassNormalised:
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cosW;
            a2 = 1.0 - alpha;
            break;
        case allPass:
            // The numerator is the denominator in reverse order, which gives unit magnitude at
            // every frequency and changes only the phase.
            b0 = 1.0 - alpha;
            b1 = -2.0 * cosW;
            b2 = 1.0 + alpha;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cosW;
            a2 = 1.0 - alpha;
            break;
        case firstOrderLowPass:
        case firstOrderHighPass:
        case firstOrderAllPass:
        {
            // The tangent prewarps the cut-off for the bilinear transform. At a quarter of the
            // rate k is 1, so a1 is 0 and the low-pass becomes the mean of two neighbouring
            // samples. Q and gain play no part here.
            const auto k = std::tan (0.5 * w0);
            a1 = (k - 1.0) / (k + 1.0);

            if (type == firstOrderLowPass)
            {
                b0 = k / (k + 1.0);
                b1 = b0;
            }
            else if (type == firstOrderHighPass)
            {
                b0 = 1.0 / (k + 1.0);
                b1 = -b0;
            }
            else
            {
                b0 = a1;
                b1 = 1.0;
            }
            break;
        }
        default:
            break; // unknown types pass the signal unchanged
    }

    // Dividing by a0 makes the leading denominator term 1, which both processSample and response
    // assume and which is therefore not stored.
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

std::complex<double> TVKIIRFilter::response (const Coefficients& c, double frequencyHz, double sampleRate) noexcept
{
    const auto w = TVKDspMath::twoPi<double> * frequencyHz / sampleRate;
    // z1 stands for one sample of delay at this frequency; at 0 Hz it is 1, and the response is
    // the sum of the b terms over one plus the a terms.
    const auto z1 = std::polar (1.0, -w);
    const auto z2 = z1 * z1;
    return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
}
