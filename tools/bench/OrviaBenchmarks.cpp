// Speed figures of the built plug-in, loaded through JUCE's hosting as a DAW
// loads it. Prints the real-time factor of processBlock at 44.1 kHz / 512 and
// how long closing an instance takes (it must stay well under a second).
#include <chrono>

#include <benchmark/benchmark.h>

#include "TVKHostedPlugin.h"

namespace
{
constexpr double benchSampleRate = 44100.0;
constexpr int benchBlockSize = 512;

void processBlockRealtimeFactor (benchmark::State& state)
{
    const auto format = TVKHostedPlugin::Format::vst3;
    auto loaded =
        TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (format), format, benchSampleRate, benchBlockSize);
    if (loaded.instance == nullptr)
    {
        state.SkipWithError (loaded.error.toRawUTF8());
        return;
    }

    auto& plugin = *loaded.instance;
    plugin.prepareToPlay (benchSampleRate, benchBlockSize);

    const auto numChannels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (numChannels, benchBlockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < benchBlockSize; ++i)
                buffer.setSample (channel, i, random.nextFloat() * 0.5f - 0.25f);
        state.ResumeTiming();

        plugin.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const auto blockSeconds = benchBlockSize / benchSampleRate;
    state.counters["realtime_x"] =
        benchmark::Counter (blockSeconds * static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
    plugin.releaseResources();
}

// Only the instance's destruction is timed: its background work has to stop
// promptly even with no network.
void instanceTeardown (benchmark::State& state)
{
    const auto format = TVKHostedPlugin::Format::vst3;

    for (auto _ : state)
    {
        auto loaded = TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (format), format, benchSampleRate,
                                             benchBlockSize);
        if (loaded.instance == nullptr)
        {
            state.SkipWithError (loaded.error.toRawUTF8());
            return;
        }

        loaded.instance->prepareToPlay (benchSampleRate, benchBlockSize);

        const auto start = std::chrono::steady_clock::now();
        loaded.instance.reset();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (elapsed.count());
    }
}
} // namespace

BENCHMARK (processBlockRealtimeFactor)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (instanceTeardown)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (5);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
