#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "dsp/TVKDspMath.h"

// Level of tones in rendered effect output.
namespace orvia::test
{
/** Amplitude of the component at f (Hann-windowed DFT over the signal from
    `from`) in dB: 0 dB for a unit sine at f. */
inline double toneDb (const std::vector<float>& signal, size_t from, double f, double rate)
{
    constexpr double twoPi = TVKDspMath::twoPi<double>;
    std::complex<double> sum;
    double windowSum = 0.0;
    const auto n = signal.size() - from;

    for (size_t i = 0; i < n; ++i)
    {
        const auto w = 0.5 - 0.5 * std::cos (twoPi * static_cast<double> (i) / static_cast<double> (n));
        sum +=
            w * static_cast<double> (signal[from + i]) * std::polar (1.0, -twoPi * f * static_cast<double> (i) / rate);
        windowSum += w;
    }

    return 20.0 * std::log10 (std::max (2.0 * std::abs (sum) / windowSum, 1.0e-30));
}

} // namespace orvia::test
