#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "orvia_test/Signals.h"

namespace orvia::test
{
/** Labelled synthetic singing: glottal pulses through a cascade of five
    formants, with breathy noise that follows the glottal flow and passes the
    same formants, and unvoiced gaps (silence, an /s/-like fricative, an
    /h/-like breath). Each clip knows its true f0 and where it is voiced. */
enum class SungShape
{
    steady,
    vibrato,
    glide
};

enum class SungGap
{
    silence,
    fricative,
    breath
};

inline const char* shapeName (SungShape shape)
{
    return shape == SungShape::steady ? "steady" : (shape == SungShape::vibrato ? "vibrato" : "glide");
}

inline const char* gapName (SungGap gap)
{
    return gap == SungGap::silence ? "silence" : (gap == SungGap::fricative ? "fricative" : "breath");
}

struct SungVowel
{
    const char* name;
    std::array<double, 5> formants;
    std::array<double, 5> bandwidths;
};

/** a, e, i, o, u (mixed-voice averages; /e/ has its first formant near 530 Hz). */
inline const std::array<SungVowel, 5>& getSungVowels()
{
    static const std::array<SungVowel, 5> vowels { {
        { "a", { 750.0, 1150.0, 2700.0, 3500.0, 4500.0 }, { 80.0, 90.0, 120.0, 130.0, 140.0 } },
        { "e", { 530.0, 1840.0, 2500.0, 3500.0, 4500.0 }, { 60.0, 90.0, 110.0, 130.0, 140.0 } },
        { "i", { 300.0, 2200.0, 2950.0, 3600.0, 4600.0 }, { 45.0, 90.0, 110.0, 130.0, 140.0 } },
        { "o", { 480.0, 820.0, 2600.0, 3400.0, 4400.0 }, { 50.0, 80.0, 110.0, 130.0, 140.0 } },
        { "u", { 340.0, 750.0, 2400.0, 3300.0, 4300.0 }, { 45.0, 70.0, 100.0, 120.0, 140.0 } },
    } };
    return vowels;
}

struct SungClip
{
    std::string name;
    SungShape shape = SungShape::steady;
    SungGap gap = SungGap::silence;
    int vowel = 0;
    double seconds = 1.5;
    PitchContour f0;
    std::function<bool (double)> voiced;
    double lowestHz = 0.0;
    double highestHz = 0.0;
    /** Singers raise the first formant above a high fundamental; false keeps
        the vowel's own (below f0 on high /u/ and /e/: the fundamental is weak). */
    bool firstFormantFollowsPitch = true;
};

/** Per sample, a 0..1 gate that ramps over `rampSamples` inside every run of
    true in `inside` (up from its first sample, down to its last). */
inline std::vector<double> rampsInsideSpans (const std::vector<char>& inside, double rampSamples)
{
    const auto n = inside.size();
    std::vector<double> gate (n, 0.0);
    double since = 0.0;

    for (size_t i = 0; i < n; ++i)
    {
        since = inside[i] != 0 ? since + 1.0 : 0.0;
        gate[i] = since;
    }

    double until = 0.0;

    for (size_t i = n; i-- > 0;)
    {
        until = inside[i] != 0 ? until + 1.0 : 0.0;
        gate[i] = inside[i] != 0 ? std::min (1.0, std::min (gate[i], until) / rampSamples) : 0.0;
    }

    return gate;
}

/** Unity-gain-at-DC resonator for the formant cascade. */
struct CascadeFormant
{
    void tune (double centreHz, double bandwidthHz, double rate)
    {
        const auto r = std::exp (-TVKDspMath::pi<double> * bandwidthHz / rate);
        a1 = 2.0 * r * std::cos (twoPi * std::min (centreHz, 0.45 * rate) / rate);
        a2 = -r * r;
        gain = 1.0 - a1 - a2;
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

struct FormantCascade
{
    void tune (const SungVowel& vowel, double firstFormantHz, double rate)
    {
        for (size_t k = 0; k < stages.size(); ++k)
            stages[k].tune (k == 0 ? firstFormantHz : vowel.formants[k], vowel.bandwidths[k], rate);
    }

    double process (double x)
    {
        // Lip radiation (a first difference), then the tract.
        auto y = x - previous;
        previous = x;
        for (auto& stage : stages)
            y = stage.process (y);
        return y;
    }

    std::array<CascadeFormant, 5> stages {};
    double previous = 0.0;
};

/** Renders a clip at `rate`. hnrDb < 0: no breath noise; otherwise the
    breathy noise's power is hnrDb below the harmonic part's. Voice RMS 0.1
    while voiced; 10 ms ramps inside the voiced spans (and inside the gaps for
    the gap's sound), so the labels hold where anything of the voice sounds. */
inline std::vector<float> renderSungClip (const SungClip& clip, double rate, double hnrDb, unsigned seed)
{
    const auto numSamples = static_cast<int> (clip.seconds * rate);
    const auto& vowel = getSungVowels()[static_cast<size_t> (clip.vowel)];
    std::mt19937 generator (seed);
    std::normal_distribution<double> normal (0.0, 1.0);

    std::vector<double> harmonic (static_cast<size_t> (numSamples)), noise (static_cast<size_t> (numSamples));
    FormantCascade harmonicTract, noiseTract, breathTract;
    const auto flowPole = std::exp (-twoPi * 200.0 / rate);
    const auto rampSamples = 0.01 * rate;
    std::vector<char> voicedSpans (static_cast<size_t> (numSamples)), gapSpans (static_cast<size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = i / rate;
        voicedSpans[static_cast<size_t> (i)] = clip.voiced (t) ? 1 : 0;
        gapSpans[static_cast<size_t> (i)] = ! clip.voiced (t) && t > 0.1 && t < clip.seconds - 0.1 ? 1 : 0;
    }

    const auto voiceGate = rampsInsideSpans (voicedSpans, rampSamples);
    const auto gapGate = rampsInsideSpans (gapSpans, rampSamples);
    double phase = 0.0, flow1 = 0.0, flow2 = 0.0;
    double harmonicPower = 0.0, noisePower = 0.0;
    int voicedCount = 0;
    // Breath passes an open glottis, which damps the formants.
    auto breathVowel = vowel;
    for (auto& bandwidth : breathVowel.bandwidths)
        bandwidth *= 2.5;
    breathTract.tune (breathVowel, vowel.formants[0], rate);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = i / rate;
        const auto f = clip.f0 (t);

        // Band-limited pulse (closed form of equal cosines), shaped into a
        // glottal flow by two poles at 200 Hz.
        const auto harmonics = std::max (1, static_cast<int> (0.45 * rate / f));
        const auto half = 0.5 * phase;
        const auto denominator = std::sin (half);
        const auto pulse = std::abs (denominator) < 1.0e-9
                               ? 1.0
                               : (std::sin ((harmonics + 0.5) * phase) / (2.0 * denominator) - 0.5) / harmonics;
        flow1 = (1.0 - flowPole) * pulse + flowPole * flow1;
        flow2 = (1.0 - flowPole) * flow1 + flowPole * flow2;

        // Noise rides the open phase of the glottal cycle (a raised cosine over
        // the first 60 % of the cycle) over a floor.
        const auto cycle = phase / twoPi;
        const auto open = cycle < 0.6 ? 0.5 - 0.5 * std::cos (twoPi * cycle / 0.6) : 0.0;
        const auto breathy = (0.25 + open) * normal (generator);

        const auto firstFormant =
            clip.firstFormantFollowsPitch ? std::max (vowel.formants[0], 1.15 * f) : vowel.formants[0];
        harmonicTract.tune (vowel, firstFormant, rate);
        noiseTract.tune (vowel, firstFormant, rate);

        const auto on = voicedSpans[static_cast<size_t> (i)] != 0;
        const auto gate = voiceGate[static_cast<size_t> (i)];
        const auto h = harmonicTract.process (flow2);
        const auto n = noiseTract.process (breathy);
        harmonic[static_cast<size_t> (i)] = h * gate;
        noise[static_cast<size_t> (i)] = n * gate;

        if (on)
        {
            harmonicPower += h * h;
            noisePower += n * n;
            ++voicedCount;
        }

        phase = std::fmod (phase + twoPi * f / rate, twoPi);
    }

    constexpr double voiceRms = 0.1;
    const auto harmonicRms = std::sqrt (harmonicPower / std::max (1, voicedCount));
    const auto noiseRms = std::sqrt (noisePower / std::max (1, voicedCount));
    const auto harmonicScale = harmonicRms > 0.0 ? voiceRms / harmonicRms : 0.0;
    const auto noiseScale = hnrDb >= 0.0 && noiseRms > 0.0 ? voiceRms * std::pow (10.0, -hnrDb / 20.0) / noiseRms : 0.0;

    // The gap's own sound: hiss above 4 kHz, or breath through the tract.
    std::vector<float> out (static_cast<size_t> (numSamples));
    const auto hissPole = std::exp (-twoPi * 4000.0 / rate);
    double hissLow1 = 0.0, hissLow2 = 0.0;
    std::vector<double> gapSound (static_cast<size_t> (numSamples), 0.0);
    double gapPower = 0.0;
    int gapCount = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto inGap = gapSpans[static_cast<size_t> (i)] != 0;
        double g = 0.0;

        if (clip.gap == SungGap::fricative)
        {
            const auto white = normal (generator);
            hissLow1 = (1.0 - hissPole) * white + hissPole * hissLow1;
            hissLow2 = (1.0 - hissPole) * hissLow1 + hissPole * hissLow2;
            g = white - hissLow2;
        }
        else if (clip.gap == SungGap::breath)
        {
            g = breathTract.process (normal (generator));
        }

        gapSound[static_cast<size_t> (i)] = g * gapGate[static_cast<size_t> (i)];
        if (inGap)
        {
            gapPower += g * g;
            ++gapCount;
        }
    }

