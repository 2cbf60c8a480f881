#pragma once

// Small synthesis helpers for the build-time content generator. Plain C++17 and
// no JUCE, so the generator builds and runs before the library does.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "dsp/TVKDspMath.h"

namespace orvia::content
{
constexpr double pi = TVKDspMath::pi<double>;
constexpr double twoPi = TVKDspMath::twoPi<double>;

// The sample oscillator plays note 60 at a sample's own rate, so tonal content
// sounds at middle C.
constexpr double middleC = 261.62556530059862;

/** Deterministic noise: xorshift64* with a fixed seed per sound. */
class Random
{
public:
    explicit Random (std::uint64_t seed) : state (seed * 0x9e3779b97f4a7c15ull + 1) {}

    std::uint64_t nextBits()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545f4914f6cdd1dull;
    }

    /** Uniform in [0, 1). */
    double uniform() { return static_cast<double> (nextBits() >> 11) * (1.0 / 9007199254740992.0); }

    /** Uniform in [-1, 1). */
    double bipolar() { return uniform() * 2.0 - 1.0; }

private:
    std::uint64_t state;
};

/** Direct-form-I biquad with RBJ cookbook designs. */
class Biquad
{
public:
    void setBandPass (double rate, double frequency, double bandwidthHz)
    {
        const auto w = twoPi * std::min (frequency, 0.45 * rate) / rate;
        const auto q = std::max (0.1, frequency / std::max (1.0, bandwidthHz));
        const auto alpha = std::sin (w) / (2.0 * q);
        setCoefficients (alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * std::cos (w), 1.0 - alpha);
    }

