#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "dsp/TVKPitchEstimator.h"
#include "orvia_test/Signals.h"

namespace orvia::test
{
/** Labelled sung-vowel set and the scoring of the pitch estimator on it. */
struct PitchScore
{
    int voicedFrames = 0;
    int unvoicedFrames = 0;
    int grossErrors = 0;
    int voicingMisses = 0;
    int falsePositives = 0;
    std::vector<double> fineCents;

    double grossPercent() const { return voicedFrames > 0 ? 100.0 * grossErrors / voicedFrames : 0.0; }
    double missPercent() const { return voicedFrames > 0 ? 100.0 * voicingMisses / voicedFrames : 0.0; }
    double falsePositivePercent() const { return unvoicedFrames > 0 ? 100.0 * falsePositives / unvoicedFrames : 0.0; }

    double medianFineCents() const
    {
        if (fineCents.empty())
            return 0.0;
        auto sorted = fineCents;
        std::nth_element (sorted.begin(), sorted.begin() + static_cast<long> (sorted.size() / 2), sorted.end());
        return sorted[sorted.size() / 2];
    }

    void add (const PitchScore& other)
    {
        voicedFrames += other.voicedFrames;
        unvoicedFrames += other.unvoicedFrames;
        grossErrors += other.grossErrors;
        voicingMisses += other.voicingMisses;
        falsePositives += other.falsePositives;
        fineCents.insert (fineCents.end(), other.fineCents.begin(), other.fineCents.end());
    }
};

struct LabelledClip
{
    std::string name;
    PitchContour f0;
    std::function<bool (double)> voiced;
    int vowel = 0;
    double seconds = 1.0;
};

constexpr double accuracyRate = 44100.0;
constexpr double accuracyTargetRate = 24000.0;
constexpr double scoringHopSeconds = 0.005;
constexpr double settleSeconds = 0.1;

/** Steady notes, vibrato, octave glides, each with an unvoiced gap. */
inline std::vector<LabelledClip> makeLabelledSet()
{
    std::vector<LabelledClip> clips;
    const auto gap = [] (double start, double end)
    { return [start, end] (double t) { return t < start || t >= end; }; };

    int vowelCount = 0;
    getVowels (vowelCount);
    int vowel = 0;

    for (double f : { 70.0, 100.0, 147.0, 220.0, 311.0, 440.0, 622.0, 1000.0 })
        for (int v = 0; v < vowelCount; ++v)
            clips.push_back ({ "steady " + std::to_string (static_cast<int> (f)), [f] (double) { return f; },
                               gap (0.6, 0.85), v, 1.2 });

    for (double f : { 90.0, 196.0, 392.0, 784.0 })
        for (double rate : { 5.0, 6.0 })
            clips.push_back ({ "vibrato " + std::to_string (static_cast<int> (f)),
                               [f, rate] (double t)
                               { return f * std::pow (2.0, (60.0 / 1200.0) * std::sin (twoPi * rate * t)); },
                               gap (0.9, 1.15), (vowel++) % vowelCount, 1.6 });

    for (double f : { 70.0, 150.0, 300.0, 500.0 })
    {
        clips.push_back ({ "glide up " + std::to_string (static_cast<int> (f)),
                           [f] (double t) { return f * std::pow (2.0, std::clamp ((t - 0.2) / 0.8, 0.0, 1.0)); },
                           gap (1.2, 1.4), (vowel++) % vowelCount, 1.6 });
        clips.push_back ({ "glide down " + std::to_string (static_cast<int> (2 * f)),
                           [f] (double t) { return 2.0 * f * std::pow (0.5, std::clamp ((t - 0.2) / 0.8, 0.0, 1.0)); },
                           gap (1.2, 1.4), (vowel++) % vowelCount, 1.6 });
    }

    return clips;
}

/** Runs a fresh estimator over a clip; snrDb < 0 means no breath noise. */
inline PitchScore scoreClip (const LabelledClip& clip, double snrDb, unsigned seed)
{
    int vowelCount = 0;
    const auto* vowels = getVowels (vowelCount);
    const auto numSamples = static_cast<int> (clip.seconds * accuracyRate);
    constexpr float voiceRms = 0.1f;
    auto signal = renderVowel (clip.f0, vowels[clip.vowel], accuracyRate, numSamples, clip.voiced, voiceRms);

    if (snrDb >= 0.0)
    {
        const auto noise = renderBreathNoise (accuracyRate, numSamples,
                                              static_cast<float> (voiceRms * std::pow (10.0, -snrDb / 20.0)), seed);
        for (size_t i = 0; i < signal.size(); ++i)
            signal[i] += noise[i];
    }

    TVKPitchEstimator estimator (nullptr, true);
    estimator.prepare (accuracyRate, accuracyTargetRate);
    estimator.getNoteGrid()->setHistoryLength (2);

    const auto latency = estimator.getLatencySamples() / accuracyRate;
    const auto halfWindow =
        estimator.getHalfFrame() * (accuracyRate / estimator.getAnalysisRate()) / accuracyRate + 0.005;
    const auto hop = static_cast<int> (scoringHopSeconds * accuracyRate);

    PitchScore score;

    for (int i = 0; i < numSamples; ++i)
    {
        float pitch = 0.0f, confidence = 0.0f;
        estimator.processSample (signal[static_cast<size_t> (i)], pitch, confidence);

        if (i % hop != 0)
            continue;

        const auto reference = i / accuracyRate - latency;
        if (reference - halfWindow < settleSeconds)
            continue;

        auto allVoiced = true, allUnvoiced = true;
        for (int k = 0; k <= 8; ++k)
        {
            const auto on = clip.voiced (reference - halfWindow + 2.0 * halfWindow * k / 8.0);
            allVoiced = allVoiced && on;
            allUnvoiced = allUnvoiced && ! on;
        }

        if (allVoiced)
        {
            ++score.voicedFrames;
            const auto truth = clip.f0 (reference);

            if (pitch <= 0.0f)
                ++score.voicingMisses;
            else if (std::abs (pitch / truth - 1.0) > 0.2)
                ++score.grossErrors;
            else
                score.fineCents.push_back (std::abs (centsBetween (pitch, truth)));
        }
        else if (allUnvoiced)
        {
            ++score.unvoicedFrames;
            if (pitch > 0.0f)
                ++score.falsePositives;
        }
    }

    return score;
}
} // namespace orvia::test
