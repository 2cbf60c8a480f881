// Writes the carrier's built-in samples and wavetables into a folder, as
// scrambled content files, and the source that embeds them in the engine:
//
//     orvia_content_generator <output folder> <embedding source>
//
// The source assembles each file in as read-only data (.incbin keeps
// multi-megabyte files out of the C++ compiler) and defines the engine's
// TVKCarrierContentIndex, so the entry tables below are the one list of the
// content.
//
// Everything is synthesised here with fixed seeds, so the output is the same
// on every run; the audio itself is never stored in the repository.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "ContentDsp.h"
#include "ContentWav.h"

namespace
{
using namespace orvia::content;

constexpr double samplePeakDb = -1.0;
constexpr int frameSize = 2048; // samples per wavetable frame
constexpr size_t oversampledCycle = 16384;
constexpr size_t tableHarmonics = 1023;

//==============================================================================
// Samples. Each render takes the rate and the exact length in frames.

using SampleRender = std::function<std::vector<double> (double rate, int length)>;

/** Harmonic amplitudes of a soft glottal pulse: about -6 dB per octave after the
    lip radiation, with a little ripple so partials do not sound too regular. */
std::vector<double> glottalSpectrum (size_t count, double tilt = 1.0)
{
    std::vector<double> amplitude (count, 0.0);
    for (size_t k = 1; k < count; ++k)
        amplitude[k] =
            std::pow (static_cast<double> (k), -tilt) * (1.0 + 0.15 * std::sin (1.7 * static_cast<double> (k)));
    return amplitude;
}

/** Slow drift: low-passed noise, for jitter and shimmer. */
class Drift
{
public:
    Drift (std::uint64_t seed, double rate, double cutoff) : random (seed) { filter.setCutoff (rate, cutoff); }
    double next() { return filter.process (random.bipolar()) * gainCompensation; }

private:
    static constexpr double gainCompensation = 20.0;
    Random random;
    OnePoleLowPass filter;
};

/** A whole number of cycles over `seconds`, so slow motion repeats at the loop. */
double loopRate (double approximateHz, double seconds)
{
    return std::max (1.0, std::round (approximateHz * seconds)) / seconds;
}

// A breathy sung "ah": glottal tone plus pulsed breath noise through the formants.
std::vector<double> renderBreathyVowel (double rate, int length)
{
    const auto seconds = length / rate;
    return renderLooped (length, static_cast<int> (0.1 * rate),
                         [&] (int count)
                         {
                             const CycleTable source (glottalSpectrum (96), middleC, 0.45 * rate);
                             const auto vibratoRate = loopRate (5.2, seconds);
                             Random noise (101);
                             Drift jitter (102, rate, 12.0);
                             Biquad breathHighPass;
                             breathHighPass.setHighPass (rate, 900.0);
                             FormantBank formants;
                             formants.set (rate, vowelA);
                             Phase phase, vibrato;

                             std::vector<double> out (static_cast<size_t> (count));
                             for (int i = 0; i < count; ++i)
                             {
                                 const auto v = std::sin (twoPi * vibrato.advance (vibratoRate / rate));
                                 const auto f = middleC * (1.0 + 0.0025 * v + 0.001 * jitter.next());
                                 const auto p = phase.advance (f / rate);
                                 const auto pulse = 0.5 + 0.5 * std::cos (twoPi * p);
                                 const auto breath = breathHighPass.process (noise.bipolar()) * (0.25 + 0.55 * pulse);
                                 out[static_cast<size_t> (i)] = formants.process (source.read (p) + 0.9 * breath);
                             }
                             return out;
                         });
}

/** A short burst of band-passed noise, as a pick or a strike makes. */
struct NoiseBurst
{
    double centreHz, bandwidthHz, decaySeconds, level, attackSeconds;
};

/** Adds the burst from the first sample on, then fades the whole sound in over
    the burst's attack. */
void addNoiseBurst (std::vector<double>& out, double rate, Random& noise, const NoiseBurst& burst)
{
    Biquad tone;
    tone.setBandPass (rate, burst.centreHz, burst.bandwidthHz);
    const auto decay = std::exp (-1.0 / (burst.decaySeconds * rate));
    auto level = burst.level;
    const auto attack = static_cast<int> (burst.attackSeconds * rate);
    const auto length = static_cast<int> (out.size());

    for (int i = 0; i < length; ++i)
    {
        auto& x = out[static_cast<size_t> (i)];
        x += level * tone.process (noise.bipolar());
        level *= decay;
        if (i < attack)
            x *= static_cast<double> (i) / attack;
    }
}

// A plucked string: stiff-string partials with frequency-dependent decay and a
// short pick noise.
std::vector<double> renderPluck (double rate, int length)
{
    constexpr double stiffness = 0.00008;
    constexpr double pickPosition = 0.18;
    std::vector<double> out (static_cast<size_t> (length), 0.0);

    for (int n = 1; n < 128; ++n)
    {
        const auto f = middleC * n * std::sqrt (1.0 + stiffness * n * n);
        if (f > 0.45 * rate)
            break;

        const auto amplitude = std::abs (std::sin (n * pi * pickPosition)) / n;
        const auto decaySeconds = 1.4 / (1.0 + 0.35 * (n - 1));
        const auto decayPerSample = std::exp (-1.0 / (decaySeconds * rate));
        Rotor rotor (f, rate, 0.0);
        auto envelope = amplitude;

        for (auto& x : out)
        {
            x += envelope * rotor.next();
            envelope *= decayPerSample;
        }
    }

    // The pick: 2.5 kHz noise with a 6 ms decay; the sound ramps up over 2 ms.
    Random noise (401);
    addNoiseBurst (out, rate, noise, { 2500.0, 3000.0, 0.006, 0.4, 0.002 });

    Biquad body;
    body.setPeak (rate, 220.0, 1.5, 4.0);
    for (auto& x : out)
        x = body.process (x);
    return out;
}

// A bowed string: bright saw-like tone with vibrato, bow noise and body resonances.
std::vector<double> renderBowed (double rate, int length)
{
    const auto seconds = length / rate;
    return renderLooped (length, static_cast<int> (0.15 * rate),
                         [&] (int count)
                         {
                             std::vector<double> saw (128, 0.0);
                             Random spread (901);
                             for (size_t k = 1; k < saw.size(); ++k)
                                 saw[k] = (1.0 + 0.3 * spread.bipolar()) / static_cast<double> (k);

                             const CycleTable source (saw, middleC, 0.45 * rate);
                             const auto vibratoRate = loopRate (5.6, seconds);
                             Random noise (902);
                             Drift pressure (903, rate, 4.0);
                             Biquad bowNoise, resonances[4], air;
                             bowNoise.setBandPass (rate, 3000.0, 4000.0);
                             const double resonanceHz[] = { 290.0, 500.0, 1150.0, 2800.0 };
                             const double resonanceDb[] = { 6.0, 4.0, 5.0, 3.0 };
                             for (int r = 0; r < 4; ++r)
                                 resonances[r].setPeak (rate, resonanceHz[r], 3.0, resonanceDb[r]);
                             air.setLowPass (rate, 7000.0);
                             Phase phase, vibrato;

                             std::vector<double> out (static_cast<size_t> (count));
                             for (int i = 0; i < count; ++i)
                             {
                                 const auto v = std::sin (twoPi * vibrato.advance (vibratoRate / rate));
                                 const auto p = phase.advance (middleC * (1.0 + 0.0035 * v) / rate);
                                 const auto level = 1.0 + 0.08 * pressure.next();
                                 auto x = level * source.read (p) + 0.12 * bowNoise.process (noise.bipolar()) *
                                                                        (0.6 + 0.4 * std::cos (twoPi * p));
                                 for (auto& r : resonances)
                                     x = r.process (x);
                                 out[static_cast<size_t> (i)] = air.process (x);
                             }
                             return out;
                         });
}

/** Several detuned singers on one vowel path, blending between two vowels. */
std::vector<double> renderEnsemble (double rate, int count, double seconds, std::uint64_t seed, const Vowel& first,
                                    const Vowel& second, double vowelCycles, double breathLevel, double toneLevel,
                                    const std::vector<double>& pitchRatios)
{
    constexpr int singersPerPitch = 5;
    constexpr int controlInterval = 64;

    struct Singer
    {
        size_t source;
        double ratio, vibratoRate, vibratoDepth;
        Phase phase, vibrato;
    };

    // One band-limited source per pitch, so higher voices do not alias.
    std::vector<CycleTable> sources;
    Random random (seed);
    std::vector<Singer> singers;
    for (auto ratio : pitchRatios)
    {
        sources.emplace_back (glottalSpectrum (96, 1.1), middleC * ratio * 1.01, 0.45 * rate);
        for (int s = 0; s < singersPerPitch; ++s)
        {
            Singer singer { sources.size() - 1,
                            ratio * std::pow (2.0, 9.0 * random.bipolar() / 1200.0),
                            loopRate (4.6 + 1.2 * random.uniform(), seconds),
                            0.0015 + 0.001 * random.uniform(),
                            {},
                            {} };
            singer.phase.value = random.uniform();
            singer.vibrato.value = random.uniform();
            singers.push_back (singer);
        }
    }

    Random noise (seed + 1);
    Biquad breathHighPass;
    breathHighPass.setHighPass (rate, 700.0);
    FormantBank formants;
    const auto vowelRate = vowelCycles / seconds;
    Phase vowelPhase;

    std::vector<double> out (static_cast<size_t> (count));
    for (int i = 0; i < count; ++i)
    {
        if (i % controlInterval == 0)
        {
            const auto amount = 0.5 - 0.5 * std::cos (twoPi * vowelPhase.value);
            formants.set (rate, blend (first, second, amount));
        }
        vowelPhase.advance (vowelRate / rate);

        double tone = 0.0;
        for (auto& s : singers)
        {
            const auto v = std::sin (twoPi * s.vibrato.advance (s.vibratoRate / rate));
            tone += sources[s.source].read (s.phase.advance (middleC * s.ratio * (1.0 + s.vibratoDepth * v) / rate));
        }
        if (! singers.empty())
            tone *= toneLevel / static_cast<double> (singers.size());

        const auto breath = breathHighPass.process (noise.bipolar());
        out[static_cast<size_t> (i)] = formants.process (tone + breathLevel * breath);
    }
    return out;
}

// A choir-like pad: an ensemble on "ah", drifting towards "oh" and back.
std::vector<double> renderChoir (double rate, int length)
{
    const auto seconds = length / rate;
    return renderLooped (
        length, static_cast<int> (0.4 * rate),
        [&] (int count)
        { return renderEnsemble (rate, count, seconds, 1001, vowelA, vowelO, 1.0, 0.25, 1.0, { 1.0 }); });
}

/** A noise-excited resonator tuned by its loop delay (fractional, linear). */
class TunedResonator
{
public:
    TunedResonator (double rate, double frequency, double dampingHz)
        : delay (static_cast<size_t> (rate / frequency) + 4, 0.0)
    {
        damping.setCutoff (rate, dampingHz);
        // The one-pole damping delays the loop too; shorten the line to match.
        const auto w = twoPi * frequency / rate;
        const auto c = std::exp (-twoPi * dampingHz / rate);
        const auto phaseDelay = std::atan2 (c * std::sin (w), 1.0 - c * std::cos (w)) / w;
        length = rate / frequency - phaseDelay;
    }

