/*
 * Checks a pitch estimator by feeding it synthetic signals (tones, glides, sung vowels, breath,
 * noise) and comparing its output with the pitch they were rendered at. Nearly every test builds
 * an estimator, sets its ranges and hop, prepares it and runs a whole signal through it, often
 * with the helpers below. The output is one pitch per input sample, -1 where nothing is voiced,
 * and it lags the input by the reported latency, so time-exact tests subtract that first. An
 * estimator keeps its state between signals, so a test that reuses one calls reset where the
 * earlier signal must not count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dsp/TVKPitchEstimator.h"
#include "orvia_test/PitchAccuracy.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Signals.h"

using namespace orvia::test;

namespace
{
// The input rate of most tests. With the 24 kHz target below it gives one halving, so the analysis
// runs at 22050 Hz.
constexpr double rate = 44100.0;
constexpr double targetRate = 24000.0;

struct Track
{
    std::vector<float> pitch;
};

// Returns one pitch for each input sample and drops the confidence. It does not reset the
// estimator, so a second call carries on from the state the first one left.
Track run (TVKPitchEstimator& estimator, const std::vector<float>& signal)
{
    Track track;
    // Sized up front because processSample writes each pitch straight into its element by
    // reference.
    track.pitch.resize (signal.size());

    for (size_t i = 0; i < signal.size(); ++i)
    {
        float confidence = 0.0f;
        estimator.processSample (signal[i], track.pitch[i], confidence);
    }

    return track;
}

// A note-grid estimator at the common rates with a history of two hops. The grid exists only
// because the second constructor argument is true; with false, getNoteGrid returns null and the
// setHistoryLength call would dereference it.
std::unique_ptr<TVKPitchEstimator> makeEstimator()
{
    auto estimator = std::make_unique<TVKPitchEstimator> (nullptr, true);
    estimator->prepare (rate, targetRate);
    estimator->getNoteGrid()->setHistoryLength (2);
    return estimator;
}
} // namespace

// Pins the state before prepare. The hop length of 1024 samples is a placeholder then, not derived
// from the hop time: 0.005 s at 22050 Hz would be 110 samples.
TEST (PitchEstimator, ConstructionDefaults)
{
    TVKPitchEstimator estimator (nullptr, true);
    EXPECT_FALSE (estimator.isPrepared());
    EXPECT_EQ (estimator.getSampleRate(), 44100.0);
    EXPECT_EQ (estimator.getTargetRate(), 44100.0);
    EXPECT_EQ (estimator.getAnalysisRate(), 22050.0);
    EXPECT_EQ (estimator.getFrameLength(), 2048);
    EXPECT_EQ (estimator.getHopSamples(), 1024);
    EXPECT_EQ (estimator.getHopSeconds(), 0.005f);
    EXPECT_EQ (estimator.getThreshold(), 0.1f);
    EXPECT_EQ (estimator.getSearchRange(), (TVKPitchEstimator::FrequencyRange { 50.0f, 2500.0f }));
    EXPECT_EQ (estimator.getNoteGridRange(), (TVKPitchEstimator::FrequencyRange { 60.0f, 2500.0f }));
    EXPECT_EQ (estimator.getNoteGrid()->candidateCount, 5);
    EXPECT_EQ (estimator.getNoteGrid()->glideSemitonesPerSecond, 35.92f);

    // Both start at values other than the expected ones, so the checks show that even an
    // unprepared estimator writes its outputs.
    float pitch = 0.0f, confidence = 1.0f;
    estimator.processSample (0.5f, pitch, confidence); // unprepared: no work
    EXPECT_EQ (pitch, -1.0f);
    EXPECT_EQ (confidence, 0.0f);

    TVKPitchEstimator withoutGrid (nullptr, false);
    EXPECT_EQ (withoutGrid.getNoteGrid(), nullptr);
}

// In these cases the rate is halved until it is no longer above the 24 kHz target: 192000 takes
// three halvings to 24000, 44100 takes one to 22050, and 22050 takes none. The history length is
// set before prepare here, and the check for 2 shows that it survives.
TEST (PitchEstimator, PrepareHalvesToTheTargetRateAndReportsLatencyParts)
{
    const struct
    {
        double rate;
        int stages;
        double analysisRate;
    } cases[] = { { 44100.0, 1, 22050.0 },
                  { 48000.0, 1, 24000.0 },
                  { 96000.0, 2, 24000.0 },
                  { 192000.0, 3, 24000.0 },
                  { 22050.0, 0, 22050.0 } };

    for (const auto& c : cases)
    {
        TVKPitchEstimator estimator (nullptr, true);
        estimator.getNoteGrid()->setHistoryLength (2);
        estimator.prepare (c.rate, targetRate);

        EXPECT_TRUE (estimator.isPrepared());
        EXPECT_EQ (estimator.getNumDecimatorStages(), c.stages) << c.rate;
        EXPECT_EQ (estimator.getAnalysisRate(), c.analysisRate) << c.rate;
        // The hop is rounded to whole analysis samples: 0.005 s is 110.25 samples at 22050 Hz, so
        // 110, and exactly 120 at 24000 Hz.
        EXPECT_EQ (estimator.getHopSamples(), static_cast<int> (std::lround (0.005 * c.analysisRate)));
        EXPECT_EQ (estimator.getHalfFrame() * 2, estimator.getFrameLength());
        EXPECT_EQ (estimator.getHistoryLength(), 2);

        // Two periods of the grid's lowest pitch (60 Hz) fit in the frame.
        EXPECT_GE (estimator.getFrameLength(), 2.0 * c.analysisRate / 60.0);
        // The decimator adds delay exactly when it has stages; with none the input reaches the
        // analysis undelayed.
        EXPECT_EQ (c.stages == 0, estimator.getDecimatorDelay() == 0.0);

        // Latency is counted in input samples, so the half frame and the two hops of history, both
        // in analysis samples, are scaled by the decimation factor. At 192 kHz the factor is 8 and
        // two hops of 120 samples cost 1920 input samples. The decimator's own delay is already at
        // the input rate and is only rounded.
        const auto factor = static_cast<int> (c.rate / c.analysisRate);
        const auto expected = static_cast<int> (std::lround (estimator.getDecimatorDelay())) +
                              factor * (estimator.getHalfFrame() + estimator.getHopSamples() * 2);
        EXPECT_EQ (estimator.getLatencySamples(), expected) << c.rate;
    }
}

// Changing the range or hop of a prepared estimator takes effect at once, without another prepare
// call, and leaves it prepared.
TEST (PitchEstimator, SettingsThatReshapeTheAnalysis)
{
    auto estimator = makeEstimator();
    const auto frameBefore = estimator->getFrameLength();

    estimator->setNoteGridRange (21.205399f, 5428.582f); // the widest preset needs a longer frame
    EXPECT_TRUE (estimator->isPrepared());
    EXPECT_GT (estimator->getFrameLength(), frameBefore);
    // Two periods of 21.205399 Hz at 22050 Hz are about 2079.7 samples, so the frame must hold at
    // least 2080.
    EXPECT_GE (estimator->getFrameLength(), 2.0 * 22050.0 / 21.205399);

    estimator->setHopSeconds (0.03f);
    // The float literal matters: 0.03f is slightly below 0.03, so the product is just under 661.5
    // and rounds to 661, while the double 0.03 would give 662.
    EXPECT_EQ (estimator->getHopSamples(), static_cast<int> (std::lround (0.03f * 22050.0)));

    // An unprepared estimator only stores the range.
    TVKPitchEstimator fresh (nullptr, true);
    fresh.setFrequencyRange (84.821594f, 1077.1671f);
    EXPECT_FALSE (fresh.isPrepared());
    EXPECT_EQ (fresh.getSearchRange(), (TVKPitchEstimator::FrequencyRange { 84.821594f, 1077.1671f }));
    // With no separate call for the grid, setFrequencyRange moves both ranges together, although
    // their defaults start at different lows (50 and 60 Hz).
    EXPECT_EQ (fresh.getNoteGridRange(), fresh.getSearchRange());
}

TEST (PitchEstimator, SteadyTonesAndPulseTrainsAreTrackedWithinHalfAPercent)
{
    constexpr double seconds = 0.6;
    // The first 0.25 s, 11025 samples, are left out so that the latency and the first analyses do
    // not count as errors.
    constexpr double settle = 0.25;

    for (double f : { 60.0, 82.0, 110.0, 220.0, 440.0, 880.0, 1200.0, 1500.0 })
    {
        for (int kind = 0; kind < 2; ++kind)
        {
            const auto contour = [f] (double) { return f; };
            const auto signal = kind == 0 ? renderSine (contour, rate, static_cast<int> (seconds * rate))
                                          : renderPulseTrain (contour, rate, static_cast<int> (seconds * rate));
            // A new estimator for each signal, so no tone is judged with the previous one still in
            // the frame or the history.
            auto estimator = makeEstimator();
            const auto track = run (*estimator, signal);

            // The worst single sample decides, not the mean. An unvoiced -1 gives a relative error
            // above 1, so a dropout fails the same limit as a wrong pitch. Half a percent is about
            // 8.6 cents, or 2.2 Hz at 440 Hz.
            double worst = 0.0;
            for (auto i = static_cast<size_t> (settle * rate); i < track.pitch.size(); ++i)
                worst = std::max (worst, std::abs (track.pitch[i] / f - 1.0));

            EXPECT_LT (worst, 0.005) << (kind == 0 ? "sine " : "pulses ") << f << " Hz";
        }
    }
}

// One second of each signal must give -1 at every sample, from the very first one, so there is no
// settling time to skip here.
TEST (PitchEstimator, SilenceAndWhiteNoiseAreUnvoiced)
{
    constexpr int numSamples = static_cast<int> (rate);
    auto estimator = makeEstimator();

    const auto silence = run (*estimator, std::vector<float> (numSamples, 0.0f));
    EXPECT_TRUE (std::all_of (silence.pitch.begin(), silence.pitch.end(), [] (float p) { return p == -1.0f; }));

    for (unsigned seed : { 1u, 2u, 3u })
    {
        // Each seed starts from a cleared estimator, so a failure belongs to the seed printed with
        // it.
        estimator->reset();
        const auto noise = run (*estimator, renderWhiteNoise (numSamples, 0.5f, seed));
        EXPECT_TRUE (std::all_of (noise.pitch.begin(), noise.pitch.end(), [] (float p) { return p == -1.0f; })) << seed;
    }

    // The estimator still holds the last noise here. Confidence starts at 1 so that the check
    // proves it was written as 0.
    float pitch = 0.0f, confidence = 1.0f;
    estimator->processSample (0.0f, pitch, confidence);
    EXPECT_EQ (confidence, 0.0f);
}

TEST (PitchEstimator, BreathAndHissAloneStayUnvoicedAtEveryRange)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    // Breath through each vowel's tract rings in its formants, and its level
    // swells and fades as a note's does; hiss hardly repeats at all (it is
    // the same through every vowel). Neither is a voice: at most a stray
    // period of either comes out voiced.
    constexpr double mostVoicedSeconds = 0.002;
    // The presets are indexed 0 to 3, and the loops cover each with both gap kinds and two seeds.
    // Only breath runs through every vowel; hiss uses vowel 0 alone. The 2 ms limit is one period
    // at 500 Hz.
    const auto setups = getPitchRangeSetups();
    const auto numVowels = static_cast<int> (getSungVowels().size());

    for (int preset = 0; preset < 4; ++preset)
        for (const auto gap : { SungGap::breath, SungGap::fricative })
            for (int vowel = 0; vowel < (gap == SungGap::breath ? numVowels : 1); ++vowel)
                for (const unsigned seed : { 1u, 2u })
                {
                    const auto voiced =
                        voicedSecondsOverGapAlone (setups[static_cast<size_t> (preset)], gap, vowel, seed);

                    EXPECT_LE (voiced, mostVoicedSeconds)
                        << setups[static_cast<size_t> (preset)].name << ", " << gapName (gap) << " /"
                        << getSungVowels()[static_cast<size_t> (vowel)].name << "/, seed " << seed;
                }
}

// The contour is continuous up to the leap: 110 Hz at 0.2 s doubles twice to 440 Hz at 2.2 s,
// holds for 0.2 s and then falls seven semitones to 293.66 Hz.
TEST (PitchEstimator, GlideAndSungIntervalAreFollowedWithoutDropouts)
{
    auto estimator = makeEstimator();
    const auto latency = estimator->getLatencySamples() / rate;
    constexpr double seconds = 2.6;

    // 110 Hz to 440 Hz over two seconds (an octave a second), then a leap down a fifth.
    const auto contour = [] (double t)
    {
        if (t < 0.2)
            return 110.0;
        if (t < 2.2)
            return 110.0 * std::pow (2.0, t - 0.2);
        return t < 2.4 ? 440.0 : 293.66;
    };

    const auto track = run (*estimator, renderPulseTrain (contour, rate, static_cast<int> (seconds * rate)));
    int dropouts = 0;
    double worstCents = 0.0;

    // Checks one sample in 100, about every 2.3 ms, which is finer than the 5 ms hop. Starting at
    // 0.15 s plus the latency means the first reference time is 0.15 s into the signal.
    for (auto i = static_cast<size_t> ((0.15 + latency) * rate); i < track.pitch.size(); i += 100)
    {
        // Output sample i describes the input one latency earlier. Comparing with the contour at i
        // / rate instead would count the latency as a pitch error all along the glide.
        const auto reference = i / rate - latency;
        // 440 / 3 and 293.66 / 2 are both close to 146.8 Hz, so a frame holding both notes also
        // repeats at that lower pitch. Outputs for 50 ms on either side are left out.
        if (std::abs (reference - 2.4) < 0.05) // the leap itself: 440 and 293.66 Hz share a period
            continue;

        // Dropouts are counted apart because cents are a logarithm of the ratio, which has no
        // value for -1. A NaN passed as the second argument of std::max would be ignored and the
        // dropout would go unseen.
        if (track.pitch[i] <= 0.0f)
            ++dropouts;
        else
            worstCents = std::max (worstCents, std::abs (centsBetween (track.pitch[i], contour (reference))));
    }

    EXPECT_EQ (dropouts, 0);
    EXPECT_LT (worstCents, 15.0);
}

TEST (PitchEstimator, ConfidenceAndResetFollowTheAnalysis)
{
    auto estimator = makeEstimator();
    const auto tone = renderPulseTrain ([] (double) { return 200.0; }, rate, static_cast<int> (0.4 * rate));
    float pitch = 0.0f, confidence = 0.0f;

    for (auto x : tone)
        estimator->processSample (x, pitch, confidence);

    EXPECT_NEAR (pitch, 200.0f, 1.0f);
    EXPECT_GT (confidence, 0.9f);

    // One zero sample cannot push the tone out of a frame hundreds of samples long, so the -1 and
    // the zero confidence that follow come from reset clearing the state.
    estimator->reset();
    estimator->processSample (0.0f, pitch, confidence);
    EXPECT_EQ (pitch, -1.0f);
    EXPECT_EQ (confidence, 0.0f);
}

// Range and hop are set before prepare and stay in force through it. With no grid the history
// length is 0. Only the last sample of each signal is judged: one second of pulses, then half a
// second of silence, which is about 16 hops of 30 ms.
TEST (PitchEstimator, WithoutNoteGridTheFirstDipRuleTracks)
{
    TVKPitchEstimator estimator (nullptr, false);
    estimator.setFrequencyRange (21.205399f, 5428.582f);
    estimator.setHopSeconds (0.03f);
    estimator.prepare (48000.0, targetRate);
    EXPECT_EQ (estimator.getHistoryLength(), 0);

    const auto track = run (estimator, renderPulseTrain ([] (double) { return 150.0; }, 48000.0, 48000));
    EXPECT_NEAR (track.pitch.back(), 150.0f, 0.5f);

    estimator.reset();
    const auto quiet = run (estimator, std::vector<float> (24000, 0.0f));
    EXPECT_EQ (quiet.pitch.back(), -1.0f);
}

TEST (PitchEstimator, LabelledSungVowelSetAtTheNodesRanges)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    // The compact labelled set through the estimator as the pitch detection
    // node runs it, at its default range preset and the voice preset, per
    // shape and breath-noise level (the benchmark prints every preset).
    const auto clips = makeSungVowelSet (true);
    const auto setups = getPitchRangeSetups();
    // Each noise level is rendered once and shared by all the cases, which pick one by index: 0 is
    // 20 dB, 1 is 10 dB.
    const RenderedSungSet sets[] = { renderSungSet (clips, 20.0), renderSungSet (clips, 10.0) };

    // Gross errors: none to speak of at 20 dB, a few percent at 10 dB.
    const struct
    {
        int preset;
        SungShape shape;
        int set; // 0: 20 dB, 1: 10 dB
        double maxGrossPercent;
        double maxMedianCents;
        double maxMissPercent;
    } cases[] = {
        { 0, SungShape::steady, 0, 0.2, 2.0, 2.0 },  { 0, SungShape::vibrato, 0, 0.2, 2.5, 2.0 },
        { 0, SungShape::glide, 0, 0.2, 2.5, 2.0 },   { 0, SungShape::steady, 1, 5.0, 8.0, 6.0 },
        { 0, SungShape::vibrato, 1, 5.0, 8.0, 6.0 }, { 0, SungShape::glide, 1, 5.0, 8.0, 6.0 },
        { 2, SungShape::steady, 0, 0.2, 2.0, 2.0 },  { 2, SungShape::vibrato, 0, 0.2, 2.5, 2.0 },
        { 2, SungShape::glide, 0, 0.2, 2.5, 2.0 },   { 2, SungShape::steady, 1, 5.0, 8.0, 6.0 },
        { 2, SungShape::vibrato, 1, 5.0, 8.0, 6.0 }, { 2, SungShape::glide, 1, 5.0, 8.0, 6.0 },
    };

    for (const auto& c : cases)
    {
        const auto& setup = setups[static_cast<size_t> (c.preset)];
        const auto score = scoreSungShape (clips, sets[c.set], c.shape, setup);
        SCOPED_TRACE (setup.name + ", " + shapeName (c.shape) + (c.set == 0 ? ", 20 dB" : ", 10 dB"));

        // A shape with no voiced or no unvoiced frames would leave the percentages below nothing
        // to measure, so the case stops here instead of passing upper limits on an empty score.
        ASSERT_GT (score.voicedFrames, 0);
        ASSERT_GT (score.unvoicedFrames, 0);
        EXPECT_LE (score.grossPercent(), c.maxGrossPercent);
        EXPECT_LE (score.medianFineCents(), c.maxMedianCents);
        // The limit on false voicing is the same for every case, while those for gross errors,
        // fine error and misses loosen with the noise.
        EXPECT_LE (score.falsePositivePercent(), 2.0);
        EXPECT_LE (score.missPercent(), c.maxMissPercent);
    }
}

TEST (PitchEstimator, LabelledSungVowelSetScoredToTheNotesEdges)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    // The same set scored up to every onset and release: misses, false
    // voicing and gross errors pooled over clean and 10 dB, the notes whose
    // first 10 ms are voiced all through, and the clips known to be hard
    // (high /u/ and /e/ on a first formant below f0, the bottom of a low
    // voice gliding).
    const auto clips = makeSungVowelSet (true);
    const auto setups = getPitchRangeSetups();
    const RenderedSungSet sets[] = { renderSungSet (clips, -1.0), renderSungSet (clips, 10.0) };

    enum class Clips
    {
        all,
        highOnLowFirstFormant,
        lowGlides
    };

    const struct
    {
        int preset;
        Clips selection;
        double maxMissPercent;
        double maxFalsePercent;
        double maxGrossPercent;
        double minOnsetNotePercent;
    } cases[] = {
        { 0, Clips::all, 1.0, 0.1, 0.7, 80.0 },
        { 2, Clips::all, 0.5, 0.1, 0.8, 90.0 },
        { 0, Clips::highOnLowFirstFormant, 0.6, 0.1, 4.0, 90.0 },
        { 2, Clips::highOnLowFirstFormant, 0.6, 0.1, 4.0, 90.0 },
        { 0, Clips::lowGlides, 2.0, 0.1, 0.5, 60.0 },
    };

    for (const auto& c : cases)
    {
        const auto& setup = setups[static_cast<size_t> (c.preset)];
        SCOPED_TRACE (setup.name + (c.selection == Clips::all
                                        ? ", all"
                                        : (c.selection == Clips::lowGlides ? ", low glides" : ", high u/e")));
        // A single score gathers both noise levels and all selected clips, so the limits apply to
        // the pool and one poor clip can be offset by the others.
        PitchScore score;

        for (const auto& set : sets)
            for (size_t k = 0; k < clips.size(); ++k)
            {
                const auto& clip = clips[k];
                // A clip must match the case's selection and also be one the preset holds. Low
                // glides are gliding clips whose lowest pitch is under 80 Hz, and only preset 0
                // has a case for them.
                const auto selected =
                    c.selection == Clips::all ||
                    (c.selection == Clips::highOnLowFirstFormant && ! clip.firstFormantFollowsPitch) ||
                    (c.selection == Clips::lowGlides && clip.shape == SungShape::glide && clip.lowestHz < 80.0);
                if (selected && setup.holds (clip))
                    score.add (scoreSungClip (clip, set.signals[k], setup, sungRate, SungEdges::scored));
            }

        ASSERT_GT (score.notes, 0);
        EXPECT_LE (score.missPercent(), c.maxMissPercent);
        EXPECT_LE (score.falsePositivePercent(), c.maxFalsePercent);
        EXPECT_LE (score.grossPercent(), c.maxGrossPercent);
        EXPECT_GE (score.onsetNotePercent(), c.minOnsetNotePercent);
    }
}

TEST (PitchEstimator, ANoteIsVoicedFromItsFirstPeriodToItsLast)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    // A note starting and stopping at several places within the analysis
    // hop: read at the reported latency, the output is voiced from the
    // note's start to its end, to within a millisecond. Out of silence, and
    // between breaths ringing in the first formant at about the note's pitch
    // (/o/ at 466 Hz, /u/ at 590 Hz), which repeat like the voice for a few
    // periods.
    constexpr double noteSeconds = 0.3;
    constexpr double tolerance = 0.001;
    const auto setups = getPitchRangeSetups();

    const struct
    {
        int preset;
        double hz;
        int vowel;
        SungGap around;
    } notes[] = { { 0, 110.0, 0, SungGap::silence }, { 0, 440.0, 3, SungGap::silence },
                  { 2, 110.0, 0, SungGap::silence }, { 2, 440.0, 3, SungGap::silence },
                  { 0, 466.0, 3, SungGap::breath },  { 2, 466.0, 3, SungGap::breath },
                  { 2, 590.0, 4, SungGap::breath } };

    for (const auto& note : notes)
    {
        // The starts are 1.3 ms apart, at 0, 1.3, 2.6 and 3.9 ms, so the note begins at four
        // different places within a 5 ms hop.
        for (int shift = 0; shift < 4; ++shift)
        {
            // A breath sounds from 0.1 s (see renderSungClip), so it leads into the note.
            const auto start = (note.around == SungGap::silence ? 0.1 : 0.15) + 0.0013 * shift;
            const auto end = start + noteSeconds;
            SungClip clip;
            // The tail of 0.25 s gives the delayed output time to reach the end of the note before
            // the signal runs out.
            clip.seconds = end + 0.25;
            clip.vowel = note.vowel;
            clip.gap = note.around;
            clip.f0 = [hz = note.hz] (double) { return hz; };
            clip.voiced = [start, end] (double t) { return t >= start && t < end; };
            const auto signal = renderSungClip (clip, rate, -1.0, 3);

            TVKPitchEstimator estimator (nullptr, true);
            setUpAsTheNodeDoes (estimator, setups[static_cast<size_t> (note.preset)], rate);
            const auto latency = estimator.getLatencySamples() / rate;
            const auto track = run (estimator, signal);

            // The search covers the whole track, so one falsely voiced sample in the breath or
            // silence around the note moves an edge and fails the 1 ms tolerance.
            const auto first = std::find_if (track.pitch.begin(), track.pitch.end(), [] (float p) { return p > 0.0f; });
            const auto last =
                std::find_if (track.pitch.rbegin(), track.pitch.rend(), [] (float p) { return p > 0.0f; });
            ASSERT_NE (first, track.pitch.end());
            const auto voicedFrom = static_cast<double> (first - track.pitch.begin()) / rate - latency;
            // The distance from the reverse iterator to rend is the index just past the last
            // voiced sample: if sample 999 is the last, it is 1000. That matches the note's end,
            // which is exclusive too.
            const auto voicedTo = static_cast<double> (track.pitch.rend() - last) / rate - latency;

            SCOPED_TRACE (std::to_string (note.hz) + " Hz, preset " + std::to_string (note.preset) + ", " +
                          gapName (note.around) + ", start " + std::to_string (start));
            EXPECT_NEAR (voicedFrom, start, tolerance);
            EXPECT_NEAR (voicedTo, end, tolerance);

            // Voiced all through, at the note's pitch.
            const auto from = static_cast<long> ((start + tolerance + latency) * rate);
            const auto to = static_cast<long> ((end - tolerance + latency) * rate);
            const auto off = std::count_if (track.pitch.begin() + from, track.pitch.begin() + to,
                                            [hz = note.hz] (float p) { return std::abs (p / hz - 1.0) > 0.01; });
            EXPECT_EQ (off, 0);
        }
    }
}

// Runs one estimator sample by sample and a twin by blocks, and requires exactly equal pitches,
// analysis positions and confidence. The same 44000 samples serve every rate, so at 96 kHz the
// vowel simply counts as higher; only the agreement of the two matters.
TEST (PitchEstimator, BlocksGiveTheSamePitchAsSingleSamples)
{
    // A vowel gliding up an octave into silence, then noise: onsets, releases,
    // glides and hop ends inside and at the edges of blocks.
    int numVowels = 0;
    auto signal = renderVowel ([] (double t) { return 110.0 * std::pow (2.0, t); }, getVowels (numVowels)[0], rate,
                               36000, [] (double t) { return t < 0.6; });
    const auto noise = renderWhiteNoise (8000, 0.3f, 3);
    signal.insert (signal.end(), noise.begin(), noise.end());

    struct Case
    {
        double rate;
        int block;
        bool noteGrid = true;
        float hopSeconds = TVKPitchEstimator::defaultHopSeconds;
    };

    // The last two as the pitch-range analyser runs it: no note grid, long hops.
    for (const auto& c :
         { Case { rate, 512 }, Case { rate, 1 }, Case { rate, 37 }, Case { rate, 1000 }, Case { 96000.0, 300 },
           Case { 22050.0, 129 }, Case { 48000.0, 1024, false, 0.03f }, Case { rate, 333, false, 0.03f } })
    {
        TVKPitchEstimator single (nullptr, c.noteGrid);
        TVKPitchEstimator blocks (nullptr, c.noteGrid);

        // The twins must be configured alike, or a difference would say nothing about blocks.
        // Without a note grid there is no history to set, and getNoteGrid returns null.
        for (auto* e : { &single, &blocks })
        {
            e->setHopSeconds (c.hopSeconds);
            e->prepare (c.rate, targetRate);
            if (c.noteGrid)
                e->getNoteGrid()->setHistoryLength (2);
        }

        // Where each estimate arrives, as a caller of processSample sees it.
        std::vector<float> expected (signal.size());
        std::vector<int> expectedAnalyses;

        for (size_t i = 0; i < signal.size(); ++i)
        {
            // A change in the analysis count across one call marks sample i as the one that
            // completed a hop.
            const auto before = single.getAnalysisCount();
            float confidence = 0.0f;
            single.processSample (signal[i], expected[i], confidence);
            if (single.getAnalysisCount() != before)
                expectedAnalyses.push_back (static_cast<int> (i));
        }

        // At least a quarter of the samples, 11000, must be voiced; otherwise two outputs full of
        // -1 could agree and prove nothing.
        ASSERT_GT (std::count_if (expected.begin(), expected.end(), [] (float p) { return p > 0.0f; }),
                   static_cast<long> (signal.size() / 4));
        std::vector<float> pitch (signal.size());
        // One slot per sample of the block is room enough for the positions processBlock writes.
        std::vector<int> analyses, analysedAt (static_cast<size_t> (c.block));

        for (size_t start = 0; start < signal.size(); start += static_cast<size_t> (c.block))
        {
            // The last block may be short: with blocks of 512, 85 full ones leave 480 samples.
            const auto n = std::min (static_cast<size_t> (c.block), signal.size() - start);
            // In place, as the node runs it.
            std::copy_n (signal.data() + start, n, pitch.data() + start);
            const auto count = blocks.processBlock (pitch.data() + start, pitch.data() + start, static_cast<int> (n),
                                                    analysedAt.data());
            // Positions come back relative to the block, so its start is added before comparing
            // them with the single-sample run.
            for (int k = 0; k < count; ++k)
                analyses.push_back (static_cast<int> (start) + analysedAt[static_cast<size_t> (k)]);
        }

        ASSERT_EQ (blocks.getAnalysisCount(), single.getAnalysisCount()) << c.rate << " Hz, block " << c.block;
        EXPECT_EQ (analyses, expectedAnalyses) << c.rate << " Hz, block " << c.block;
        EXPECT_EQ (blocks.getConfidence(), single.getConfidence());

        for (size_t i = 0; i < signal.size(); ++i)
            ASSERT_EQ (pitch[i], expected[i]) << c.rate << " Hz, block " << c.block << ", sample " << i;
    }
}