    void setLowPass (double rate, double frequency, double q = 0.70710678)
    {
        const auto w = twoPi * std::min (frequency, 0.45 * rate) / rate;
        const auto alpha = std::sin (w) / (2.0 * q);
        const auto c = std::cos (w);
        setCoefficients ((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    }

    void setHighPass (double rate, double frequency, double q = 0.70710678)
    {
        const auto w = twoPi * std::min (frequency, 0.45 * rate) / rate;
        const auto alpha = std::sin (w) / (2.0 * q);
        const auto c = std::cos (w);
        setCoefficients ((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    }

    void setPeak (double rate, double frequency, double q, double gainDb)
    {
        const auto w = twoPi * std::min (frequency, 0.45 * rate) / rate;
        const auto a = std::pow (10.0, gainDb / 40.0);
        const auto alpha = std::sin (w) / (2.0 * q);
        const auto c = std::cos (w);
        setCoefficients (1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
    }

    double process (double x)
    {
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    void setCoefficients (double nb0, double nb1, double nb2, double na0, double na1, double na2)
    {
        b0 = nb0 / na0;
        b1 = nb1 / na0;
        b2 = nb2 / na0;
        a1 = na1 / na0;
        a2 = na2 / na0;
    }

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

class OnePoleLowPass
{
public:
    void setCutoff (double rate, double frequency) { coefficient = std::exp (-twoPi * frequency / rate); }
    double process (double x) { return state = x + coefficient * (state - x); }

private:
    double coefficient = 0.0;
    double state = 0.0;
};

/** In-place radix-2 complex FFT; `inverse` uses e^{+i...} and does not scale. */
inline void fft (std::vector<std::complex<double>>& data, bool inverse)
{
    const auto n = data.size();

    for (size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }

    for (size_t length = 2; length <= n; length <<= 1)
    {
        const auto angle = (inverse ? twoPi : -twoPi) / static_cast<double> (length);
        const std::complex<double> step (std::cos (angle), std::sin (angle));

        for (size_t start = 0; start < n; start += length)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto u = data[start + k];
                const auto v = data[start + k + length / 2] * w;
                data[start + k] = u + v;
                data[start + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

/** One cycle of `size` samples of sum_k amplitude[k] sin(2 pi k t + phase[k]), k >= 1. */
inline std::vector<double> cycleFromHarmonics (const std::vector<double>& amplitude, const std::vector<double>& phase,
                                               size_t size)
{
    std::vector<std::complex<double>> spectrum (size);
    const auto count = std::min (amplitude.size(), size / 2);

    for (size_t k = 1; k < count; ++k)
    {
        // sin(x + p) = (e^{i(x+p)} - e^{-i(x+p)}) / 2i
        const auto value =
            std::polar (amplitude[k] / 2.0, phase.empty() ? 0.0 : phase[k]) * std::complex<double> (0.0, -1.0);
        spectrum[k] = value;
        spectrum[size - k] = std::conj (value);
    }

    fft (spectrum, true);
    std::vector<double> cycle (size);
    for (size_t i = 0; i < size; ++i)
        cycle[i] = spectrum[i].real();
    return cycle;
}

/** Band-limits one cycle given at a high resolution to `harmonics` harmonics and
    `size` samples, with a Lanczos taper against ringing. DC is removed. */
inline std::vector<double> bandLimitCycle (const std::vector<double>& cycle, size_t size, size_t harmonics)
{
    std::vector<std::complex<double>> spectrum (cycle.begin(), cycle.end());
    fft (spectrum, false);

    const auto n = spectrum.size();
    std::vector<std::complex<double>> limited (size);
    const auto count = std::min ({ harmonics, size / 2 - 1, n / 2 - 1 });

    for (size_t k = 1; k <= count; ++k)
    {
        const auto x = pi * static_cast<double> (k) / static_cast<double> (count + 1);
        const auto sigma = std::sin (x) / x;
        const auto scale = sigma / static_cast<double> (n);
        limited[k] = spectrum[k] * scale;
        limited[size - k] = spectrum[n - k] * scale;
    }

    fft (limited, true);
    std::vector<double> out (size);
    for (size_t i = 0; i < size; ++i)
        out[i] = limited[i].real();
    return out;
}

/** Scales so that the largest magnitude is `peak` (silence stays silent). */
inline void normalise (std::vector<double>& data, double peak)
{
    double largest = 0.0;
    for (auto x : data)
        largest = std::max (largest, std::abs (x));

    if (largest > 0.0)
        for (auto& x : data)
            x *= peak / largest;
}

/** Removes the mean. */
inline void removeDc (std::vector<double>& data)
{
    if (data.empty())
        return;

    double sum = 0.0;
    for (auto x : data)
        sum += x;
    const auto mean = sum / static_cast<double> (data.size());
    for (auto& x : data)
        x -= mean;
}

/** Renders `length + fade` samples with `render` and folds the last `fade`
    into the first, so the result loops without a click. */
template <typename Render>
std::vector<double> renderLooped (int length, int fade, Render&& render)
{
    auto extended = render (length + fade);
    std::vector<double> out (extended.begin(), extended.begin() + length);

    for (int i = 0; i < fade; ++i)
    {
        const auto x = (static_cast<double> (i) + 0.5) / static_cast<double> (fade);
        const auto in = std::sin (0.5 * pi * x);
        const auto outGain = std::cos (0.5 * pi * x);
        out[static_cast<size_t> (i)] =
            extended[static_cast<size_t> (i)] * in + extended[static_cast<size_t> (length + i)] * outGain;
    }

    return out;
}

/** A single-cycle table read with linear interpolation at a phase in cycles. */
class CycleTable
{
public:
    static constexpr size_t size = 4096;

    /** Harmonic amplitudes (index = harmonic number) up to `maxFrequency`. */
    CycleTable (const std::vector<double>& amplitude, double fundamental, double maxFrequency)
    {
        auto limited = amplitude;
        for (size_t k = 0; k < limited.size(); ++k)
            if (static_cast<double> (k) * fundamental > maxFrequency)
                limited[k] = 0.0;

        const auto cycle = cycleFromHarmonics (limited, {}, size);
        table.assign (cycle.begin(), cycle.end());
        table.push_back (table.front());
    }

    double read (double phase) const
    {
        const auto position = phase * static_cast<double> (size);
        const auto index = static_cast<size_t> (position);
        const auto fraction = position - static_cast<double> (index);
        return table[index] + fraction * (table[index + 1] - table[index]);
    }

private:
    std::vector<double> table;
};

/** A phase in cycles, kept in [0, 1). */
struct Phase
{
    double value = 0.0;

    double advance (double increment)
    {
        const auto current = value;
        value += increment;
        value -= std::floor (value);
        return current;
    }
};

/** A sinusoid by rotation: cheap for many partials. Renormalised now and then. */
class Rotor
{
public:
    Rotor (double frequency, double rate, double startPhase)
        : step (std::polar (1.0, twoPi * frequency / rate)), current (std::polar (1.0, startPhase))
    {
    }

    double next()
    {
        const auto value = current.imag();
        current *= step;
        if (++count == renormaliseInterval)
        {
            current /= std::abs (current);
            count = 0;
        }
        return value;
    }

private:
    static constexpr int renormaliseInterval = 1024;
    std::complex<double> step, current;
    int count = 0;
};

/** Formants of a vowel: centre frequencies, levels (dB) and bandwidths (Hz). */
struct Vowel
{
    double frequency[5];
    double levelDb[5];
    double bandwidth[5];
};

// Alto-range formant data (textbook values).
constexpr Vowel vowelA { { 800, 1150, 2800, 3500, 4950 }, { 0, -4, -20, -36, -60 }, { 80, 90, 120, 130, 140 } };
constexpr Vowel vowelE { { 400, 1600, 2700, 3300, 4950 }, { 0, -24, -30, -35, -60 }, { 60, 80, 120, 150, 200 } };
constexpr Vowel vowelI { { 350, 1700, 2700, 3700, 4950 }, { 0, -20, -30, -36, -60 }, { 50, 100, 120, 150, 200 } };
constexpr Vowel vowelO { { 450, 800, 2830, 3500, 4950 }, { 0, -9, -16, -28, -55 }, { 70, 80, 100, 130, 135 } };
constexpr Vowel vowelU { { 325, 700, 2530, 3500, 4950 }, { 0, -12, -30, -40, -64 }, { 50, 60, 170, 180, 200 } };

/** Formant positions blend in log frequency, levels in dB. */
inline Vowel blend (const Vowel& a, const Vowel& b, double amount)
{
    Vowel v {};
    for (int i = 0; i < 5; ++i)
    {
        v.frequency[i] = std::exp (std::log (a.frequency[i]) * (1.0 - amount) + std::log (b.frequency[i]) * amount);
        v.levelDb[i] = a.levelDb[i] * (1.0 - amount) + b.levelDb[i] * amount;
        v.bandwidth[i] = a.bandwidth[i] * (1.0 - amount) + b.bandwidth[i] * amount;
    }
    return v;
}

/** Parallel band-pass formant bank. */
class FormantBank
{
public:
    void set (double rate, const Vowel& vowel)
    {
        for (int i = 0; i < 5; ++i)
        {
            filters[i].setBandPass (rate, vowel.frequency[i], vowel.bandwidth[i]);
            gains[i] = TVKDspMath::decibelsToGain (vowel.levelDb[i]);
        }
    }

    double process (double x)
    {
        double sum = 0.0;
        for (int i = 0; i < 5; ++i)
            sum += gains[i] * filters[i].process (x);
        return sum;
    }

private:
    Biquad filters[5];
    double gains[5] {};
};

/** Magnitude of the formant envelope at a frequency, for additive tables. */
inline double formantMagnitude (const Vowel& vowel, double frequency)
{
    double sum = 0.0;
    for (int i = 0; i < 5; ++i)
    {
        const auto x = (frequency - vowel.frequency[i]) / (0.5 * vowel.bandwidth[i]);
        sum += TVKDspMath::decibelsToGain (vowel.levelDb[i]) / std::sqrt (1.0 + x * x);
    }
    return sum;
}
} // namespace orvia::content
