#pragma once

#include <cmath>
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
} // namespace orvia::test
