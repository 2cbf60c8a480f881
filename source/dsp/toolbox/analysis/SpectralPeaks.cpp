/*
 * Picks the peaks of a windowed frame's spectrum and reports amplitudes, refined frequencies and
 * time offsets per bin. The preparation step has to run first: it normalises the window in place,
 * derives two companion windows from it and fits a correction for peaks that fall between bins.
 * The analysis transforms the frame with each window it needs and divides the companion spectra by
 * the main one. It overwrites the frame and uses the work buffer for the reciprocal spectrum.
 */
#include "SpectralPeaks.h"

#include "dsp/toolbox/ToolboxTypes.h"
#include "dsp/toolbox/math/ChebyshevSeries.h"
#include "dsp/toolbox/vector/ComplexArithmetic.h"
#include "dsp/toolbox/vector/ComplexPolar.h"
#include "dsp/toolbox/vector/ScaledTransforms.h"
#include "dsp/toolbox/vector/SignalGenerators.h"
#include "dsp/toolbox/vector/Transfers.h"
#include "dsp/toolbox/vector/VectorArithmetic.h"
#include "dsp/toolbox/vector/VectorCalculus.h"
#include "dsp/toolbox/vector/VectorElementwise.h"
#include "dsp/toolbox/vector/VectorReductions.h"

#include <cmath>

