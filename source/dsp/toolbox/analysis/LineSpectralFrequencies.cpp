/*
 * Converts prediction polynomials to line spectral frequencies and filters directly from such
 * frequencies. lpcToLsf samples the sum and difference polynomials on a frequency grid with a
 * cosine and a sine transform, then looks for their sign changes alternately. Both filters run the
 * same per-sample step and differ only in where its coefficients come from: a fixed table, or
 * phasors that turn as they are read.
 */
#include "LineSpectralFrequencies.h"

#include "dsp/toolbox/math/ScalarNumerics.h"
#include "dsp/toolbox/vector/Convolution.h"
#include "dsp/toolbox/vector/ScaledTransforms.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace toolbox
{
namespace
{

constexpr double twoPi = 6.283185307179586;
constexpr double flushBelow = 1.0000000036274937e-15; // 1e-15f widened

// One sample through the section chains; c[i] = -2·cos(2π·lsf[i]).
template <typename Coefficient>
float lsfStep (float input, double* state, const Coefficient& c, int order) noexcept
{
    // Both chains start from state[0], which holds -0.5 times the previous output. Each section
    // pair then owns four doubles: the sum chain uses the first and third, the difference chain
    // the second and fourth.
    double inputP = state[0], inputQ = state[0], sum = 0.0;
    for (int i = 0; i < order / 2; ++i)
    {
        double* pair = state + 1 + 4 * i;
        // A section passes on u[n] + c·u[n-1] + u[n-2], which has its zeros on the unit circle at
        // the line frequency. The part of the next output already known, e, is stored for the next
        // sample and also added to sum.
        const auto chain = [&sum] (double& u, double& first, double& second, double coefficient)
        {
            const double d1 = first, d2 = second;
            first = u;
            const double e = coefficient * u + d1;
            second = e;
            sum += e;
            u = d2 + u;
        };
        const double cp = c (2 * i), cq = c (2 * i + 1);
        chain (inputP, pair[0], pair[2], cp);
        chain (inputQ, pair[1], pair[3], cq);
    }
    double y = ((sum + double (input)) + inputP) - inputQ;
    // Keeps a decaying tail from feeding ever smaller values back through the state.
    if (std::fabs (y) < flushBelow)
        y = 0.0;
    state[0] = -0.5 * y;
    return float (y);
}

} // namespace

bool lpcToLsf (float* lsf, const double* poly, int order, int gridSize)
{
    if (order <= 0)
        return true;
    const int h = order / 2;
    // The lower limit makes room for index h; the upper one keeps the power of two within int.
    const int n = nextPowerOfTwo (std::clamp (gridSize, h + 1, 1 << 30));
    std::vector<float> p (static_cast<size_t> (n), 0.0f), q (p.size(), 0.0f);
    p[size_t (h)] = 1.0f;
    q[size_t (h)] = -1.0f;
    for (int i = 0; i < h; ++i)
    {
        // For order 4, h is 2: entry 0 combines poly[3] with poly[2], entry 1 poly[4] with
        // poly[1], and entry 2 stands for a leading coefficient of 1. poly[0] is never read and is
        // taken to be 1.
        p[size_t (i)] = float (poly[h + 1 + i] + poly[h - i]);
        q[size_t (i)] = float (poly[h + 1 + i] - poly[h - i]);
    }
    // R at grid point k in p[k]; S at grid point k in q[k - 1], 0 at point 0.
    fftCosineForward (p.data(), n);
    fftSineForward (q.data(), n);
    const auto r = [&p] (int k) { return p[size_t (k)]; };
    const auto s = [&q] (int k) { return k == 0 ? 0.0f : q[size_t (k - 1)]; };

    int found = 0;
    const int last = n - 1;
    int start = 1;
    while (n > 2 && start < last && found < order)
    {
        int k = start;
        // A product of exactly 0 counts as a crossing, whereas NaN does not and the search moves
        // on.
        while (k <= last - 1 && ! (r (k) * r (k + 1) <= 0.0f))
            ++k;
        if (k > last - 1)
            break;
        // The parabola is centred on whichever side of the crossing lies closer to zero. It is
        // fitted to squares, which have their minimum at the root.
        const int c = r (k) * r (k) <= r (k + 1) * r (k + 1) ? k : k + 1;
        const float right = c + 1 > last ? 0.0f : r (c + 1) * r (c + 1);
        // Grid point k lies at k/(2n) cycles per sample: with n = 512, position 100.3 gives about
        // 0.098.
        lsf[found++] =
            (float (c) + parabolicPeak (r (c - 1) * r (c - 1), r (c) * r (c), right).offset) * (0.5f / float (n));
        // Either condition also ends the outer loop; an odd order finishes here, on a root of the
        // sum polynomial.
        if (c >= last || found >= order)
        {
            start = c + 1;
            continue;
        }
        // Searching on from the root just found keeps the two kinds of root interlaced.
        k = c;
        while (k <= last - 1 && ! (s (k) * s (k + 1) <= 0.0f))
            ++k;
        if (k > last - 1)
            break;
        const int e = s (k + 1) * s (k + 1) >= s (k) * s (k) ? k : k + 1;
        const float left = e >= 1 ? s (e - 1) * s (e - 1) : 0.0f;
        // s (e + 1) needs no upper guard: S is stored one place lower, so even point n is in the
        // array.
        lsf[found++] =
            (float (e) + parabolicPeak (left, s (e) * s (e), s (e + 1) * s (e + 1)).offset) * (0.5f / float (n));
        start = e + 1;
    }
    if (found < order)
        return false;
    for (int i = 1; i < order; ++i)
        if (! (lsf[i - 1] < lsf[i]))
            return false;
    return true;
}

void lsfSynthesisFilter (float* x, const float* lsf, double* state, int count, int order)
{
    if (order % 2 != 0)
        return;
    std::vector<double> c (static_cast<size_t> (std::max (order, 0)));
    for (int i = 0; i < order; ++i)
        c[size_t (i)] = -2.0 * std::cos (twoPi * double (lsf[i]));
    const auto coefficient = [&c] (int i) { return c[size_t (i)]; };
    for (int i = 0; i < count; ++i)
        x[i] = lsfStep (x[i], state, coefficient, order);
}

void lsfSynthesisFilterRamp (float* x, const float* lsfStart, const float* lsfEnd, double* state, int count, int order)
{
    if (order % 2 != 0)
        return;
    // The ramp divides by count - 1, so a single sample uses the midpoint of the two sets instead.
    if (count < 2)
    {
        std::vector<float> mean (static_cast<size_t> (std::max (order, 0)));
        for (int i = 0; i < order; ++i)
            mean[size_t (i)] = (lsfStart[i] + lsfEnd[i]) * 0.5f;
        lsfSynthesisFilter (x, mean.data(), state, count, order);
        return;
    }
    // A phasor per frequency, turned by its step right after its use.
    const size_t size = static_cast<size_t> (std::max (order, 0));
    std::vector<double> cosine (size), sine (size), stepCosine (size), stepSine (size);
    const double perSample = 1.0 / double (count - 1);
    for (int i = 0; i < order; ++i)
    {
        const double angle = twoPi * double (lsfStart[i]);
        // With count = 5 each step is a quarter of the way, so the fifth sample reaches lsfEnd.
        const double step = twoPi * double (lsfEnd[i] - lsfStart[i]) * perSample;
        cosine[size_t (i)] = std::cos (angle);
        sine[size_t (i)] = std::sin (angle);
        stepCosine[size_t (i)] = std::cos (step);
        stepSine[size_t (i)] = std::sin (step);
    }
    // Reading a coefficient also advances it, so lsfStep must ask for each index exactly once per
    // sample. The value returned is the one before the turn, which puts the first sample at
    // lsfStart.
    const auto coefficient = [&] (int i)
    {
        const size_t j = size_t (i);
        const double c = cosine[j], s = sine[j];
        cosine[j] = c * stepCosine[j] - s * stepSine[j];
        sine[j] = s * stepCosine[j] + c * stepSine[j];
        return -2.0 * c;
    };
    for (int i = 0; i < count; ++i)
        x[i] = lsfStep (x[i], state, coefficient, order);
}

} // namespace toolbox
