/*
 * Synthesises the test audio signals: sines, pulse trains, vowel-like voices and noise, each
 * returned as a new mono buffer of floats. The pitched renderers ask a contour for the frequency
 * at each sample and add it up into a running phase, so a gliding pitch never makes the waveform
 * jump. The vowel renderer builds on the pulse train and passes it through a source tilt and then
 * resonators side by side. Nothing is kept between calls, and the noise depends on the seed passed
 * in.
 */
#pragma once

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "dsp/TVKDspMath.h"

namespace orvia::test
{
constexpr double twoPi = TVKDspMath::twoPi<double>;

/** Pitch contour: Hz at time t (seconds). */
using PitchContour = std::function<double (double)>;

inline std::vector<float> renderSine (const PitchContour& f0, double rate, int numSamples, float amplitude = 0.5f)
{
    std::vector<float> out (static_cast<size_t> (numSamples));
    double phase = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        out[static_cast<size_t> (i)] = amplitude * static_cast<float> (std::sin (phase));
        // Advancing by the current frequency, rather than computing sin (twoPi * f * t), keeps the
        // wave continuous when the contour changes.
        phase += twoPi * f0 (i / rate) / rate;
    }

    return out;
}

/** Band-limited pulse train (all harmonics equal up to 0.45 x rate), from the
    closed form of a sum of cosines. */
inline std::vector<float> renderPulseTrain (const PitchContour& f0, double rate, int numSamples, float amplitude = 0.5f)
{
    std::vector<float> out (static_cast<size_t> (numSamples));
    double phase = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto f = f0 (i / rate);
        // At 48000 Hz and a 200 Hz pitch this gives 21600 / 200 = 108 harmonics. The contour must
        // return a positive frequency at every sample, as it is a divisor here; a very high pitch
        // still keeps one harmonic.
        const auto harmonics = std::max (1, static_cast<int> (0.45 * rate / f));
        const auto half = 0.5 * phase;
        const auto denominator = std::sin (half);
        double sum;

        // At a phase of 0 or close to a full turn the closed form becomes 0 / 0. Every cosine is 1
        // there, so the sum is the harmonic count; the first sample takes this branch.
        if (std::abs (denominator) < 1.0e-9)
            sum = harmonics;
        else
            sum = (std::sin ((harmonics + 0.5) * phase) / (2.0 * denominator)) - 0.5;

        // Dividing by the count holds the pulse peak at `amplitude` whatever the pitch.
        out[static_cast<size_t> (i)] = amplitude * static_cast<float> (sum / harmonics);
        phase = std::fmod (phase + twoPi * f / rate, twoPi);
    }

    return out;
}

/** Two-pole resonator used as a formant. */
struct Resonator
{
    Resonator (double centreHz, double bandwidthHz, double rate) { tune (centreHz, bandwidthHz, rate); }

    // Replaces the coefficients but keeps y1 and y2, so a running filter can be retuned between
    // samples without restarting.
    void tune (double centreHz, double bandwidthHz, double rate)
    {
        // The pole radius: 80 Hz at a 48000 Hz rate gives about 0.9948. A positive bandwidth keeps
        // it below 1, which keeps the filter stable.
        const auto r = std::exp (-TVKDspMath::pi<double> * bandwidthHz / rate);
        a1 = 2.0 * r * std::cos (twoPi * centreHz / rate);
        a2 = -r * r;
        gain = 1.0 - r;
    }

    double process (double x)
    {
        const auto y = gain * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }

    double a1 = 0.0, a2 = 0.0, gain = 1.0, y1 = 0.0, y2 = 0.0;
};

// Formant centres in Hz, lowest first, with the bandwidth of each at the same index.
struct Vowel
{
    const char* name;
    double formants[3];
    double bandwidths[3];
};

// Sets `count` to the table's length and returns a pointer to static storage, which the caller
// must not free.
inline const Vowel* getVowels (int& count)
{
    static const Vowel vowels[] = {
        { "a", { 800.0, 1200.0, 2500.0 }, { 80.0, 90.0, 120.0 } },
        { "i", { 280.0, 2250.0, 2900.0 }, { 50.0, 100.0, 120.0 } },
        { "u", { 310.0, 870.0, 2250.0 }, { 50.0, 80.0, 100.0 } },
        { "e", { 450.0, 1900.0, 2600.0 }, { 60.0, 90.0, 120.0 } },
        { "o", { 500.0, 900.0, 2400.0 }, { 60.0, 80.0, 110.0 } },
    };
    count = static_cast<int> (sizeof (vowels) / sizeof (vowels[0]));
    return vowels;
}