namespace toolbox
{
namespace
{

bool validLength (int n) noexcept
{
    // A power of two shares no bit with its predecessor: 8 & 7 is 0, while 6 & 5 is 4.
    return n >= 4 && (n & (n - 1)) == 0;
}

ComplexFloat* complexView (float* x) noexcept
{
    return reinterpret_cast<ComplexFloat*> (x);
}

// The windowed transform with the Nyquist value cleared: bin 0 is then real.
void transform (float* x, const float* window, int n) noexcept
{
    vectorMultiply (x, window, n);
    fftRealForward (x, n);
    x[1] = 0.0f;
}

} // namespace

void peakPrepareWindows (float* window, float* freqWindow, float* timeWindow, float* ampCoeffs, int n)
{
    if (! validLength (n))
        return;
    // The sum runs over the n samples applied to a frame, but all n + 1 points are scaled, because
    // the derivative and the 17-point sampling below also read the end point.
    vectorScale (window, 1.0f / vectorSum (window, n), n + 1);

    vectorCopy (freqWindow, window, n + 1);
    vectorDerivative (freqWindow, n + 1);
    // Folding the sign and the 1/(2π) in here lets the analysis add the imaginary part of the
    // quotient directly to the bin frequency.
    vectorScale (freqWindow, -1.0f / (float (n) * 6.2831855f), n);

    // Time weights run from -0.5 to 0.5, so time offsets come out in frame lengths from the
    // centre.
    signalRampLinear (timeWindow, n + 1, -0.5f, 0.5f);
    vectorMultiply (timeWindow, window, n);

    // The main lobe: 17 window samples over the frame, zero-padded to 1024,
    // so bins 0 .. 64 of the table span 0 .. 1 analysis bin.
    constexpr int tableLength = 1024, lobe = 64;
    float table[tableLength];
    vectorFill (table, 0.0f, tableLength);
    vectorGatherStrided (table + tableLength / 2 - 8, window, 17, n / 16, 0);
    fftRealForward (table, tableLength);
    table[1] = 0.0f;
    complexMagnitude (table, complexView (table), lobe + 1);

    // W(0)/|W(δ)| over δ = -1 .. 1 in 129 steps.
    float inverse[2 * lobe + 1];
    // Mirrors the lobe around δ = 0: bins 64 down to 1 fill the first 64 entries, and bins 0 to 64
    // the rest, with the centre at index 64.
    vectorCopy (inverse, table + 1, lobe);
    vectorReverse (inverse, lobe);
    vectorCopy (inverse + lobe, table, lobe + 1);
    const float centre = table[0];
    for (float& value : inverse)
        value = centre / value;

    double series[9];
    (void) chebyshevApproximate (series, 8, inverse, 2 * lobe + 1);
    chebyshevToPower (series, 8);
    // The curve is symmetric, so the even powers 2, 4, 6 and 8 suffice. Dividing by the constant
    // term makes the correction exactly 1 at offset 0.
    for (int k = 0; k < 4; ++k)
        ampCoeffs[k] = float (series[2 * k + 2] / series[0]);
}

void peakAnalyzeFrame (float* frame, float* freqOut, float* ampOut, float* timeOut, int n, const float* window,
                       const float* freqWindow, const float* timeWindow, float* work, const float* ampCoeffs) noexcept
{
    if (! validLength (n))
        return;
    const int count = n / 2;
    // The copies have to be taken before the frame is windowed and transformed in place.
    if (freqOut != nullptr)
        vectorCopy (freqOut, frame, n);
    if (timeOut != nullptr)
        vectorCopy (timeOut, frame, n);
    transform (frame, window, n);
    ComplexFloat* spectrum = complexView (frame);

    if (freqOut != nullptr || timeOut != nullptr)
    {
        // The reciprocal spectrum, with bins far below the frame's level
        // raised to a floor so that silence stays finite.
        ComplexFloat* reciprocal = complexView (work);
        complexCopy (reciprocal, spectrum, count);
        float floor = 1e-6f * complexRms (spectrum, count);
        // The negated test also sends a NaN level to the fixed minimum.
        if (! (floor > 2.1684043e-19f))
            floor = 2.1684043e-19f;
        complexReplaceSmall (reciprocal, floor, floor, count);
        complexReciprocal (reciprocal, count);

        if (freqOut != nullptr)
        {
            transform (freqOut, freqWindow, n);
            complexMultiply (complexView (freqOut), reciprocal, count);
            complexImagPart (freqOut, complexView (freqOut), count);
            // The imaginary parts fill just the first half, so the second half can hold the bin
            // centres k/n. They stay there for the peak search below, which is why freqOut needs n
            // floats.
            signalRampLinear (freqOut + count, count, 0.0f, 0.5f - 1.0f / float (n));
            vectorAdd (freqOut, freqOut + count, count);
        }
        if (timeOut != nullptr)
        {
            transform (timeOut, timeWindow, n);
            complexMultiply (complexView (timeOut), reciprocal, count);
            complexRealPart (timeOut, complexView (timeOut), count);
        }
    }

    if (ampOut == nullptr)
        return;
    ampOut[0] = frame[0];
    // The last bin has no upper neighbour to compare with, so it is never reported as a peak.
    ampOut[count - 1] = 0.0f;
    const auto power = [spectrum] (int k) { return spectrum[k].re * spectrum[k].re + spectrum[k].im * spectrum[k].im; };
    constexpr float tiny = 1.17549435e-38f;
    int i = 1;
    while (i <= count - 2)
    {
        float offset = 0.0f;
        if (freqOut != nullptr)
        {
            // The distance from the bin centre in bins. At one bin or more the energy belongs to
            // another bin, and this one is dropped.
            offset = (freqOut[i] - freqOut[count + i]) * float (n);
            if (std::fabs (offset) >= 1.0f)
            {
                ampOut[i++] = 0.0f;
                continue;
            }
        }
        const float centre = power (i);
        // The mixed comparison lets two equal neighbouring bins yield one peak, at the upper bin.
        if (! (power (i - 1) <= centre && power (i + 1) < centre))
        {
            ampOut[i++] = 0.0f;
            continue;
        }
        if (freqOut == nullptr)
        {
            const float l = std::log (power (i - 1) + tiny), m = std::log (centre + tiny),
                        r = std::log (power (i + 1) + tiny);
            // Vertex of a parabola through the log powers: for 0, 2, 1 it lies 0.17 bins to the
            // right. The peak test above keeps the divisor positive, and tiny keeps the logarithms
            // finite.
            offset = 0.25f * (r - l) / (m - 0.5f * (l + r));
        }
        const float u = offset * offset;
        const float correction = (((ampCoeffs[3] * u + ampCoeffs[2]) * u + ampCoeffs[1]) * u + ampCoeffs[0]) * u + 1.0f;
        // A real sinusoid has half its amplitude at the negative frequency, hence the factor 2.
        ampOut[i] = 2.0f * std::sqrt (centre) * correction;
        if (i + 1 <= count - 2)
            ampOut[i + 1] = 0.0f;
        // The bin after a peak is lower than it and cannot be one itself, so it is zeroed and
        // skipped.
        i += 2;
    }
}

} // namespace toolbox
