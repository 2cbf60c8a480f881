/*
 * Builds one processor for the whole suite and compares what its constructor left behind with
 * numbers written out here by hand. The tests read the shared instance without setting a parameter
 * or editing a connection, so they can run in any order. Node numbers tie everything together: a
 * number gives the expected kind and channels, the group a node belongs to, the catalogue rows
 * bound to it and the connections it takes part in. Numbers whose node is not yet built are asked
 * about first, and the expectations shrink to match.
 */
#include <map>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/TVKEffectsBank.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "nodes/effects/TVKSimpleEQNode.h"
#include "nodes/effects/TVKStereoSendNode.h"
#include "nodes/modulators/TVKSynthEnvelopeFollowerNode.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKGraphBuilder.h"
#include "services/TVKSessionInfo.h"

// The graph a new processor holds: the node table, the groups and the bank,
// the parameter binding, the default patch's connections and the session's
// default locks.
namespace
{
using namespace TVKConstants;
constexpr int midi = TolvaneAudio::AudioProcessorGraph::midiChannelIndex;

// Kind, inputs and outputs of the class at a node number, as the node table has them.
struct NodeShape
{
    // Stays -1 for a number outside every range of expectedShape.
    int kind = -1;
    int inputs = 0;
    int outputs = 0;
};

// Derives the shape from the number alone, without asking the code under test. Numbers 5 to 22
// repeat in threes and 30 to 161 in elevens, so a remainder picks the kind. Node 50 gives (50 -
// 30) % 11 = 9, which is kind 12 with 602 inputs and 2 outputs.
NodeShape expectedShape (int node)
{
    // Kind -> input channels of its class.
    static const std::map<int, int> inputsOfKind { { 0, 82 },   { 1, 122 },  { 2, 3 },    { 3, 926 },  { 4, 163 },
                                                   { 5, 44 },   { 6, 84 },   { 7, 2 },    { 8, 402 },  { 9, 362 },
                                                   { 10, 402 }, { 11, 282 }, { 12, 602 }, { 13, 282 }, { 14, 362 },
                                                   { 15, 282 }, { 16, 80 },  { 17, 122 }, { 18, 40 },  { 19, 160 } };
    // One rack slot: the input, nine effects, the output. Twelve such runs fill 30 to 161, since
    // 132 / 11 = 12. The order is that of the node numbers, so swapping two entries shifts the
    // expectation in every slot.
    constexpr int slotKinds[] { 7, 7, 9, 10, 11, 8, 15, 13, 14, 12, 7 };
    constexpr int modulatorKinds[] { 19, 16, 17 };

    auto kind = -1;
    auto outputs = 2;

    if (node == 3 || node == 4)
        kind = 18;
    else if (node >= 5 && node <= 22)
        kind = modulatorKinds[(node - 5) % 3];
    else if (node >= 30 && node <= 161)
        kind = slotKinds[(node - 30) % 11];
    else if (node == 29 || node == 162)
        kind = 7;
    else if (node >= 23 && node <= 28)
        kind = node - 23;
    else if (node == 163)
        kind = 6;

    // The number of outputs follows the kind here, but the node number for 23 and 25 below.
    if (kind == 16 || kind == 17 || kind == 18 || kind == 19)
        outputs = 1;
    // Output channels 0 to 8; the connection test relies on 8 being the last.
    if (node == 23)
        outputs = 9;
    if (node == 25)
        outputs = 4;

    // The check on kind comes before the lookup because at() throws for a key that the map lacks,
    // and -1 is not in it.
    return { kind, kind >= 0 ? inputsOfKind.at (kind) : 0, outputs };
}

class GraphBuilder : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { processor = std::make_unique<OrviaAudioProcessor>(); }
    // Destroys the processor while the test program is still running. Left to the static pointer,
    // it would go during static destruction, whose order across source files is not fixed.
    static void TearDownTestSuite() { processor.reset(); }

    static TVKAudioGraphManager& graph() { return processor->getGraph(); }
    // Null for the graph's own input and output nodes as well as for a number without a node, so
    // callers check before they dereference.
    static TVKProcessorNodeBase* node (int n) { return graph().getNodeProcessor (n); }
    static bool built (int n) { return ! isNodeNotYetBuilt (n); }

    static inline std::unique_ptr<OrviaAudioProcessor> processor;
};

