/*
 * Runs recursive filters over a block of samples in place, carrying the state between calls in the
 * caller's array. filterAllPole sets tiny results to zero; the other routines draw small offsets,
 * each from its own generator, and mix them into the recursion, so that a decaying signal does not
 * sink into denormal numbers. a[0] is not read, so the coefficients must be scaled to make it 1.
 */
#include "BlockFilters.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace toolbox
{
namespace
{

// Anti-denormal offsets: one process-wide generator per routine, advanced
// once per call by compare-exchange so that simultaneous callers never race.
struct Offsets
{
    float r; // uniform in [2, 4)
    float p; // in [1e-15, 1.5e-15)
    float q; // in (-6e-16, -3e-16]
};

constexpr float offsetE = 8e-17f;

Offsets drawOffsets (std::atomic<std::uint32_t>& generator) noexcept
{
    constexpr std::uint32_t multiplier = 663608941u;
    std::uint32_t current = generator.load (std::memory_order_relaxed);
    std::uint32_t next;
    do
    {
        // Recomputed on each attempt, as a failed exchange reloads current. Seed and multiplier
        // are odd, so the value stays odd and cannot get stuck at 0.
        next = current * multiplier;
    } while (! generator.compare_exchange_weak (current, next, std::memory_order_relaxed));

    // The top 23 bits fill the mantissa under the exponent of 2.0. The first draw, 663608941,
    // gives r ≈ 2.309, p ≈ 1.08e-15 and q ≈ -3.46e-16.
    const std::uint32_t bits = 0x40000000u | (next >> 9);
    float r;
    std::memcpy (&r, &bits, sizeof r);
    return { r, (2.0f + r) * 2.5e-16f, r * -1.5e-16f };
}

std::atomic<std::uint32_t> firstOrderGenerator { 1 };
std::atomic<std::uint32_t> firstOrderRampGenerator { 1 };
std::atomic<std::uint32_t> biquadGenerator { 1 };

} // namespace

void filterAllPole (float* x, int n, const double* a, int order, double* state) noexcept
{
    constexpr double flushBelow = 1.0000000036274937e-15; // 1e-15f widened
    if (n <= 0 || order < 1)
        return;
    for (int i = 0; i < n; ++i)
    {
        double y = double (x[i]);
        // Oldest first, so each entry is used before its newer neighbour overwrites it. For order
        // 2, state[1] takes state[0] before state[0] takes y.
        for (int k = order; k >= 2; --k)
        {
            y -= a[k] * state[k - 1];
            state[k - 1] = state[k - 2];
        }
        y -= a[1] * state[0];
        if (std::fabs (y) < flushBelow)
            y = 0.0;
        state[0] = y;
        x[i] = float (y);
    }
}

void filterFirstOrder (float* x, int n, const float* a, const float* b, float* state) noexcept
{
    const float a1 = a[1], b0 = b[0];
    // With w = x - a1·s as the next state, the output b0·w + b1·s equals b0·x + h·s.
    const float h = b[1] - a1 * b0;
    const Offsets offsets = drawOffsets (firstOrderGenerator);
    float s = *state;
    const auto step = [&] (int i, float outputOffset, float stateOffset)
    {
        const float input = x[i];
        const float y = b0 * input + h * s + outputOffset;
        s = input - a1 * s + stateOffset;
        x[i] = y;
    };

    // The first n mod 4 samples alone, then groups of four.
    const int lead = n > 0 ? n % 4 : 0;
    const float leadOffsets[3] = { offsets.p, offsets.q, offsetE };
    for (int i = 0; i < lead; ++i)
        step (i, 0.0f, leadOffsets[i]);
    for (int i = lead; i + 3 < n; i += 4)
    {
        step (i, offsetE, 0.0f);
        step (i + 1, offsets.q, offsets.p);
        step (i + 2, offsetE, 0.0f);
        step (i + 3, offsets.q, offsets.p);
    }
    *state = s;
}

void filterFirstOrderRamp (float* x, int n, const float* aFrom, const float* aTo, const float* bFrom, const float* bTo,
                           float* state) noexcept
{
    const Offsets offsets = drawOffsets (firstOrderRampGenerator);
    const float outputOffset = (offsets.r - 2.761f) * 8e-17f;
    float s = *state;
    if (n > 0)
    {
        // n - 1 steps bring the last sample to the target: n = 5 uses 0, 1/4, 1/2, 3/4 and 1 of
        // the way. A single sample uses the start values.
        const float k = 1.0f / float (n - 1 > 1 ? n - 1 : 1);
        const float da = (aTo[1] - aFrom[1]) * k;
        const float db0 = (bTo[0] - bFrom[0]) * k;
        const float db1 = (bTo[1] - bFrom[1]) * k;
        float a1 = aFrom[1], b0 = bFrom[0], b1 = bFrom[1];
        for (int i = 0; i < n; ++i)
        {
            const float inputOffset = i % 2 == 0 ? offsets.p : offsets.q;
            const float w = (x[i] + inputOffset) - a1 * s;
            x[i] = b0 * w + b1 * s + outputOffset;
            s = w;
            a1 += da;
            b0 += db0;
            b1 += db1;
        }
    }
    *state = s;
}

void filterBiquad (float* x, int n, const double* a, const double* b, double* state) noexcept
{
    if (n <= 0)
        return;
    const double a1 = a[1], a2 = a[2], b0 = b[0];
    const Offsets offsets = drawOffsets (biquadGenerator);
    // Offsets scaled by the smaller of the denominator's gains at DC and Nyquist.
    const double g = std::fmin (std::fabs (1.0 + a1 + a2), std::fabs (1.0 - a1 + a2));
    // The alternating offset has a constant and a Nyquist part, and the poles divide each by the
    // gain there. With a1 = -1.8 and a2 = 0.81 the gains are 0.01 and 3.61, so g = 0.01 lets
    // neither part grow.
    const double evenOffset = g * double (offsets.p), oddOffset = g * double (offsets.q);
    const double c1 = b[1] - a1 * b0, c2 = b[2] - a2 * b0;
    double s0 = state[0], s1 = state[1];
    for (int i = 0; i < n; ++i)
    {
        const double t = double (x[i]);
        const double y = b0 * t + s0;
        const double nextS0 = (c1 * t + s1) - a1 * s0;
        // Needs the old s0, which is therefore replaced only afterwards.
        s1 = c2 * t - a2 * s0 + (i % 2 == 0 ? evenOffset : oddOffset);
        s0 = nextS0;
        x[i] = float (y);
    }
    state[0] = s0;
    state[1] = s1;
}

} // namespace toolbox
