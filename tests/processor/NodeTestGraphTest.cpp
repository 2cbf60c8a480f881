#include <gtest/gtest.h>

#include "graph/NodeTestSupport.h"
#include "orvia_test/NodeRobustness.h"
#include "orvia_test/NodeTestGraph.h"

using namespace orvia::test;

namespace
{
// At the vocoder output's number and kind: scales the main input by its row 0
// (the output gain, in dB) to show the binding and the wiring reach it.
class GainRowNode final : public TestNode
{
public:
    explicit GainRowNode (TVKProcessorInterface* processorInterface)
        : TestNode (TVKConstants::vocoderOutputNode, 6, 84, 2, processorInterface)
    {
        recordEvents = false;
    }

    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        buffer.applyGain (0, 0, buffer.getNumSamples(), juce::Decibels::decibelsToGain (values[0]));
        buffer.applyGain (1, 0, buffer.getNumSamples(), juce::Decibels::decibelsToGain (values[0]));
    }
};
} // namespace

TEST (NodeTestGraph, BindsTheCatalogueParametersOfTheNodesItHoldsAndRendersThroughTheProcessor)
{
    NodeTestGraph graph;
    auto& node = graph.add (std::make_unique<GainRowNode> (graph.interface()));
    ASSERT_TRUE (graph.connectStereo (NodeTestGraph::audioInput, 0, TVKConstants::vocoderOutputNode, 0));
    ASSERT_TRUE (graph.connectStereo (TVKConstants::vocoderOutputNode, 0, NodeTestGraph::audioOutput, 0));
    graph.prepare (44100.0, 256);

    EXPECT_EQ (node.getParameterHandler().getParameter (0), &graph.parameter (1146));
    EXPECT_EQ (node.getParameterHandler().getParameter (1), &graph.parameter (1147));

    graph.setParameterText (1146, "-6 dB");
    juce::AudioBuffer<float> input (2, 1000);
    input.clear();
    for (int i = 0; i < input.getNumSamples(); ++i)
        input.setSample (0, i, 0.5f);

    const auto output = graph.render (input);
    EXPECT_NEAR (output.getSample (0, 999), 0.5f * juce::Decibels::decibelsToGain (-6.0f), 1.0e-4f);
    EXPECT_EQ (output.getSample (1, 999), 0.0f);
}

// The fixture's node rows, on the stand-in node: the shape every node class's row takes.
std::vector<RobustnessRow> nodeRowShape()
{
    return { NodeRow<GainRowNode> ("GainRowNode", 1.0e3f)
                 .perBlock (1.0e-3f, "the gain row is pulled once per internal block") };
}

ORVIA_ROBUSTNESS_TABLE (NodeRowShape, nodeRowShape);
