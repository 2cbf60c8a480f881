/*
 * Computes inverse hyperbolic functions, the error function and its complement, log-gamma and the
 * normal quantile. Apart from the hyperbolic ones, which are direct logarithms, each function
 * picks a range from its argument, shifts the argument to a local variable and evaluates a
 * polynomial or a ratio of two with it. The range tests also keep table indices in bounds, so a
 * changed limit has to match the number of table rows. There is no mutable state, and calls may
 * come in any order.
 */
#include "SpecialFunctions.h"

#include "SpecialFunctionCoefficients.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>

namespace toolbox
{
namespace
{

namespace tables = special_functions;

// Horner's rule, highest coefficient first.
template <std::size_t count>
double horner (const double (&c)[count], double u) noexcept
{
    // Needs at least one coefficient; the array type supplies the count, so a table's length sets
    // its degree.
    double result = c[0];
    for (std::size_t i = 1; i < count; ++i)
        result = result * u + c[i];
    return result;
}

constexpr double erfcScale = 3.97886080735226;
// In powers of t - 0.5, where t is the mapped argument in errorFunctionComplementD.
constexpr double erfcPolynomial[] = {
    0.0012710976495261409, 0.00011931402283834095, -0.003963850973605135, -0.0008707796353172959, 0.007736725283135267,
    0.003833351262648873,  -0.012722381378212275,  -0.013382364453346007, 0.016131532973325226,   0.039097684558848406,
    0.002493672000535033,  -0.0838864557023002,    -0.11946395996432542,  0.016620792496936737,   0.35752427444953105,
    0.8052764087529106,    1.1890298290927332,     1.3704021768233816,    1.313146538310231,      1.0792551515585667,
    0.7743681991195386,    0.49016508058531844,    0.2753747415973768,
};

// Stirling's series for t >= 8, in w = 1/t and v = w².
double logGammaStirling (double t) noexcept
{
    // The corrections are odd powers of 1/t, so the nested polynomial runs in v and is multiplied
    // by w once at the end.
    const double w = 1.0 / t, v = w * w;
    const double s = (((((-0.0016331235920050082 * v + 0.0008364453370338596) * v - 0.0005951894757572819) * v +
                        0.0007936505750541542) *
                           v -
                       0.0027777777773546303) *
                          v +
                      0.08333333333333309) *
                         w +
                     0.9189385332046728;
    return (t - 0.5) * std::log (t) - t + s;
}

// Column k of the float log-gamma fits, c8 first: ln Γ(k + r) for r in [0, 1).
constexpr float logGammaColumns[6][9] = {
    { 0.0063612903f, -0.03595617f, 0.09641037f, -0.17357667f, 0.26062548f, -0.39897147f, 0.82231826f, -0.5772111f,
      0.0f },
    { 0.0063612903f, -0.03595617f, 0.09641037f, -0.17357667f, 0.26062548f, -0.39897147f, 0.82231826f, -0.5772111f,
      0.0f },
    { 9.659828e-05f, -0.000665921f, 0.0024560848f, -0.00715961f, 0.020509101f, -0.06733931f, 0.32246587f, 0.42278436f,
      0.0f },
    { 6.807026e-06f, -5.558844e-05f, 0.000267735f, -0.0011254792f, 0.0049525285f, -0.02568503f, 0.19746698f, 0.9227843f,
      0.6931472f },
    { 9.796396e-07f, -9.267953e-06f, 5.5809793e-05f, -0.00031145097f, 0.0018690407f, -0.01333989f, 0.14191148f,
      1.2561177f, 1.7917595f },
    { 2.132337e-07f, -2.295997e-06f, 1.6707567e-05f, -0.0001170131f, 0.0008927663f, -0.008131611f, 0.11066148f,
      1.5061177f, 3.1780539f },
};

// Numerator and denominator in q = √(-2·ln p) for the outer ranges, giving the negative quantile
// of the lower tail.
constexpr double normalTail[] = { -0.007784894002430293, -0.3223964580411365, -2.400758277161838,
                                  -2.549732539343734,    4.374664141464968,   2.938163982698783 };
constexpr double normalTailDenominator[] = { 0.007784695709041462, 0.3224671290700398, 2.445134137142996,
                                             3.754408661907416, 1.0 };
// Numerator and denominator in r = (p - 0.5)² for the middle range; the result is multiplied by p
// - 0.5, which supplies the sign.
constexpr double normalCentral[] = { -39.69683028665376, 220.9460984245205,  -275.9285104469687,
                                     138.357751867269,   -30.66479806614716, 2.506628277459239 };
constexpr double normalCentralDenominator[] = { -54.47609879822406, 161.5858368580409,  -155.6989798598866,
                                                66.80131188771972,  -13.28068155288572, 1.0 };

} // namespace

float arcSinh (float x) noexcept
{
    return std::log (x + std::sqrt (x * x + 1.0f));
}

double arcSinhD (double x) noexcept
{
    return std::log (x + std::sqrt (x * x + 1.0));
}

float arcCosh (float x) noexcept
{
    return std::log (x + std::sqrt (x * x - 1.0f));
}

double arcCoshD (double x) noexcept
{
    return std::log (x + std::sqrt (x * x - 1.0));
}

float arcTanh (float x) noexcept
{
    // Avoids a division by zero. At -1 the quotient is 0, and its logarithm gives -infinity
    // without a special case.
    if (x == 1.0f)
        return std::numeric_limits<float>::infinity();
    return 0.5f * std::log ((1.0f + x) / (1.0f - x));
}

double arcTanhD (double x) noexcept
{
    if (x == 1.0)
        return std::numeric_limits<double>::infinity();
    return 0.5 * std::log ((1.0 + x) / (1.0 - x));
}

double errorFunctionD (double x) noexcept
{
    const double t = std::fabs (x);
    double magnitude = 1.0; // from 6.9 on, and for NaN
    if (t < 2.2)
    {
        // The polynomial runs in x², split into unit intervals. For x = 1.5, w is 2.25, so row 2
        // is evaluated at 0.25. Below 2.2, w stays under 4.84 and k within 0 to 4.
        const double w = t * t, k = std::floor (w);
        magnitude = t * horner (tables::erfSmall[int (k)], w - k);
    }
    else if (t < 6.9)
    {
        const double k = std::floor (t);
        // k runs from 2 to 6 here, hence rows 0 to 4.
        double q = horner (tables::erfLarge[int (k) - 2], t - k);
        // Four squarings raise q to the 16th power, so the table holds a fit to the 16th root of 1
        // - erf.
        for (int i = 0; i < 4; ++i)
            q = q * q;
        magnitude = 1.0 - q;
    }
    return x < 0.0 ? -magnitude : magnitude;
}

float errorFunction (float x) noexcept
{
    return float (errorFunctionD (double (x)));
}

double errorFunctionComplementD (double x) noexcept
{
    // Maps |x| from 0 to infinity onto t from 1 down to 0, so one polynomial covers the whole
    // range.
    const double t = erfcScale / (std::fabs (x) + erfcScale);
    // The exponential factor keeps small results nonzero, for instance at x = 7, where 1 -
    // errorFunctionD(x) is already 0.
    const double tail = t * horner (erfcPolynomial, t - 0.5) * std::exp (-x * x);
    return x < 0.0 ? 2.0 - tail : tail;
}

float errorFunctionComplement (float x) noexcept
{
    return float (errorFunctionComplementD (double (x)));
}

double logGammaD (double x) noexcept
{
    // NaN fails the three range tests below and reaches the Stirling formula, so it never becomes
    // a table index.
    const double t = std::fabs (x);
    // The factor t carries the pole at 0: the logarithm of 0 makes the result +infinity.
    if (t < 0.5)
        return -std::log (t * horner (tables::gammaReciprocal[t < 0.25 ? 0 : 1], t));
    if (t < 3.5)
    {
        // y rises from -4 at t = 0.5 to 2.375 at t = 3.5, so floorY + 4 selects rows 0 to 6. For t
        // = 1, y is -2, which means row 2 at -0.5, the left edge of its interval.
        const double y = t - 4.5 / (t + 0.5), floorY = std::floor (y);
        return horner (tables::gammaMiddle[int (floorY) + 4], y - (floorY + 0.5));
    }
    if (t < 8.0)
    {
        const double k = std::floor (t);
        // Measured from the middle of the unit interval: t = 3.5 is row 0 at 0, and t just below 8
        // is row 4 near 0.5.
        return horner (tables::gammaUpper[int (k) - 3], t - (k + 0.5));
    }
    return logGammaStirling (t);
}

float logGamma (float x) noexcept
{
    const float t = std::fabs (x);
    // Must come before the conversion to int, which is undefined for NaN.
    if (std::isnan (t))
        return t;
    if (t >= 6.0f)
    {
        const float square = t * t;
        // The first two correction terms, 1/(12t) and -1/(360t³), brought over one denominator to
        // need a single division.
        return (t - 0.5f) * std::log (t) - t + 0.9189385f + (0.083333336f * square - 0.0027777778f) / (square * t);
    }
    const int k = int (t);
    const float r = t - float (k);
    const float* c = logGammaColumns[k];
    float p = c[0];
    for (int i = 1; i < 9; ++i)
        p = p * r + c[i];
    // Row 0 repeats row 1, the fit of ln Γ(1 + r), and ln Γ(r) = ln Γ(1 + r) - ln r. At r = 0 this
    // gives +infinity.
    return k == 0 ? p - std::log (r) : p;
}

float inverseNormalCdf (float p) noexcept
{
    if (p <= 0.0f)
        return -FLT_MAX;
    if (p >= 1.0f)
        return FLT_MAX;
    const double probability = double (p);
    if (probability < 0.02425 || probability > 0.97575)
    {
        const bool lower = probability < 0.5;
        // Works from the smaller tail probability. The largest float below 1 still leaves 1 - p =
        // 2^-24 in double, so the logarithm stays finite.
        const double q = std::sqrt (-2.0 * std::log (lower ? probability : 1.0 - probability));
        const double x = horner (normalTail, q) / horner (normalTailDenominator, q);
        // The tails mirror each other: p = 0.01 gives about -2.326 and p = 0.99 about +2.326.
        return float (lower ? x : -x);
    }
    // NaN ends up here as well and passes through the arithmetic.
    const double q = probability - 0.5, r = q * q;
    return float (q * horner (normalCentral, r) / horner (normalCentralDenominator, r));
}

} // namespace toolbox