    // Fricative and breath sit 10 dB below the voice.
    const auto gapRms = std::sqrt (gapPower / std::max (1, gapCount));
    const auto gapScale = gapRms > 0.0 ? 0.316 * voiceRms / gapRms : 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto s = static_cast<size_t> (i);
        out[s] = static_cast<float> (harmonic[s] * harmonicScale + noise[s] * noiseScale + gapSound[s] * gapScale);
    }

    return out;
}

/** Note layout: silence to 0.1 s, a note, a gap, a note, silence for the last 0.1 s. */
inline std::function<bool (double)> sungVoicing (double firstEnd, double secondStart, double end)
{
    return [=] (double t) { return (t >= 0.1 && t < firstEnd) || (t >= secondStart && t < end - 0.1); };
}

/** S-shaped move from 0 to 1 between start and start + duration. */
inline double sCurve (double t, double start, double duration = 0.7)
{
    const auto x = std::clamp ((t - start) / duration, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos (TVKDspMath::pi<double> * x);
}

/** The labelled set. `compact` gives a small set for the tests (every shape,
    vowel and gap kind, the pitches at the edges of the voice and the ones
    known to be hard); the full set spans 70 to 1000 Hz more densely. */
inline std::vector<SungClip> makeSungVowelSet (bool compact)
{
    std::vector<SungClip> clips;
    int vowel = 0, gap = 0;
    const auto next = [&vowel, &gap] (SungClip& clip, int forcedVowel)
    {
        clip.vowel = forcedVowel >= 0 ? forcedVowel : vowel;
        clip.gap = static_cast<SungGap> (gap);
        vowel = (vowel + 1) % 5;
        gap = (gap + 1) % 3;
        clip.name +=
            std::string (" /") + getSungVowels()[static_cast<size_t> (clip.vowel)].name + "/ " + gapName (clip.gap);
    };

    const std::vector<double> steady = compact ? std::vector<double> { 70.0, 131.0, 273.0, 523.0, 1000.0 }
                                               : std::vector<double> { 70.0,  87.0,  110.0, 147.0, 196.0, 262.0, 285.0,
                                                                       370.0, 466.0, 587.0, 698.0, 831.0, 1000.0 };

    for (auto f : steady)
    {
        SungClip clip;
        clip.name = "steady " + std::to_string (static_cast<int> (f)) + " Hz";
        clip.shape = SungShape::steady;
        clip.seconds = 1.3;
        clip.f0 = [f] (double) { return f; };
        clip.voiced = sungVoicing (0.6, 0.75, clip.seconds);
        clip.lowestHz = clip.highestHz = f;
        next (clip, f > 260.0 && f < 290.0 ? 1 : -1);
        clips.push_back (clip);
    }

    // Every vowel on the note where /e/'s first formant sits near 2 f0.
    if (! compact)
        for (int v = 0; v < 5; ++v)
            if (v != 1)
            {
                SungClip clip;
                clip.name = "steady 277 Hz";
                clip.seconds = 1.3;
                clip.f0 = [] (double) { return 277.0; };
                clip.voiced = sungVoicing (0.6, 0.75, clip.seconds);
                clip.lowestHz = clip.highestHz = 277.0;
                next (clip, v);
                clips.push_back (clip);
            }

    const std::vector<double> vibrato =
        compact ? std::vector<double> { 98.0, 247.0, 659.0 }
                : std::vector<double> { 78.0, 98.0, 131.0, 175.0, 247.0, 330.0, 440.0, 587.0, 784.0, 970.0 };
    int rateIndex = 0;

    for (auto f : vibrato)
    {
        const auto rate = 5.0 + 0.5 * (rateIndex++ % 3);
        SungClip clip;
        clip.name = "vibrato " + std::to_string (static_cast<int> (f)) + " Hz";
        clip.shape = SungShape::vibrato;
        clip.seconds = 1.6;
        clip.f0 = [f, rate] (double t) { return f * std::pow (2.0, (50.0 / 1200.0) * std::sin (twoPi * rate * t)); };
        clip.voiced = sungVoicing (0.8, 0.95, clip.seconds);
        clip.lowestHz = f * std::pow (2.0, -50.0 / 1200.0);
        clip.highestHz = f * std::pow (2.0, 50.0 / 1200.0);
        next (clip, -1);
        clips.push_back (clip);
    }

    struct Glide
    {
        double lowHz;
        bool up;
        double octaves = 1.0;
        double seconds = 0.7;
        int vowel = -1; // -1: the next in turn
    };
    const std::vector<Glide> glides =
        compact ? std::vector<Glide> { { 75.0, false }, { 240.0, true }, { 480.0, false } }
                : std::vector<Glide> { { 72.0, true },  { 72.0, false },  { 100.0, true }, { 150.0, false },
                                       { 150.0, true }, { 220.0, false }, { 330.0, true }, { 330.0, false },
                                       { 490.0, true }, { 500.0, false } };

    const auto addGlide = [&clips, &next] (const Glide& glide)
    {
        const auto f = glide.lowHz;
        const auto up = glide.up;
        const auto octaves = glide.octaves;
        const auto duration = glide.seconds;
        SungClip clip;
        clip.name = std::string ("glide ") + (up ? "up from " : "down to ") + std::to_string (static_cast<int> (f)) +
                    " Hz" +
                    (octaves != 1.0 ? " to " + std::to_string (static_cast<int> (f * std::pow (2.0, octaves))) : "") +
                    (duration != 0.7 ? " fast" : "");
        clip.shape = SungShape::glide;
        clip.seconds = 1.7;
        clip.f0 = [f, up, octaves, duration] (double t)
        {
            const auto s = sCurve (t, 0.25, duration);
            return f * std::pow (2.0, octaves * (up ? s : 1.0 - s));
        };
        // The gap falls after the glide, so the glide itself is whole.
        clip.voiced = sungVoicing (1.15, 1.3, clip.seconds);
        clip.lowestHz = f;
        clip.highestHz = f * std::pow (2.0, octaves);
        next (clip, glide.vowel);
        clips.push_back (clip);
    };

    for (const auto& glide : glides)
        addGlide (glide);

    // Added after the rest, so the clips above keep their vowels and gaps.
    // The bottom of a low voice, 70 to 100 Hz, sung slowly and fast (a third
    // of a second).
    const auto lowGlide = std::log2 (100.0 / 70.0);
    addGlide ({ 70.0, true, lowGlide });
    addGlide ({ 70.0, false, lowGlide, 0.3, 0 });
    if (! compact)
    {
        addGlide ({ 70.0, false, lowGlide });
        addGlide ({ 70.0, true, lowGlide, 0.3, 3 });
    }

    // High /u/ and /e/ sung on their own first formant, below f0.
    struct HighNote
    {
        double hz;
        int vowel;
        bool vibrato;
    };
    const std::vector<HighNote> highNotes =
        compact ? std::vector<HighNote> { { 740.0, 4, false }, { 880.0, 1, true } }
                : std::vector<HighNote> { { 590.0, 4, false }, { 698.0, 1, false }, { 784.0, 4, true },
                                          { 831.0, 1, false }, { 932.0, 4, false }, { 1000.0, 1, true },
                                          { 622.0, 1, true },  { 1000.0, 4, false } };

    for (const auto& note : highNotes)
    {
        const auto f = note.hz;
        SungClip clip;
        clip.name =
            std::string (note.vibrato ? "vibrato " : "steady ") + std::to_string (static_cast<int> (f)) + " Hz, low F1";
        clip.shape = note.vibrato ? SungShape::vibrato : SungShape::steady;
        clip.seconds = note.vibrato ? 1.6 : 1.3;
        clip.f0 = note.vibrato
                      ? PitchContour ([f] (double t)
                                      { return f * std::pow (2.0, (50.0 / 1200.0) * std::sin (twoPi * 5.5 * t)); })
                      : PitchContour ([f] (double) { return f; });
        clip.voiced = note.vibrato ? sungVoicing (0.8, 0.95, clip.seconds) : sungVoicing (0.6, 0.75, clip.seconds);
        clip.lowestHz = note.vibrato ? f * std::pow (2.0, -50.0 / 1200.0) : f;
        clip.highestHz = note.vibrato ? f * std::pow (2.0, 50.0 / 1200.0) : f;
        clip.firstFormantFollowsPitch = false;
        next (clip, note.vowel);
        clips.push_back (clip);
    }

    return clips;
}
} // namespace orvia::test
