#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKFFT.h"

// Level, frequency and spectrum measurements of rendered test audio.
namespace orvia::test
{
inline double rms (const std::vector<float>& signal, size_t from = 0)
{
    double sum = 0.0;
    for (size_t i = from; i < signal.size(); ++i)
        sum += static_cast<double> (signal[i]) * signal[i];
    return std::sqrt (sum / static_cast<double> (std::max<size_t> (1, signal.size() - from)));
}

inline double toDb (double ratio)
{
    return TVKDspMath::gainToDecibels (ratio, -600.0);
}

/** Frequency from the first and last rising zero crossings (linearly interpolated). */
inline double zeroCrossingFrequency (const std::vector<float>& signal, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (size_t i = 1; i < signal.size(); ++i)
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

/** Amplitude of harmonic k of a signal whose period is exactly `period` samples,
    over `periods` whole periods from `start`. */
inline double harmonicAmplitude (const std::vector<float>& signal, size_t start, int period, int periods, int k)
{
    double re = 0.0, im = 0.0;
    const auto length = period * periods;

    for (int n = 0; n < length; ++n)
    {
        const auto angle = TVKDspMath::twoPi<double> * k * n / period;
        re += signal[start + static_cast<size_t> (n)] * std::cos (angle);
        im += signal[start + static_cast<size_t> (n)] * std::sin (angle);
    }

    return 2.0 * std::sqrt (re * re + im * im) / length;
}

constexpr int spectrumOrder = 16;
constexpr int spectrumSize = 1 << spectrumOrder;

/** Power of bins 0 .. spectrumSize / 2 - 1 of one Blackman-Harris-windowed FFT
    of spectrumSize samples from `start`. */
inline std::vector<double> powerSpectrum (const std::vector<float>& signal, size_t start)
{
    TVKFFT fft (spectrumOrder);
    std::vector<float> data (static_cast<size_t> (spectrumSize));

    for (int n = 0; n < spectrumSize; ++n)
    {
        const auto x = TVKDspMath::twoPi<double> * n / spectrumSize;
        const auto window =
            0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2.0 * x) - 0.01168 * std::cos (3.0 * x);
        data[static_cast<size_t> (n)] = static_cast<float> (signal[start + static_cast<size_t> (n)] * window);
    }

    fft.performForward (data.data());
    std::vector<double> power (static_cast<size_t> (spectrumSize / 2));

    for (size_t k = 0; k < power.size(); ++k)
        power[k] =
            static_cast<double> (data[2 * k]) * data[2 * k] + static_cast<double> (data[2 * k + 1]) * data[2 * k + 1];

    return power;
}

/** Energy between lowHz and highHz relative to the whole signal's, in dB (one
    Blackman-Harris-windowed FFT of 65536 samples from `start`). */
inline double bandEnergyDb (const std::vector<float>& signal, size_t start, double rate, double lowHz, double highHz)
{
    const auto spectrum = powerSpectrum (signal, start);
    double inBand = 0.0, total = 0.0;

    for (int k = 1; k < spectrumSize / 2; ++k)
    {
        const auto power = spectrum[static_cast<size_t> (k)];
        const auto hz = k * rate / spectrumSize;
        total += power;
        if (hz >= lowHz && hz <= highHz)
            inBand += power;
    }

    return 10.0 * std::log10 (std::max (inBand, 1.0e-30) / std::max (total, 1.0e-30));
}

/** Energy off the harmonics of f0 relative to the energy on them, in dB: one
    Blackman-Harris-windowed FFT of 65536 samples from `start`, bins within
    +-8 of a multiple of f0 (DC included) count as harmonic. */
inline double offHarmonicEnergyDb (const std::vector<float>& signal, size_t start, double rate, double f0)
{
    constexpr int guardBins = 8;
    const auto spectrum = powerSpectrum (signal, start);
    double onHarmonics = 0.0, offHarmonics = 0.0;
    const auto binHz = rate / spectrumSize;

    for (int k = 1; k < spectrumSize / 2; ++k)
    {
        const auto power = spectrum[static_cast<size_t> (k)];
        const auto harmonic = std::round (k * binHz / f0);
        const auto distance = std::abs (k - harmonic * f0 / binHz);
        (distance <= guardBins ? onHarmonics : offHarmonics) += power;
    }

    return 10.0 * std::log10 (std::max (offHarmonics, 1.0e-30) / std::max (onHarmonics, 1.0e-30));
}
} // namespace orvia::test
