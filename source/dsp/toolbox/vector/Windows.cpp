/*
 * Fills window arrays from both ends towards the middle, computing each value once and storing it
 * at the mirrored position too. The cosine windows pass a polynomial to one shared loop, while the
 * sinc and Gaussian windows use recurrences in place of a sine or exponential per sample. The
 * Kaiser window calls the Bessel function at the end of the file, which picks a polynomial from a
 * table by the size of its argument.
 */
#include "Windows.h"

#include "BesselI0Coefficients.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace toolbox
{
namespace
{

constexpr double twoPi = 6.283185307179586;
constexpr double pi = 3.141592653589793;

// Evaluates a polynomial P(u) in u = -cos θ, u from a rotating phasor.
template <typename Polynomial>
void cosineFamily (float* w, int n, double single, Polynomial polynomial) noexcept
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        w[0] = float (single);
        return;
    }
    const double step = twoPi / double (n - 1);
    const double c = std::cos (step), s = std::sin (step);
    double u = -1.0, v = 0.0;
    // Runs up to and including n / 2, so an odd count reaches its centre. With an even count the
    // last turn writes the middle pair a second time, and that later value is the one that stays.
    for (int i = 0; i <= n / 2; ++i)
    {
        const float value = float (polynomial (u));
        w[i] = value;
        w[n - 1 - i] = value;
        // Held back in nextU because the update of v still needs the old u.
        const double nextU = u * c - v * s;
        v = v * c + u * s;
        u = nextU;
    }
}

template <std::size_t degree>
double horner (const double (&coefficients)[degree], double t) noexcept
{
    // Coefficients come highest power first. The template argument is the length of the array, one
    // more than the degree of the polynomial.
    double result = 0.0;
    for (const double c : coefficients)
        result = result * t + c;
    return result;
}

} // namespace

void windowCosineSum2 (float* w, int n, double a0, double a1) noexcept
{
    // The single-sample value is the one at the centre, where u = 1, and not the one at the ends.
    cosineFamily (w, n, a0 + a1, [a0, a1] (double u) { return a1 * u + a0; });
}

void windowCosineSum4 (float* w, int n, double a0, double a1, double a2, double a3) noexcept
{
    // Follows from cos 2θ = 2u² - 1 and cos 3θ = 3u - 4u³ with u = -cos θ; collecting the powers
    // of u gives these four coefficients.
    const double c3 = 4.0 * a3, c2 = 2.0 * a2, c1 = a1 - 3.0 * a3, c0 = a0 - a2;
    cosineFamily (w, n, a0 + a1 + a2 + a3, [=] (double u) { return ((c3 * u + c2) * u + c1) * u + c0; });
}

void windowHann (float* w, int n) noexcept
{
    cosineFamily (w, n, 1.0, [] (double u) { return 0.5 * u + 0.5; });
}

void windowHamming (float* w, int n) noexcept
{
    cosineFamily (w, n, 1.0, [] (double u) { return 0.46164 * u + 0.53836; });
}

void windowBlackman (float* w, int n) noexcept
{
    // The same expansion with weights 0.42, 0.5 and 0.08: 2 * 0.08 = 0.16 and 0.42 - 0.08 = 0.34.
    cosineFamily (w, n, 1.0, [] (double u) { return (0.16 * u + 0.5) * u + 0.33999999999999997; });
}

void windowBlackmanHarris3 (float* w, int n) noexcept
{
    cosineFamily (w, n, 1.0, [] (double u) { return (0.15844 * u + 0.49755) * u + 0.34401; });
}

void windowBlackmanHarris4 (float* w, int n) noexcept
{
    cosineFamily (w, n, 1.0,
                  [] (double u) { return ((0.04672 * u + 0.28256) * u + 0.45325) * u + 0.21747000000000002; });
}

void windowFlatTop (float* w, int n) noexcept
{
    cosineFamily (w, n, 1.0,
                  [] (double u) { return (((0.0555 * u + 0.3344) * u + 0.5005) * u + 0.1651) * u - 0.0555; });
}

void windowBartlett (float* w, int n) noexcept
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        w[0] = 1.0f;
        return;
    }
    const double d = 2.0 / double (n - 1);
    double value = 0.0;
    // Stops at the last index of the first half: n = 5 gives 0, 0.5, 1, 0.5, 0 and n = 4 gives 0,
    // 0.667, 0.667, 0.
    for (int i = 0; i <= (n - 1) / 2; ++i)
    {
        w[i] = float (value);
        w[n - 1 - i] = float (value);
        value += d;
    }
}

