/*
 * Derives linear-prediction coefficients from an autocorrelation and runs sample blocks through
 * the matching analysis and synthesis filters. The recursion fills two descriptions of one model:
 * the polynomial serves the direct-form filters, which hand the work to shared block filters, and
 * the reflections serve the two lattice functions, which share one per-sample step. Filter memory
 * lives in the caller's arrays, so consecutive blocks must pass the same array in signal order.
 */
#include "LinearPrediction.h"

#include "dsp/toolbox/numeric/BlockFilters.h"
#include "dsp/toolbox/vector/Transfers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace toolbox
{
namespace
{

constexpr double flushBelow = 1.0000000036274937e-15; // 1e-15f widened

void resetToOne (double* poly, double* reflection, int order) noexcept
{
    std::fill (poly + 1, poly + 1 + std::max (order, 0), 0.0);
    std::fill (reflection, reflection + std::max (order, 0), 0.0);
}

// One sample through the lattice: k(j) gives reflection j (read once per
// sample), g holds the backward signals.
template <typename Coefficient>
float latticeStep (float input, double* g, const Coefficient& k, int order) noexcept
{
    // The top stage has no g[j + 1] to store into, so it stands outside the loop; order must be at
    // least 1 here.
    double f = double (input) - k (order - 1) * g[order - 1];
    for (int j = order - 2; j >= 0; --j)
    {
        const double kj = k (j);
        f -= kj * g[j];
        // Going down in j, g[j] still holds the previous sample's value when it moves up to g[j +
        // 1].
        g[j + 1] = kj * f + g[j];
    }
    if (std::fabs (f) < flushBelow)
        f = 0.0;
    g[0] = f;
    return float (f);
}

} // namespace

LevinsonResult lpcLevinsonDurbin (double* poly, double* reflection, const float* autocorr, int order) noexcept
{
    poly[0] = 1.0;
    const double r0 = double (autocorr[0]);
    if (autocorr[0] < 1.17549435e-38f)
    {
        resetToOne (poly, reflection, order);
        return { 0.0f, 1.0f };
    }
    double energy = r0, largest = 0.0;
    for (int i = 1; i <= order; ++i)
    {
        double acc = double (autocorr[i]);
        for (int j = 1; j < i; ++j)
            acc += poly[j] * double (autocorr[i - j]);
        // The tiny addend keeps the divisor nonzero. With r = {1, 0.5} and order 1, g is -0.5,
        // energy drops to 0.75 and the result is {0.5, 0.75}.
        const double g = -acc / (energy + 2.2250738585072014e-308);
        reflection[i - 1] = g;
        poly[i] = g;
        if (g * g >= 1.0)
        {
            resetToOne (poly, reflection, order);
            return { 1.0f, 1.0f };
        }
        // Updates the coefficients in pairs from both ends, so no copy of the old polynomial is
        // needed. At i = 4 the pair is (1, 3), and poly[2], its own partner, follows below.
        for (int j = 1; j <= (i - 1) / 2; ++j)
        {
            const double low = poly[j], high = poly[i - j];
            poly[j] = low + g * high;
            poly[i - j] = high + g * low;
        }
        if (i % 2 == 0)
            poly[i / 2] = g * poly[i / 2] + poly[i / 2];
        largest = std::max (largest, g * g);
        energy = energy - g * g * energy;
    }
    return { float (std::sqrt (largest)), float (energy) / autocorr[0] };
}

void lpcAnalysisFilter (float* x, float* history, const double* poly, int count, int order)
{
    // Order 0 still filters, with poly[0] as the single tap.
    if (order < 0)
        return;
    std::vector<float> taps (static_cast<size_t> (order) + 1);
    vectorDoubleToFloat (taps.data(), poly, order + 1);
    filterFir (x, count, taps.data(), order, history);
}

void lpcSynthesisFilter (float* x, double* state, const double* poly, int count, int order) noexcept
{
    filterAllPole (x, count, poly, order, state);
}

void lpcLatticeSynthesis (float* x, double* state, const double* reflection, int count, int order) noexcept
{
    if (order < 1)
        return;
    const auto k = [reflection] (int j) { return reflection[j]; };
    for (int i = 0; i < count; ++i)
        x[i] = latticeStep (x[i], state, k, order);
}

void lpcLatticeSynthesisRamp (float* x, double* state, const double* reflStart, const double* reflEnd, int count,
                              int order)
{
    if (order < 1 || count <= 0)
        return;
    std::vector<double> working (static_cast<size_t> (order)), step (working.size(), 0.0);
    // A single sample has no interval to divide by: count - 1 would be 0.
    if (count == 1)
    {
        for (int j = 0; j < order; ++j)
            working[size_t (j)] = (reflStart[j] + reflEnd[j]) * 0.5;
    }
    else
    {
        const double perSample = 1.0 / double (count - 1);
        for (int j = 0; j < order; ++j)
        {
            working[size_t (j)] = reflStart[j];
            step[size_t (j)] = (reflEnd[j] - reflStart[j]) * perSample;
        }
    }
    // Each coefficient moves on right after its use.
    const auto k = [&working, &step] (int j)
    {
        // Reading also advances the ramp, so a second read within one sample would skip a step.
        // From 0.2 to 0.6 over 5 samples the step is 0.1 and the last sample uses 0.6.
        const double value = working[size_t (j)];
        working[size_t (j)] = value + step[size_t (j)];
        return value;
    };
    for (int i = 0; i < count; ++i)
        x[i] = latticeStep (x[i], state, k, order);
}

} // namespace toolbox
