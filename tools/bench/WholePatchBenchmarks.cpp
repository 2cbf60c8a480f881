// The whole plug-in as a new instance assembles it, run in-process through its
// own block processing at 44.1 kHz / 512: the default patch, and a heavy one
// (every effect slot running an effect, 2x oversampling, four carrier voices
// in the oscillator mode of the widest unison), as real-time factors on one
// core; and the memory an instance adds with every slot's effect prepared,
// also with every slot a delay (the heap it adds, and the process's peak
// resident size).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "processor/OrviaAudioProcessor.h"

namespace
{
constexpr double benchRate = 44100.0;
constexpr int benchBlock = 512;
constexpr int delayEffectSlot = 4;
constexpr int widestUnisonMode = 1;

/** A figure of /proc/self/status in MB ("VmRSS", "VmHWM"); 0 where absent. */
double procStatusMegabytes (const std::string& key)
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind (key + ":", 0) == 0)
            return std::stod (line.substr (key.size() + 1)) / 1024.0;

    return 0.0;
}

/** Heap bytes in use in MB: unlike the resident size, it does not depend on
    what earlier benchmarks left in the allocator's free lists. */
double heapInUseMegabytes()
{
    return static_cast<double> (mallinfo2().uordblks) / (1024.0 * 1024.0);
}

/** Effect slot s runs effect `effectFor (s)` (1 distortion to 8 EQ). */
template <typename EffectFor>
void activateEffects (OrviaAudioProcessor& processor, EffectFor effectFor)
{
    auto& graph = processor.getGraph();

    for (int slot = 0; slot < TVKConstants::numEffectSlots; ++slot)
        graph.getProcessorGroup (TVKProcessorGroup::numModulatorSlotGroups + slot)->setActiveSlot (effectFor (slot));
}

void makeHeavy (OrviaAudioProcessor& processor)
{
    processor.getProcessingSettings()->settingsTree.setProperty ("OversamplingFactor", 1, nullptr);
    activateEffects (processor, [] (int slot) { return 1 + slot % TVKConstants::numEffectKinds; });

    // Four carrier voices in the oscillator mode of the widest unison.
    auto& carrier = processor.getGraph().getNodeProcessor (TVKConstants::carrierProcessorNode)->getState();
    for (const auto& enabled : TVKConstants::CarrierProcessorKeys::oscEnabled)
        carrier.setProperty (enabled, true, nullptr);
    carrier.setProperty (TVKConstants::CarrierProcessorKeys::oscillatorMode, widestUnisonMode, nullptr);
}

void runPatch (benchmark::State& state, bool heavy)
{
    OrviaAudioProcessor processor;

    if (heavy)
        makeHeavy (processor);

    processor.setRateAndBufferSizeDetails (benchRate, benchBlock);
    processor.prepareToPlay (benchRate, benchBlock);

    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), benchBlock);
    juce::MidiBuffer midi;
    double phase = 0.0;

    for (auto _ : state)
    {
        // A steady vowel-like tone at 196 Hz.
        for (int i = 0; i < benchBlock; ++i)
        {
            const auto x = static_cast<float> (0.3 * std::sin (phase) + 0.15 * std::sin (2.0 * phase));
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, x);
            phase = std::fmod (phase + juce::MathConstants<double>::twoPi * 196.0 / benchRate,
                               juce::MathConstants<double>::twoPi);
        }

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["realtime_x"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * benchBlock / benchRate, benchmark::Counter::kIsRate);
}

void defaultPatch (benchmark::State& state)
{
    runPatch (state, false);
}

void heavyPatch (benchmark::State& state)
{
    runPatch (state, true);
}

/** range(0): 0 every slot a different effect, 1 every slot a delay. */
void instanceMemory (benchmark::State& state)
{
    const auto allDelays = state.range (0) != 0;
    double added = 0.0;

    for (auto _ : state)
    {
        const auto before = heapInUseMegabytes();
        auto processor = std::make_unique<OrviaAudioProcessor>();
        activateEffects (*processor, [allDelays] (int slot)
                         { return allDelays ? delayEffectSlot : 1 + slot % TVKConstants::numEffectKinds; });
        processor->setRateAndBufferSizeDetails (benchRate, benchBlock);
        processor->prepareToPlay (benchRate, benchBlock);

        juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), benchBlock);
        juce::MidiBuffer midi;
        buffer.clear();
        processor->processBlock (buffer, midi);

        added = heapInUseMegabytes() - before;
        state.counters["instance_MB"] = added;
        state.counters["process_peak_MB"] = procStatusMegabytes ("VmHWM");
    }
}
} // namespace

BENCHMARK (defaultPatch)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (heavyPatch)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (instanceMemory)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
