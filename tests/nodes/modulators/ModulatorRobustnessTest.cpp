/*
 * Builds the table of robustness rows for the modulation sources: a macro, a morphing LFO, a drawn
 * envelope and an envelope follower. A row creates its node for a processor, wires it into a test
 * graph and, apart from the macro's, draws its settings from a ParameterPicker. The small
 * templates serve the rows that need no special handling, and the follower brings lambdas of its
 * own because it listens to audio. The finished table goes to the macro on the last line, which
 * runs the shared checks on it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "constants/TVKNodePropertyKeys.h"
#include "nodes/modulators/TVKMacroNode.h"
#include "nodes/modulators/TVKSynthClickableEnvelopeNode.h"
#include "nodes/modulators/TVKSynthEnvelopeFollowerNode.h"
#include "nodes/modulators/TVKSynthMorphingLFONode.h"
#include "orvia_test/NodeRobustness.h"

using namespace orvia::test;

namespace
{
// Every source's output lies in 0 .. 1.
constexpr float sourceBound = 1.001f;
// Index of the LFO parameter held at zero below. It is tied to the order of the node's parameters,
// so it has to move with them.
constexpr int randomizeRow = 2;
// Upper end of the range the envelope row asks the picker for when it draws its number of points.
constexpr int maxDrawnPoints = 8;
constexpr const char* perBlockNote = "one value per internal block: other partitions sample the source elsewhere";

// Binds a node number into a factory. The number is captured by value, because the factory runs
// long after this call has returned.
template <typename Node>
typename NodeRow<Node>::Make at (int number)
{
    return [number] (TVKProcessorInterface* p) { return std::make_unique<Node> (number, p); };
}

/** Picks a row's mapping as the editor switches it. A switch may carry the
    value over to the new mapping; the host's pick is put back, so the value
    does not depend on the mappings picked before. */
void pickMapping (TVKProcessorNodeBase& node, int row, const juce::Identifier& key, int index)
{
    // The value is read before the property changes and written back after it. Read later, it
    // could already be the carried-over one, and the same seed would give other settings depending
    // on the mapping that came before.
    auto* parameter = node.getParameterHandler().getParameter (row);
    const auto value = parameter->getValue();
    node.getState().setProperty (key, index, nullptr);
    parameter->setValueNotifyingHost (value);
    // Without the jump the parameter could still be gliding towards the value when the render
    // begins.
    parameter->jumpRampToValue();
}

/** The source's channel 0 on both outputs, MIDI from the MIDI input. */
template <typename Node>
void wireSource (NodeTestGraph& graph, Node& node)
{
    graph.connect (node.getNodeId(), 0, NodeTestGraph::audioOutput, 0);
    graph.connect (node.getNodeId(), 0, NodeTestGraph::audioOutput, 1);
    graph.connectMidi (NodeTestGraph::midiInput, node.getNodeId());
}