TEST_F (GraphBuilder, EveryNodeNumberHoldsItsClassKindAndChannels)
{
    for (int n = 1; n <= numGraphNodes; ++n)
    {
        SCOPED_TRACE ("node " + std::to_string (n));
        auto* graphNode = graph().getNodeForId (static_cast<juce::uint32> (n));

        // The four ends of the graph hold the graph's own I/O processors, which are not
        // TVKProcessorNodeBase objects. That is why node() gives null for them although the graph
        // has a node at the number.
        if (n == 1 || n == 2 || n == 164 || n == 165)
        {
            ASSERT_NE (graphNode, nullptr);
            EXPECT_NE (
                dynamic_cast<TolvaneAudio::AudioProcessorGraph::AudioGraphIOProcessor*> (graphNode->getProcessor()),
                nullptr);
            EXPECT_EQ (node (n), nullptr);
            continue;
        }

        // A number reported as not yet built must have no graph node at all, so that report and
        // the graph cannot drift apart unnoticed.
        if (! built (n))
        {
            EXPECT_EQ (graphNode, nullptr);
            continue;
        }

        const auto shape = expectedShape (n);
        auto* processorNode = node (n);
        ASSERT_NE (processorNode, nullptr);
        EXPECT_EQ (processorNode->getNodeId(), n);
        EXPECT_EQ (processorNode->getNodeKind(), shape.kind);
        EXPECT_EQ (processorNode->getTotalNumInputChannels(), shape.inputs);
        EXPECT_EQ (processorNode->getTotalNumOutputChannels(), shape.outputs);
        EXPECT_EQ (processorNode->getState().getType().toString(), getNodeName (n));
    }

    // Matching kinds and channels do not prove the class, so a few nodes are cast. 41 = 30 + 11
    // opens the second slot, 50 is the tenth node of that slot, 106 closes the seventh and 161 the
    // twelfth.
    EXPECT_NE (dynamic_cast<TVKStereoSendNode*> (node (41)), nullptr);
    EXPECT_NE (dynamic_cast<TVKSimpleEQNode*> (node (50)), nullptr);
    EXPECT_NE (dynamic_cast<TVKStereoSendNode*> (node (106)), nullptr);
    EXPECT_NE (dynamic_cast<TVKStereoSendNode*> (node (161)), nullptr);
    EXPECT_EQ (getNodeName (41), "TVKStereoSendNode_SlotB_Input");
    EXPECT_EQ (getNodeName (106), "TVKStereoSendNode_SlotG_Output");
    // Numbers run from 1 to numGraphNodes; the ones just outside on either side yield no node.
    EXPECT_EQ (makeGraphNode (0, processor.get()), nullptr);
    EXPECT_EQ (makeGraphNode (numGraphNodes + 1, processor.get()), nullptr);
}

// Checks the binding in both directions: first from each node's rows to the catalogue, then from
// each parameter back to the set that the first pass collected.
TEST_F (GraphBuilder, EveryParameterIsBoundOnceToItsCatalogueRow)
{
    auto* parameters = processor->getParameterManager();
    std::set<TVKParameter*> bound;

    for (int n = 1; n <= numGraphNodes; ++n)
    {
        auto* processorNode = node (n);
        if (processorNode == nullptr)
            continue;

        auto& handler = processorNode->getParameterHandler();

        for (int row = 0; row < handler.getNumRows(); ++row)
        {
            auto* parameter = handler.getParameter (row);
            ASSERT_NE (parameter, nullptr) << "node " << n << " row " << row;
            // insert() reports false for a pointer already in the set, which catches one parameter
            // bound to two rows or two nodes.
            EXPECT_TRUE (bound.insert (parameter).second) << "node " << n << " row " << row;
            EXPECT_EQ (parameter->getSpec().nodeID, n);
            EXPECT_EQ (parameter->getSpec().indexInNode, row);
        }
    }

    for (int index = 0; index < parameters->getNumParameters(); ++index)
    {
        auto* parameter = parameters->getParameter (index);
        // Compares two booleans, so it fails both for an unbound parameter of a built node and for
        // a bound parameter of a node not yet built.
        EXPECT_EQ (bound.count (parameter) == 1, built (parameter->getSpec().nodeID)) << "index " << index;
    }

    const auto rowOf = [] (int n, int row) { return node (n)->getParameterHandler().getParameter (row); };
    // Row order is not index order: index 1148 sits at row 2 and pushes index 62 to row 3.
    const int pitchRows[] { 60, 61, 1148, 62 };
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ (rowOf (24, row), parameters->getParameter (pitchRows[row]));
    for (int row = 0; row < 15; ++row)
        EXPECT_EQ (rowOf (160, row), parameters->getParameter (1131 + row));
    if (built (26))
        EXPECT_EQ (rowOf (26, 22), parameters->getParameter (1149));
    if (built (163))
        EXPECT_EQ (rowOf (163, 1), parameters->getParameter (1147));

    // These nodes have a handler too, only with no rows in it.
    for (const auto n : { 25, 29, 30, 31, 40, 162 })
        EXPECT_EQ (node (n)->getParameterHandler().getNumRows(), 0) << "node " << n;
}

