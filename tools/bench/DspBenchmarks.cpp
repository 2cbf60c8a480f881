// Speed of the spectral DSP core, as real-time factors at 44.1 kHz on one
// core (seconds of audio per second of CPU time), and the
// pitch estimator's accuracy on the labelled sung-vowel set, per range and condition.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "dsp/TVKFFT.h"
#include "dsp/TVKPVDRSpectralEq.h"
#include "dsp/TVKPitchEstimator.h"
#include "orvia_test/PitchAccuracy.h"

namespace
{
constexpr double dspBenchRate = 44100.0;

/** The estimator as the pitch detection node runs it, at range setup
    range(0) (presets 0 to 3, then 50 .. 2500 Hz), over a breathy sung clip. */
void pitchEstimatorRealtimeFactor (benchmark::State& state)
{
    const auto setups = orvia::test::getPitchRangeSetups();
    const auto& setup = setups[static_cast<size_t> (state.range (0))];
    orvia::test::SungClip clip;
    clip.shape = orvia::test::SungShape::vibrato;
    clip.gap = orvia::test::SungGap::breath;
    clip.seconds = 1.0;
    clip.f0 = [] (double t)
    { return 180.0 * std::pow (2.0, (50.0 / 1200.0) * std::sin (orvia::test::twoPi * 5.5 * t)); };
    clip.voiced = orvia::test::sungVoicing (0.6, 0.7, clip.seconds);
    const auto signal = orvia::test::renderSungClip (clip, dspBenchRate, 20.0, 1);

    TVKPitchEstimator estimator (nullptr, true);
    orvia::test::setUpAsTheNodeDoes (estimator, setup, dspBenchRate);
    state.SetLabel (setup.name);

    for (auto _ : state)
    {
        float pitch = 0.0f, confidence = 0.0f, sum = 0.0f;
        for (auto x : signal)
        {
            estimator.processSample (x, pitch, confidence);
            sum += pitch;
        }
        benchmark::DoNotOptimize (sum);
    }

    state.counters["realtime_x"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * clip.seconds, benchmark::Counter::kIsRate);
}

/** The same clip and setups through the estimator's block path, in blocks of
    512 as the node runs it now. */
void pitchEstimatorBlockRealtimeFactor (benchmark::State& state)
{
    constexpr int block = 512;
    const auto setups = orvia::test::getPitchRangeSetups();
    const auto& setup = setups[static_cast<size_t> (state.range (0))];
    orvia::test::SungClip clip;
    clip.shape = orvia::test::SungShape::vibrato;
    clip.gap = orvia::test::SungGap::breath;
    clip.seconds = 1.0;
    clip.f0 = [] (double t)
    { return 180.0 * std::pow (2.0, (50.0 / 1200.0) * std::sin (orvia::test::twoPi * 5.5 * t)); };
    clip.voiced = orvia::test::sungVoicing (0.6, 0.7, clip.seconds);
    const auto signal = orvia::test::renderSungClip (clip, dspBenchRate, 20.0, 1);
    std::vector<float> pitch (signal.size());

    TVKPitchEstimator estimator (nullptr, true);
    orvia::test::setUpAsTheNodeDoes (estimator, setup, dspBenchRate);
    state.SetLabel (setup.name);

    for (auto _ : state)
    {
        for (size_t start = 0; start < signal.size(); start += block)
        {
            const auto n = static_cast<int> (std::min (static_cast<size_t> (block), signal.size() - start));
            estimator.processBlock (signal.data() + start, pitch.data() + start, n);
        }

        benchmark::DoNotOptimize (pitch.data());
    }

    state.counters["realtime_x"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * clip.seconds, benchmark::Counter::kIsRate);
}

/** One second of mono audio through the phase vocoder in calls of range(0)
    samples at stretch range(1) / 100, the spectral EQ on. Calls of 6 are what
    the pitch correction and modulator processor nodes make (their streaming
    shifter): at stretch 1 (no shift) and at 0.94 (a semitone up), where every
    frame runs the phase integration. */
void phaseVocoderRealtimeFactor (benchmark::State& state)
{
    const auto perCall = static_cast<int> (state.range (0));
    const auto stretch = static_cast<double> (state.range (1)) / 100.0;
    TVKPVDRSpectralEq vocoder;
    vocoder.prepare (dspBenchRate, perCall, 1, 0.0f);
    vocoder.outputCount = perCall;
    const float frequencies[] = { 200.0f, 2000.0f, 8000.0f };
    const float gains[] = { 0.0f, -6.0f, 3.0f };
    vocoder.curve.setBands (frequencies, gains, 3);
    vocoder.curve.spectrumFilterActive = true;

    const auto input = orvia::test::renderWhiteNoise (static_cast<int> (4 * dspBenchRate), 0.5f, 1);
    TVKChannelBuffer in, out;
    in.setSize (1, 8192);
    out.setSize (1, perCall);
    const auto outputsPerSecond = static_cast<int> (dspBenchRate);

    for (auto _ : state)
    {
        size_t position = 0;
        for (int produced = 0; produced < outputsPerSecond; produced += perCall)
        {
            const auto requirement = vocoder.getInputRequirement (perCall, stretch);
            position = (position + static_cast<size_t> (requirement.skip)) % (input.size() / 2);
            std::copy (input.begin() + static_cast<long> (position),
                       input.begin() + static_cast<long> (position) + requirement.push, in.getWritePointer (0));
            position += static_cast<size_t> (requirement.push);
            vocoder.process (in, out);
        }
        benchmark::DoNotOptimize (out.getReadPointer (0));
    }

    state.counters["realtime_x"] =
        benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}

void fftForwardInverse (benchmark::State& state)
{
    TVKFFT fft (static_cast<int> (state.range (0)));
    std::vector<float> data (static_cast<size_t> (fft.getSize()), 0.25f);

    for (auto _ : state)
    {
        fft.performForward (data.data());
        fft.performInverse (data.data());
        benchmark::DoNotOptimize (data.data());
    }
}

/** The same round trip on the transform's own buffers (the pitch estimator's
    path): the caller fills the real buffer, no copies around the transforms,
    the inverse unscaled. */
void fftOnBuffersForwardInverse (benchmark::State& state)
{
    TVKFFT fft (static_cast<int> (state.range (0)));

    for (auto _ : state)
    {
        std::fill (fft.getRealBuffer(), fft.getRealBuffer() + fft.getSize(), 0.25f);
        fft.performForwardOnBuffers();
        fft.performInverseOnBuffers();
        benchmark::DoNotOptimize (fft.getRealBuffer());
    }
}

void printPitchRow (const char* setup, const char* condition, const orvia::test::PitchScore& score)
{
    std::printf ("%-11s %-16s %8.2f %6d %10.2f %9.2f %9.2f %8d %8d\n", setup, condition, score.grossPercent(),
                 score.grossErrors, score.medianFineCents(), score.falsePositivePercent(), score.missPercent(),
                 score.voicedFrames, score.unvoicedFrames);
}

void printEdgeRow (const char* setup, const char* condition, const orvia::test::PitchScore& score)
{
    std::printf ("%-11s %-16s %8.2f %8.2f %8.2f %9.2f %10.1f %10.1f %8d\n", setup, condition, score.missPercent(),
                 score.falsePositivePercent(), score.grossPercent(), score.medianFineCents(), score.onsetFramePercent(),
                 score.onsetNotePercent(), score.notes);
}

/** Accuracy on the full labelled sung-vowel set, per range setup, per shape
    and breath-noise level, and pooled: gross errors (off by more than 20 %;
    percent and count),
    median fine error, false voicing and voicing misses (percent); then the
    same scored up to the notes' edges; then false voicing over breath and
    hiss alone. Runs once. */
void pitchAccuracyFigures (benchmark::State& state)
{
    using namespace orvia::test;

    for (auto _ : state)
    {
        const auto clips = makeSungVowelSet (false);
        std::vector<RenderedSungSet> sets;
        for (double hnr : { -1.0, 40.0, 20.0, 10.0 })
            sets.push_back (renderSungSet (clips, hnr));

        std::printf ("\n%-11s %-16s %8s %6s %10s %9s %9s %8s %8s\n", "range", "condition", "gross%", "gross", "fine(c)",
                     "falseV%", "missV%", "voiced", "unvoiced");

        for (const auto& setup : getPitchRangeSetups())
        {
            PitchScore pooled;
            PitchScore vibratoPooled;

            for (const auto& set : sets)
            {
                const auto level =
                    set.hnrDb < 0.0 ? std::string ("clean") : std::to_string (static_cast<int> (set.hnrDb)) + " dB";
                PitchScore atLevel;

                for (auto shape : { SungShape::steady, SungShape::vibrato, SungShape::glide })
                {
                    const auto score = scoreSungShape (clips, set, shape, setup);
                    printPitchRow (setup.name.c_str(), (std::string (shapeName (shape)) + " " + level).c_str(), score);
                    atLevel.add (score);
                    if (shape == SungShape::vibrato)
                        vibratoPooled.add (score);
                }

                printPitchRow (setup.name.c_str(), ("all " + level).c_str(), atLevel);
                pooled.add (atLevel);
            }

            printPitchRow (setup.name.c_str(), "vibrato pooled", vibratoPooled);
            printPitchRow (setup.name.c_str(), "pooled", pooled);
        }

        // The same set scored to the edges of every note (the rows above skip
        // 10 ms at each), clean and at 10 dB, with how much of each note's
        // first 10 ms is voiced: frames, and notes whose every frame there is.
        std::printf ("\nedges scored\n%-11s %-16s %8s %8s %8s %9s %10s %10s %8s\n", "range", "condition", "missV%",
                     "falseV%", "gross%", "fine(c)", "onsetF%", "onsetN%", "notes");

        for (const auto& setup : getPitchRangeSetups())
        {
            PitchScore pooled;

            for (const auto& set : sets)
            {
                if (set.hnrDb >= 0.0 && set.hnrDb != 10.0)
                    continue;

                PitchScore atLevel;
                for (auto shape : { SungShape::steady, SungShape::vibrato, SungShape::glide })
                    atLevel.add (scoreSungShape (clips, set, shape, setup, sungRate, SungEdges::scored));

                printEdgeRow (setup.name.c_str(), set.hnrDb < 0.0 ? "clean" : "10 dB", atLevel);
                pooled.add (atLevel);
            }

            printEdgeRow (setup.name.c_str(), "pooled", pooled);
        }

        // False voicing the labelled clips' short gaps rarely show: breath
        // through every vowel's tract and hiss, alone, over twelve seeds:
        // voiced time per minute of such sound, the clips with any, and the
        // longest.
        constexpr unsigned seeds = 12;
        constexpr double clipSeconds = 1.2;
        std::printf ("\nbreath and hiss alone\n%-11s %-16s %10s %8s %10s\n", "range", "sound", "ms/min", "clips",
                     "longest ms");

        for (const auto& setup : getPitchRangeSetups())
        {
            for (const auto gap : { SungGap::breath, SungGap::fricative })
            {
                const auto vowels = gap == SungGap::breath ? static_cast<int> (getSungVowels().size()) : 1;
                double voiced = 0.0, longest = 0.0;
                int withAny = 0, clipCount = 0;

                for (int vowel = 0; vowel < vowels; ++vowel)
                    for (unsigned seed = 1; seed <= seeds; ++seed)
                    {
                        const auto seconds = voicedSecondsOverGapAlone (setup, gap, vowel, seed, clipSeconds);
                        voiced += seconds;
                        longest = std::max (longest, seconds);
                        withAny += seconds > 0.0 ? 1 : 0;
                        ++clipCount;
                    }

                std::printf ("%-11s %-16s %10.2f %4d/%-3d %10.1f\n", setup.name.c_str(), gapName (gap),
                             1000.0 * voiced / (clipCount * clipSeconds / 60.0), withAny, clipCount, 1000.0 * longest);
            }
        }
    }
}
} // namespace

BENCHMARK (pitchEstimatorRealtimeFactor)->DenseRange (0, 4)->Unit (benchmark::kMillisecond);
BENCHMARK (pitchEstimatorBlockRealtimeFactor)->DenseRange (0, 4)->Unit (benchmark::kMillisecond);
BENCHMARK (phaseVocoderRealtimeFactor)
    ->Args ({ 1, 100 })
    ->Args ({ 6, 100 })
    ->Args ({ 6, 94 })
    ->Args ({ 64, 100 })
    ->Args ({ 64, 50 })
    ->Args ({ 64, 200 })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (fftForwardInverse)->DenseRange (10, 13)->Unit (benchmark::kMicrosecond);
BENCHMARK (fftOnBuffersForwardInverse)->DenseRange (8, 13)->Unit (benchmark::kMicrosecond);
BENCHMARK (pitchAccuracyFigures)->Iterations (1)->Unit (benchmark::kMillisecond);
