/*
 * Proves that a send node hands its stereo input on unchanged. Each test wires audio input to node
 * to audio output in a small graph, renders seeded noise and compares the samples exactly. The id
 * given at construction decides the state and display names, and is also the handle for connecting
 * or releasing the node.
 */
#include <gtest/gtest.h>

#include <random>

#include "constants/TVKNodeNames.h"
#include "nodes/effects/TVKStereoSendNode.h"
#include "orvia_test/NodeRobustness.h"
#include "orvia_test/NodeTestGraph.h"
#include "orvia_test/Sanitizers.h"

using namespace orvia::test;

namespace
{
juce::AudioBuffer<float> noise (int numSamples, std::uint32_t seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    juce::AudioBuffer<float> buffer (2, numSamples);

    // The right channel continues the left one's random sequence, so the two differ and swapped
    // channels would be noticed.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, uniform (generator));

    return buffer;
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // The length comes from the first buffer; the second must be at least as long, and both need
    // two channels.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return false;

    return true;
}

struct SendCase
{
    int node;
    const char* stateName;
    const char* displayName;
};
} // namespace

TEST (StereoSendNode, EverySendPassesAudioBitForBitUnderItsNames)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    // The ids fit a step of eleven per slot: Slot A's input, 30, plus 11 * 11 is Slot L's input,
    // 151, and output 40 becomes 161. The bank's own ends, 29 and 162, have no display name.
    constexpr SendCase cases[] {
        { 29, "TVKStereoSendNode_EffectsBank1_Input", "" },   { 30, "TVKStereoSendNode_SlotA_Input", "Input A" },
        { 31, "TVKStereoSendNode_SlotA", "Empty A" },         { 40, "TVKStereoSendNode_SlotA_Output", "Output A" },
        { 151, "TVKStereoSendNode_SlotL_Input", "Input L" },  { 161, "TVKStereoSendNode_SlotL_Output", "Output L" },
        { 162, "TVKStereoSendNode_EffectsBank1_Output", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.node);
        NodeTestGraph graph;
        auto& node = graph.add (std::make_unique<TVKStereoSendNode> (c.node, graph.interface()));
        EXPECT_EQ (node.getState().getType().toString(), c.stateName);
        EXPECT_EQ (node.getDisplayName(), c.displayName);
        EXPECT_EQ (node.getNodeKind(), 7);
        EXPECT_EQ (node.getTotalNumInputChannels(), 2);
        EXPECT_EQ (node.getTotalNumOutputChannels(), 2);

        ASSERT_TRUE (graph.connectStereo (NodeTestGraph::audioInput, 0, c.node, 0));
        ASSERT_TRUE (graph.connectStereo (c.node, 0, NodeTestGraph::audioOutput, 0));
        graph.prepare (44100.0, 256);

        // 1000 is no multiple of the 256 block: three blocks leave 232 samples over.
        const auto input = noise (1000, static_cast<std::uint32_t> (c.node));
        EXPECT_TRUE (sameSamples (graph.render (input), input));
    }
}

TEST (StereoSendNode, AReleasedSendPreparesItselfAndPassesThatBlock)
{
    NodeTestGraph graph;
    auto& node = graph.add (std::make_unique<TVKStereoSendNode> (30, graph.interface()));
    graph.connectStereo (NodeTestGraph::audioInput, 0, 30, 0);
    graph.connectStereo (30, 0, NodeTestGraph::audioOutput, 0);
    graph.prepare (48000.0, 128);
    (void) graph.render (noise (128, 1));

    // Only this node is released, while the graph around it stays prepared, so the next render
    // meets a node that is not ready.
    graph.getGraph().releaseNode (30);
    ASSERT_FALSE (node.isPreparedNode());

    // The seed differs from the first render's, so output left over from that one would not match.
    const auto input = noise (128, 2);
    EXPECT_TRUE (sameSamples (graph.render (input), input));
    EXPECT_TRUE (node.isPreparedNode());
}

std::vector<RobustnessRow> stereoSendRows()
{
    return { NodeRow<TVKStereoSendNode> ("StereoSend", 1.01f)
                 .make ([] (TVKProcessorInterface* p) { return std::make_unique<TVKStereoSendNode> (30, p); }) };
}

ORVIA_ROBUSTNESS_TABLE (StereoSendNodeRobustness, stereoSendRows);