TEST_F (GraphBuilder, GroupsAndBankHoldTheirNodesAndStartingSlots)
{
    // By the kinds in expectedShape, the first two groups start on kind 19, the next two on kind
    // 16 and the last two on kind 17.
    const int activeNodes[] { 5, 8, 12, 15, 19, 22 };
    for (int g = 0; g < 6; ++g)
    {
        auto* group = graph().getProcessorGroup (g);
        ASSERT_NE (group, nullptr);
        EXPECT_EQ (group->getActiveNodeId(), activeNodes[g]) << "group " << g;
        EXPECT_FALSE (group->isBypassed());
        EXPECT_EQ (group->getInputNode(), nullptr);
    }

    for (int g = 6; g < TVKProcessorGroup::numGroups; ++g)
    {
        auto* group = graph().getProcessorGroup (g);
        // Slot counted from 0. Its input node is 30 + 11 * s, so the starting node is the one
        // right after it, and nine members remain once input and output are left out. Group 17 has
        // s = 11: input 151, active node 152, output 161.
        const auto s = g - 6;
        ASSERT_NE (group, nullptr);
        EXPECT_EQ (group->getActiveNodeId(), 31 + 11 * s);
        EXPECT_EQ (group->getNodes().size(), 9);
        EXPECT_FALSE (group->isBypassed());
    }

    auto* slotL = graph().getProcessorGroup (17);
    EXPECT_EQ (slotL->getInputNode()->getNodeId(), 151);
    EXPECT_EQ (slotL->getOutputNode()->getNodeId(), 161);

    for (auto* member : graph().getProcessorGroup (9)->getNodes())
        EXPECT_EQ (member->getProcessorGroupIndex(), 9) << member->getNodeId();
    // 63 and 73 are the input and output around group 9's members (30 + 11 * 3 = 63). They report
    // 18, one past the last slot group in the bank's order, and not the group they enclose.
    EXPECT_EQ (node (63)->getProcessorGroupIndex(), 18);
    EXPECT_EQ (node (73)->getProcessorGroupIndex(), 18);

    auto* bank = graph().getEffectsBank (0);
    ASSERT_NE (bank, nullptr);
    EXPECT_EQ (bank->getSlotOrder(), (juce::Array<int> { 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 }));
    EXPECT_EQ (bank->getBankName(), "EffectsBank1");
    EXPECT_EQ (bank->getSubPresetName(), "Default");
    EXPECT_FALSE (bank->isGloballyBypassed());
    EXPECT_EQ (graph().getEffectsBank (1), nullptr);
}

