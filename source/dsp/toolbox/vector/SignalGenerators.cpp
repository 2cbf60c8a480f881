/*
 * Fills arrays with ramps and oscillators, mostly by stepping a double-precision state from sample
 * to sample instead of evaluating a formula each time. Sine, complex tone and linear chirp turn a
 * Phasor by repeated complex multiplication; the exponential chirp and the triangle accumulate
 * phase instead. Single-sample arrays have their own branches or divisors because the spacing 1/(n
 * - 1) does not exist there. An oscillator's returned phase can be passed to the next call to
 * continue the signal.
 */
#include "SignalGenerators.h"

#include <cmath>

namespace toolbox
{
namespace
{

constexpr double twoPi = 6.283185307179586;
constexpr float twoPiFloat = 6.2831855f;

inline float endPhase (float v) noexcept
{
    // Rounding down rather than towards zero also brings negative phases into range: -0.25 gives
    // 0.75.
    return v - std::floor (v);
}

// A point on the unit circle; multiplying by another one adds their angles, so a loop needs sine
// and cosine just for its start and step.
struct Phasor
{
    double re;
    double im;

    void rotate (Phasor by) noexcept
    {
        // The new real part is held back because the imaginary part still needs the old one.
        const double nextRe = re * by.re - im * by.im;
        im = re * by.im + im * by.re;
        re = nextRe;
    }

    static Phasor at (double angle) noexcept { return { std::cos (angle), std::sin (angle) }; }
};

void linearRamp (float* x, int n, float first, float last) noexcept
{
    // Divides by n - 1, so callers must pass n of at least 2.
    const double d = double (last - first) / double (n - 1);
    double value = first;
    for (int i = 0; i < n; ++i)
    {
        x[i] = float (value);
        value += d;
    }
}

} // namespace

void signalRampLinear (float* x, int n, float first, float last) noexcept
{
    if (n <= 0)
        return;
    if (n == 1)
        x[0] = (first + last) * 0.5f;
    else
        linearRamp (x, n, first, last);
}

void signalRampExponential (float* x, int n, float first, float last, float shape) noexcept
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        constexpr float shortestShape = 0.031362936f; // 0.5 / ln 2^23
        // This is the curve's value halfway along, at t = 0.5. Below the threshold the exponential
        // is under 2^-23 and the result is last; the same test keeps a zero or negative shape away
        // from the division.
        x[0] = shape < shortestShape ? last : first + (last - first) / (1.0f + std::exp (-0.5f / shape));
        return;
    }
    if (shape <= 0.0f)
    {
        x[0] = first;
        for (int i = 1; i < n; ++i)
            x[i] = last;
        return;
    }
    // A time constant this long is a straight line to double precision.
    constexpr double twoToMinus26 = 1.0 / 67108864.0;
    // For n = 1025 the switch to a straight line comes at shapes above 65536. Without it, 1 - q
    // below would be a difference of nearly equal numbers.
    if (double (shape) * twoToMinus26 > 1.0 / double (n - 1))
    {
        linearRamp (x, n, first, last);
        return;
    }
    const double q = std::exp (-1.0 / double (shape));
    // The level the curve would approach if it ran on, placed so that it passes through last at t
    // = 1. From 0 to 1 with shape 1, q is about 0.368 and target about 1.582, and 1.582·(1 -
    // 0.368) is 1.
    const double target = double (last - first) / (1.0 - q) + double (first);
    const double ratio = std::exp (-(1.0 / double (n - 1)) * (1.0 / double (shape)));
    double power = 1.0;
    for (int i = 0; i < n; ++i)
    {
        x[i] = float (target + (double (first) - target) * power);
        power *= ratio;
    }
}

void signalRampGeometric (float* x, int n, float first, float last) noexcept
{
    if (n <= 0)
        return;
    // Written as a negation so that NaN ends also give zeros, as does an end of 0.
    if (! (first * last > 0.0f))
    {
        for (int i = 0; i < n; ++i)
            x[i] = 0.0f;
        return;
    }
    if (n == 1)
    {
        // The geometric mean, with the sign of the ends restored: 2 and 8 give 4, -2 and -8 give
        // -4.
        const float middle = std::sqrt (first * last);
        x[0] = first > 0.0f ? middle : -middle;
        return;
    }
    // The ends share a sign here, so the quotient is positive. From 1 to 8 over 4 samples the
    // ratio is 2, giving 1, 2, 4, 8.
    const double ratio = std::pow (double (last / first), 1.0 / double (n - 1));
    double value = first;
    for (int i = 0; i < n; ++i)
    {
        x[i] = float (value);
        value *= ratio;
    }
}

float signalSine (float* x, int n, float cycles, float phase, bool centred) noexcept
{
    // Starts half the sweep early: cycles = 2 and phase = 0.25 start at -0.75 and reach 0.25 in
    // the middle.
    if (centred)
        phase = phase - 0.5f * cycles;
    if (n == 1)
    {
        x[0] = std::sin (twoPiFloat * phase);
    }
    else if (n >= 2)
    {
        Phasor p = Phasor::at (twoPi * double (phase));
        // One cycle over 5 samples steps a quarter turn: 0, 1, 0, -1, 0. The last sample already
        // stands at the returned phase, so a following block begins by repeating it.
        const Phasor step = Phasor::at (twoPi * double (cycles) / double (n - 1));
        for (int i = 0; i < n; ++i)
        {
            x[i] = float (p.im);
            p.rotate (step);
        }
    }
    return endPhase (phase + cycles);
}

