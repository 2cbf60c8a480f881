#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "dsp/TVKPitchEstimator.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "orvia_test/SungVowels.h"

namespace orvia::test
{
/** Scoring of the pitch estimator on the labelled sung-vowel set, set up as
    the pitch detection node runs it. */
struct PitchScore
{
    int voicedFrames = 0;
    int unvoicedFrames = 0;
    int grossErrors = 0;
    int voicingMisses = 0;
    int falsePositives = 0;
    std::vector<double> fineCents;
    // Scored with the edges: the frames of each note's first 10 ms, and the
    // notes whose every such frame is voiced.
    int onsetFrames = 0;
    int onsetFramesVoiced = 0;
    int notes = 0;
    int notesVoicedAtOnset = 0;

    double grossPercent() const { return voicedFrames > 0 ? 100.0 * grossErrors / voicedFrames : 0.0; }
    double missPercent() const { return voicedFrames > 0 ? 100.0 * voicingMisses / voicedFrames : 0.0; }
    double falsePositivePercent() const { return unvoicedFrames > 0 ? 100.0 * falsePositives / unvoicedFrames : 0.0; }
    double onsetFramePercent() const { return onsetFrames > 0 ? 100.0 * onsetFramesVoiced / onsetFrames : 0.0; }
    double onsetNotePercent() const { return notes > 0 ? 100.0 * notesVoicedAtOnset / notes : 0.0; }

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
        onsetFrames += other.onsetFrames;
        onsetFramesVoiced += other.onsetFramesVoiced;
        notes += other.notes;
        notesVoicedAtOnset += other.notesVoicedAtOnset;
    }
};

struct PitchRangeSetup
{
    std::string name;
    float minHz = 0.0f;
    float maxHz = 0.0f;

    bool holds (const SungClip& clip) const { return clip.lowestHz >= minHz && clip.highestHz <= maxHz; }
};

/** The node's range presets 0 to 3, then the 50 .. 2500 Hz range. */
inline std::vector<PitchRangeSetup> getPitchRangeSetups()
{
    std::vector<PitchRangeSetup> setups;

    for (int preset = 0; preset < 4; ++preset)
    {
        const auto limits = TVKPitchDetectionNode::getPitchRangeLimits (preset);
        setups.push_back ({ "preset " + std::to_string (preset), limits.minHz, limits.maxHz });
    }

    setups.push_back ({ "50-2500 Hz", 50.0f, 2500.0f });
    return setups;
}

constexpr double sungRate = 44100.0;
constexpr double sungTargetRate = 24000.0;
constexpr double scoringHopSeconds = 0.005;
/** Frames this close to an onset or release are not scored (the 10 ms ramps)
    unless the edges are scored. */
constexpr double edgeGuardSeconds = 0.01;
/** The span after an onset whose frames the onset figures count. */
constexpr double onsetSeconds = 0.01;

enum class SungEdges
{
    skipped,
    scored
};

/** Where the clip's voiced spans start, to 0.1 ms. */
inline std::vector<double> sungOnsets (const SungClip& clip)
{
    std::vector<double> onsets;
    constexpr double step = 1.0e-4;
    auto before = clip.voiced (0.0);

    if (before)
        onsets.push_back (0.0);

    for (auto t = step; t < clip.seconds; t += step)
    {
        const auto now = clip.voiced (t);
        if (now && ! before)
            onsets.push_back (t);
        before = now;
    }

    return onsets;
}

/** The estimator as the pitch detection node sets it up for a range. */
inline void setUpAsTheNodeDoes (TVKPitchEstimator& estimator, const PitchRangeSetup& setup, double rate)
{
    estimator.setFrequencyRange (setup.minHz, setup.maxHz);
    estimator.setThreshold (0.1f);
    estimator.setHopSeconds (0.005f);
    estimator.getNoteGrid()->setHistoryLength (2);
    estimator.prepare (rate, sungTargetRate);
}

/** Runs a fresh estimator over a rendered clip; an output about every 5 ms is compared
    with the truth at its time less the reported latency. */
