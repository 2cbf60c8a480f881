// Cost of the effect input/output stage, the oversampler, the half-band
// decimator, the digital reducer and the fades, as real-time factors
// (seconds of stereo audio per second of CPU time) in blocks of 512 samples.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/TVKFunctionalFadeOut.h"
#include "dsp/TVKHalfBandDecimator.h"
#include "dsp/effects/TVKDigitalReducer.h"
#include "dsp/effects/TVKEffectIOStage.h"
#include "dsp/effects/TVKOversampler.h"

namespace
{
constexpr int benchBlock = 512;
constexpr double benchRate = 44100.0;

// The seed is fixed, so each call returns the same stereo noise and the rows are comparable from
// run to run.
juce::AudioBuffer<float> noiseBlock()
{
    juce::AudioBuffer<float> block (2, benchBlock);
    std::mt19937 random (1);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < benchBlock; ++i)
            block.setSample (channel, i, uniform (random));
    return block;
}

// Each iteration handles one block, so the audio time is iterations * 512 / rate: 1000 iterations
// at 44.1 kHz are about 11.6 s. The rate is an argument because the decimator runs at others.
void setRealtimeFactor (benchmark::State& state, double rate)
{
    state.counters["realtime_x"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * benchBlock / rate, benchmark::Counter::kIsRate);
}

/** range(0): 1 = the gains ramp in every block (a new value each block), 0 = constant. */
void effectIOStage (benchmark::State& state)
{
    const auto ramping = state.range (0) != 0;
    TVKEffectIOStage stage;
    stage.dryWet.mixLaw = TVKDryWet::parabolicLaw;
    stage.prepareWithGains (static_cast<float> (benchRate), benchBlock);
    TVKEffectIOStage::Parameters p;
    p.mix = 0.5f;
    p.inputGainDb = -3.0f;
    p.outputGainDb = 2.0f;
    p.limiterMode = 1;
    stage.setParameters (p, true);
    // Kept untouched as the source for each iteration; only the copy is processed.
    const auto input = noiseBlock();
    auto block = input;
    auto flip = false;

    for (auto _ : state)
    {
        if (ramping)
        {
            // The first flip gives -3 dB, the value already set, the second -4 dB, and so on in
            // turn, so from the second iteration on each block starts with a new target.
            p.inputGainDb = (flip = ! flip) ? -3.0f : -4.0f;
            stage.setParameters (p, false);
        }

        // The stage changes the block in place, so without a fresh copy the gains would pile up
        // from one iteration to the next. The true avoids reallocating, which keeps the allocator
        // out of the loop.
        block.makeCopyOf (input, true);
        // The dry signal has to be stored before mixWet can blend it back. An effect would run
        // between the two calls; with nothing there, the figure is the stage's alone.
        stage.pushDry (block);
        stage.mixWet (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    setRealtimeFactor (state, benchRate);
}

/** range(0): 1 = maximum quality. */
void oversamplerRoundTrip (benchmark::State& state)
{
    TVKOversampler oversampler;
    // Quality and target rate are both chosen before prepare, so that it can set up for them.
    oversampler.maxQuality = state.range (0) != 0;
    oversampler.setTargetRate (TVKOversampler::defaultTargetRate);
    oversampler.prepare (static_cast<float> (benchRate), benchBlock);
    auto block = noiseBlock();

    for (auto _ : state)
    {
        auto& raised = oversampler.upsample (block);
        benchmark::DoNotOptimize (raised.getWritePointer (0));
        // Takes only the destination, so it works from the raised signal that the upsample call
        // before it left in the oversampler. The result is the next iteration's input.
        oversampler.downsample (block);
    }

    setRealtimeFactor (state, benchRate);
}

/** Two channels down and back up at range(0) Hz (44.1 kHz needs no stages). */
void decimatorRoundTrip (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    // One for each channel, because each keeps the history of the signal it filters.
    std::vector<TVKHalfBandDecimator> decimators (2);
    for (auto& decimator : decimators)
        decimator.prepare (rate, benchBlock);
    auto block = noiseBlock();

    for (auto _ : state)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            auto* samples = block.getWritePointer (channel);
            auto& decimator = decimators[static_cast<size_t> (channel)];
            // The inner call runs first, reduces the samples in place and returns how many are
            // left. If 512 come down to 256, upsample gets 256 to read and 512 to restore in the
            // same memory.
            decimator.upsample (samples, decimator.decimate (samples, benchBlock), benchBlock);
        }
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    // Uses the row's own rate: a block of 512 is 5.3 ms of audio at 96 kHz but only 2.7 ms at 192
    // kHz.
    setRealtimeFactor (state, rate);
}

/** range(0): 0 = the identity settings, 1 = 8 bits at 11025 Hz with jitter and smoothing. */
void digitalReducer (benchmark::State& state)
{
    TVKDigitalReducer reducer;
    reducer.prepare (static_cast<float> (benchRate), benchBlock);
    TVKDigitalReducer::Parameters p;
    // For 0 the parameters stay as constructed.
    if (state.range (0) != 0)
    {
        p.bitDepth = 8.0f;
        p.sampleRate = 11025.0f;
        p.jitter = 0.5f;
        p.filterAmount = 0.5f;
    }
    reducer.setParameters (p, true);
    auto block = noiseBlock();

    for (auto _ : state)
    {
        auto* left = block.getWritePointer (0);
        auto* right = block.getWritePointer (1);
        // Works in place and without a refill, so from the second iteration on the input is noise
        // that has already been reduced.
        for (int i = 0; i < benchBlock; ++i)
            reducer.processSample (left[i], right[i]);
        benchmark::DoNotOptimize (left);
    }

    setRealtimeFactor (state, benchRate);
}

/** The two fades of a node reset handler while they fade (the costliest state). */
void resetHandlerFades (benchmark::State& state)
{
    TVKFunctionalFadeOut inputFade, outputFade;
    for (auto* fade : { &inputFade, &outputFade })
    {
        fade->prepare (static_cast<float> (benchRate), benchBlock);
        // A fade of ordinary length would be over almost at once: 10 ms is 441 samples, less than
        // one block, and the rest of the run would time the finished state. This one lasts about
        // 86 million blocks.
        fade->fadeSeconds = 1.0e6f; // never finishes
        fade->requestFadeOut();
    }
    auto block = noiseBlock();

    for (auto _ : state)
    {
        // Both fades go over the same block, so an iteration is the cost of the pair and not of
        // one fade.
        inputFade.process (block.getWritePointer (0), block.getWritePointer (1), benchBlock);
        outputFade.process (block.getWritePointer (0), block.getWritePointer (1), benchBlock);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    setRealtimeFactor (state, benchRate);
}
} // namespace

// No unit is set for these rows, so times are in the library's default, nanoseconds, which suits
// iterations of a single block.
BENCHMARK (effectIOStage)->Arg (0)->Arg (1);
BENCHMARK (oversamplerRoundTrip)->Arg (0)->Arg (1);
BENCHMARK (decimatorRoundTrip)->Arg (96000)->Arg (192000);
BENCHMARK (digitalReducer)->Arg (0)->Arg (1);
BENCHMARK (resetHandlerFades);