// Returns the rows by value. The node numbers differ from row to row (3, 5, 6, 7), and each row
// passes infinity to perBlock with the note that gives the reason.
std::vector<RobustnessRow> modulatorRows()
{
    namespace LFOKeys = TVKConstants::MorphingLFOKeys;
    namespace CurveKeys = TVKConstants::ClickableEnvelopeKeys;
    namespace FollowerKeys = TVKConstants::EnvelopeFollowerKeys;
    using Curve = TVKSynthClickableEnvelopeNode;

    return {
        NodeRow<TVKMacroNode> ("MacroNode", sourceBound)
            .make (at<TVKMacroNode> (3))
            .wire (wireSource<TVKMacroNode>)
            .perBlock (std::numeric_limits<float>::infinity(), perBlockNote),

        // The rows compare instances, so the LFO runs free (a reset relocks its
        // phase; notes would only restart it) and without its random values,
        // which every instance draws from a seed of its own.
        NodeRow<TVKSynthMorphingLFONode> ("MorphingLFONode", sourceBound)
            .make (at<TVKSynthMorphingLFONode> (5))
            .wire (wireSource<TVKSynthMorphingLFONode>)
            .properties (
                [] (TVKSynthMorphingLFONode& node, ParameterPicker& p)
                {
                    auto& state = node.getState();
                    pickMapping (node, 0, LFOKeys::rateCurrentMapping, p.pickInt (0, 4));
                    pickMapping (node, 1, LFOKeys::shapeCurrentMapping, p.pickInt (0, 1));
                    state.setProperty (LFOKeys::phaseOffset, p.pick (-1.0f, 1.0f), nullptr);
                    state.setProperty (LFOKeys::triggerFade, p.pick (0.0f, 62.0f), nullptr);

                    // The zero is written like any other value and its ramp skipped, so no
                    // leftover amount of randomness plays into the first blocks.
                    auto* randomize = node.getParameterHandler().getParameter (randomizeRow);
                    randomize->setValueNotifyingHost (0.0f);
                    randomize->jumpRampToValue();
                })
            .perBlock (std::numeric_limits<float>::infinity(), perBlockNote),

        // A drawing of seeded points (beyond 0 .. 1, not numbers, counts and
        // grids out of range too), loaded as a preset loads it.
        NodeRow<Curve> ("ClickableEnvelopeNode", sourceBound)
            .make (at<Curve> (6))
            .wire (wireSource<Curve>)
            .properties (
                [] (Curve& node, ParameterPicker& p)
                {
                    auto& state = node.getState();
                    // Drawn once and kept, so the stored count and the number of points written
                    // below agree.
                    const auto numPoints = p.pickInt (2, maxDrawnPoints);
                    pickMapping (node, 0, CurveKeys::rateCurrentMapping, p.pickInt (0, 1));
                    state.setProperty (Curve::numPointsKey, numPoints, nullptr);

                    // Each point takes four properties with its index as suffix: a count of 3
                    // writes twelve, numbered 0 to 2. A count of zero or less writes none.
                    for (int i = 0; i < juce::jmax (0, numPoints); ++i)
                        for (const auto& prefix : { Curve::endPointXPrefix, Curve::endPointYPrefix,
                                                    Curve::controlPointXPrefix, Curve::controlPointYPrefix })
                            state.setProperty (prefix + juce::String (i), p.pick (0.0f, 1.0f), nullptr);

                    state.setProperty (Curve::horizontalGridKey, p.pickInt (1, 64), nullptr);
                    state.setProperty (Curve::verticalGridKey, p.pickInt (1, 64), nullptr);
                    // Comes last so that the check sees the whole drawing: count, coordinates and
                    // both grids. Called earlier, it would miss whatever is written after it.
                    node.validateLoadedState (false);
                })
            .perBlock (std::numeric_limits<float>::infinity(), perBlockNote),

        NodeRow<TVKSynthEnvelopeFollowerNode> ("EnvelopeFollowerNode", sourceBound)
            .make (
                [] (TVKProcessorInterface* p)
                {
                    // A lambda instead of at(), since the node needs one more call before it is
                    // handed over.
                    auto node = std::make_unique<TVKSynthEnvelopeFollowerNode> (7, p);
                    node->setUseVoiceInputs (false);
                    return node;
                })
            .wire (
                [] (NodeTestGraph& graph, TVKSynthEnvelopeFollowerNode& node)
                {
                    // This source follows the processor's audio input, so it gets a stereo
                    // connection where the other rows get MIDI.
                    graph.connectStereo (NodeTestGraph::audioInput, 0, node.getNodeId(), 0);
                    graph.connect (node.getNodeId(), 0, NodeTestGraph::audioOutput, 0);
                    graph.connect (node.getNodeId(), 0, NodeTestGraph::audioOutput, 1);
                })
            .properties (
                [] (TVKSynthEnvelopeFollowerNode& node, ParameterPicker& p)
                {
                    auto& state = node.getState();
                    pickMapping (node, 0, FollowerKeys::attackCurrentMapping, p.pickInt (0, 1));
                    pickMapping (node, 1, FollowerKeys::releaseCurrentMapping, p.pickInt (0, 1));
                    // Plain properties without a mapped parameter behind them, so there is no
                    // value to put back as pickMapping does.
                    state.setProperty (FollowerKeys::invertLevel, p.coin(), nullptr);
                    state.setProperty (FollowerKeys::followerSource, p.pickInt (0, 2), nullptr);
                })
            .perBlock (std::numeric_limits<float>::infinity(), perBlockNote),
    };
}
} // namespace

// The function itself is handed over, not a finished table.
ORVIA_ROBUSTNESS_TABLE (ModulatorNodes, modulatorRows);
