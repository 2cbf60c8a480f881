// Cost of the whole voice chain (nodes 23 to 28 and 163 wired as the graph
// builder wires them, the LPC vocoder feeding the vocoder output directly),
// run through the processor's block processing, as a real-time factor at
// 44.1 kHz in blocks of 512.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/TVKLPCVocoderNode.h"
#include "nodes/TVKModulatorInputNode.h"
#include "nodes/TVKModulatorProcessorNode.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "nodes/TVKVocoderOutputNode.h"
#include "nodes/TVKVocoderPitchCorrectionNode.h"
#include "nodes/carrier/TVKCarrierProcessorNode.h"
#include "orvia_test/Signals.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKParameterBinding.h"

namespace
{
constexpr double benchRate = 44100.0;
constexpr int benchBlock = 512;
constexpr int signalBlocks = 64;
constexpr int midi = TolvaneAudio::AudioProcessorGraph::midiChannelIndex;

// Each node names its own slot: getNodeId supplies the number it is registered under, and the
// connections and getNodeProcessor below look it up by that number.
template <typename Node>
void addNode (OrviaAudioProcessor& processor)
{
    auto node = std::make_unique<Node> (&processor);
    // Read before the move, because the arguments of the graph's addNode may be evaluated in
    // either order and node is null once moved from.
    const auto number = node->getNodeId();
    processor.getGraph().addNode (std::move (node), static_cast<juce::uint32> (number));
}

/** range(0): the global mode (0 Pitch Track, 2 External). */
void voiceChainGraph (benchmark::State& state)
{
    namespace Nodes = TVKConstants;
    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    auto& graph = processor.getGraph();

    // Drops the direct link from input to output on channels 0 and 1, so the unprocessed input
    // does not reach the output beside the chain's result.
    for (int channel = 0; channel < 2; ++channel)
        graph.removeGraphConnection (
            { TVKProcessorBase::audioInputNodeId, channel, TVKProcessorBase::audioOutputNodeId, channel });

    addNode<TVKModulatorInputNode> (processor);
    addNode<TVKPitchDetectionNode> (processor);
    addNode<TVKVocoderPitchCorrectionNode> (processor);
    addNode<TVKCarrierProcessorNode> (processor);
    addNode<TVKModulatorProcessorNode> (processor);
    addNode<TVKLPCVocoderNode> (processor);
    addNode<TVKVocoderOutputNode> (processor);
    // Comes after the last addNode, since the graph is all it is given to find the nodes in.
    bindAllParameters (graph);
    // Set before prepareToPlay, so the chain is prepared with the mode already chosen.
    graph.getNodeProcessor (Nodes::pitchDetectionNode)
        ->getState()
        .setProperty (Nodes::PitchDetectionKeys::globalSynthMode, static_cast<int> (state.range (0)), nullptr);

    struct Connection
    {
        // Filled by position, in the order addConnection takes them. All four are plain ints, so a
        // swapped pair still compiles and wires the wrong channels.
        int source, sourceChannel, destination, destinationChannel;
        bool stereo;
    };

    constexpr int freeze = TVKModulatorInputNode::freezeEventChannel;
    // The modulator input fans out: channel 0 to the modulator processor, 2 to the carrier
    // processor, 4 to pitch detection, 6 to pitch correction. Both processors meet in the LPC
    // vocoder, while the corrected dry voice bypasses it and joins at the vocoder output. The rows
    // marked false carry freeze events, MIDI or pitch.
    const Connection connections[] = {
        { 1, 0, Nodes::modulatorInputNode, 0, true },
        { Nodes::pitchCorrectionNode, 2, Nodes::vocoderOutputNode, TVKVocoderOutputNode::dryChannel, true },
        { Nodes::modulatorInputNode, 0, Nodes::modulatorProcessorNode, 0, true },
        { Nodes::modulatorInputNode, 4, Nodes::pitchDetectionNode, 0, true },
        { Nodes::modulatorInputNode, freeze, Nodes::modulatorProcessorNode,
          TVKModulatorProcessorNode::freezeEventChannel, false },
        { Nodes::modulatorInputNode, freeze, Nodes::carrierProcessorNode, TVKCarrierProcessorNode::freezeInputChannel,
          false },
        { 1, 2, Nodes::carrierProcessorNode, 0, true },
        { Nodes::modulatorInputNode, 2, Nodes::carrierProcessorNode, 2, true },
        { 2, midi, Nodes::carrierProcessorNode, midi, false },
        { 2, midi, Nodes::pitchCorrectionNode, midi, false },
        { Nodes::modulatorInputNode, 6, Nodes::pitchCorrectionNode, 0, true },
        { Nodes::pitchDetectionNode, 0, Nodes::carrierProcessorNode, TVKCarrierProcessorNode::pitchInputChannel,
          false },
        { Nodes::pitchDetectionNode, 1, Nodes::pitchCorrectionNode, TVKVocoderPitchCorrectionNode::pitchInputChannel,
          false },
        { Nodes::modulatorProcessorNode, 0, Nodes::lpcVocoderNode, 0, true },
        { Nodes::carrierProcessorNode, 0, Nodes::lpcVocoderNode, TVKLPCVocoderNode::carrierChannel, true },
        { Nodes::lpcVocoderNode, 0, Nodes::vocoderOutputNode, 0, true },
        { Nodes::vocoderOutputNode, 0, 164, 0, true },
    };

    for (const auto& c : connections)
        graph.addConnection (c.source, c.sourceChannel, c.destination, c.destinationChannel, c.stereo);

    // JUCE's prepareToPlay does not store the rate and block size itself, so they are set first.
    processor.setRateAndBufferSizeDetails (benchRate, benchBlock);
    processor.prepareToPlay (benchRate, benchBlock);

    int count = 0;
    // Both signals are rendered ahead of the timed loop, so their synthesis is not measured.
    const auto voice = orvia::test::renderVowel ([] (double) { return 220.0; }, orvia::test::getVowels (count)[0],
                                                 benchRate, benchBlock * signalBlocks, [] (double) { return true; });
    const auto carrier =
        orvia::test::renderPulseTrain ([] (double) { return 110.0; }, benchRate, benchBlock * signalBlocks, 0.3f);
    // Channels 0 and 1 take the voice, 2 and 3 the carrier. Processing overwrites the buffer in
    // place, so all four are refilled for each block.
    juce::AudioBuffer<float> buffer (4, benchBlock);
    juce::MidiBuffer midiBuffer;
    int block = 0;

    for (auto _ : state)
    {
        // Block 63 starts at 32256 and ends at 32768, the signal's length; block 64 wraps to 0.
        const auto offset = (block++ % signalBlocks) * benchBlock;
        buffer.copyFrom (0, 0, voice.data() + offset, benchBlock);
        buffer.copyFrom (1, 0, voice.data() + offset, benchBlock);
        buffer.copyFrom (2, 0, carrier.data() + offset, benchBlock);
        buffer.copyFrom (3, 0, carrier.data() + offset, benchBlock);
        // Keeps events left by the previous call from being fed back in.
        midiBuffer.clear();
        processor.processBlock (buffer, midiBuffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Each iteration is 512 / 44100 s, about 11.6 ms of audio; 1000 iterations in 0.5 s give
    // roughly 23.
    state.counters["realtime_x"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * benchBlock / benchRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (voiceChainGraph)->Arg (0)->Arg (2)->Unit (benchmark::kMicrosecond)->UseRealTime();
