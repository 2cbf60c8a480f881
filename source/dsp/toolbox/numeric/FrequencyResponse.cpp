/*
 * Evaluates numerator and denominator polynomials at one complex point per frequency and combines
 * the results. The digital routines use points on the unit circle, the analog ones points on the
 * imaginary axis; the rest of the path is shared. Responses multiply the numerator by the
 * reciprocal denominator, while delays subtract the logarithmic derivatives of the two polynomials
 * and so need no phase unwrapping. Intermediate arrays are passed along by value or const
 * reference, so one set of points serves several evaluations.
 */
#include "FrequencyResponse.h"

#include "dsp/toolbox/math/PolynomialArithmetic.h"
#include "dsp/toolbox/numeric/Sequences.h"
#include "dsp/toolbox/vector/ComplexArithmetic.h"
#include "dsp/toolbox/vector/SeriesEvaluation.h"

#include <cmath>
#include <vector>

namespace toolbox
{
namespace
{

constexpr float twoPi = 6.2831855f;

using Values = std::vector<ComplexFloat>;

// n must not be negative, as the cast would make it huge; the public functions return before this
// for n <= 0.
Values size (int n)
{
    return Values (static_cast<std::size_t> (n));
}

// e^(-jω) for each frequency in cycles per sample.
Values unitCirclePoints (const float* freqs, int n)
{
    Values points = size (n);
    for (int k = 0; k < n; ++k)
    {
        const float omega = freqs[k] * twoPi;
        // The minus sign makes the point z^-1, so coefficients of z^-j act as an ordinary
        // ascending polynomial. A frequency of 0.25 gives about -j.
        points[std::size_t (k)] = { std::cos (omega), -std::sin (omega) };
    }
    return points;
}

// jω, with the caller's frequencies turned into ω in place.
Values imaginaryAxisPoints (float* freqs, int n)
{
    Values points = size (n);
    for (int k = 0; k < n; ++k)
    {
        freqs[k] = freqs[k] * twoPi;
        points[std::size_t (k)] = { 0.0f, freqs[k] };
    }
    return points;
}

Values evaluated (const Values& points, const double* c, int degree)
{
    // The evaluation replaces each point by its polynomial value, so it works on a copy and leaves
    // the points for the next polynomial.
    Values values = points;
    polyEvalComplexD (values.data(), int (values.size()), c, degree);
    return values;
}

Values evaluated (const Values& points, const float* c, int degree)
{
    Values values = points;
    polyEvalComplex (values.data(), int (values.size()), c, degree);
    return values;
}

// Takes its argument by value, so the caller's array keeps its own values.
Values reciprocal (Values values)
{
    complexReciprocal (values.data(), int (values.size()));
    return values;
}

inline ComplexFloat product (ComplexFloat a, ComplexFloat b) noexcept
{
    return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re };
}

void response (float* magnitude, float* phase, int n, const Values& den, const Values& num)
{
    const Values inverseDen = reciprocal (den);
    for (int k = 0; k < n; ++k)
    {
        const ComplexFloat h = product (inverseDen[std::size_t (k)], num[std::size_t (k)]);
        magnitude[k] = std::sqrt (h.re * h.re + h.im * h.im);
        // atan2 confines each phase to -π to π, so unwrapping has to wait until the whole array is
        // filled.
        phase[k] = std::atan2 (h.im, h.re);
    }
    phaseUnwrap (phase, n);
}

// Re(derivative·(1/value)) for each point.
std::vector<float> logDerivative (const Values& value, const Values& derivative)
{
    const Values inverse = reciprocal (value);
    std::vector<float> out (value.size());
    // For a polynomial P with derivative P', this is the real part of P'/P, the part from which a
    // delay is formed.
    for (std::size_t k = 0; k < value.size(); ++k)
        out[k] = product (derivative[k], inverse[k]).re;
    return out;
}

std::vector<double> ramped (const double* c, int order)
{
    std::vector<double> out (static_cast<std::size_t> (order + 1));
    // Differentiating c[j]·e^(-jωj) by ω brings down the factor j, so these weights stand in for a
    // derivative; the constant term drops out.
    for (int j = 0; j <= order; ++j)
        out[std::size_t (j)] = double (j) * c[j];
    return out;
}

std::vector<float> differentiated (const float* c, int degree)
{
    // Keeps all degree + 1 entries, because the callers evaluate the derivative with the original
    // degree.
    std::vector<float> out (c, c + degree + 1);
    polyDerivative (out.data(), degree);
    return out;
}

} // namespace

void freqResponseDigital (float* magnitude, float* phase, const float* freqs, int n, const double* den, int denOrder,
                          const double* num, int numOrder)
{
    // A denominator order of 0 is allowed and leaves a plain polynomial divided by den[0].
    if (n <= 0 || denOrder < 0 || numOrder < 0)
        return;
    const Values points = unitCirclePoints (freqs, n);
    response (magnitude, phase, n, evaluated (points, den, denOrder), evaluated (points, num, numOrder));
}

void freqResponseAnalog (float* magnitude, float* phase, float* freqs, int n, const float* den, int denDegree,
                         const float* num, int numDegree)
{
    // Returns before the frequencies are scaled, so a rejected call leaves them in the caller's
    // units.
    if (n <= 0 || denDegree < 0 || numDegree < 0)
        return;
    const Values points = imaginaryAxisPoints (freqs, n);
    response (magnitude, phase, n, evaluated (points, den, denDegree), evaluated (points, num, numDegree));
}

void groupDelayDigital (float* delay, const float* freqs, int n, const double* den, int denOrder, const double* num,
                        int numOrder)
{
    if (n <= 0 || denOrder < 0 || numOrder < 0)
        return;
    const Values points = unitCirclePoints (freqs, n);
    const auto rampedDen = ramped (den, denOrder), rampedNum = ramped (num, numOrder);
    const auto fromNum =
        logDerivative (evaluated (points, num, numOrder), evaluated (points, rampedNum.data(), numOrder));
    const auto fromDen =
        logDerivative (evaluated (points, den, denOrder), evaluated (points, rampedDen.data(), denOrder));
    // The phase of B/A is arg B - arg A and delay is its negative slope; for weighted coefficients
    // that slope is Re(weighted B/B) - Re(weighted A/A). A pure delay with num = {0, 1} and den =
    // {1} gives 1 - 0 = 1 sample.
    for (int k = 0; k < n; ++k)
        delay[k] = fromNum[std::size_t (k)] - fromDen[std::size_t (k)];
}

void groupDelayAnalog (float* delay, float* freqs, int n, const float* den, int denDegree, const float* num,
                       int numDegree)
{
    if (n <= 0 || denDegree < 0 || numDegree < 0)
        return;
    // Scales freqs only once, and both polynomials and their derivatives use the same points.
    const Values points = imaginaryAxisPoints (freqs, n);
    const auto denDerivative = differentiated (den, denDegree), numDerivative = differentiated (num, numDegree);
    const auto fromDen =
        logDerivative (evaluated (points, den, denDegree), evaluated (points, denDerivative.data(), denDegree));
    const auto fromNum =
        logDerivative (evaluated (points, num, numDegree), evaluated (points, numDerivative.data(), numDegree));
    // The order is the reverse of the digital case: along s = jω the negative phase slope of a
    // polynomial P is -Re(P'/P), so the denominator counts positively. For 1/(1 + s) at frequency
    // 0 the delay is 1 - 0 = 1.
    for (int k = 0; k < n; ++k)
        delay[k] = fromDen[std::size_t (k)] - fromNum[std::size_t (k)];
}

} // namespace toolbox
