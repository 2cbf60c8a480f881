// Effect node figures: each rack effect alone in the assembled processor
// (main input -> node -> main output, its slot's parameters bound, fully
// wet), as a real-time factor (seconds of stereo audio per second of CPU
// time) at 44.1 kHz in blocks of 512. The stereo send row is the processor's
// own cost around a node that does nothing.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "constants/TVKNodeNames.h"
#include "nodes/effects/TVKCrushDistortionNode.h"
#include "nodes/effects/TVKMorphingFilterNode.h"
#include "nodes/effects/TVKMultiBandCompressorNode.h"
#include "nodes/effects/TVKRingShiftNode.h"
#include "nodes/effects/TVKSimpleChorusNode.h"
#include "nodes/effects/TVKSimpleDelayNode.h"
#include "nodes/effects/TVKSimpleEQNode.h"
#include "nodes/effects/TVKSimpleReverbNode.h"
#include "nodes/effects/TVKStereoSendNode.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKParameterBinding.h"

namespace
{
constexpr double benchRate = 44100.0;
constexpr int benchBlock = 512;
// 86 blocks of 512 are 44032 samples, or 0.998 s. The counter uses the exact length and not a
// rounded second.
constexpr int blocksPerIteration = 86; // about a second
constexpr int firstEffectParameter = 90;
// Where each effect's parameters start, counted from firstEffectParameter and indexed by effect
// kind. The order has to match the kinds passed in registerEffectBenchmarks.
constexpr int effectRowOffsets[] { 0, 9, 19, 26, 36, 43, 50, 73 };

using MakeNode = std::function<std::unique_ptr<TVKProcessorNodeBase> (TVKProcessorInterface*)>;

/** effectKind -1: a stereo send in the effect's place. */
void effectNodeRealtime (benchmark::State& state, int effectKind, const MakeNode& make)
{
    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    auto& graph = processor.getGraph();

    auto node = make (&processor);
    // Read before the move below, which leaves node empty. The connections need the number too.
    const auto number = static_cast<juce::uint32> (node->getNodeId());
    graph.addNode (std::move (node), number);

    for (int channel = 0; channel < 2; ++channel)
    {
        graph.addGraphConnection ({ TVKProcessorBase::audioInputNodeId, channel, number, channel });
        graph.addGraphConnection ({ number, channel, TVKProcessorBase::audioOutputNodeId, channel });
    }

    // Called once the node is in the graph, since the graph is all it is given to find the nodes
    // by.
    bindAllParameters (graph);

    // The stereo send has no parameter row, and its kind of -1 would index before the start of the
    // offsets.
    if (effectKind >= 0)
    {
        // The mix is the third parameter of a row. For the delay, kind 3, the index is 90 + 26 + 2
        // = 118.
        auto* mix =
            processor.getParameterManager()->getParameter (firstEffectParameter + effectRowOffsets[effectKind] + 2);
        mix->setValueNotifyingHost (1.0f);
        // Puts the ramp at its target at once, so the timed blocks don't include a glide from the
        // default mix to fully wet.
        mix->jumpRampToValue();
    }

    processor.setRateAndBufferSizeDetails (benchRate, benchBlock);
    processor.prepareToPlay (benchRate, benchBlock);

    juce::AudioBuffer<float> buffer (4, benchBlock);
    juce::MidiBuffer midi;
    // A fixed seed gives each row the same noise sequence.
    juce::Random random (1);

    for (auto _ : state)
    {
        for (int block = 0; block < blocksPerIteration; ++block)
        {
            // Refilled for each block because processBlock works in place. The noise lies between
            // -0.25 and 0.25, and making it is part of the timed work in every row, the stereo
            // send's included.
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < benchBlock; ++i)
                    buffer.setSample (channel, i, random.nextFloat() * 0.5f - 0.25f);

            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }

    const auto seconds = blocksPerIteration * benchBlock / benchRate;
    state.counters["realtime_x"] =
        benchmark::Counter (seconds * static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}

// Makes a factory for one effect in the first slot group. The node's ID comes from the class's own
// effectKind, while the parameter row comes from the number given to add, so the two must agree.
template <typename Node>
MakeNode effectMaker()
{
    return [] (TVKProcessorInterface* p)
    { return std::make_unique<Node> (TVKConstants::getEffectNode (0, Node::effectKind), p); };
}

void registerEffectBenchmarks()
{
    const auto add = [] (const char* name, int kind, MakeNode make)
    {
        // The lambda keeps its own copies of kind and make, since it runs long after add has
        // returned.
        benchmark::RegisterBenchmark (name, [kind, make] (benchmark::State& s) { effectNodeRealtime (s, kind, make); })
            ->Unit (benchmark::kMillisecond);
    };

    add ("effectNode/stereoSend", -1,
         [] (TVKProcessorInterface* p)
         { return std::make_unique<TVKStereoSendNode> (TVKConstants::getEffectSlotNode (0, 0), p); });
    add ("effectNode/crushDistortion", 0, effectMaker<TVKCrushDistortionNode>());
    add ("effectNode/reverb", 1, effectMaker<TVKSimpleReverbNode>());
    add ("effectNode/chorus", 2, effectMaker<TVKSimpleChorusNode>());
    add ("effectNode/delay", 3, effectMaker<TVKSimpleDelayNode>());
    add ("effectNode/ringShift", 4, effectMaker<TVKRingShiftNode>());
    add ("effectNode/morphingFilter", 5, effectMaker<TVKMorphingFilterNode>());
    add ("effectNode/multiBandCompressor", 6, effectMaker<TVKMultiBandCompressorNode>());
    add ("effectNode/eq", 7, effectMaker<TVKSimpleEQNode>());
}

// The comma expression runs the registration while static objects are initialised, so the rows
// exist before main starts the library.
const bool registered = (registerEffectBenchmarks(), true);
} // namespace