// Uses the same rotation as signalSine but keeps the cosine too, as the real part. Its
// single-sample case is computed in double.
float signalComplexTone (ComplexFloat* z, int n, float cycles, float phase, bool centred) noexcept
{
    if (centred)
        phase = phase - 0.5f * cycles;
    if (n == 1)
    {
        const Phasor p = Phasor::at (twoPi * double (phase));
        z[0] = { float (p.re), float (p.im) };
    }
    else if (n >= 2)
    {
        Phasor p = Phasor::at (twoPi * double (phase));
        const Phasor step = Phasor::at (twoPi * double (cycles) / double (n - 1));
        for (int i = 0; i < n; ++i)
        {
            z[i] = { float (p.re), float (p.im) };
            p.rotate (step);
        }
    }
    return endPhase (phase + cycles);
}

float signalChirpLinear (float* x, int n, float startCycles, float endCycles, float phase) noexcept
{
    constexpr double pi = 3.141592653589793;
    if (n == 1)
    {
        x[0] = std::sin (twoPiFloat * phase);
    }
    else if (n >= 2)
    {
        // θi = 2π·phase + 2π·start·(iΔ) + π·(end - start)·(iΔ)², by a phasor
        // whose increment grows by 2f per sample.
        const double delta = 1.0 / double (n - 1);
        // Successive phase differences are 2π·start·Δ + f·(2i + 1), hence the lone f in the first
        // increment and 2f of growth. From 0 to 4 cycles with n = 3, f is π and the increments are
        // π and 3π, in total 2 cycles.
        const double f = pi * double (endCycles - startCycles) * delta * delta;
        Phasor p = Phasor::at (twoPi * double (phase));
        Phasor increment = Phasor::at (twoPi * double (startCycles) * delta + f);
        const Phasor growth = Phasor::at (2.0 * f);
        for (int i = 0; i < n; ++i)
        {
            x[i] = float (p.im);
            p.rotate (increment);
            increment.rotate (growth);
        }
    }
    return endPhase ((startCycles + endCycles) * 0.5f + phase);
}

float signalChirpExponential (float* x, int n, float startCycles, float endCycles, float phase) noexcept
{
    // Raising zero, negative and NaN frequencies to a tiny positive value keeps the quotient and
    // logarithm below defined.
    const double f0 = double (startCycles > smallestNormal ? startCycles : smallestNormal);
    const double f1 = double (endCycles > smallestNormal ? endCycles : smallestNormal);
    const double m = n >= 3 ? double (n - 1) : 1.0;
    const double lambda = std::log (f1 / f0) / m;
    const double rho = std::exp (lambda);
    // Chosen so that the n - 1 steps add up to the exact integral of the geometric sweep. For 1 to
    // 4 cycles with n = 3, rho is 2 and kappa about 0.721, so the steps total 0.721·(1 + 2), about
    // 2.164, which is 3/ln 4. Near lambda = 0 the quotient (rho - 1)/lambda tends to 1 and is
    // replaced by it.
    const double kappa = std::fabs (lambda) > 1e-7 ? (rho - 1.0) * f0 / lambda / m : f0 / m;
    const double phase0 = double (phase) - std::floor (double (phase));
    if (n <= 0)
        return float (phase0);

    // Sample i advances by κ·ρ^i cycles.
    double sum = 0.0, weight = 1.0, last = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double cycle = kappa * sum + phase0;
        // Whole cycles are dropped while still in double, so the float angle stored in x keeps its
        // precision; the second loop turns those angles into sines.
        last = cycle - std::trunc (cycle);
        x[i] = float (twoPi * last);
        sum += weight;
        weight *= rho;
    }
    for (int i = 0; i < n; ++i)
        x[i] = std::sin (x[i]);
    // With one sample the loop has reached just the start phase, so the full sweep is added here.
    if (n == 1)
    {
        const double end = kappa + phase0;
        return float (end - std::trunc (end));
    }
    return float (last);
}

float signalTriangle (float* x, int n, float cycles, float rise, float phase, bool centred) noexcept
{
    if (centred)
        phase = phase - 0.5f * cycles;
    const float start = phase - std::floor (phase);
    const double step = n >= 2 ? 2.0 * double (cycles) / double (n - 1) : 0.0;
    // Keeps w strictly between 0 and 1, so both slopes, 1/w and 1/(w - 1), stay finite.
    constexpr float narrowest = 1.1920929e-07f, widest = 0.9999999f; // 2^-23, and two steps below 1
    const float limited = widest < rise ? widest : rise;
    const float w = narrowest > limited ? narrowest : limited;
    const float g = 1.0f / w, h = 1.0f / (w - 1.0f);
    // u runs over two units per cycle and is wrapped to at most 1. One subtraction per sample is
    // enough because cycles <= n - 1 limits the step to 2.
    double u = 2.0 * double (start);
    for (int i = 0; i < n; ++i)
    {
        if (u > 1.0)
            u -= 2.0;
        const float v = float (u);
        // The rise runs from -1 at v = -w through 0 to 1 at v = w; the fall covers the rest,
        // meeting 0 at v = ±1. With w = 0.5, v = 0.75 gives -0.25·-2 = 0.5.
        if (std::fabs (v) <= w)
            x[i] = v * g;
        else
            x[i] = v >= 0.0f ? (v - 1.0f) * h : (v + 1.0f) * h;
        u += step;
    }
    return endPhase (start + cycles);
}

} // namespace toolbox
