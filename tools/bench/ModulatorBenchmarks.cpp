// Modulation source nodes: each node's block (parameter pulls, one value,
// the channel fill, history) as a real-time factor (seconds of audio per
// second of CPU time) at 44.1 kHz in blocks of 512, on its own with its
// catalogue parameters bound.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "constants/TVKNodePropertyKeys.h"
#include "nodes/modulators/TVKMacroNode.h"
#include "nodes/modulators/TVKSynthClickableEnvelopeNode.h"
#include "nodes/modulators/TVKSynthEnvelopeFollowerNode.h"
#include "nodes/modulators/TVKSynthMorphingLFONode.h"
#include "parameters/TVKParameter.h"

namespace
{
// Times single modulation nodes outside any processor. BoundNode makes the parameters, binds them
// and prepares the node, all in its constructor; a benchmark then adjusts values or state and
// hands it to runNode, which renders the blocks and sets the counter. Anything that must be in
// place before the node is prepared therefore has to be set before BoundNode is built. The
// parameters are owned beside the node, which is given plain pointers to them.
constexpr double benchRate = 44100.0;
constexpr int benchBlock = 512;

/** The node with its rows bound to fresh parameters of the given catalogue indices. */
struct BoundNode
{
    BoundNode (std::unique_ptr<TVKModulationSourceNode> nodeToUse, std::initializer_list<int> catalogueIndices)
        : node (std::move (nodeToUse))
    {
        TVKModulationNameCache names;
        int row = 0;

        for (const auto index : catalogueIndices)
        {
            // Each parameter has its own allocation, so the pointer given to the node stays valid
            // when the vector grows. Rows follow the order of the list, not the catalogue: with {
            // 2, 3, 4, 5 }, row 2 and parameters[2] are catalogue index 4.
            parameters.push_back (std::make_unique<TVKParameter> (index, nullptr));
            node->getParameterHandler().bindParameter (row++, parameters.back().get(), names);
        }

        node->setRateAndBufferSizeDetails (benchRate, benchBlock);
        node->prepareToPlay (benchRate, benchBlock);
    }

    // Runs before the members are destroyed, so the node is released while its parameters still
    // exist.
    ~BoundNode() { node->releaseResources(); }

    std::unique_ptr<TVKModulationSourceNode> node;
    std::vector<std::unique_ptr<TVKParameter>> parameters;
};

/** One second of blocks per iteration; `midiFor` may put events in a block's MIDI. */
void runNode (benchmark::State& state, BoundNode& bound, const std::function<void (juce::MidiBuffer&)>& midiFor = {})
{
    auto& node = *bound.node;
    juce::AudioBuffer<float> buffer (node.getTotalNumInputChannels(), benchBlock);
    juce::MidiBuffer midi;
    // Integer division gives 86 blocks, 44032 samples, a little under a full second. The counter
    // below uses this exact length.
    const auto numBlocks = static_cast<int> (benchRate) / benchBlock;

    // A fixed pattern that repeats every 11 samples, from 0 to about 0.23 and shifted by channel:
    // sample 1 of channel 0 is 0.25 * 7 / 11, about 0.16. It is written once, so later blocks
    // start from what the node left.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < benchBlock; ++i)
            buffer.setSample (channel, i, 0.25f * static_cast<float> ((i * 7 + channel) % 11) / 11.0f);

    for (auto _ : state)
    {
        for (int block = 0; block < numBlocks; ++block)
        {
            // Without this, events from midiFor would pile up from block to block.
            midi.clear();

            // The default is an empty function, and calling one would throw.
            if (midiFor)
                midiFor (midi);

            node.processBlock (buffer, midi);
        }

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["realtime_x"] = benchmark::Counter (static_cast<double> (numBlocks * benchBlock) / benchRate *
                                                           static_cast<double> (state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

void macroNode (benchmark::State& state)
{
    BoundNode bound (std::make_unique<TVKMacroNode> (3, nullptr), { 0 });
    runNode (state, bound);
}

void morphingLFONode (benchmark::State& state)
{
    BoundNode bound (std::make_unique<TVKSynthMorphingLFONode> (5, nullptr), { 2, 3, 4, 5 });
    bound.parameters[0]->setCurrentMappingSkipModel (0); // hertz
    bound.parameters[0]->setValue (0.5f);
    bound.parameters[1]->setCurrentMappingSkipModel (0); // the morph
    bound.parameters[1]->setValue (0.4f);
    bound.parameters[2]->setValue (0.5f); // random values in use
    runNode (state, bound);
}

void morphingLFONodeRetriggered (benchmark::State& state)
{
    // The four parameters keep the values they were constructed with, unlike in morphingLFONode,
    // so the two figures differ by more than the retriggering.
    BoundNode bound (std::make_unique<TVKSynthMorphingLFONode> (5, nullptr), { 2, 3, 4, 5 });
    bound.node->getState().setProperty (TVKConstants::MorphingLFOKeys::triggerMode,
                                        TVKSynthMorphingLFONode::retriggered, nullptr);
    bound.node->getState().setProperty (TVKConstants::MorphingLFOKeys::triggerFade, 40.0, nullptr);
    const auto note = juce::MidiMessage::noteOn (1, 60, juce::uint8 (100));
    // The note sits on the first sample of every block, so one iteration carries 86 note-ons.
    // Capturing it by reference is enough, as it outlives the runNode call.
    runNode (state, bound, [&note] (juce::MidiBuffer& midi) { midi.addEvent (note, 0); });
}

void clickableEnvelopeNode (benchmark::State& state)
{
    BoundNode bound (std::make_unique<TVKSynthClickableEnvelopeNode> (6, nullptr), { 6, 7 });
    runNode (state, bound);
}

void envelopeFollowerNode (benchmark::State& state)
{
    auto follower = std::make_unique<TVKSynthEnvelopeFollowerNode> (7, nullptr);
    // Has to come before BoundNode, whose constructor prepares the node and after which runNode
    // sizes its buffer from the node's input channels.
    follower->setUseVoiceInputs (false);
    BoundNode bound (std::move (follower), { 8, 9, 10 });
    runNode (state, bound);
}
} // namespace

// The time shown for each of these is for 86 blocks; divide it by 86 for the cost of one.
BENCHMARK (macroNode)->Unit (benchmark::kMicrosecond);
BENCHMARK (morphingLFONode)->Unit (benchmark::kMicrosecond);
BENCHMARK (morphingLFONodeRetriggered)->Unit (benchmark::kMicrosecond);
BENCHMARK (clickableEnvelopeNode)->Unit (benchmark::kMicrosecond);
BENCHMARK (envelopeFollowerNode)->Unit (benchmark::kMicrosecond);