    double process (double x, double feedback)
    {
        const auto read = static_cast<double> (writeIndex) - length + static_cast<double> (delay.size());
        const auto index = static_cast<size_t> (read);
        const auto fraction = read - static_cast<double> (index);
        const auto a = delay[index % delay.size()];
        const auto b = delay[(index + 1) % delay.size()];
        const auto y = a + fraction * (b - a);
        delay[writeIndex] = x + feedback * damping.process (y);
        writeIndex = (writeIndex + 1) % delay.size();
        return y;
    }

private:
    std::vector<double> delay;
    OnePoleLowPass damping;
    double length = 1.0;
    size_t writeIndex = 0;
};

// Textured noise: breathing noise ringing in resonators at C, G and the octave
// below, with slowly changing brightness and sparse grit.
std::vector<double> renderTexturedNoise (double rate, int length)
{
    const auto seconds = length / rate;
    return renderLooped (length, static_cast<int> (0.5 * rate),
                         [&] (int count)
                         {
                             TunedResonator root (rate, middleC, 5000.0), fifth (rate, middleC * 1.5, 4000.0),
                                 low (rate, middleC * 0.5, 3000.0);
                             Random noise (1201);
                             Biquad colour;
                             Drift motion (1202, rate, 0.5);
                             const auto brightnessRate = loopRate (0.18, seconds);
                             Phase brightness;

                             std::vector<double> out (static_cast<size_t> (count));
                             for (int i = 0; i < count; ++i)
                             {
                                 const auto b =
                                     0.5 - 0.5 * std::cos (twoPi * brightness.advance (brightnessRate / rate));
                                 if (i % 64 == 0)
                                     colour.setLowPass (rate, 800.0 * std::pow (10.0, 1.2 * b), 0.9);

                                 const auto breath = colour.process (noise.bipolar()) * (1.0 + 0.3 * motion.next());
                                 // Sparse grit excites the resonators only, so it rings rather than clicks.
                                 const auto grit = noise.uniform() < 30.0 / rate ? 2.0 * noise.bipolar() : 0.0;
                                 const auto excitation = 0.05 * (breath + grit);

                                 const auto feedback = 0.975 + 0.015 * b;
                                 const auto ringing = root.process (excitation, feedback) +
                                                      0.6 * fifth.process (excitation, feedback) +
                                                      0.5 * low.process (excitation, feedback);
                                 out[static_cast<size_t> (i)] = ringing + 0.15 * breath;
                             }
                             return out;
                         });
}

// A bell with its nominal at middle C: doublet partials that beat, upper partials
// dying first, and a short strike.
std::vector<double> renderBell (double rate, int length)
{
    struct Partial
    {
        double ratio, level, decaySeconds;
    };
    const Partial partials[] = { { 0.25, 0.35, 7.0 }, { 0.5, 0.5, 5.5 },  { 0.6, 0.4, 4.5 },   { 0.75, 0.2, 3.0 },
                                 { 1.0, 1.0, 4.0 },   { 1.5, 0.35, 2.2 }, { 2.0, 0.3, 1.8 },   { 2.51, 0.18, 1.3 },
                                 { 2.66, 0.15, 1.2 }, { 3.01, 0.1, 1.0 }, { 3.34, 0.08, 0.9 }, { 4.0, 0.05, 0.7 } };
    constexpr double beatHz = 0.35;

    std::vector<double> out (static_cast<size_t> (length), 0.0);
    Random random (1301);

    for (const auto& p : partials)
    {
        for (int side = -1; side <= 1; side += 2)
        {
            const auto f = middleC * p.ratio + side * beatHz * 0.5 * p.ratio;
            if (f > 0.45 * rate)
                continue;

            Rotor rotor (f, rate, twoPi * random.uniform());
            const auto decay = std::exp (-1.0 / (p.decaySeconds * rate));
            auto envelope = p.level * (side < 0 ? 0.55 : 0.45);
            for (auto& x : out)
            {
                x += envelope * rotor.next();
                envelope *= decay;
            }
        }
    }

    // The strike: 3.5 kHz noise with a 20 ms decay; the sound ramps up over 1 ms.
    addNoiseBurst (out, rate, random, { 3500.0, 3000.0, 0.02, 0.5, 0.001 });
    return out;
}

// An evolving drone: harmonics of C whose levels swell at their own slow rates,
// each a beating pair.
std::vector<double> renderDrone (double rate, int length)
{
    const auto seconds = length / rate;
    return renderLooped (
        length, static_cast<int> (0.5 * rate),
        [&] (int count)
        {
            constexpr int harmonics = 40;
            constexpr int controlInterval = 32;
            std::vector<double> out (static_cast<size_t> (count), 0.0);
            Random random (1401);

            for (int n = 1; n <= harmonics; ++n)
            {
                if (middleC * n > 0.42 * rate)
                    break;

                const auto base = std::pow (static_cast<double> (n), -0.9);
                const auto swellRate = std::max (1.0, std::round (1.0 + 2.0 * random.uniform())) / seconds;
                const auto swellPhase = random.uniform();
                const auto beat = std::round (1.0 + 3.0 * random.uniform()) / seconds;
                Rotor lower (middleC * n - 0.5 * beat, rate, twoPi * random.uniform());
                Rotor upper (middleC * n + 0.5 * beat, rate, twoPi * random.uniform());

                double level = 0.0, step = 0.0;
                for (int i = 0; i < count; ++i)
                {
                    if (i % controlInterval == 0)
                    {
                        const auto t = static_cast<double> (i + controlInterval) / rate;
                        const auto target =
                            base * std::pow (0.5 - 0.5 * std::cos (twoPi * (swellRate * t + swellPhase)), 1.5);
                        step = (target - level) / controlInterval;
                    }
                    level += step;
                    out[static_cast<size_t> (i)] += level * (lower.next() + upper.next());
                }
            }

            Biquad warmth;
            warmth.setLowPass (rate, 6000.0, 0.6);
            for (auto& x : out)
                x = warmth.process (x);
            return out;
        });
}

// An airy pad: a whispered choir wandering through the vowels over a soft sung
// chord of C.
std::vector<double> renderAiryPad (double rate, int length)
{
    const auto seconds = length / rate;
    return renderLooped (length, static_cast<int> (0.5 * rate),
                         [&] (int count)
                         {
                             auto whisper =
                                 renderEnsemble (rate, count, seconds, 1501, vowelU, vowelE, 2.0, 1.0, 0.0, {});
                             const auto sung = renderEnsemble (rate, count, seconds, 1502, vowelO, vowelA, 1.0, 0.1,
                                                               1.0, { 1.0, 1.5, 2.0 });
                             for (size_t i = 0; i < whisper.size(); ++i)
                                 whisper[i] = 0.8 * whisper[i] + sung[i];
                             return whisper;
                         });
}

struct SampleEntry
{
    int mode;
    int length44100;
    int length48000;
    const char* description;
    SampleRender render;
};

std::vector<SampleEntry> sampleEntries()
{
    return {
        { 1, 44100, 48000, "breathy vowel ah, middle C", renderBreathyVowel },
        { 4, 26487, 28829, "plucked string, middle C", renderPluck },
        { 9, 88200, 96000, "bowed string, middle C", renderBowed },
        { 10, 220452, 239948, "choir pad, middle C", renderChoir },
        { 12, 529470, 576294, "textured resonant noise, C", renderTexturedNoise },
        { 13, 396900, 432000, "bell, nominal middle C", renderBell },
        { 14, 495249, 539046, "evolving harmonic drone, middle C", renderDrone },
        { 15, 528723, 575481, "airy whisper pad, C", renderAiryPad },
    };
}

//==============================================================================
// Wavetables: a list of frames, each one cycle of `frameSize` samples.

using Frame = std::vector<double>;
using FrameRender = std::function<Frame (double position)>; // position 0 .. 1 across the table

std::vector<double> harmonicPhases (size_t count, double (*phaseOf) (size_t))
{
    std::vector<double> phase (count, 0.0);
    for (size_t k = 1; k < count; ++k)
        phase[k] = phaseOf (k);
    return phase;
}

double sawPhase (size_t k)
{
    return (k % 2 == 0) ? pi : 0.0;
}

// A resonant low-pass sweeping a sawtooth from bright to dark.
Frame sawSweepFrame (double position)
{
    constexpr double resonance = 1.4;
    const auto cutoff = std::exp (std::log (400.0) * (1.0 - position) + std::log (1.2) * position);
    std::vector<double> amplitude (tableHarmonics + 1, 0.0), phase (tableHarmonics + 1, 0.0);

    for (size_t k = 1; k <= tableHarmonics; ++k)
    {
        const auto x = static_cast<double> (k) / cutoff;
        const std::complex<double> response = 1.0 / std::complex<double> (1.0 - x * x, x / resonance);
        const auto filtered = response * response;
        amplitude[k] = std::abs (filtered) / static_cast<double> (k);
        phase[k] = sawPhase (k) + std::arg (filtered);
    }
    return cycleFromHarmonics (amplitude, phase, frameSize);
}

// A voice moving through a, e, i, o, u (cycle pitched at C3).
Frame vowelSweepFrame (double position)
{
    constexpr double cycleHz = middleC * 0.5;
    const Vowel* vowels[] = { &vowelA, &vowelE, &vowelI, &vowelO, &vowelU };
    const auto scaled = position * 4.0;
    const auto index = std::min (3, static_cast<int> (scaled));
    const auto vowel = blend (*vowels[index], *vowels[index + 1], scaled - index);

    std::vector<double> amplitude (tableHarmonics + 1, 0.0);
    for (size_t k = 1; k <= tableHarmonics && static_cast<double> (k) * cycleHz < 20000.0; ++k)
        amplitude[k] = formantMagnitude (vowel, static_cast<double> (k) * cycleHz) / static_cast<double> (k);

    return cycleFromHarmonics (
        amplitude, harmonicPhases (amplitude.size(), [] (size_t k) { return 0.37 * static_cast<double> (k * k); }),
        frameSize);
}

// A band-limited pulse whose width narrows from a square to a thin spike.
Frame pulseSweepFrame (double position)
{
    constexpr size_t harmonics = 512;
    const auto width = 0.5 - 0.48 * position;
    std::vector<double> amplitude (harmonics + 1, 0.0), phase (harmonics + 1, 0.0);

    for (size_t k = 1; k <= harmonics; ++k)
    {
        const auto n = static_cast<double> (k);
        const auto x = pi * n / static_cast<double> (harmonics + 1);
        amplitude[k] = 2.0 / (n * pi) * std::sin (n * pi * width) * std::sin (x) / x;
        phase[k] = 0.5 * pi - n * pi * width;
    }
    return cycleFromHarmonics (amplitude, phase, frameSize);
}

// Organ-like registrations blending into one another, the last with bell-like
// upper partials.
Frame registrationFrame (double position)
{
    const std::vector<std::vector<double>> registrations = {
        // harmonics 1, 2, 3, 4, 5, 6, 8, 10, 12, 16
        { 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 }, { 1.0, 0.7, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 },
        { 0.8, 0.8, 0.6, 0.6, 0.3, 0.0, 0.3, 0.0, 0.0, 0.0 }, { 0.6, 0.4, 0.8, 0.3, 0.7, 0.5, 0.6, 0.2, 0.0, 0.0 },
        { 0.5, 0.2, 0.3, 0.6, 0.2, 0.6, 0.5, 0.5, 0.4, 0.3 },
    };
    const size_t harmonicOf[] = { 1, 2, 3, 4, 5, 6, 8, 10, 12, 16 };

    const auto scaled = position * static_cast<double> (registrations.size() - 1);
    const auto index = std::min (registrations.size() - 2, static_cast<size_t> (scaled));
    const auto amount = scaled - static_cast<double> (index);

    std::vector<double> amplitude (17, 0.0);
    for (size_t d = 0; d < 10; ++d)
        amplitude[harmonicOf[d]] = registrations[index][d] * (1.0 - amount) + registrations[index + 1][d] * amount;

    return cycleFromHarmonics (amplitude, {}, frameSize);
}

/** A naive waveform, drawn at high resolution and band-limited. */
Frame fromOversampled (const std::function<double (double)>& waveAt)
{
    std::vector<double> cycle (oversampledCycle);
    for (size_t i = 0; i < oversampledCycle; ++i)
        cycle[i] = waveAt (static_cast<double> (i) / static_cast<double> (oversampledCycle));
    return bandLimitCycle (cycle, frameSize, tableHarmonics);
}

// Hard sync: a sawtooth restarted every cycle, its own rate rising.
Frame syncSweepFrame (double position)
{
    const auto ratio = std::pow (7.0, position);
    return fromOversampled (
        [ratio] (double t)
        {
            const auto x = ratio * t;
            return 2.0 * (x - std::floor (x)) - 1.0;
        });
}

// Phase modulation with a rising index, a third harmonic modulator joining in.
Frame phaseModulationFrame (double position)
{
    const auto index = 8.0 * position;
    return fromOversampled (
        [index] (double t)
        { return std::sin (twoPi * t + index * std::sin (twoPi * t) + 0.3 * index * std::sin (3.0 * twoPi * t)); });
}

// A sine folding over itself as the drive rises, slightly asymmetric.
Frame foldFrame (double position)
{
    const auto drive = 1.0 + 9.0 * position;
    const auto bias = 0.15 * position;
    return fromOversampled ([drive, bias] (double t)
                            { return std::sin (0.5 * pi * drive * (std::sin (twoPi * t) + bias)); });
}

struct TableEntry
{
    int mode;
    int frames;
    bool withExtraChunks;
    FrameRender render;
};

std::vector<float> renderTable (const TableEntry& entry)
{
    std::vector<float> samples;
    samples.reserve (static_cast<size_t> (entry.frames * frameSize));

    for (int f = 0; f < entry.frames; ++f)
    {
        auto frame = entry.render (entry.frames > 1 ? static_cast<double> (f) / (entry.frames - 1) : 0.0);
        removeDc (frame);
        normalise (frame, 1.0);
        for (auto x : frame)
            samples.push_back (static_cast<float> (x));
    }
    return samples;
}

// The default table is exact: a full-scale sawtooth, then a square of peak 1/sqrt(2).
std::vector<float> renderDefaultTable()
{
    constexpr float squarePeak = 0.70710677f;
    std::vector<float> samples (2 * frameSize);
    for (int i = 0; i < frameSize; ++i)
    {
        samples[static_cast<size_t> (i)] = static_cast<float> (-1.0 + 2.0 * i / (frameSize - 1));
        samples[static_cast<size_t> (frameSize + i)] = i < frameSize / 2 ? squarePeak : -squarePeak;
    }
    return samples;
}

std::vector<TableEntry> tableEntries()
{
    return {
        { 3, 240, true, sawSweepFrame },   { 4, 128, false, vowelSweepFrame },
        { 5, 273, true, pulseSweepFrame }, { 6, 128, false, registrationFrame },
        { 9, 32, true, syncSweepFrame },   { 10, 64, false, phaseModulationFrame },
        { 11, 256, true, foldFrame },
    };
}

std::string twoDigits (int value)
{
    return (value < 10 ? "0" : "") + std::to_string (value);
}

// How TVKCarrierContentIndex names the kind of a file.
constexpr const char* sample44100 = "sample44100";
constexpr const char* sample48000 = "sample48000";
constexpr const char* wavetable = "wavetable";
constexpr int defaultWavetableMode = 0;

struct Job
{
    std::string name; // file name without extension; the symbol is orvia_content_<name>
    std::string extension;
    int mode;
    const char* kind;
    std::future<Bytes> bytes;
};

/** The engine's view of the files: one assembled symbol pair per file
    (orvia_content_<name> holds the bytes, orvia_content_<name>_size their
    count) and the index over them. */
std::string makeEmbeddingSource (const std::vector<Job>& jobs, const std::filesystem::path& folder)
{
    std::ostringstream out;
    out << "// Generated by orvia_content_generator (tools/content): do not edit.\n"
           "#include \"nodes/carrier/TVKCarrierContentIndex.h\"\n\n"
           "__asm__ (\n";
    for (const auto& job : jobs)
    {
        const auto symbol = "orvia_content_" + job.name;
        const auto path = (folder / (job.name + job.extension)).string();
        out << "    \"    .pushsection .rodata.orvia_content,\\\"a\\\",%progbits\\n\"\n"
            << "    \"    .balign 16\\n\"\n"
            << "    \"    .globl " << symbol << "\\n\"\n"
            << "    \"    .hidden " << symbol << "\\n\"\n"
            << "    \"    .type " << symbol << ", %object\\n\"\n"
            << "    \"" << symbol << ":\\n\"\n"
            << "    \"    .incbin \\\"" << path << "\\\"\\n\"\n"
            << "    \".L" << symbol << "_end:\\n\"\n"
            << "    \"    .size " << symbol << ", .L" << symbol << "_end - " << symbol << "\\n\"\n"
            << "    \"    .balign 8\\n\"\n"
            << "    \"    .globl " << symbol << "_size\\n\"\n"
            << "    \"    .hidden " << symbol << "_size\\n\"\n"
            << "    \"    .type " << symbol << "_size, %object\\n\"\n"
            << "    \"" << symbol << "_size:\\n\"\n"
            << "    \"    .8byte .L" << symbol << "_end - " << symbol << "\\n\"\n"
            << "    \"    .size " << symbol << "_size, 8\\n\"\n"
            << "    \"    .popsection\\n\"\n";
    }
    out << "    \"    .pushsection .note.GNU-stack,\\\"\\\",%progbits\\n\"\n"
           "    \"    .popsection\\n\");\n\n";

    for (const auto& job : jobs)
        out << "extern \"C\" __attribute__ ((visibility (\"hidden\"))) const unsigned char orvia_content_" << job.name
            << "[];\n"
            << "extern \"C\" __attribute__ ((visibility (\"hidden\"))) const std::uint64_t orvia_content_" << job.name
            << "_size;\n";

    out << "\nconst TVKCarrierContentIndex::Entry TVKCarrierContentIndex::entries[] {\n";
    for (const auto& job : jobs)
        out << "    { " << job.mode << ", TVKCarrierContentIndex::Kind::" << job.kind << ", orvia_content_" << job.name
            << ", &orvia_content_" << job.name << "_size },\n";
    out << "};\n"
           "const size_t TVKCarrierContentIndex::numEntries = "
        << jobs.size() << ";\n";
    return out.str();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <output folder> <embedding source>\n", argv[0]);
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    std::error_code error;
    const auto folder = std::filesystem::absolute (argv[1], error);
    const std::filesystem::path sourcePath (argv[2]);
    if (! error)
        std::filesystem::create_directories (folder, error);
    if (! error && sourcePath.has_parent_path())
        std::filesystem::create_directories (sourcePath.parent_path(), error);
    if (error)
    {
        std::fprintf (stderr, "cannot create the output folders: %s\n", error.message().c_str());
        return 1;
    }

    // Every file renders on its own thread; they are written in a fixed order.
    std::vector<Job> jobs;

    for (const auto& entry : sampleEntries())
    {
        for (const auto rate : { 44100, 48000 })
        {
            const auto length = rate == 44100 ? entry.length44100 : entry.length48000;
            jobs.push_back ({ "carrier_sample_mode" + twoDigits (entry.mode) + "_" + std::to_string (rate), ".tv_wav",
                              entry.mode, rate == 44100 ? sample44100 : sample48000,
                              std::async (std::launch::async,
                                          [entry, rate, length]
                                          {
                                              auto samples = entry.render (static_cast<double> (rate), length);
                                              removeDc (samples);
                                              normalise (samples, TVKDspMath::decibelsToGain (samplePeakDb));
                                              // The 44.1 kHz files carry a broadcast-wave description, as recorded
                                              // content does.
                                              return makeSampleWav (samples, static_cast<std::uint32_t> (rate),
                                                                    rate == 44100, entry.description);
                                          }) });
        }
    }

    jobs.push_back (
        { "carrier_table_default", ".tv_table", defaultWavetableMode, wavetable,
          std::async (std::launch::async, [] { return makeWavetableWav (renderDefaultTable(), frameSize, false); }) });

    for (const auto& entry : tableEntries())
        jobs.push_back (
            { "carrier_table_mode" + twoDigits (entry.mode), ".tv_table", entry.mode, wavetable,
              std::async (std::launch::async, [entry]
                          { return makeWavetableWav (renderTable (entry), frameSize, entry.withExtraChunks); }) });

    size_t totalBytes = 0;
    for (auto& job : jobs)
    {
        auto bytes = job.bytes.get();
        totalBytes += bytes.size();
        const auto path = (folder / (job.name + job.extension)).string();
        if (! writeScrambled (path, std::move (bytes)))
        {
            std::fprintf (stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }

    // Written last: the build takes its time stamp as that of all the files.
    std::ofstream source (sourcePath, std::ios::binary | std::ios::trunc);
    source << makeEmbeddingSource (jobs, folder);
    source.close();
    if (! source)
    {
        std::fprintf (stderr, "cannot write %s\n", sourcePath.string().c_str());
        return 1;
    }

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    std::printf ("orvia content: %zu files, %.1f MB, %.2f s\n", jobs.size(), static_cast<double> (totalBytes) / 1.0e6,
                 seconds);
    return 0;
}
