#include "dsp/TVKHalfBandStage.h"

#include <cmath>
#include <complex>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double seriesEnd = 1.0e-100;

double ipow (double x, int n)
{
    double result = 1.0;
    for (int i = 0; i < n; ++i)
        result *= x;
    return result;
}

double numeratorSeries (double q, int order, int c)
{
    double result = 0.0, term = 0.0;
    int sign = 1;

    for (int i = 0;; ++i, sign = -sign)
    {
        term = ipow (q, i * (i + 1)) * std::sin ((i * 2 + 1) * c * pi / order) * sign;
        result += term;

        if (std::abs (term) <= seriesEnd)
            break;
    }

    return result;
}

double denominatorSeries (double q, int order, int c)
{
    double result = 0.0, term = 0.0;
    int sign = -1;

    for (int i = 1;; ++i, sign = -sign)
    {
        term = ipow (q, i * i) * std::cos (i * 2 * c * pi / order) * sign;
        result += term;

        if (std::abs (term) <= seriesEnd)
            break;
    }

    return result;
}
} // namespace

std::array<double, TVKHalfBandStage::numCoefficients> TVKHalfBandStage::designCoefficients (double transition)
{
    // Elliptic-function design of the polyphase allpass half-band (Valenzuela
    // and Constantinides), as popularised by the HIIR designer.
    auto k = std::tan ((1.0 - transition * 2.0) * pi / 4.0);
    k *= k;
    const auto root = std::pow (1.0 - k * k, 0.25);
    const auto e = 0.5 * (1.0 - root) / (1.0 + root);
    const auto e4 = e * e * e * e;
    const auto q = e * (1.0 + e4 * (2.0 + e4 * (15.0 + 150.0 * e4)));
    const int order = numCoefficients * 2 + 1;

    std::array<double, numCoefficients> result {};

    for (int index = 0; index < numCoefficients; ++index)
    {
        const int c = index + 1;
        const auto ww = numeratorSeries (q, order, c) * std::pow (q, 0.25) / (denominatorSeries (q, order, c) + 0.5);
        const auto wwsq = ww * ww;
        const auto x = std::sqrt ((1.0 - wwsq * k) * (1.0 - wwsq / k)) / (1.0 + wwsq);
        result[static_cast<size_t> (index)] = (1.0 - x) / (1.0 + x);
    }

    return result;
}

double TVKHalfBandStage::phaseDelay (const std::array<double, numCoefficients>& coefficients,
                                     double normalisedFrequency)
{
    // H(z) = 0.5 (A_even(z^2) + z^-1 A_odd(z^2)), timed from the later sample.
    const auto response = [&coefficients] (double w)
    {
        const std::complex<double> z2inv = std::polar (1.0, -2.0 * w);
        std::complex<double> even (1.0), odd (1.0);

        for (int i = 0; i < numCoefficients; ++i)
        {
            const auto c = coefficients[static_cast<size_t> (i)];
            (i % 2 == 0 ? even : odd) *= (c + z2inv) / (1.0 + c * z2inv);
        }

        return 0.5 * (even + std::polar (1.0, -w) * odd);
    };

    // Unwrapped by walking up from DC in steps far below a half turn.
    constexpr int numSteps = 256;
    const auto w = 2.0 * pi * normalisedFrequency;
    auto previous = response (0.0);
    double phase = 0.0;

    for (int i = 1; i <= numSteps; ++i)
    {
        const auto next = response (w * i / numSteps);
        phase += std::arg (next / previous);
        previous = next;
    }

    return -phase / w;
}

void TVKHalfBandStage::setCoefficients (const std::array<double, numCoefficients>& coefficients) noexcept
{
    for (int s = 0; s < sectionsPerPath; ++s)
    {
        evenPath.coefficient[static_cast<size_t> (s)] = static_cast<float> (coefficients[static_cast<size_t> (2 * s)]);
        oddPath.coefficient[static_cast<size_t> (s)] =
            static_cast<float> (coefficients[static_cast<size_t> (2 * s + 1)]);
    }
}

void TVKHalfBandStage::reset() noexcept
{
    evenPath.memory.fill (0.0f);
    oddPath.memory.fill (0.0f);
    pending = 0.0f;
    hasPending = false;
}
