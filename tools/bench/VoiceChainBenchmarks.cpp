// Cost of the first voice-chain nodes (modulator input 23, pitch detection 24,
// pitch correction 25) and of the streaming pitch shifter they share with the
// modulator processor, as real-time factors (seconds of audio per second of
// CPU time) at 44.1 kHz in blocks of 512. Each node sits in the assembled
// processor with its parameters bound and is run through its own block
// processing on a buffer of its channel count.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "dsp/TVKPhaseVocoderDoneRight.h"
#include "dsp/TVKStreamingPitchShifter.h"
#include "nodes/TVKModulatorInputNode.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "nodes/TVKVocoderPitchCorrectionNode.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKParameterBinding.h"

namespace
{
constexpr double benchRate = 44100.0;
constexpr int benchBlock = 512;
constexpr float voiceHz = 196.0f;

namespace Pitch = TVKConstants::PitchDetectionKeys;

void setRealtimeFactor (benchmark::State& state)
{
    state.counters["realtime_x"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * benchBlock / benchRate, benchmark::Counter::kIsRate);
}

/** A sung-like voice: a few harmonics of a steady pitch with a little noise. */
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
        phase += juce::MathConstants<double>::twoPi * voiceHz / benchRate;
    }

    return out;
}

/** The processor holding the nodes (in at their numbers, parameters bound,
    prepared); the node under test is run directly. */
struct Host
{
    template <typename Node>
    Node& add()
    {
        auto node = std::make_unique<Node> (&processor);
        auto& reference = *node;
        processor.getGraph().addNode (std::move (node), static_cast<juce::uint32> (reference.getNodeId()));
        return reference;
    }

    void prepare()
    {
        bindAllParameters (processor.getGraph());
        processor.setRateAndBufferSizeDetails (benchRate, benchBlock);
        processor.prepareToPlay (benchRate, benchBlock);
    }

    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
};

/** Runs the node on a buffer of its width: the voice on 0 and 1, channel
    `pitchChannel` (if any) holding a steady pitch, refilled every block. */
void runNode (benchmark::State& state, TVKProcessorNodeBase& node, int pitchChannel = -1, float pitchHz = 0.0f)
{
    const auto width = juce::jmax (node.getTotalNumInputChannels(), node.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (width, benchBlock);
    juce::MidiBuffer midi;
    const auto signal = voice (benchBlock * 64);
    int block = 0;

    for (auto _ : state)
    {
        const auto* source = signal.data() + (block++ % 64) * benchBlock;
        buffer.clear();
        buffer.copyFrom (0, 0, source, benchBlock);
        buffer.copyFrom (1, 0, source, benchBlock);

        if (pitchChannel >= 0)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (pitchChannel), pitchHz, benchBlock);

        node.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setRealtimeFactor (state);
}

/** range(0): 1 = the gate working and freezes retriggered. */
void modulatorInputNode (benchmark::State& state)
{
    Host host;
    auto& node = host.add<TVKModulatorInputNode>();
    host.prepare();

    if (state.range (0) != 0)
    {
        node.getState().setProperty (TVKConstants::ModulatorInputKeys::freezeMode, 1, nullptr);
        auto* gate = host.processor.getParameterManager()->getParameter (57);
        gate->setValueNotifyingHost (0.6f);
        auto* freeze = host.processor.getParameterManager()->getParameter (58);
        freeze->setValueNotifyingHost (1.0f);
    }

    runNode (state, node);
}

/** range(0): the global mode (0 Pitch Track, 1 MIDI Instrument); range(1): the range preset. */
void pitchDetectionNode (benchmark::State& state)
{
    Host host;
    auto& node = host.add<TVKPitchDetectionNode>();
    node.getState().setProperty (Pitch::globalSynthMode, static_cast<int> (state.range (0)), nullptr);
    node.getState().setProperty (Pitch::pitchDetectorRange, static_cast<int> (state.range (1)), nullptr);
    host.prepare();
    runNode (state, node);
}

/** range(0): 1 = dry correction on (the pitch input 4 % sharp of G3), 0 = off. */
void pitchCorrectionNode (benchmark::State& state)
{
    Host host;
    auto& detector = host.add<TVKPitchDetectionNode>();
    detector.getState().setProperty (Pitch::dryPitchCorrectionActive, state.range (0) != 0, nullptr);
    auto& node = host.add<TVKVocoderPitchCorrectionNode>();
    host.prepare();
    runNode (state, node, TVKVocoderPitchCorrectionNode::pitchInputChannel, voiceHz * 1.04f);
}

/** The shifter alone, mono, at a ratio off unity (range(0) in cents). */
void streamingPitchShifter (benchmark::State& state)
{
    TVKPhaseVocoderDoneRight vocoder (false);
    TVKStreamingPitchShifter shifter (vocoder);
    shifter.prepare (benchRate, 1);
    shifter.setTargetRatio (std::pow (2.0, static_cast<double> (state.range (0)) / 1200.0));
    const auto signal = voice (benchBlock * 64);
    std::vector<float> out (benchBlock);
    int block = 0;

    for (auto _ : state)
    {
        shifter.processMono (signal.data() + (block++ % 64) * benchBlock, out.data(), benchBlock);
        benchmark::DoNotOptimize (out.data());
    }

    setRealtimeFactor (state);
}
} // namespace

BENCHMARK (modulatorInputNode)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (pitchDetectionNode)->Args ({ 0, 0 })->Args ({ 0, 2 })->Args ({ 1, 0 })->Unit (benchmark::kMicrosecond);
BENCHMARK (pitchCorrectionNode)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (streamingPitchShifter)->Arg (-300)->Arg (0)->Arg (700)->Unit (benchmark::kMicrosecond);
