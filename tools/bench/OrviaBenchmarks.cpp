// Speed figures of the built plug-in, loaded through JUCE's hosting as a DAW
// loads it. Prints the real-time factor of processBlock at 44.1 kHz / 512, the
// one the offline host reports for the default patch on the sung voice (file
// reading and writing included, as `orvia render` gives it) and how long
// closing an instance takes (it must stay well under a second).
#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

#include "BenchSungVoice.h"
#include "TVKHostedPlugin.h"
#include "TVKOfflineRender.h"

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

/** The sung voice through the offline host in host blocks of range(0). */
void offlineHostSungVoice (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("orvia-bench-render");
    folder.createDirectory();
    const auto input = folder.getChildFile ("sung-voice.wav");
    const auto& voice = orvia::bench::getSungVoice (benchSampleRate);

    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (input), benchSampleRate, 1, 32, {}, 0));
        const float* channels[] { voice.data() };
        if (writer == nullptr || ! writer->writeFromFloatArrays (channels, 1, static_cast<int> (voice.size())))
        {
            state.SkipWithError ("the sung voice could not be written");
            folder.deleteRecursively();
            return;
        }
    }

    TVKOfflineRender::Options options;
    options.input = input;
    options.output = folder.getChildFile ("out.wav");
    options.pluginFile = TVKHostedPlugin::getBuiltPluginFile (TVKHostedPlugin::Format::vst3);
    options.blockSizes = { static_cast<int> (state.range (0)) };
    double factors = 0.0;

    for (auto _ : state)
    {
        juce::MemoryOutputStream out, err;
        const auto report = TVKOfflineRender::run (options, out, err);

        if (report.exitCode != 0)
        {
            state.SkipWithError (report.error.toRawUTF8());
            break;
        }

        factors += report.realtimeFactor;
    }

    state.counters["realtime_x"] =
        factors / static_cast<double> (std::max<benchmark::IterationCount> (1, state.iterations()));
    folder.deleteRecursively();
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
BENCHMARK (offlineHostSungVoice)->Arg (512)->Arg (32)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (instanceTeardown)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (5);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
