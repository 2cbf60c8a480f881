// Speed of the spectral DSP core, as real-time factors at 44.1 kHz on one
// core (seconds of audio per second of CPU time), and the
// pitch estimator's accuracy on the labelled sung-vowel set, per condition.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "dsp/TVKFFT.h"
#include "dsp/TVKPVDRSpectralEq.h"
#include "dsp/TVKPitchEstimator.h"
#include "orvia_test/PitchAccuracy.h"

namespace
{
constexpr double dspBenchRate = 44100.0;

void pitchEstimatorRealtimeFactor (benchmark::State& state)
{
    int numVowels = 0;
    const auto* vowels = orvia::test::getVowels (numVowels);
    const auto signal =
        orvia::test::renderVowel ([] (double t) { return 180.0 * (1.0 + 0.02 * std::sin (30.0 * t)); }, vowels[0],
                                  dspBenchRate, static_cast<int> (dspBenchRate), [] (double) { return true; });
    TVKPitchEstimator estimator (nullptr, true);
    estimator.prepare (dspBenchRate, 24000.0);
    estimator.getNoteGrid()->setHistoryLength (2);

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
        benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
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

void pitchAccuracyFigures (benchmark::State& state)
{
    // Runs once; the figures are printed and attached as counters.
    for (auto _ : state)
    {
        const auto clips = orvia::test::makeLabelledSet();

        for (double snr : { -1.0, 40.0, 20.0, 10.0 })
        {
            orvia::test::PitchScore total;
            unsigned seed = 1;
            for (const auto& clip : clips)
                total.add (orvia::test::scoreClip (clip, snr, seed++));

            std::printf ("pitch accuracy, %s: gross %.2f %%, voicing misses %.2f %%, false positives %.2f %%, "
                         "median fine error %.3f cents (%d voiced, %d unvoiced frames)\n",
                         snr < 0.0 ? "clean" : (std::to_string (static_cast<int> (snr)) + " dB SNR").c_str(),
                         total.grossPercent(), total.missPercent(), total.falsePositivePercent(),
                         total.medianFineCents(), total.voicedFrames, total.unvoicedFrames);
        }
    }
}
} // namespace

BENCHMARK (pitchEstimatorRealtimeFactor)->Unit (benchmark::kMillisecond);
BENCHMARK (phaseVocoderRealtimeFactor)
    ->Args ({ 1, 100 })
    ->Args ({ 6, 100 })
    ->Args ({ 6, 94 })
    ->Args ({ 64, 100 })
    ->Args ({ 64, 50 })
    ->Args ({ 64, 200 })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (fftForwardInverse)->DenseRange (10, 13)->Unit (benchmark::kMicrosecond);
BENCHMARK (pitchAccuracyFigures)->Iterations (1)->Unit (benchmark::kMillisecond);