/** Sung-vowel-like signal: glottal-like pulses (pulse train through a -12 dB
    per octave source tilt) through three parallel formants (the first raised
    above a high fundamental, as singers do), normalised to the
    given RMS while voiced; `voiced` gates the voice (with 5 ms ramps). */
inline std::vector<float> renderVowel (const PitchContour& f0, const Vowel& vowel, double rate, int numSamples,
                                       const std::function<bool (double)>& voiced, float rms = 0.1f)
{
    auto pulses = renderPulseTrain (f0, rate, numSamples, 1.0f);
    std::vector<float> out (static_cast<size_t> (numSamples));

    // Source tilt: two one-pole low-passes at 150 Hz.
    const auto pole = std::exp (-twoPi * 150.0 / rate);
    double s1 = 0.0, s2 = 0.0;
    Resonator formants[3] = { { vowel.formants[0], vowel.bandwidths[0], rate },
                              { vowel.formants[1], vowel.bandwidths[1], rate },
                              { vowel.formants[2], vowel.bandwidths[2], rate } };
    const double formantGains[3] = { 1.0, 0.5, 0.25 };
    // The gate change per sample: 1 / 240 at 48000 Hz, so a full ramp takes 5 ms.
    const auto rampStep = 1.0 / (0.005 * rate);
    double gate = 0.0;
    double sumSquares = 0.0;
    int voicedCount = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        // Singers raise the first formant above a high fundamental.
        const auto firstFormant = std::max (vowel.formants[0], 1.2 * f0 (i / rate));
        if (firstFormant != vowel.formants[0] || i == 0)
            formants[0].tune (firstFormant, vowel.bandwidths[0], rate);

        s1 = (1.0 - pole) * pulses[static_cast<size_t> (i)] + pole * s1;
        s2 = (1.0 - pole) * s1 + pole * s2;
        double y = 0.0;

        for (int k = 0; k < 3; ++k)
            y += formantGains[k] * formants[k].process (s2);

        const auto on = voiced (i / rate);
        gate = on ? std::min (1.0, gate + rampStep) : std::max (0.0, gate - rampStep);
        out[static_cast<size_t> (i)] = static_cast<float> (y * gate);

        // The level is measured before the gate and only while voiced, so neither silence nor the
        // ramps lower it.
        if (on)
        {
            sumSquares += y * y;
            ++voicedCount;
        }
    }

    // With no voiced sample the gate never opens, so the output is silent whatever the scale. The
    // second fallback avoids dividing by zero.
    const auto measured = voicedCount > 0 ? std::sqrt (sumSquares / voicedCount) : 1.0;
    const auto scale = measured > 0.0 ? rms / measured : 1.0;

    for (auto& v : out)
        v = static_cast<float> (v * scale);

    return out;
}

/** Breath-like noise (white noise through a 1 kHz .. 6 kHz band) of a given RMS. */
inline std::vector<float> renderBreathNoise (double rate, int numSamples, float rms, unsigned seed)
{
    std::mt19937 generator (seed);
    std::normal_distribution<double> normal (0.0, 1.0);
    std::vector<double> raw (static_cast<size_t> (numSamples));
    const auto lowPole = std::exp (-twoPi * 6000.0 / rate);
    const auto highPole = std::exp (-twoPi * 1000.0 / rate);
    double low = 0.0, highState = 0.0, sumSquares = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        low = (1.0 - lowPole) * normal (generator) + lowPole * low;
        highState = (1.0 - highPole) * low + highPole * highState;
        // Subtracting the slower low-pass from the faster one removes what lies below about 1 kHz
        // and leaves the band.
        const auto band = low - highState;
        raw[static_cast<size_t> (i)] = band;
        sumSquares += band * band;
    }

    const auto scale = rms / std::sqrt (sumSquares / std::max (1, numSamples));
    std::vector<float> out (static_cast<size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
        out[static_cast<size_t> (i)] = static_cast<float> (raw[static_cast<size_t> (i)] * scale);

    return out;
}

// Uniform noise whose RMS is about `amplitude` / sqrt (3), so 0.5 gives roughly 0.29. The same
// seed repeats the same signal.
inline std::vector<float> renderWhiteNoise (int numSamples, float amplitude, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    std::vector<float> out (static_cast<size_t> (numSamples));

    for (auto& v : out)
        v = uniform (generator);

    return out;
}

// Positive when `a` is the higher: 440 against 220 gives 1200, one octave. Both must be above
// zero.
inline double centsBetween (double a, double b)
{
    return 1200.0 * std::log2 (a / b);
}
} // namespace orvia::test
