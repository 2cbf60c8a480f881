// Effect DSP figures: each block's cost as a real-time factor (seconds of
// stereo audio per second of CPU time) at 44.1 kHz in blocks of 512 with the
// settings handed over per block, and the memory each one's lines take at
// 44.1 and 48 kHz.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/effects/TVKCrushDistortion.h"
#include "dsp/effects/TVKSimpleChorus.h"
#include "dsp/effects/TVKSimpleCombStereoizer.h"
#include "dsp/effects/TVKSimpleDelay.h"
#include "dsp/effects/TVKWaveShifter.h"

namespace
{
constexpr double effectBenchRate = 44100.0;
// The one-second signal does not divide evenly by this: 44100 samples make 86 full blocks and a
// last one of 68, so the callbacks have to honour the length they are given.
constexpr int effectBenchBlock = 512;

/** One second of a stereo tone pair through `block` (settings, then the samples) per iteration. */
void runRealtime (benchmark::State& state, const std::function<void (int)>& perBlock,
                  const std::function<void (float&, float&)>& perSample)
{
    // The rate cast to int is the sample count, so an iteration is exactly one second of audio.
    // The counter at the end relies on that and needs no factor of its own.
    const auto numSamples = static_cast<int> (effectBenchRate);
    std::vector<float> left (static_cast<size_t> (numSamples)), right (static_cast<size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
    {
        // Both tones are made before the timed loop, which keeps std::sin out of the figure. The
        // steps are radians per sample: 0.031 is about 218 Hz and 0.047 about 330 Hz at 44.1 kHz,
        // so the two channels never carry the same signal.
        left[static_cast<size_t> (i)] = 0.5f * static_cast<float> (std::sin (0.031 * i));
        right[static_cast<size_t> (i)] = 0.5f * static_cast<float> (std::sin (0.047 * i));
    }

    // The effect is not reset between iterations: its lines and smoothers carry on while the input
    // starts again from sample 0.
    for (auto _ : state)
    {
        float sum = 0.0f;

        for (int start = 0; start < numSamples; start += effectBenchBlock)
        {
            // The last pass starts at 44032 and gets n = 68. Without the minimum the loop below
            // would read past the end of both vectors.
            const auto n = std::min (effectBenchBlock, numSamples - start);
            perBlock (n);

            for (int i = start; i < start + n; ++i)
            {
                // Copies, because perSample overwrites its arguments and the next iteration needs
                // the source tones unchanged.
                auto l = left[static_cast<size_t> (i)], r = right[static_cast<size_t> (i)];
                perSample (l, r);
                sum += l + r;
            }
        }

        // The sum depends on each output sample, so the compiler can't drop the processing as
        // unused work.
        benchmark::DoNotOptimize (sum);
    }

    // kIsRate divides by the elapsed CPU time. One iteration is one second of audio, so 200
    // iterations in 0.5 s of CPU time read as 400.
    state.counters["realtime_x"] =
        benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}

/** As runRealtime, with each block processed in place by one call. */
void runBlockRealtime (benchmark::State& state, const std::function<void (int)>& perBlock,
                       const std::function<void (float*, float*, int)>& process)
{
    const auto numSamples = static_cast<int> (effectBenchRate);
    std::vector<float> left (static_cast<size_t> (numSamples)), right (static_cast<size_t> (numSamples));
    // Room for the largest block; n never exceeds effectBenchBlock, so the copies below always
    // fit.
    std::vector<float> blockLeft (effectBenchBlock), blockRight (effectBenchBlock);

    for (int i = 0; i < numSamples; ++i)
    {
        left[static_cast<size_t> (i)] = 0.5f * static_cast<float> (std::sin (0.031 * i));
        right[static_cast<size_t> (i)] = 0.5f * static_cast<float> (std::sin (0.047 * i));
    }

    for (auto _ : state)
    {
        float sum = 0.0f;

        for (int start = 0; start < numSamples; start += effectBenchBlock)
        {
            const auto n = std::min (effectBenchBlock, numSamples - start);
            perBlock (n);
            // The effect overwrites what it is given, so each block goes through a scratch copy.
            // The two copies are inside the timed loop and count in the figure.
            std::copy_n (left.begin() + start, n, blockLeft.begin());
            std::copy_n (right.begin() + start, n, blockRight.begin());
            process (blockLeft.data(), blockRight.data(), n);

            for (int i = 0; i < n; ++i)
                sum += blockLeft[static_cast<size_t> (i)] + blockRight[static_cast<size_t> (i)];
        }

        benchmark::DoNotOptimize (sum);
    }

    // The same scale as in runRealtime, so an effect's block row can be set against its per-sample
    // row.
    state.counters["realtime_x"] =
        benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}

void simpleDelayRealtime (benchmark::State& state)
{
    TVKSimpleDelay delay;
    delay.prepare (static_cast<float> (effectBenchRate), effectBenchBlock);
    delay.setSmoothingTime (0.2f);
    // The settings are the same in every block, so the figure holds the cost of handing them over,
    // 87 times an iteration, but no change of target after the first.
    runRealtime (
        state, [&delay] (int) { delay.setParameters (0.3f, 0.35f, 0.6f, false); },
        [&delay] (float& l, float& r)
        {
            // The order matters: addFeedback turns the input into what the line is fed,
            // processSample takes that, and only then do outputLeft and outputRight hold this
            // sample's result.
            const auto fed = delay.addFeedback (l, r);
            delay.processSample (fed.left, fed.right);
            l = delay.outputLeft;
            r = delay.outputRight;
        });
}

/** The same loop in runs the line reads before it writes (the delay node's block path). */
void simpleDelayBlockRealtime (benchmark::State& state)
{
    TVKSimpleDelay delay;
    delay.prepare (static_cast<float> (effectBenchRate), effectBenchBlock);
    delay.setSmoothingTime (0.2f);
    // Allocated once, outside the timed loop. A run is never longer than the rest of the block, so
    // the block size is enough.
    std::vector<float> readLeft (effectBenchBlock), readRight (effectBenchBlock), loopLeft (effectBenchBlock),
        loopRight (effectBenchBlock);
    runBlockRealtime (
        state, [&delay] (int) { delay.setParameters (0.3f, 0.35f, 0.6f, false); },
        [&] (float* l, float* r, int n)
        {
            for (int i = 0; i < n;)
            {
                // Asked again for each run, since the answer may change as the delay moves on.
                // With 512 samples to do and a settled run of 200, the runs are 200, 200 and 112.
                const auto run = std::min (n - i, delay.settledRun());

                // With no settled run, one sample goes the per-sample way and the question is put
                // again. Without this branch i would advance by 0 and the loop would not end.
                if (run < 1)
                {
                    const auto fed = delay.addFeedback (l[i], r[i]);
                    delay.processSample (fed.left, fed.right);
                    l[i] = delay.outputLeft;
                    r[i] = delay.outputRight;
                    ++i;
                    continue;
                }

                // The whole run is read first, because the feedback for each of its samples is
                // made from what was read. The mix then goes into the loop buffers and is written
                // to the line last.
                delay.readBlock (readLeft.data(), readRight.data(), run);
                delay.addFeedbackBlock (l + i, r + i, readLeft.data(), readRight.data(), loopLeft.data(),
                                        loopRight.data(), run);
                delay.writeBlock (loopLeft.data(), loopRight.data(), readLeft.data(), readRight.data(), run);
                // Copied out only after addFeedbackBlock has taken the dry input from l and r,
                // which this overwrites.
                std::copy_n (readLeft.begin(), run, l + i);
                std::copy_n (readRight.begin(), run, r + i);
                i += run;
            }
        });
}

/** range(0) voices. */
void simpleChorusRealtime (benchmark::State& state)
{
    TVKSimpleChorus chorus;
    chorus.prepare (static_cast<float> (effectBenchRate), effectBenchBlock);
    const auto voices = static_cast<std::uint64_t> (state.range (0));
    // The chorus is told the block's length along with its settings, so the last block of each
    // iteration passes 68 and not 512.
    runRealtime (
        state, [&chorus, voices] (int n) { chorus.setParameters (0.6f, 0.8f, 1.0f, 0.5f, voices, false, n, false); },
        [&chorus] (float& l, float& r) { chorus.processSample (l, r); });
}

/** range(0) voices, range(1) 1 with feedback 0.5, 0 without (the carrier's use); processBlock. */
void simpleChorusBlockRealtime (benchmark::State& state)
{
    TVKSimpleChorus chorus;
    chorus.prepare (static_cast<float> (effectBenchRate), effectBenchBlock);
    const auto voices = static_cast<std::uint64_t> (state.range (0));
    const auto feedback = state.range (1) != 0 ? 0.5f : 0.0f;
    runBlockRealtime (
        state,
        [&chorus, voices, feedback] (int n)
        { chorus.setParameters (0.6f, 0.8f, 1.0f, feedback, voices, false, n, false); },
        [&chorus] (float* l, float* r, int n) { chorus.processBlock (l, r, n); });
}

// The same settings as combStereoizerRealtime, so the two rows differ only in how the samples are
// handed over: one call per block here, one call per sample there.
void combStereoizerBlockRealtime (benchmark::State& state)
{
    TVKSimpleCombStereoizer stereoizer;
    stereoizer.prepare (static_cast<float> (effectBenchRate), effectBenchBlock);
    stereoizer.levelCompensation = true;
    runBlockRealtime (
        state, [&stereoizer] (int) { stereoizer.setParameters (0.7f, 330.0f, false); },
        [&stereoizer] (float* l, float* r, int n) { stereoizer.processBlock (l, r, n); });
}

// The per-sample counterpart of the block row above; levelCompensation is on in both, which keeps
// them comparable.
void combStereoizerRealtime (benchmark::State& state)
{
    TVKSimpleCombStereoizer stereoizer;
    stereoizer.prepare (static_cast<float> (effectBenchRate), effectBenchBlock);
    stereoizer.levelCompensation = true;
    runRealtime (
        state, [&stereoizer] (int) { stereoizer.setParameters (0.7f, 330.0f, false); },
        [&stereoizer] (float& l, float& r) { stereoizer.processSample (l, r); });
}

// Measured by the sample only. The settings stay constant, so once they have been reached the
// figure is that of a steady shift.
void frequencyShifterRealtime (benchmark::State& state)
{
    TVKFrequencyShifter shifter;
    shifter.prepare (static_cast<float> (effectBenchRate), effectBenchBlock);
    runRealtime (
        state, [&shifter] (int) { shifter.setParameters (-120.0f, -120.0f, 0.0f, 0.1f, false); },
        [&shifter] (float& l, float& r) { shifter.processSample (l, r); });
}

/** range(0) the mode: 0 frequency shift, 1 ring, 2 amplitude modulation; with feedback and FM. */
void waveShifterRealtime (benchmark::State& state)
{
    // Held on the heap, unlike the other effects here, which keeps the object itself off the
    // stack.
    auto shifter = std::make_unique<TVKWaveShifter>();
    shifter->feedbackFilterEnabled = false;
    shifter->prepare (static_cast<float> (effectBenchRate), effectBenchBlock);
    // Fields not set below keep their defaults. The callback holds this by reference, which is
    // sound because runRealtime has finished with it before this function returns.
    TVKWaveShifter::Settings settings;
    settings.modeIndex = static_cast<std::int32_t> (state.range (0));
    settings.frequency = 220.0f;
    settings.stereo = 0.5f;
    settings.fmAmount = 0.3f;
    settings.fmCutoff = 4000.0f;
    settings.feedback = 0.6f;
    settings.maxFrequency = 5000.0f;
    runRealtime (
        state, [&shifter, &settings] (int) { shifter->setParameters (settings, false); },
        [&shifter] (float& l, float& r) { shifter->processSample (l, r); });
}

/** At the node's oversampled rate it costs twice this per host second. range(0) the filter mode. */
void crushDistortionRealtime (benchmark::State& state)
{
    TVKCrushDistortion distortion;
    distortion.prepare (static_cast<float> (effectBenchRate), effectBenchBlock);
    TVKCrushDistortion::Parameters parameters;
    parameters.driveDb = 12.0f;
    parameters.crush = 0.6f;
    parameters.bias = 0.3f;
    parameters.tone = 0.4f;
    parameters.filterFrequency = 1200.0f;
    parameters.filterBandWidth = 0.6f;
    parameters.filterMode = static_cast<std::int32_t> (state.range (0));
    runRealtime (
        state, [&distortion, &parameters] (int) { distortion.setParameters (parameters, false); },
        [&distortion] (float& l, float& r) { distortion.processSample (l, r); });
}

// Prints sizes instead of timing anything, so the time reported for this row has no meaning as a
// DSP figure.
void effectLineMemory (benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const float rate : { 44100.0f, 48000.0f })
        {
            // New objects for each rate, so a length can't be left over from the previous one. The
            // lengths are read after prepare, which is given the rate.
            TVKSimpleDelay delay;
            delay.prepare (rate, effectBenchBlock);
            TVKSimpleChorus chorus;
            chorus.prepare (rate, effectBenchBlock);
            TVKSimpleCombStereoizer stereoizer;
            stereoizer.prepare (rate, effectBenchBlock);
            auto waveShifter = std::make_unique<TVKWaveShifter>();
            waveShifter->prepare (rate, effectBenchBlock);

            // Lengths are counts of floats, so 1000 of them come to 4000 B. The result is a double
            // to match the %.0f in the format.
            const auto bytes = [] (int floats) { return static_cast<double> (floats) * sizeof (float); };
            // getLineLength is the length of a single line, so each figure is multiplied by the
            // number of lines: two for the delay and the wave shifter, two per possible voice for
            // the chorus, one for the stereoizer. A delay line of 1000 floats would print as 8000
            // B.
            std::printf ("lines at %.1f kHz: delay (24 s) %.0f B, chorus %.0f B, stereoizer %.0f B, wave shifter "
                         "%.0f B\n",
                         rate / 1000.0, bytes (2 * delay.getLineLength()),
                         bytes (2 * TVKSimpleChorus::maximumVoices * chorus.getLineLength()),
                         bytes (stereoizer.getLineLength()), bytes (2 * waveShifter->getFeedbackLineLength()));
        }
    }
}
} // namespace

BENCHMARK (simpleDelayRealtime)->Unit (benchmark::kMillisecond);
BENCHMARK (simpleDelayBlockRealtime)->Unit (benchmark::kMillisecond);
BENCHMARK (simpleChorusRealtime)->Arg (1)->Arg (2)->Arg (4)->Unit (benchmark::kMillisecond);
// The two rows with 4 voices differ only in feedback, so the gap between them is what feedback
// costs.
BENCHMARK (simpleChorusBlockRealtime)
    ->Args ({ 1, 1 })
    ->Args ({ 2, 1 })
    ->Args ({ 4, 1 })
    ->Args ({ 4, 0 })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (combStereoizerRealtime)->Unit (benchmark::kMillisecond);
BENCHMARK (combStereoizerBlockRealtime)->Unit (benchmark::kMillisecond);
BENCHMARK (frequencyShifterRealtime)->Unit (benchmark::kMillisecond);
BENCHMARK (waveShifterRealtime)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (crushDistortionRealtime)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
// Held to one iteration so that the two lines are printed once; left to itself the library would
// choose a count and repeat them.
BENCHMARK (effectLineMemory)->Iterations (1)->Unit (benchmark::kMillisecond);