TEST_F (GraphBuilder, DefaultPatchConnectsTheVoiceChainAndTheModulationSources)
{
    // Channel connections that a node still to come would take part in.
    auto missing = 0;
    // A stereo connection is saved as two children, one for each channel, so one that touches an
    // unbuilt node lowers the expected 128 by 2.
    for (const auto& c : fixedVoiceChainConnections)
        if (! built (c.source) || ! built (c.destination))
            missing += c.stereo ? 2 : 1;

    EXPECT_EQ (graph().saveConnections ("Connections").getNumChildren(), 128 - missing);
    for (const auto& child : graph().saveConnections ("Connections"))
        EXPECT_EQ (child.getType(), connectionId);

    EXPECT_TRUE (graph().isConnected (1, 1, 23, 1));
    // Node 23 has outputs 0 to 8, so there is no channel 9 to connect; its last output goes to
    // input 2 of node 27.
    EXPECT_FALSE (graph().isConnected (23, 9, 27, 3));
    EXPECT_TRUE (graph().isConnected (23, 8, 27, 2));
    EXPECT_EQ (graph().getInputSourceNode (27, 1), 23);
    EXPECT_EQ (graph().getInputSourceNode (25, 2), 24);
    if (built (26))
    {
        EXPECT_EQ (graph().getInputSourceNode (26, 4), 24);
        EXPECT_EQ (graph().getInputSourceNode (26, 0), 1);
    }
    if (built (163))
        EXPECT_EQ (graph().getInputSourceNode (163, 0), 162);

    // The rack passes through its empty entries from node 29 to node 162.
    EXPECT_TRUE (graph().isConnected (29, 0, 30, 0));
    EXPECT_TRUE (graph().isConnected (30, 1, 31, 1));
    // 40 is the first slot's output and 41 the second slot's input, so this link joins two
    // neighbouring slots.
    EXPECT_TRUE (graph().isConnected (40, 0, 41, 0));
    EXPECT_TRUE (graph().isConnected (161, 1, 162, 1));

    std::set<int> midiReaches;
    for (int n = 3; n <= numGraphNodes; ++n)
        if (graph().isConnected (2, midi, n, midi))
            midiReaches.insert (n);

    // From each three modulator nodes the first two take MIDI and the third does not: 5 and 6, but
    // not 7. Comparing whole sets also catches a MIDI connection too many.
    std::set<int> expected { 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 25, 26 };
    if (! built (26))
        expected.erase (26);
    EXPECT_EQ (midiReaches, expected);

    for (int slot = 1; slot <= numModulatorSlots; ++slot)
    {
        const auto n = getEnvelopeFollowerNode (slot);
        auto* follower = dynamic_cast<TVKSynthEnvelopeFollowerNode*> (node (n));
        ASSERT_NE (follower, nullptr);
        EXPECT_FALSE (follower->isUsingVoiceInputs());
        EXPECT_EQ (graph().getInputSourceNode (n, 0), 1);
        EXPECT_EQ (graph().getInputSourceNode (n, 1), 1);
    }
}

TEST_F (GraphBuilder, MacrosAreNamedAndANewSessionHoldsTheDefaultLocks)
{
    EXPECT_EQ (node (3)->getState().getProperty (MacroKeys::macroName).toString(), "Macro 1");
    EXPECT_EQ (node (4)->getState().getProperty (MacroKeys::macroName).toString(), "Macro 2");

    const auto& session = processor->getSessionInfo()->getValueTree();
    const auto props23 = session.getChildWithName ("LOCKED_PROPS_23");
    const auto props24 = session.getChildWithName ("LOCKED_PROPS_24");
    ASSERT_TRUE (props23.isValid());
    ASSERT_TRUE (props24.isValid());
    // Property locks sit in a child tree for each node number, as a property of the locked name
    // set to true. A missing property converts to false, so an absent lock fails as well.
    EXPECT_TRUE (static_cast<bool> (props23.getProperty ("GateSpeedMode")));

    juce::StringArray locked { "ScaleRoot", "ScaleType", "PitchDetectorRange" };
    for (int i = 0; i < 12; ++i)
        locked.add ("NoteActive" + juce::String (i));
    for (const auto& name : locked)
        EXPECT_TRUE (static_cast<bool> (props24.getProperty (juce::Identifier (name)))) << name;

    // Parameter locks are kept differently: directly on the session tree, under a prefix followed
    // by the parameter's ID.
    for (const auto* id : { "TVKModulatorInputNode_Main_InputGain", "TVKModulatorInputNode_Main_GateAmount",
                            "TVKPitchDetectionNode_Main_ReferenceNoteShift" })
        EXPECT_TRUE (static_cast<bool> (session.getProperty (juce::Identifier (juce::String ("PARAM_LOCK_") + id))))
            << id;
}

TEST_F (GraphBuilder, ParametersReachTheirNodesStateAndModulation)
{
    auto* parameters = processor->getParameterManager();

    // The addresses are compared because the manager must hand out the node's own tree object.
    // Equal contents in another object would not satisfy this.
    EXPECT_EQ (&parameters->getNodeValueTree (24), &node (24)->getState());
    EXPECT_EQ (&parameters->getNodeValueTree (160), &node (160)->getState());
    EXPECT_FALSE (parameters->getNodeValueTree (1).isValid());

    // Nothing modulates a new patch: the modulated value is the plain one.
    auto* gain = parameters->getParameter (56);
    EXPECT_FLOAT_EQ (parameters->getModulatedValue (56), gain->getValue());
}
} // namespace