inline PitchScore scoreSungClip (const SungClip& clip, const std::vector<float>& signal, const PitchRangeSetup& setup,
                                 double rate = sungRate, SungEdges edges = SungEdges::skipped)
{
    const auto guard = edges == SungEdges::scored ? 0.0 : edgeGuardSeconds;
    const auto onsets = sungOnsets (clip);
    std::vector<int> onsetMisses (onsets.size(), 0), onsetCounts (onsets.size(), 0);

    TVKPitchEstimator estimator (nullptr, true);
    setUpAsTheNodeDoes (estimator, setup, rate);

    const auto latency = estimator.getLatencySamples() / rate;
    // One sample more than the hop, so the readings fall at every phase of
    // the estimator's hop (as a host's blocks would), not always at one.
    const auto hop = static_cast<int> (scoringHopSeconds * rate) + 1;
    PitchScore score;

    for (int i = 0; i < static_cast<int> (signal.size()); ++i)
    {
        float pitch = 0.0f, confidence = 0.0f;
        estimator.processSample (signal[static_cast<size_t> (i)], pitch, confidence);

        if (i % hop != 0)
            continue;

        const auto reference = i / rate - latency;
        if (reference < 0.0)
            continue;

        const auto voiced = clip.voiced (reference);
        if (clip.voiced (reference - guard) != voiced || clip.voiced (reference + guard) != voiced)
            continue;

        if (voiced)
        {
            ++score.voicedFrames;

            for (size_t k = 0; k < onsets.size(); ++k)
                if (edges == SungEdges::scored && reference >= onsets[k] && reference < onsets[k] + onsetSeconds)
                {
                    ++onsetCounts[k];
                    onsetMisses[k] += pitch <= 0.0f ? 1 : 0;
                }

            const auto truth = clip.f0 (reference);

            if (pitch <= 0.0f)
                ++score.voicingMisses;
            else if (std::abs (pitch / truth - 1.0) > 0.2)
                ++score.grossErrors;
            else
                score.fineCents.push_back (std::abs (centsBetween (pitch, truth)));
        }
        else
        {
            ++score.unvoicedFrames;
            if (pitch > 0.0f)
                ++score.falsePositives;
        }
    }

    for (size_t k = 0; k < onsets.size(); ++k)
    {
        if (onsetCounts[k] == 0)
            continue;
        ++score.notes;
        score.notesVoicedAtOnset += onsetMisses[k] == 0 ? 1 : 0;
        score.onsetFrames += onsetCounts[k];
        score.onsetFramesVoiced += onsetCounts[k] - onsetMisses[k];
    }

    return score;
}

/** Seconds of output voiced over a clip of a gap's sound alone (breath
    through the vowel's tract, or hiss), run as the node runs the estimator. */
inline double voicedSecondsOverGapAlone (const PitchRangeSetup& setup, SungGap gap, int vowel, unsigned seed,
                                         double seconds = 1.2, double rate = sungRate)
{
    SungClip clip;
    clip.seconds = seconds;
    clip.gap = gap;
    clip.vowel = vowel;
    clip.f0 = [] (double) { return 200.0; };
    clip.voiced = [] (double) { return false; };
    const auto signal = renderSungClip (clip, rate, -1.0, seed);

    TVKPitchEstimator estimator (nullptr, true);
    setUpAsTheNodeDoes (estimator, setup, rate);
    long voiced = 0;

    for (const auto x : signal)
    {
        float pitch = 0.0f, confidence = 0.0f;
        estimator.processSample (x, pitch, confidence);
        voiced += pitch > 0.0f ? 1 : 0;
    }

    return static_cast<double> (voiced) / rate;
}

/** One noise condition of the set: hnrDb < 0 is the clean voice. */
struct RenderedSungSet
{
    double hnrDb = -1.0;
    std::vector<std::vector<float>> signals;
};

inline RenderedSungSet renderSungSet (const std::vector<SungClip>& clips, double hnrDb, double rate = sungRate)
{
    RenderedSungSet set;
    set.hnrDb = hnrDb;
    unsigned seed = 1 + static_cast<unsigned> (std::max (0.0, hnrDb)) * 1000u;

    for (const auto& clip : clips)
        set.signals.push_back (renderSungClip (clip, rate, hnrDb, seed++));

    return set;
}

/** The score over the clips of one shape that the range holds. */
inline PitchScore scoreSungShape (const std::vector<SungClip>& clips, const RenderedSungSet& set, SungShape shape,
                                  const PitchRangeSetup& setup, double rate = sungRate,
                                  SungEdges edges = SungEdges::skipped)
{
    PitchScore total;

    for (size_t c = 0; c < clips.size(); ++c)
        if (clips[c].shape == shape && setup.holds (clips[c]))
            total.add (scoreSungClip (clips[c], set.signals[c], setup, rate, edges));

    return total;
}
} // namespace orvia::test
