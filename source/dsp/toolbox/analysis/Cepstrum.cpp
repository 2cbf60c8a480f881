/*
 * Turns spectra into cepstra and back, and spectra into mel coefficients. Both forward paths floor
 * their values relative to the largest one before the logarithm, so the result depends on the
 * whole array and not on each value alone. The cepstrum pair transforms in place, while
 * cepstrumMel leaves its input untouched and gathers band energies in a separate array.
 */
#include "Cepstrum.h"

#include "dsp/toolbox/vector/ScaledTransforms.h"
#include "dsp/toolbox/vector/VectorElementwise.h"
#include "dsp/toolbox/vector/VectorReductions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace toolbox
{
namespace
{

// Limits x to [1e-10·max, max] and takes the fast logarithm.
void floorAndLog (float* x, int n) noexcept
{
    // Needs n of at least 1, as an element is read before any loop.
    const float largest = x[vectorIndexOfMax (x, n)];
    vectorClip (x, n, largest, 1e-10f * largest);
    vectorLogFast (x, n);
}

} // namespace

void cepstrumFromSpectrum (float* spectrum, int n) noexcept
{
    if (n < 0)
        return;
    floorAndLog (spectrum, n + 1);
    fftCosineIInverse (spectrum, n);
}

void cepstrumToSpectrum (float* ceps, int n) noexcept
{
    if (n < 0)
        return;
    fftCosineIForward (ceps, n);
    vectorExp (ceps, n + 1);
}

void cepstrumMel (const float* spectrum, float* coeffs, int bins, int bands, int numCoeffs, float sampleRate,
                  float highHz, float lowHz)
{
    if (numCoeffs <= 0)
        return;
    if (bands < 1)
    {
        std::fill (coeffs, coeffs + numCoeffs, 0.0f);
        return;
    }
    // Band j uses edges j - 1, j and j + 1, so neighbouring triangles overlap and two extra edges
    // are needed.
    std::vector<int> edges (static_cast<size_t> (bands) + 2);
    const float a = std::log (lowHz / 700.0f + 1.0f), b = std::log (highHz / 700.0f + 1.0f);
    const float step = (b - a) / float (bands + 1);
    const float scale = float (bins) * 1400.0f / sampleRate;
    float m = a;
    for (auto& edge : edges)
    {
        // Converts back to Hz and then to the nearest bin: with 512 bins at 48000 Hz, 1000 Hz
        // gives 21.33 + 0.5, hence bin 21.
        const float position = (std::exp (m) - 1.0f) * scale + 0.5f;
        // The range is tested before the cast, which keeps the index within the bins + 1 values;
        // NaN ends up at 0.
        edge = position >= float (bins) ? bins : position > 0.0f ? int (position) : 0;
        m += step;
    }

    std::vector<float> energy (static_cast<size_t> (bands));
    for (int j = 1; j <= bands; ++j)
    {
        const int lo = edges[size_t (j - 1)], centre = edges[size_t (j)], hi = edges[size_t (j + 1)];
        float sum = 0.0f, weight = 0.0f;
        if (lo <= centre)
        {
            // Edges 10, 13 and 17 give weights 0.25, 0.5, 0.75, 1 up to the centre, then 0.8, 0.6,
            // 0.4, 0.2. If all edges coincide, that one bin counts with weight 1.
            const float rise = 1.0f / (float (centre - lo) + 1.0f);
            for (int k = lo; k <= centre; ++k)
            {
                weight += rise;
                sum += spectrum[k] * weight;
            }
        }
        if (hi > centre)
        {
            const float fall = 1.0f / (float (hi - centre) + 1.0f);
            for (int k = centre + 1; k <= hi; ++k)
            {
                weight -= fall;
                sum += spectrum[k] * weight;
            }
        }
        energy[size_t (j - 1)] = sum;
    }
    floorAndLog (energy.data(), bands);

    coeffs[0] = vectorSum (energy.data(), bands);
    const float increment = 3.1415927f / (float (bands) * 2.0f);
    float theta = 0.0f;
    for (int i = 1; i < numCoeffs; ++i)
    {
        theta += increment;
        // cos((2j + 1)·θ) by turning cos θ, sin θ through 2θ, two bands a step.
        const float c = std::cos (theta), s = std::sin (theta);
        const float c2 = 2.0f * c * c - 1.0f, s2 = 2.0f * c * s;
        float re = c, im = s, sum = 0.0f;
        int j = 0;
        for (; j + 1 < bands; j += 2)
        {
            const float nextRe = re * c2 - im * s2, nextIm = im * c2 + re * s2;
            sum += energy[size_t (j)] * re + energy[size_t (j + 1)] * nextRe;
            re = nextRe * c2 - nextIm * s2;
            im = nextIm * c2 + nextRe * s2;
        }
        // An odd number of bands leaves one over from the paired loop, with re already turned to
        // its angle.
        if (j < bands)
            sum += energy[size_t (j)] * re;
        coeffs[i] = sum;
    }
}

} // namespace toolbox
