#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "dsp/TVKDspMath.h"

// Level and frequency of tones in rendered effect output.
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

/** Frequency from the first and last rising zero crossings after `from`. */
inline double crossingFrequency (const std::vector<float>& signal, size_t from, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (size_t i = from + 1; i < signal.size(); ++i)
    {
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
        {
            const auto t =
                static_cast<double> (i - 1) + signal[i - 1] / static_cast<double> (signal[i - 1] - signal[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }

    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}
} // namespace orvia::test
