/*
 * Designs the all-pass coefficients of a half-band filter and measures the delay such a filter
 * causes. The design turns the transition width into an elliptic modulus k and nome q, then gets
 * each coefficient from two fast-converging series in q. The delay function takes a finished
 * coefficient array, reading even indices as one path and odd indices as the other. No state is
 * kept between calls.
 */
#include "dsp/filters/TVKHalfBandDesigner.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "dsp/TVKDspMath.h"

namespace
{
constexpr double seriesFloor = 1.0e-100;
constexpr int maximumSeriesTerms = 1000;
constexpr int phaseUnwrapSteps = 256;

// A transition of 0.1 gives k = tan (36 degrees) squared, about 0.528, and q about 0.0204.
void transitionParameters (double transition, double& k, double& q) noexcept
{
    k = std::tan ((1.0 - transition * 2.0) * TVKDspMath::pi<double> / 4.0);
    k *= k;
    const auto kksqrt = std::pow (1.0 - k * k, 0.25);
    const auto e = 0.5 * (1.0 - kksqrt) / (1.0 + kksqrt);
    const auto e2 = e * e;
    const auto e4 = e2 * e2;
    q = e * (1.0 + e4 * (2.0 + e4 * (15.0 + 150.0 * e4))); // the nome
}

double numeratorSum (double q, int order, int c) noexcept
{
    double sum = 0.0;
    double term;
    int sign = 1;
    int i = 0;

    // The term is computed before it is tested, so at least one is added. The exponents grow
    // quadratically: with q near 0.02 the sum ends within ten terms.
    do
    {
        term = std::pow (q, static_cast<double> (i * (i + 1))) *
               std::sin ((i * 2 + 1) * c * TVKDspMath::pi<double> / order) * sign;
        sum += term;
        sign = -sign;
        ++i;
    } while (std::abs (term) > seriesFloor && i < maximumSeriesTerms);

    return sum;
}

double denominatorSum (double q, int order, int c) noexcept
{
    double sum = 0.0;
    double term;
    int sign = -1;
    int i = 1;

    do
    {
        term = std::pow (q, static_cast<double> (i * i)) * std::cos (i * 2 * c * TVKDspMath::pi<double> / order) * sign;
        sum += term;
        sign = -sign;
        ++i;
    } while (std::abs (term) > seriesFloor && i < maximumSeriesTerms);

    return sum;
}

/** Unwrapped phase of (a + z^-2) / (1 + a z^-2) at w. */
double sectionPhase (double a, double w) noexcept
{
    const auto theta = 2.0 * w;
    return -theta + 2.0 * std::atan2 (a * std::sin (theta), 1.0 + a * std::cos (theta));
}
} // namespace

double halfBandComputeCoefsForCount (double* coefficients, int32_t count, double transition)
{
    if (coefficients == nullptr || count < 1)
        return 0.0;

    // Keeps k strictly between 0 and 1; a k of 0 would divide by zero in wwsq / k below.
    transition = std::clamp (transition, 1.0e-9, 0.5 - 1.0e-9);
    double k, q;
    transitionParameters (transition, k, q);
    const auto order = count * 2 + 1;

    for (int index = 0; index < count; ++index)
    {
        const auto c = index + 1;
        const auto num = numeratorSum (q, order, c) * std::pow (q, 0.25);
        // The series starts at i = 1; the 0.5 is its halved zeroth term.
        const auto den = denominatorSum (q, order, c) + 0.5;
        const auto ww = num / den;
        const auto wwsq = ww * ww;
        const auto x = std::sqrt ((1.0 - wwsq * k) * (1.0 - wwsq / k)) / (1.0 + wwsq);
        coefficients[index] = (1.0 - x) / (1.0 + x);
    }

    return coefficients[count - 1];
}

double halfBandComputePhaseDelay (const double* coefficients, int32_t count, double normalisedFrequency,
                                  bool singlePath)
{
    if (coefficients == nullptr || count < 1 || normalisedFrequency <= 0.0)
        return 0.0;

    const auto w = TVKDspMath::twoPi<double> * normalisedFrequency;

    if (singlePath)
    {
        double even = 0.0;

        // Even indices only, the sections of A0. At low frequencies a section delays by 2 (1 - a)
        // / (1 + a) samples, so a = 0.5 gives about 0.67.
        for (int i = 0; i < count; i += 2)
            even += sectionPhase (coefficients[i], w);

        return -even / w;
    }

    // H(z) = 0.5 (A0(z^2) + z^-1 A1(z^2)), timed from the later sample.
    const auto response = [coefficients, count] (double omega)
    {
        const std::complex<double> z2inv = std::polar (1.0, -2.0 * omega);
        std::complex<double> even (1.0), odd (1.0);

        for (int i = 0; i < count; ++i)
        {
            const auto c = coefficients[i];
            (i % 2 == 0 ? even : odd) *= (c + z2inv) / (1.0 + c * z2inv);
        }

        return 0.5 * (even + std::polar (1.0, -omega) * odd);
    };

    // The sum's phase is unwrapped by walking up from DC in steps far below a
    // half turn, so it stays right past the quarter rate, where the two paths
    // drift apart.
    auto previous = response (0.0);
    double phase = 0.0;

    for (int i = 1; i <= phaseUnwrapSteps; ++i)
    {
        const auto next = response (w * i / phaseUnwrapSteps);
        // Dividing by the previous response leaves just the phase step between the two points.
        phase += std::arg (next / previous);
        previous = next;
    }

    return -phase / w;
}