void windowSinc (float* w, int n, double bandwidth) noexcept
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        w[0] = 1.0f;
        return;
    }
    const double delta = twoPi * bandwidth / double (n - 1);
    const double c = std::cos (delta), s = std::sin (delta);
    // The angle starts at the left edge, and the phasor (re, im) turns by the same delta as theta,
    // so im stays sin(theta) without a sine call per sample.
    double theta = -pi * bandwidth;
    double re = std::cos (theta), im = std::sin (theta);
    for (int i = 0; i < n / 2; ++i)
    {
        // Bandwidth 0 leaves 0/0 at every sample.
        const float value = theta != 0.0 ? float (im / theta) : std::numeric_limits<float>::quiet_NaN();
        w[i] = value;
        w[n - 1 - i] = value;
        const double nextRe = re * c - im * s;
        im = im * c + re * s;
        re = nextRe;
        theta += delta;
    }
    // The loop stops short of the centre, where the accumulated theta is only near 0; the limit
    // value 1 is stored directly.
    if (n % 2 == 1)
        w[(n - 1) / 2] = 1.0f;
}

void windowGaussian (float* w, int n, double sigma) noexcept
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        w[0] = 1.0f;
        return;
    }
    const double spread = (double (n) * sigma) * (double (n) * sigma);
    if (n % 2 == 1)
    {
        // Sample c ± k gets q^(k²), built outwards.
        const int centre = (n - 1) / 2;
        const double q = std::exp (-2.0 / spread);
        w[centre] = 1.0f;
        double value = 1.0, factor = q;
        for (int k = 1; k <= centre; ++k)
        {
            // The exponents are squares, and consecutive squares differ by odd numbers: the factor
            // runs q, q³, q⁵ while value runs q, q⁴, q⁹. That takes multiplications only, so value
            // has to be updated before factor.
            value *= factor;
            factor *= q * q;
            w[centre + k] = float (value);
            w[centre - k] = float (value);
        }
        return;
    }
    // Samples n/2 + k and n/2 - 1 - k get r^((2k + 1)²).
    const double r = std::exp (-0.5 / spread);
    // Consecutive odd squares 1, 9, 25 differ by 8, 16, so the factor itself grows by r⁸ each
    // time.
    const double r8 = r * r * r * r * r * r * r * r;
    double value = r, factor = r8;
    for (int k = 0; k < n / 2; ++k)
    {
        w[n / 2 + k] = float (value);
        w[n / 2 - 1 - k] = float (value);
        value *= factor;
        factor *= r8;
    }
}

void windowKaiser (float* w, int n, double beta) noexcept
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        w[0] = 1.0f;
        return;
    }
    const double g = 1.0 / besselI0D (beta);
    const double step = 2.0 / double (n - 1);
    // Here p stands for t + 1, which turns 1 - t² into (2 - p) * p. Near the edge this avoids
    // subtracting two nearly equal numbers.
    double p = 0.0;
    for (int i = 0; i <= n / 2; ++i)
    {
        const float value = float (besselI0D (beta * std::sqrt ((2.0 - p) * p)) * g);
        w[i] = value;
        w[n - 1 - i] = value;
        p += step;
    }
}

double besselI0D (double x) noexcept
{
    // NaN has to leave here, since it would fail the range tests and reach a conversion to int,
    // which is undefined for it.
    if (std::isnan (x))
        return x;
    const double a = std::fabs (x);
    if (a < 8.5)
    {
        const double y = x * x * 0.0625;
        // The integer part of y selects the polynomial, and y itself is its argument. Below 8.5, y
        // stays under 72.25 / 16 = 4.52, so the index runs from 0 to 4.
        return horner (bessel_i0::small[int (y)], y);
    }
    if (a < 12.5)
    {
        const int k = int (a);
        // One polynomial per unit interval, evaluated at the distance from its start: 9.25 uses
        // entry 1 at 0.25.
        return horner (bessel_i0::middle[k - 8], a - k);
    }
    // Without this, infinity would give y = 0 and the product below infinity * 0, which is NaN.
    if (std::isinf (a))
        return std::numeric_limits<double>::infinity();
    // From 12.5 upwards y lies between 0 and 4.8, again an index from 0 to 4. The exponential and
    // the root carry the growth, so the polynomial has just a slowly varying remainder to fit.
    const double y = 60.0 / a;
    return std::exp (a) * std::sqrt (y) * horner (bessel_i0::large[int (y)], y);
}

} // namespace toolbox
