#pragma once

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

#include "dsp/TVKDspMath.h"

namespace orvia::test
{
/** Impulse response of a stereo in-place processor (left channel impulse,
    right channel impulse). */
using StereoProcess = std::function<void (float&, float&)>;

inline std::vector<float> impulseResponse (const StereoProcess& process, int length, bool rightChannel = false)
{
    std::vector<float> out (static_cast<size_t> (length));

    for (int i = 0; i < length; ++i)
    {
        float l = (i == 0 && ! rightChannel) ? 1.0f : 0.0f;
        float r = (i == 0 && rightChannel) ? 1.0f : 0.0f;
        process (l, r);
        out[static_cast<size_t> (i)] = rightChannel ? r : l;
    }

    return out;
}

/** Transfer value of an impulse response at a frequency (direct DFT). */
inline std::complex<double> responseAt (const std::vector<float>& h, double frequencyHz, double rate)
{
    std::complex<double> sum;
    const auto w = TVKDspMath::twoPi<double> * frequencyHz / rate;

    for (size_t n = 0; n < h.size(); ++n)
        sum += static_cast<double> (h[n]) * std::polar (1.0, -w * static_cast<double> (n));

    return sum;
}

inline double magnitudeDb (std::complex<double> h)
{
    return TVKDspMath::gainToDecibels (std::abs (h), -240.0);
}

inline double responseDb (const std::vector<float>& h, double frequencyHz, double rate)
{
    return magnitudeDb (responseAt (h, frequencyHz, rate));
}

/** Bilinear image of an analogue prototype: the analogue frequency that a
    digital frequency maps to for a design pre-warped at fc. */
inline double warpedRatio (double f, double fc, double rate)
{
    const auto pi = TVKDspMath::pi<double>;
    return std::tan (pi * f / rate) / std::tan (pi * fc / rate);
}
} // namespace orvia::test
