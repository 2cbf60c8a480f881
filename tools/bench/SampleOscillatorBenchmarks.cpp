// Cost of the modulation and sample-playback blocks as real-time factors at
// 44.1 kHz in blocks of 512 (seconds of audio per second of CPU time): the
// sample oscillator resampled (1 and 16 unison voices) and stretched (each
// quality, at pitch ratios 1 and 4), the morphing LFO at block rate, and the
// tempo-sync conversions per call.
#include <algorithm>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../../tests/dsp/samples/VectorSampleForTests.h"
#include "constants/TVKConverterAndSessionKeys.h"
#include "dsp/TVKTempoSync.h"
#include "dsp/oscillators/TVKMorphingLFO.h"
#include "dsp/samples/TVKSampleOscillator.h"

namespace
{
// Times three kinds of audio code, with setup kept ahead of each timed loop so that only the
// processing is measured. The sample oscillator and LFO benchmarks run about one second of audio
// per iteration, block by block, setting the parameters again before each block. Both turn the
// iteration count into a real-time factor. The tempo-sync benchmark instead feeds each result into
// the next call. Each loop adds its results to a sum passed to DoNotOptimize, so the work cannot
// be dropped as unused.
constexpr float sampleBenchRate = 44100.0f;
constexpr int sampleBenchBlock = 512;
// The division truncates: 44100 / 512 gives 86 blocks, or 44032 samples, slightly under one
// second. The real-time counters multiply by the same 86 and 512, so the rounding does not skew
// them.
constexpr int blocksPerSecond = static_cast<int> (sampleBenchRate) / sampleBenchBlock;

std::shared_ptr<const TVKSampleBase> makeBenchSample()
{
    // Two seconds of a chord, different on both sides.
    constexpr int frames = 2 * static_cast<int> (sampleBenchRate);
    const auto chord = [] (double a, double b)
    {
        // Captures by value because the returned function outlives the call that holds a and b.
        return [a, b] (int i)
        {
            const auto t = static_cast<double> (i) / sampleBenchRate;
            return static_cast<float> (0.3 * std::sin (6.283185307179586 * a * t) +
                                       0.2 * std::sin (6.283185307179586 * b * t));
        };
    };
    return orvia::test::VectorSample::make (frames, chord (220.0, 330.0), chord (277.0, 415.0));
}

/** range(0): 0 resampled, 1 stretched; range(1): voices (resampled) or
    quality (stretched); range(2): semitones above the root; range(3): 1 one
    processBlock call per block, more: processBlock calls of that many
    samples (the carrier's), else processSample per sample; range(4): 1
    the carrier's loop (from a start at 1 %, crossfading into it over as many
    frames). */
void sampleOscillatorRealtimeFactor (benchmark::State& state)
{
    const auto blockCalls = state.range (3) != 0;
    std::vector<float> blockLeft (sampleBenchBlock), blockRight (sampleBenchBlock);
    TVKSampleOscillator oscillator;
    oscillator.prepare (sampleBenchRate, static_cast<float> (sampleBenchBlock));

    TVKSampleOscillator::Settings settings;
    settings.sample = makeBenchSample();
    settings.playMode = TVKSamplePlayhead::loop;
    const auto carrierLoop = state.range (4) != 0;
    settings.crossfadeFraction = carrierLoop ? 1.0f : 0.05f;
    settings.loopStartFraction = carrierLoop ? 0.0f : 0.25f;
    settings.startFraction = carrierLoop ? 0.01f : 0.0f;
    settings.loopFromStart = carrierLoop;
    settings.stretch = static_cast<std::int32_t> (state.range (0));
    // range(1) has two meanings, so only one of these two settings takes it: { 0, 16, ... } gives
    // 16 voices at quality 0, { 1, 2, ... } gives one voice at quality 2.
    settings.voiceCount = settings.stretch != 0 ? 1 : static_cast<size_t> (state.range (1));
    settings.stretchQuality = settings.stretch != 0 ? static_cast<std::int32_t> (state.range (1)) : 0;
    settings.unisonDetune = 0.2f;
    settings.unisonSpread = 1.0f;
    settings.speed = 1.0f;

    auto copy = settings;
    oscillator.setParameters (copy, true);
    oscillator.setNote (60.0f + static_cast<float> (state.range (2)));
    oscillator.startPlayback();
    float sum = 0.0f;

    for (auto _ : state)
    {
        for (int block = 0; block < blocksPerSecond; ++block)
        {
            // The call gets a fresh copy each block, so settings stays unchanged whatever
            // setParameters does with its argument. The copy shares the sample through its
            // pointer, and its small cost is part of the measured time.
            copy = settings;
            oscillator.setParameters (copy, false);

            if (blockCalls)
            {
                // A value of 1 selects whole blocks, not calls of one sample. With 12, a block
                // takes 42 calls of 12 and a last one of 8, which the min below trims to stay
                // inside the buffers.
                const auto call = state.range (3) > 1 ? static_cast<int> (state.range (3)) : sampleBenchBlock;

                for (int start = 0; start < sampleBenchBlock; start += call)
                    oscillator.processBlock (blockLeft.data() + start, blockRight.data() + start,
                                             std::min (call, sampleBenchBlock - start));

                for (int i = 0; i < sampleBenchBlock; ++i)
                    sum += blockLeft[static_cast<size_t> (i)] + blockRight[static_cast<size_t> (i)];

                continue;
            }

            for (int i = 0; i < sampleBenchBlock; ++i)
            {
                float left = 0.0f, right = 0.0f;
                oscillator.processSample (left, right);
                sum += left + right;
            }
        }

        benchmark::DoNotOptimize (sum);
    }

    // Ten iterations stand for 10 * 86 * 512 / 44100 = 9.98 seconds of audio; kIsRate divides that
    // by the measured time.
    state.counters["realtime_x"] = benchmark::Counter (static_cast<double> (state.iterations()) * blocksPerSecond *
                                                           sampleBenchBlock / sampleBenchRate,
                                                       benchmark::Counter::kIsRate);
}

void morphingLfoRealtimeFactor (benchmark::State& state)
{
    TVKMorphingLFO lfo;
    lfo.prepare (sampleBenchRate, static_cast<float> (sampleBenchBlock));
    float sum = 0.0f;

    for (auto _ : state)
    {
        for (int block = 0; block < blocksPerSecond; ++block)
        {
            // Only the first argument moves, from 0.00 to 0.85 over the 86 blocks, so the LFO gets
            // changed parameters before each value.
            lfo.setParameters (static_cast<float> (block % 100) / 100.0f, 0.5f, 3.0f, 0.1f, 1.0f, 0.2f);
            sum += lfo.getNextValue (sampleBenchBlock);
        }

        benchmark::DoNotOptimize (sum);
    }

    state.counters["realtime_x"] = benchmark::Counter (static_cast<double> (state.iterations()) * blocksPerSecond *
                                                           sampleBenchBlock / sampleBenchRate,
                                                       benchmark::Counter::kIsRate);
}

// One iteration makes both conversions, there and back, so the reported time covers the pair.
void tempoSyncConversionPerCall (benchmark::State& state)
{
    // Made before the loop to keep building the string out of the timing.
    const auto kindName = TVKConstants::ConverterKinds::syncRateInverted.toString();
    double sum = 0.0;
    int index = 0;

    for (auto _ : state)
    {
        const auto seconds = syncValueToSeconds (index % 31, TVKConstants::ConverterKinds::syncRate, 128.0);
        // The next index depends on this result, which chains the calls together; the remainder
        // above keeps the value passed in below 31.
        index += secondsToSyncIndex (static_cast<float> (seconds), kindName, 128.0f) + 1;
        sum += seconds;
        benchmark::DoNotOptimize (sum);
    }
}
} // namespace

// The arguments follow range(0) to range(4). For example, { 1, 0, 24, 0, 0 } is stretched at
// quality 0, two octaves up (ratio 4), sample by sample; { 0, 2, 0, 12, 1 } is two resampled
// voices in calls of 12 with the carrier's loop.
BENCHMARK (sampleOscillatorRealtimeFactor)
    ->Args ({ 0, 1, 0, 0, 0 })
    ->Args ({ 0, 16, 0, 0, 0 })
    ->Args ({ 1, 0, 0, 0, 0 })
    ->Args ({ 1, 1, 0, 0, 0 })
    ->Args ({ 1, 2, 0, 0, 0 })
    ->Args ({ 1, 0, 24, 0, 0 })
    ->Args ({ 0, 1, 0, 1, 0 })
    ->Args ({ 0, 16, 0, 1, 0 })
    ->Args ({ 1, 0, 0, 1, 0 })
    ->Args ({ 0, 2, 0, 1, 1 })
    ->Args ({ 0, 4, 0, 1, 1 })
    ->Args ({ 0, 2, 0, 12, 1 })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (morphingLfoRealtimeFactor)->Unit (benchmark::kMicrosecond);
BENCHMARK (tempoSyncConversionPerCall)->Unit (benchmark::kNanosecond);
