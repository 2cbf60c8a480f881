#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#include "dsp/TVKDspMath.h"

namespace orvia::test
{
/** Amplitude and phase (radians, of a sine: sin (w n + phase)) of one
    frequency in a signal from sample `from` on, by correlation with a sine and
    a cosine. Exact for a whole number of periods; use many periods otherwise. */
inline std::pair<double, double> measureTone (const std::vector<float>& signal, double frequency, double rate,
                                              size_t from = 0)
{
    double s = 0.0, c = 0.0;
    const auto w = TVKDspMath::twoPi<double> * frequency / rate;

    for (auto i = from; i < signal.size(); ++i)
    {
        s += signal[i] * std::sin (w * static_cast<double> (i));
        c += signal[i] * std::cos (w * static_cast<double> (i));
    }

    const auto n = static_cast<double> (signal.size() - from);
    return { 2.0 * std::hypot (s, c) / n, std::atan2 (c, s) };
}

/** Amplitude of the component at f (Hann-windowed DFT over the signal from
    `from`) in dB: 0 dB for a unit sine at f. */
inline double toneDb (const std::vector<float>& signal, size_t from, double f, double rate)
{
    constexpr double fullCycle = TVKDspMath::twoPi<double>;
    std::complex<double> sum;
    double windowSum = 0.0;
    const auto n = signal.size() - from;

    for (size_t i = 0; i < n; ++i)
    {
        const auto w = 0.5 - 0.5 * std::cos (fullCycle * static_cast<double> (i) / static_cast<double> (n));
        sum += w * static_cast<double> (signal[from + i]) *
               std::polar (1.0, -fullCycle * f * static_cast<double> (i) / rate);
        windowSum += w;
    }

    return 20.0 * std::log10 (std::max (2.0 * std::abs (sum) / windowSum, 1.0e-30));
}
} // namespace orvia::test
