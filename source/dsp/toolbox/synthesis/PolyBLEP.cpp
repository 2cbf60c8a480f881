/*
 * Each waveform is computed directly from the phase as a naive shape plus residuals placed at its
 * steps and corners. A residual is positioned by shifting the phase so that the discontinuity
 * falls on 0, and its sign follows the direction of the step or bend. sample() picks the shape
 * without moving the phase, so it can be repeated; advance() moves on by one increment.
 */
#include "PolyBLEP.h"

#include <algorithm>
#include <cmath>

namespace toolbox
{
namespace
{

constexpr double pi = 3.14159265358979323846;
constexpr double third = 0.3333333333333333;

double frac (double x) noexcept
{
    // Truncation goes toward zero, so the result lies in [0, 1) only for x of 0 or more. Callers
    // that subtract add 1 first, as in frac (1.0 + t - w).
    return x - std::trunc (x);
}

double sign (double x) noexcept
{
    return x < 0.5 ? 1.0 : -1.0;
}

} // namespace

double PolyBLEP::setSampleRate (double rate) noexcept
{
    // Uses the old rate, so it must run before sampleRate is replaced: 440 Hz going from 48 to 96
    // kHz halves the increment from 0.00917 to 0.00458.
    increment = increment * sampleRate / rate;
    sampleRate = rate;
    return increment;
}

void PolyBLEP::setPhase (double x) noexcept
{
    phase = x >= 0.0 ? x - std::trunc (x) : x + (1.0 - std::trunc (x));
}

double PolyBLEP::sample() const noexcept
{
    // From here up the second harmonic is at or above half the sample rate. The test comes before
    // the switch, so an unknown shape gives the sine here too.
    if (increment * sampleRate >= sampleRate * 0.25)
        return sine();
    switch (shape)
    {
        case polyBlepSine:
            return sine();
        case polyBlepCosine:
            return cosine();
        case polyBlepTriangle:
            return triangle();
        case polyBlepSquare:
            return square();
        case polyBlepRectangle:
            return rectangle();
        case polyBlepSawtooth:
            return sawtooth();
        case polyBlepRamp:
            return ramp();
        case polyBlepSkewedTriangle:
            return skewedTriangle();
        case polyBlepSkewedSquare:
            return skewedSquare();
        case polyBlepHalfRectifiedSine:
            return halfRectifiedSine();
        case polyBlepFullRectifiedSine:
            return fullRectifiedSine();
        case polyBlepTrianglePulse:
            return trianglePulse();
        case polyBlepTrapezoid:
            return trapezoid();
        case polyBlepVariableTrapezoid:
            return variableTrapezoid();
        default:
            return 0.0;
    }
}

void PolyBLEP::advance() noexcept
{
    phase = frac (phase + increment);
}

double PolyBLEP::sampleAndAdvance() noexcept
{
    const double value = sample();
    advance();
    return value;
}

// Fits an upward step of 2 at x = 0: it rises to 1 just before the step and starts from -1 just
// after, so both sides of a -1 to 1 step meet at 0. With increment 0 and x in [0, 1) neither
// branch runs, so nothing divides by zero.
double PolyBLEP::blep (double x) const noexcept
{
    const double dt = increment;
    if (x < dt)
    {
        const double y = x / dt - 1.0;
        return -(y * y);
    }
    if (x > 1.0 - dt)
    {
        const double y = (x - 1.0) / dt + 1.0;
        return y * y;
    }
    return 0.0;
}

// Peaks at 1/3 on the corner itself and fades to 0 one increment away on both sides. Callers scale
// it by half the slope change per cycle times the increment: the triangle turns from -4 to 4,
// hence 4 · increment.
double PolyBLEP::blamp (double x) const noexcept
{
    const double dt = increment;
    if (x < dt)
    {
        const double y = x / dt - 1.0;
        return -third * y * y * y;
    }
    if (x > 1.0 - dt)
    {
        const double y = (x - 1.0) / dt + 1.0;
        return third * y * y * y;
    }
    return 0.0;
}

double PolyBLEP::naiveTriangle() const noexcept
{
    const double n = 4.0 * phase;
    return n >= 3.0 ? n - 4.0 : n > 1.0 ? 2.0 - n : n;
}

double PolyBLEP::sine() const noexcept
{
    return amplitude * std::sin (2.0 * pi * phase);
}

double PolyBLEP::cosine() const noexcept
{
    return amplitude * std::cos (2.0 * pi * phase);
}

double PolyBLEP::triangle() const noexcept
{
    const double t = phase;
    return amplitude * (4.0 * increment * (blamp (frac (t + 0.25)) - blamp (frac (t + 0.75))) + naiveTriangle());
}

double PolyBLEP::square() const noexcept
{
    const double t = phase;
    return amplitude * (blep (t) - blep (frac (t + 0.5)) + (t < 0.5 ? 1.0 : -1.0));
}

double PolyBLEP::rectangle() const noexcept
{
    const double t = phase, w = width;
    // The levels lie 2 apart with a mean of 0 for widths in [0, 1]: 1.5 and -0.5 at width 0.25.
    return amplitude * ((t < w ? 2.0 - 2.0 * w : -2.0 * w) + blep (t) - blep (frac (1.0 + t - w)));
}

double PolyBLEP::sawtooth() const noexcept
{
    const double u = frac (phase + 0.5);
    return amplitude * (2.0 * u - 1.0 - blep (u));
}

double PolyBLEP::ramp() const noexcept
{
    const double u = frac (phase);
    return amplitude * (1.0 - 2.0 * u + blep (u));
}

double PolyBLEP::skewedTriangle() const noexcept
{
    // Both slopes divide by a or 1 - a, so the ends 0 and 1 are kept out. At 0.5 the shape and its
    // corner factor of 4 match triangle().
    const double t = phase, a = std::clamp (width, 1e-4, 0.9999);
    double m = 2.0 * t;
    m = m >= 2.0 - a ? (m - 2.0) / a : m >= a ? 1.0 - (m - a) / (1.0 - a) : m / a;
    return amplitude * (increment / (a - a * a) * (blamp (frac (t + 0.5 * a)) - blamp (frac (1.0 + t - 0.5 * a))) + m);
}

double PolyBLEP::skewedSquare() const noexcept
{
    const double t = phase, w = width;
    // Half the sum of two square waves set b apart: width 1 makes them coincide, width 0 cancels
    // them. The offset o keeps their midpoint at the same phase for every width.
    const double o = (w - 0.5) * 0.25;
    const double t1 = frac (0.875 + t + o), t2 = frac (t + 0.375 + o);
    const double b = (1.0 - w) * 0.5;
    const double t3 = frac (b + t1), t4 = frac (b + t2);
    return 0.5 * amplitude * (sign (t3) + (blep (t1) - blep (t2) + sign (t1)) + (blep (t3) - blep (t4)));
}

double PolyBLEP::halfRectifiedSine() const noexcept
{
    const double t = phase;
    // Subtracting 2/pi, the mean of the doubled half wave, centres the shape on 0.
    const double m = t < 0.5 ? 2.0 * std::sin (2.0 * pi * t) - 2.0 / pi : -2.0 / pi;
    return amplitude * (2.0 * pi * increment * (blamp (t) + blamp (frac (t + 0.5))) + m);
}

double PolyBLEP::fullRectifiedSine() const noexcept
{
    const double u = frac (phase + 0.25);
    return amplitude * (2.0 * std::sin (pi * u) - 4.0 / pi + 2.0 * pi * increment * blamp (u));
}

double PolyBLEP::trianglePulse() const noexcept
{
    const double t = phase, w = width;
    const double t1 = frac (0.5 * w + t + 0.75);
    // A triangle of height 2 and base w has mean w, which is subtracted. Its peak stays at phase
    // 0.25 for any width in (0, 1].
    double m = t1 >= w ? -w : (2.0 * w <= 4.0 * t1 ? 4.0 - 4.0 * t1 / w : 4.0 * t1 / w) - w;
    if (w > 0.0)
        m += 2.0 * increment / w * (blamp (t1) - 2.0 * blamp (frac (1.0 + t1 - 0.5 * w)) + blamp (frac (1.0 + t1 - w)));
    return amplitude * m;
}

double PolyBLEP::trapezoid() const noexcept
{
    const double t = phase, dt = increment;
    const double m = std::clamp (2.0 * naiveTriangle(), -1.0, 1.0);
    // These reach 0 at the four corners, phases 0.875, 0.375, 0.625 and 0.125 in that order.
    const double t1 = frac (t + 0.125), t2 = frac (t1 + 0.5), t3 = frac (t + 0.375), t4 = frac (t3 + 0.5);
    return amplitude * (4.0 * dt * (blamp (t3) - blamp (t4)) + (4.0 * dt * (blamp (t1) - blamp (t2)) + m));
}

double PolyBLEP::variableTrapezoid() const noexcept
{
    const double t = phase, dt = increment;
    // Width 0 gives the triangle, its corner pairs merging to the same 4 · dt; 0.5 gives k = 2 and
    // matches trapezoid(). The limit keeps k finite as the shape nears a square.
    const double a = std::min (width, 0.9999), k = 1.0 / (1.0 - a);
    const double m = std::clamp (k * naiveTriangle(), -1.0, 1.0);
    const double t1 = frac (t + 0.25 - 0.25 * a), t2 = frac (t1 + 0.5);
    const double t3 = frac (t + 0.25 + 0.25 * a), t4 = frac (t3 + 0.5);
    return amplitude * (2.0 * k * dt * (blamp (t3) - blamp (t4)) + (2.0 * k * dt * (blamp (t1) - blamp (t2)) + m));
}

} // namespace toolbox
