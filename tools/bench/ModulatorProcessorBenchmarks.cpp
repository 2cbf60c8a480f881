// Cost of the modulator processor node (27) as a real-time factor (seconds of
// audio per second of CPU time) at 44.1 kHz in blocks of 512: the node in the
// assembled processor with its parameters bound, run through its own block
// processing on a buffer of its channel count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "nodes/TVKModulatorProcessorNode.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKParameterBinding.h"

namespace
{
constexpr double benchRate = 44100.0;
constexpr int benchBlock = 512;
constexpr int numBlocks = 64;
constexpr int formantIndex = 85;
constexpr int tiltIndex = 88;

/** A sung-like voice: a few harmonics of 196 Hz with a little noise. */
std::vector<float> voice (int numSamples)
{
    std::vector<float> out (static_cast<size_t> (numSamples));
    std::mt19937 random (5);
    std::normal_distribution<float> noise (0.0f, 0.01f);
    double phase = 0.0;

    for (auto& x : out)
    {
        x = static_cast<float> (0.3 * std::sin (phase) + 0.15 * std::sin (2.0 * phase) +
                                0.08 * std::sin (3.0 * phase)) +
            noise (random);
        phase += juce::MathConstants<double>::twoPi * 196.0 / benchRate;
    }

    return out;
}

void setPlain (OrviaAudioProcessor& processor, int catalogueIndex, float value)
{
    auto* parameter = processor.getParameterManager()->getParameter (catalogueIndex);
    parameter->setPlainValueNotifyingHost (value);
    parameter->jumpRampToValue();
}

/** range(0): the formant shift in semitones (0 keeps the vocoder's phases,
    others run its phase integration); range(1): 1 = a freeze sounding (from
    the first block on) and the drawn curve and tilt in use. */
void modulatorProcessorNode (benchmark::State& state)
{
    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    auto owned = std::make_unique<TVKModulatorProcessorNode> (&processor);
    auto& node = *owned;
    processor.getGraph().addNode (std::move (owned), static_cast<juce::uint32> (node.getNodeId()));
    bindAllParameters (processor.getGraph());
    processor.setRateAndBufferSizeDetails (benchRate, benchBlock);
    processor.prepareToPlay (benchRate, benchBlock);
    setPlain (processor, formantIndex, static_cast<float> (state.range (0)));

    const auto frozen = state.range (1) != 0;

    if (frozen)
    {
        setPlain (processor, tiltIndex, 6.0f);

        for (size_t i = 0; i < TVKModulatorProcessorNode::bandPropertyNames.size(); ++i)
            node.getState().setProperty (TVKModulatorProcessorNode::bandPropertyNames[i],
                                         6.0 * std::sin (0.3 * static_cast<double> (i)), nullptr);
    }

    juce::AudioBuffer<float> buffer (TVKModulatorProcessorNode::numInputs, benchBlock);
    juce::MidiBuffer midi;
    const auto signal = voice (benchBlock * numBlocks);
    int block = 0;

    for (auto _ : state)
    {
        const auto* source = signal.data() + (block % numBlocks) * benchBlock;
        buffer.clear();
        buffer.copyFrom (0, 0, source, benchBlock);
        buffer.copyFrom (1, 0, source, benchBlock);

        if (frozen && block == 0)
            buffer.setSample (TVKModulatorProcessorNode::freezeEventChannel, 0, 1.0f);

        node.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        ++block;
    }

    state.counters["realtime_x"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * benchBlock / benchRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (modulatorProcessorNode)
    ->Args ({ 0, 0 })
    ->Args ({ 3, 0 })
    ->Args ({ 0, 1 })
    ->Args ({ -5, 1 })
    ->Unit (benchmark::kMicrosecond);
