/*
 * Evaluates the regularised incomplete gamma and beta functions and the Bessel functions J0, J1
 * and Jn, computing in double even where the interface is float. The gamma and beta routines add
 * terms of a series or continued fraction until a step no longer matters, and answer -1 for a
 * shape parameter that is not positive or a loop that runs out. J0 and J1 share one evaluator that
 * picks a polynomial by the size of |x|. Jn builds on those two going up in order when |x| exceeds
 * the order, and otherwise recurs downward and normalises.
 */
#include "SpecialFunctions.h"

#include "SpecialFunctionCoefficients.h"

#include <cmath>
#include <cstddef>

namespace toolbox
{
namespace
{

namespace tables = special_functions;

// FLT_MIN·1e-8: added to every denominator of the continued fractions.
constexpr double tiny = 1.1754943508222875e-46;

// Takes the coefficients highest power first, so c[count - 1] is the constant term.
template <std::size_t count>
double horner (const double* c, double u) noexcept
{
    double result = c[0];
    for (std::size_t i = 1; i < count; ++i)
        result = result * u + c[i];
    return result;
}

constexpr double j0Small[] = { -2.3655394e-12,         4.70889868e-10,      -6.78167892231e-08,   6.7816840038636e-06,
                               -0.0004340277777716935, 0.01562499999999924, -0.24999999999999997, 1.0 };
constexpr double j1Small[] = { -1.4810349e-13,        3.363594618e-11,       -5.65140051697e-9, 6.7816840144764e-7,
                               -5.425347222188379e-5, 0.0026041666666666245, -0.0625,           0.5 };

// The extents are part of the types, so a table of another shape does not compile; the row indices
// in besselOfMagnitude rely on these row counts.
struct BesselTables
{
    const double (&small)[8];
    const double (&middle)[5][13];
    const double (&upper)[5][14];
    const double (&asymptotic)[4][13];
};

// J0 (order 0) or J1 (order 1) of t = |x| >= 0: the J1 forms carry the
// factor t below 8.5 and read sin θ where J0 reads cos θ.
double besselOfMagnitude (double t, int order, const BesselTables& c) noexcept
{
    if (t < 1.0)
    {
        const double value = horner<8> (c.small, t * t);
        return order == 0 ? value : t * value;
    }
    if (t < 8.5)
    {
        // w = t²/16 stays below 4.52 here, so k is a row from 0 to 4 and the polynomial runs in
        // the distance from the middle of its interval. For t = 6, w = 2.25 selects row 2 at
        // -0.25.
        const double w = t * t * 0.0625, k = std::trunc (w);
        const double value = horner<13> (c.middle[int (k)], w - (k + 0.5));
        return order == 0 ? value : value * t;
    }
    if (t < 12.5)
    {
        // One row per unit of t, so t = 10.2 reads row 2 at -0.3.
        const double k = std::trunc (t);
        return horner<14> (c.upper[int (k) - 8], t - (k + 0.5));
    }
    // t >= 12.5 keeps v below 3.69, hence rows 0 to 3. Each row holds seven amplitude coefficients
    // followed by six for the phase.
    const double w = 24.0 / t, v = w * w;
    const double* row = c.asymptotic[int (v)];
    const double amplitude = horner<7> (row, v), phase = horner<6> (row + 7, v);
    const double theta = phase * w - 0.7853981633974483 + t;
    return std::sqrt (w) * amplitude * (order == 0 ? std::cos (theta) : std::sin (theta));
}

const BesselTables j0Tables { j0Small, tables::j0Middle, tables::j0Upper, tables::j0Asymptotic };
const BesselTables j1Tables { j1Small, tables::j1Middle, tables::j1Upper, tables::j1Asymptotic };

// Start orders of the backward recurrence for n = 0 .. 29.
constexpr int backwardStart[30] = { 12, 12, 12, 14, 16, 18, 20, 20, 22, 24, 26, 28, 28, 30, 30,
                                    32, 34, 36, 36, 38, 38, 40, 40, 42, 42, 44, 46, 48, 48, 50 };

// J_n(x) for n >= 2 and 0 < x <= n: the recurrence J_(k-1) = (2k/x)·J_k -
// J_(k+1) downward from an order well above n, normalised by
// J0 + 2·(J2 + J4 + ...) = 1.
double besselBackward (double x, long long n) noexcept
{
    // The start must be even, as the table entries are, because each pass drops two orders and the
    // last must end on order 0. For n = 30 it is 2·(15 + 5) + 12 = 52.
    const long long start = n <= 29 ? backwardStart[n] : 2 * (n / 2 + (long long) std::sqrt (float (n))) + 12;
    constexpr double overflow = 1e50, rescale = 9.999999999999999e-51;
    const double twoOverX = 2.0 / x, fourOverX = 4.0 / x;
    double factorHigh = double (start) * twoOverX, factorLow = double (start - 1) * twoOverX;
    double above = 0.0, current = 1.0, sum = 0.0, saved = 0.0;
    bool haveSaved = false;
    for (long long k = start; k >= 2; k -= 2)
    {
        double odd = factorHigh * current - above; // order k - 1
        double even = factorLow * odd - current;   // order k - 2
        sum += even;
        // The unnormalised values can grow very large on the way down. All four are scaled
        // together, since only a common factor cancels in the final quotient.
        if (std::fabs (even) > overflow)
        {
            even *= rescale;
            odd *= rescale;
            sum *= rescale;
            saved *= rescale;
        }
        // The first pass to reach n holds it in even (order k - 2) or, for odd n, in odd (order k
        // - 1): n = 5 is taken at k = 6. Rescaling comes first, so saved matches the scale of sum.
        if (! haveSaved && k - 2 <= n)
        {
            saved = n % 2 == 0 ? even : odd;
            haveSaved = true;
        }
        above = odd;
        current = even;
        factorHigh -= fourOverX;
        factorLow -= fourOverX;
    }
    // current is now order 0, which sum counted once like the other even orders; doubling sum and
    // taking current off gives the normalising total.
    return saved / (2.0 * sum - current);
}

} // namespace

float regularizedGammaP (float a, float x) noexcept
{
    if (a <= 0.0f)
        return -1.0f;
    if (x <= 0.0f)
        return 0.0f;
    const double shape = double (a), at = double (x), logGammaShape = logGammaD (shape);
    // Power series for x < a + 1. With a = 1 and x = 1 the terms 1, 1/2, 1/6, ... add up to e - 1,
    // and the factor e^-1 turns that into 0.632.
    if (at < shape + 1.0)
    {
        double term = 1.0 / shape, sum = term, denominator = shape;
        for (int i = 0; i < 20000; ++i)
        {
            denominator += 1.0;
            term = (at / denominator) * term;
            sum += term;
            if (term < sum * 2.5e-10)
                return float (sum * std::exp (shape * std::log (at) - at - logGammaShape));
        }
        return -1.0f;
    }
    // Modified Lentz on the continued fraction of the upper tail.
    double b = at + 1.0 - shape, c = 1.0 / tiny, d = 1.0 / b, h = d;
    // x >= a + 1 makes the starting b at least 2, so its reciprocal needs no tiny. h is finished
    // once a step changes it by less than 1e-8 relative; a NaN argument never passes that test and
    // ends as -1.
    for (int i = 1; i <= 2000; ++i)
    {
        const double an = (shape - double (i)) * double (i);
        b += 2.0;
        d = 1.0 / (an * d + b + tiny);
        c = an / c + b + tiny;
        const double delta = d * c;
        h = h * delta;
        if (std::fabs (delta - 1.0) < 1e-8)
            return float (1.0 - h * std::exp (shape * std::log (at) - at - logGammaShape));
    }
    return -1.0f;
}

float regularizedBetaI (float x, float a, float b) noexcept
{
    if (a <= 0.0f || b <= 0.0f)
        return -1.0f;
    if (x <= 0.0f)
        return 0.0f;
    // The two exits at the ends keep zero out of the logarithms below.
    if (x >= 1.0f)
        return 1.0f;
    const double sum = double (a) + double (b);
    // The fraction converges fast below the mean; above it, by symmetry.
    const bool flipped = double (x) * (sum + 2.0) >= double (a) + 1.0;
    // Uses I_x(a, b) = 1 - I_(1-x)(b, a). For a = 2, b = 3, x = 0.5 the test 3.5 >= 3 flips to p =
    // 3, q = 2, and the result is 1 minus the fraction's value.
    const double p = flipped ? double (b) : double (a), q = flipped ? double (a) : double (b);
    const double at = flipped ? 1.0 - double (x) : double (x);
    const double base = flipped ? 1.0 : 0.0, sign = flipped ? -1.0 : 1.0;
    const double front =
        std::exp (logGammaD (sum) - logGammaD (p) - logGammaD (q) + p * std::log (at) + q * std::log (1.0 - at));

    double c = 1.0, d = 1.0 / (1.0 - sum * at / (p + 1.0) + tiny), h = d;
    // Each pass applies two terms of the fraction, alpha and then beta; only the second is tested
    // for convergence.
    for (int m = 1; m <= 500; ++m)
    {
        const double step = double (m), twice = 2.0 * step;
        const double alpha = step * (q - step) * at / ((p - 1.0 + twice) * (p + twice));
        d = 1.0 / (1.0 + alpha * d + tiny);
        c = 1.0 + alpha / c + tiny;
        h = h * d * c;
        const double beta = (p + step) * (sum + step) * at / ((p + twice) * (p + 1.0 + twice));
        d = 1.0 / (1.0 - beta * d + tiny);
        c = 1.0 - beta / c + tiny;
        const double delta = d * c;
        h = h * delta;
        if (std::fabs (delta - 1.0) < 1e-8)
            return float (base + sign * front * h / p);
    }
    return -1.0f;
}

double besselJ0D (double x) noexcept
{
    const double t = std::fabs (x);
    // NaN is answered first: it would fail every range test and reach a conversion to int, which
    // is undefined for it.
    return std::isnan (t) ? t : besselOfMagnitude (t, 0, j0Tables);
}

double besselJ1D (double x) noexcept
{
    const double t = std::fabs (x);
    if (std::isnan (t))
        return t;
    const double value = besselOfMagnitude (t, 1, j1Tables);
    return x < 0.0 ? -value : value;
}

// Negative orders and arguments by J_-n = (-1)^n·J_n and J_n(-x) =
// (-1)^n·J_n(x), so the branch follows |x| against n.
float besselJn (float x, int n) noexcept
{
    if (n == 0)
        return float (besselJ0D (double (x)));
    // Widened so that INT_MIN can be negated.
    long long order = n;
    double sign = 1.0;
    if (order < 0)
    {
        order = -order;
        if (order % 2 == 1)
            sign = -1.0;
    }
    // Returns before the sign of x is examined, because besselJ1D already handles it.
    if (order == 1)
        return float (sign * besselJ1D (double (x)));

    double at = double (x);
    if (at < 0.0)
    {
        at = -at;
        if (order % 2 == 1)
            sign = -sign;
    }
    if (std::isnan (at))
        return float (at);
    if (at > double (order))
    {
        // Upward recurrence, used where x exceeds the order and rounding errors stay small. For
        // order 3 it runs twice: J2 = (2/x)·J1 - J0, then J3 = (4/x)·J2 - J1.
        const double f = 2.0 / at;
        double below = besselJ0D (at), current = besselJ1D (at), factor = f;
        for (long long j = 1; j < order; ++j)
        {
            const double next = factor * current - below;
            below = current;
            current = next;
            factor += f;
        }
        return float (sign * current);
    }
    // J_n(0) is 0 for n >= 2, and besselBackward divides by x.
    if (at < 1.1754943508222875e-38)
        return 0.0f;
    return float (sign * besselBackward (at, order));
}

} // namespace toolbox
