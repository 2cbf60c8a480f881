/*
 * Checks the manager that connects modulators to parameters, from single connections and their
 * settings to moves, node swaps, resets and copies. A connection lives in two places, as an edge
 * of the audio graph and as amount, range and shape in the state of the parameter's node, so the
 * tests compare both, along with the records the manager returns. A depth modulator is a second
 * source that acts on the amount of an existing connection, which has to be made before it.
 * Messages and listeners tell the rest of the program, and some tests run the message queue before
 * reading what arrived.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ModulationTestSupport.h"
#include "constants/TVKMessageNames.h"
#include "graph/TVKProcessorGroup.h"
#include "nodes/TVKModulatorInputNode.h"
#include "nodes/modulators/TVKSynthClickableEnvelopeNode.h"
#include "nodes/modulators/TVKSynthEnvelopeFollowerNode.h"
#include "nodes/modulators/TVKSynthMorphingLFONode.h"

using namespace orvia::test;

namespace
{
constexpr int freezeIndex = 58;
// Node numbers lie three above modulator indices, so macro 1 is modulator 0 on node 3 and macro 2
// is modulator 1 on node 4.
constexpr int macro1Node = 3;
constexpr int macro2Node = 4;
constexpr int toneModIn0 = 242;
constexpr int toneDepthIn0 = toneModIn0 + TVKModulation::depthChannelOffset;

// Notes each connection change as "id:modulator" and ignores value changes, so that setting a
// value in a test does not mix with the entries it compares.
class ConnectionChangeRecorder final : public TVKParameter::Listener
{
public:
    void valueChanged (const juce::String&) override {}
    void modulatorConnectionChanged (const juce::String& id, int modulator) override
    {
        changes.add (id + ":" + juce::String (modulator));
    }
    juce::StringArray changes;
};

bool savedConnectionEndsAt (TVKAudioGraphManager& graph, const juce::String& source, const juce::String& channel)
{
    const auto saved = graph.saveConnections ("Connections");

    for (const auto& connection : saved)
    {
        // Both texts must belong to the same connection, so the flags start again for each one. A
        // match spread over two connections does not count.
        bool hasSource = false, hasChannel = false;

        for (int i = 0; i < connection.getNumProperties(); ++i)
        {
            // Compares the values of all properties as text and does not depend on what the
            // properties are called or which end is stored first.
            const auto value = connection.getProperty (connection.getPropertyName (i)).toString();
            hasSource = hasSource || value == source;
            hasChannel = hasChannel || value == channel;
        }

        if (hasSource && hasChannel)
            return true;
    }

    return false;
}
} // namespace

TEST (ModulationManager, MacroToToneConnectsSavesAndDisconnectsWithItsDepth)
{
    ModulationGraph g;
    auto& manager = g.manager();
    auto& graph = g.connections();
    const auto tone = g.tone();
    auto& toneParameter = g.graph.parameter (tone);
    ConnectionChangeRecorder recorder;
    toneParameter.addListener (&recorder);
    // With the value at 0 there is room for the full default amount of 0.25. Taking the refresh
    // flag clears it, so the flag found after connecting comes from the connection and not from
    // this value.
    toneParameter.setValueNotifyingHost (0.0f);
    (void) toneParameter.takeNeedsRefresh();

    manager.connectModulator (tone, ModulationGraph::macro1, true);

    EXPECT_TRUE (graph.isConnected (macro1Node, 0, ModulationGraph::distortionNode, toneModIn0));
    EXPECT_FLOAT_EQ (static_cast<float> (g.stateProperty (ModulationGraph::distortionNode, "ToneModAmount0")), 0.25f);
    EXPECT_TRUE (savedConnectionEndsAt (graph, "TVKMacroNode_Macro_1", "ToneModIn0"));
    EXPECT_EQ (recorder.changes, juce::StringArray ("TVKCrushDistortionNode_SlotA_Tone:0"));
    EXPECT_TRUE (toneParameter.takeNeedsRefresh());
    EXPECT_EQ (g.highlight().getSelectedModulator(), ModulationGraph::macro1);
    EXPECT_EQ (manager.getConnectedModulators (tone), std::vector<int> { ModulationGraph::macro1 });

    manager.setModulationBypassed (tone, 0, true);
    manager.setModulationBipolar (tone, 0, true);
    manager.setModulationRemapSkew (tone, 0, 0.5f);
    // The first flag moves the amount into the range: 0.25 becomes the depth range and the amount
    // drops to 0, as the live record shows. The depth source now decides how much of it is heard.
    manager.connectDepthModulator (tone, ModulationGraph::macro2, ModulationGraph::macro1, true, false);
    EXPECT_TRUE (graph.isConnected (macro2Node, 0, ModulationGraph::distortionNode, toneDepthIn0));

    const auto live = manager.getConnection (tone, 0);
    EXPECT_TRUE (live.valid);
    EXPECT_TRUE (live.hasDepthModulation);
    EXPECT_EQ (live.depthModulator, ModulationGraph::macro2);
    EXPECT_FLOAT_EQ (live.depthRange, 0.25f);
    EXPECT_FLOAT_EQ (live.amount, 0.0f);

    // The record has to be filled before the slot is cleared. It still holds the bypass, polarity,
    // skew and depth source that the getters below no longer return.
    const auto record = manager.disconnectModulator (tone, 0);

    EXPECT_TRUE (record.valid);
    EXPECT_TRUE (record.bypassed);
    EXPECT_TRUE (record.bipolar);
    EXPECT_FLOAT_EQ (record.remapSkew, 0.5f);
    EXPECT_TRUE (record.hasDepthModulation);
    EXPECT_EQ (record.depthModulator, ModulationGraph::macro2);
    EXPECT_FLOAT_EQ (record.depthRange, 0.25f);
    EXPECT_FALSE (graph.isConnected (macro1Node, 0, ModulationGraph::distortionNode, toneModIn0));
    EXPECT_FALSE (graph.isInputConnected (ModulationGraph::distortionNode, toneDepthIn0));
    EXPECT_FALSE (savedConnectionEndsAt (graph, "TVKMacroNode_Macro_1", "ToneModIn0"));

    // The range folds back into the amount; the other settings return to their defaults.
    EXPECT_FLOAT_EQ (manager.getModulationAmount (tone, 0), 0.25f);
    EXPECT_FLOAT_EQ (manager.getDepthModulationRange (tone, 0), 0.0f);
    EXPECT_FALSE (manager.isModulationBypassed (tone, 0));
    EXPECT_FALSE (manager.isModulationBipolar (tone, 0));
    EXPECT_FLOAT_EQ (manager.getModulationRemapSkew (tone, 0), 0.0f);
    EXPECT_TRUE (manager.getConnectedModulators (tone).empty());
    EXPECT_FALSE (manager.getConnection (tone, 0).valid);

    // Nothing connected: a valid record of the stored settings, the graph untouched.
    const auto before = graph.saveConnections ("Connections").getNumChildren();
    const auto again = manager.disconnectModulator (tone, 0);
    EXPECT_TRUE (again.valid);
    EXPECT_FALSE (again.hasDepthModulation);
    EXPECT_EQ (graph.saveConnections ("Connections").getNumChildren(), before);

    // The recorder was created after the graph and is destroyed before it, so it has to be taken
    // off the parameter while both exist.
    toneParameter.removeListener (&recorder);
}

TEST (ModulationManager, NewConnectionAmountFollowsTheParameterValue)
{
    struct Case
    {
        const char* name;
        bool freeze;
        float value;
        std::optional<float> defaultAmount;
        float expected;
    };

    // Without a default of its own, a parameter gets 0.25 or whatever room is left above its
    // value: at 0.9 that is 0.1. A default of 1 is turned round when the value already sits at the
    // top, giving -1.
    const Case cases[] {
        { "room above", false, 0.0f, std::nullopt, 0.25f },
        { "exactly fits", false, 0.75f, std::nullopt, 0.25f },
        { "too little room", false, 0.9f, std::nullopt, 0.1f },
        { "default at 1", true, 1.0f, 1.0f, -1.0f },
        { "default at 0", true, 0.0f, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new graph for each case, so neither a default amount nor a connection carries over to
        // the next.
        ModulationGraph g;
        g.graph.add (std::make_unique<TVKModulatorInputNode> (g.graph.interface()));
        auto& manager = g.manager();
        const auto p = c.freeze ? freezeIndex : g.tone();

        // Has to be set before connecting, since the amount is worked out and written at that
        // moment.
        if (c.defaultAmount)
            manager.defaultAmounts[p] = *c.defaultAmount;

        g.graph.parameter (p).setValueNotifyingHost (c.value);
        manager.connectModulator (p, ModulationGraph::macro2, false);
        EXPECT_NEAR (manager.getModulationAmount (p, ModulationGraph::macro2), c.expected, 1.0e-6f);

        // Once more: still one connection, the amount written again.
        manager.setModulationAmount (p, ModulationGraph::macro2, 0.5f);
        manager.connectModulator (p, ModulationGraph::macro2, false);
        EXPECT_EQ (manager.getNumConnectedModulators (p), 1);
        EXPECT_NEAR (manager.getModulationAmount (p, ModulationGraph::macro2), c.expected, 1.0e-6f);
    }
}

TEST (ModulationManager, DepthDisconnectionFoldsTheRangeIntoTheAmount)
{
    struct Case
    {
        float amount;
        float range;
        float expected;
    };

    // The range is added and the sum limited: 0.3 + 0.5 = 0.8, but 0.7 + 0.5 stops at 1. A range
    // of -0.5 leaves an amount of 0.3 as it is instead of giving -0.2. An amount of zero takes the
    // range whole, and -0.0 must count as zero even though its sign bit is set.
    const Case cases[] {
        { 0.3f, 0.5f, 0.8f },   { 0.7f, 0.5f, 1.0f },  { 0.3f, -0.5f, 0.3f },
        { 0.0f, -0.4f, -0.4f }, { -0.0f, 0.5f, 0.5f },
    };

    ModulationGraph g;
    auto& manager = g.manager();
    const auto tone = g.tone();
    manager.connectModulator (tone, ModulationGraph::macro1, false);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.amount) + " and " + juce::String (c.range));
        manager.connectDepthModulator (tone, ModulationGraph::macro2, ModulationGraph::macro1, false, false);
        // Written after the depth source is connected, so nothing that connecting does to the
        // settings can alter the case. The connection to macro 1 itself stays up through all
        // cases.
        manager.setModulationAmount (tone, ModulationGraph::macro1, c.amount);
        manager.setDepthModulationRange (tone, ModulationGraph::macro1, c.range);

        const auto depth = manager.disconnectDepthModulator (tone, ModulationGraph::macro2, ModulationGraph::macro1);

        EXPECT_TRUE (depth.valid);
        EXPECT_EQ (depth.depthModulator, ModulationGraph::macro2);
        EXPECT_FLOAT_EQ (depth.depthRange, c.range);
        EXPECT_NEAR (manager.getModulationAmount (tone, ModulationGraph::macro1), c.expected, 1.0e-6f);
        EXPECT_FLOAT_EQ (manager.getDepthModulationRange (tone, ModulationGraph::macro1), 0.0f);
        EXPECT_FALSE (g.connections().isInputConnected (ModulationGraph::distortionNode, toneDepthIn0));
    }

    // Moving the amount into the range, and the setters' limits.
    manager.setModulationAmount (tone, ModulationGraph::macro1, 0.4f);
    // The flag that is false in the loop is true here, so the 0.4 moves over and leaves an amount
    // of 0.
    manager.connectDepthModulator (tone, ModulationGraph::macro2, ModulationGraph::macro1, true, false);
    EXPECT_FLOAT_EQ (manager.getDepthModulationRange (tone, ModulationGraph::macro1), 0.4f);
    EXPECT_FLOAT_EQ (manager.getModulationAmount (tone, ModulationGraph::macro1), 0.0f);

    manager.setModulationRemapSkew (tone, ModulationGraph::macro1, 1.5f);
    EXPECT_FLOAT_EQ (manager.getModulationRemapSkew (tone, ModulationGraph::macro1), 1.0f);
    // Unlike the skew, which stops at 1, the amount is stored as given, even beyond the range a
    // parameter can use.
    manager.setModulationAmount (tone, ModulationGraph::macro1, 1.5f);
    EXPECT_FLOAT_EQ (manager.getModulationAmount (tone, ModulationGraph::macro1), 1.5f);
}

// A connection moved to another source, parameter or depth source keeps its
// amount and shape: a depth source takes the amount into its range and hands
// it back when it goes. A row not yet connected is made with its own settings.
TEST (ModulationManager, AMovedConnectionKeepsItsAmountAndShape)
{
    // An index of -1 stands for no modulator, both as a depth source in the steps and as the
    // missing half of a row further down.
    constexpr int macro1 = ModulationGraph::macro1, macro2 = ModulationGraph::macro2, none = -1;
    ModulationGraph g;
    auto& manager = g.manager();
    const auto tone = g.tone(), drive = g.drive();
    manager.connectModulator (tone, macro1, false);
    manager.setModulationAmount (tone, macro1, 0.4f);
    manager.setModulationBypassed (tone, macro1, true);
    manager.setModulationBipolar (tone, macro1, true);
    manager.setModulationRemapSkew (tone, macro1, 0.3f);

    // The target of one move and the amount and range expected after it. Bypass, polarity and skew
    // are not listed, because they must be the same after each step.
    struct Step
    {
        const char* what;
        int modulator, parameter, depthSource;
        float amount, depthRange;
    };

    const Step steps[] {
        { "to the other macro", macro2, tone, none, 0.4f, 0.0f },
        { "to another parameter", macro2, drive, none, 0.4f, 0.0f },
        { "with a depth source", macro2, drive, macro1, 0.0f, 0.4f },
        { "without it again", macro2, drive, none, 0.4f, 0.0f },
    };

    // Each step starts from the record the last one returned, so an error in a returned record
    // spoils the steps after it as well.
    auto current = manager.getConnection (tone, macro1);

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const auto before = current;
        current = manager.moveConnection (before, step.modulator, step.parameter, step.depthSource);
        const auto live = manager.getConnection (step.parameter, step.modulator);

        // The old pair must be gone, unless the step changed just the depth source. In the last
        // two steps old and new pair are the same connection, which has to stay.
        if (before.parameter != step.parameter || before.modulator != step.modulator)
            EXPECT_FALSE (manager.isModulatorConnected (before.parameter, before.modulator));

        // The returned record and a fresh reading of the graph and state must tell the same. In
        // the third step the 0.4 is found in the range, and in the fourth it is back in the
        // amount.
        for (const auto& connection : { current, live })
        {
            EXPECT_TRUE (connection.valid);
            EXPECT_FLOAT_EQ (connection.amount, step.amount);
            EXPECT_FLOAT_EQ (connection.depthRange, step.depthRange);
            EXPECT_TRUE (connection.bypassed);
            EXPECT_TRUE (connection.bipolar);
            EXPECT_FLOAT_EQ (connection.remapSkew, 0.3f);
            EXPECT_EQ (connection.hasDepthModulation, step.depthSource != none);
            EXPECT_EQ (connection.depthModulator, step.depthSource);
        }
    }

    // Half a row: only the disconnection.
    EXPECT_FALSE (manager.moveConnection (current, none, drive, none).valid);
    EXPECT_TRUE (manager.getConnectedModulators (drive).empty());

    // A record that was never connected, with its bypass left at the default. The amount must come
    // out as -0.6, not as the 0.25 that a plain connect would choose.
    TVKModulationConnection row;
    row.amount = -0.6f;
    row.bipolar = true;
    row.remapSkew = -0.2f;
    EXPECT_TRUE (manager.moveConnection (row, macro1, tone, none).valid);
    const auto made = manager.getConnection (tone, macro1);
    EXPECT_FLOAT_EQ (made.amount, -0.6f);
    EXPECT_FALSE (made.bypassed);
    EXPECT_TRUE (made.bipolar);
    EXPECT_FLOAT_EQ (made.remapSkew, -0.2f);
}

// A slot that runs another node gives it every connection of the old one, as
// a source (amount, shape, its depth source) and as a depth source, resets the
// old node and names both nodes to the views.
TEST (ModulationManager, ASwappedSlotNodeTakesOverEveryConnectionOfTheOldOne)
{
    // Nodes 5 and 6 are modulators 2 and 3. Swaps are given in node numbers, while connections are
    // given in modulator indices.
    constexpr int lfoNode = 5, curveNode = 6;
    ModulationGraph g;
    auto& manager = g.manager();
    auto& lfoOfSlot = g.graph.add (std::make_unique<TVKSynthMorphingLFONode> (lfoNode, g.graph.interface()));
    g.graph.add (std::make_unique<TVKSynthClickableEnvelopeNode> (curveNode, g.graph.interface()));
    const auto lfo = TVKModulation::modulatorForNode (lfoNode), curve = TVKModulation::modulatorForNode (curveNode);
    const auto tone = g.tone(), drive = g.drive();

    manager.connectModulator (tone, lfo, false);
    manager.setModulationAmount (tone, lfo, -0.5f);
    manager.setModulationBipolar (tone, lfo, true);
    manager.setModulationRemapSkew (tone, lfo, 0.3f);
    // The LFO now drives the tone, with macro 2 as its depth source. Further down it serves as
    // depth source for macro 1 on the drive, so the swap has to handle it in both roles.
    manager.connectDepthModulator (tone, ModulationGraph::macro2, lfo, false, false);
    manager.setDepthModulationRange (tone, lfo, 0.2f);
    manager.connectModulator (drive, ModulationGraph::macro1, false);
    manager.setModulationAmount (drive, ModulationGraph::macro1, 0.5f);
    manager.connectDepthModulator (drive, lfo, ModulationGraph::macro1, false, false);
    manager.setDepthModulationRange (drive, ModulationGraph::macro1, 0.25f);

    // A property that belongs to no parameter, so its disappearance shows that the old node's
    // state was restored and not just some of its values.
    const juce::Identifier probe ("swapResetProbe");
    lfoOfSlot.getState().setProperty (probe, 1, nullptr);
    // Listens from before the swap, so the one message expected further down covers the entire
    // operation.
    MessageRecorder swapped (g.graph.interface(), TVKMessageNames::MODULATOR_SLOT_NODE_SWAPPED);

    manager.swapModulatorNode (lfoNode, curveNode);
    NodeTestGraph::pumpMessages();

    EXPECT_FALSE (manager.isModulatorConnected (tone, lfo));
    const auto moved = manager.getConnection (tone, curve);
    EXPECT_TRUE (moved.valid);
    EXPECT_FLOAT_EQ (moved.amount, -0.5f);
    EXPECT_TRUE (moved.bipolar);
    EXPECT_FLOAT_EQ (moved.remapSkew, 0.3f);
    EXPECT_EQ (moved.depthModulator, ModulationGraph::macro2);
    EXPECT_FLOAT_EQ (moved.depthRange, 0.2f);

    const auto depthMoved = manager.getConnection (drive, ModulationGraph::macro1);
    EXPECT_EQ (depthMoved.depthModulator, curve);
    EXPECT_FLOAT_EQ (depthMoved.depthRange, 0.25f);
    // The amount must still be 0.5. An ordinary depth disconnection would have folded the range in
    // and left 0.5 + 0.25 = 0.75.
    EXPECT_FLOAT_EQ (depthMoved.amount, 0.5f);

    EXPECT_FALSE (lfoOfSlot.getState().hasProperty (probe)) << "the old node is reset";
    ASSERT_EQ (swapped.names.size(), 1);
    EXPECT_EQ (static_cast<int> (swapped.firstArguments[0]), lfoNode);
}

// A reset of modulator m restores node m + 3 and names it; an index that is no
// modulator changes nothing.
TEST (ModulationManager, AModulatorResetRestoresItsNodeAndNamesIt)
{
    ModulationGraph g;
    auto& manager = g.manager();
    auto& macro = *g.connections().getNodeProcessor (TVKModulation::nodeForModulator (ModulationGraph::macro2));
    const juce::Identifier probe ("resetProbe");
    macro.getState().setProperty (probe, 1, nullptr);
    MessageRecorder resets (g.graph.interface(), TVKMessageNames::MODULATOR_RESET);

    // The first index below and the first above the valid ones. The recorder is already listening,
    // so a message sent for either would make the count below more than one.
    for (const int m : { -1, TVKModulation::numModulators })
        EXPECT_FALSE (manager.resetModulator (m)) << m;

    EXPECT_TRUE (manager.resetModulator (ModulationGraph::macro2));
    NodeTestGraph::pumpMessages();

    EXPECT_FALSE (macro.getState().hasProperty (probe));
    ASSERT_EQ (resets.names.size(), 1);
    // The message carries the node number, 4 for macro 2, and not the modulator index that was
    // passed in.
    EXPECT_EQ (static_cast<int> (resets.firstArguments[0]), TVKModulation::nodeForModulator (ModulationGraph::macro2));
}

TEST (ModulationManager, CanConnectRefusesLoopsAndHiddenSlotNodes)
{
    ModulationGraph g;
    auto& manager = g.manager();
    auto& graph = g.connections();
    const auto tone = g.tone();
    const auto drive = g.drive();

    // Modulator slot 1: the follower (modulator 4) shows, the LFO (2) and curve (3) do not.
    constexpr int lfo = 2, curve = 3, follower = 4;
    auto* processorInterface = g.graph.interface();
    auto group = std::make_unique<TVKProcessorGroup> (0, &graph);
    group->addNode (&g.graph.add (std::make_unique<TVKSynthMorphingLFONode> (5, processorInterface)));
    group->addNode (&g.graph.add (std::make_unique<TVKSynthClickableEnvelopeNode> (6, processorInterface)));
    group->addNode (&g.graph.add (std::make_unique<TVKSynthEnvelopeFollowerNode> (7, processorInterface)));

    // Membership is kept on both sides: the group lists its nodes, and each node stores the index
    // of its group.
    for (const int node : { 5, 6, 7 })
        graph.getNodeProcessor (node)->setProcessorGroupIndex (0);

    // Picks the group's third node, the follower on node 7. It has to be set here, because the
    // group pointer is empty once the graph has taken it over.
    group->getState().setProperty (group->activeSlotKey, 2, nullptr);
    graph.addProcessorGroup (std::move (group));

    manager.connectModulator (drive, ModulationGraph::macro1, false);
    // A parameter of macro 1's own node. Letting macro 1 modulate it would feed the node's output
    // back into itself.
    const auto macroAmount = g.indexOf ("TVKMacroNode_Macro_1_Macro");

    int notModulatable = -1;
    // Stops at the first match. The index stays at -1 if there is none, and the assertion then
    // ends the test before the index is used.
    for (int index = 0; index < numCatalogueParameters && notModulatable < 0; ++index)
        if (! g.graph.parameter (index).getSpec().isModulatable)
            notModulatable = index;

    ASSERT_GE (notModulatable, 0);

    struct Case
    {
        const char* name;
        int parameter;
        int modulator;
        bool expected;
    };

    // A second modulator on a parameter that already has one is accepted, while the same pair
    // again is refused. A parameter that is not modulatable still yields true: this question
    // covers loops, existing pairs and hidden nodes, not whether the parameter has modulation
    // inputs.
    const Case cases[] {
        { "connected pair", drive, ModulationGraph::macro1, false },
        { "own node", macroAmount, ModulationGraph::macro1, false },
        { "node feeding the modulator", tone, follower, false },
        { "slot shows another kind", tone, lfo, false },
        { "slot shows another kind too", tone, curve, false },
        { "free pair", tone, ModulationGraph::macro1, true },
        { "other macro", drive, ModulationGraph::macro2, true },
        { "not modulatable", notModulatable, ModulationGraph::macro2, true },
    };

    // The follower is allowed until the distortion feeds it. The refusal in the cases below
    // therefore comes from this new audio connection, which would close a loop through the tone
    // parameter.
    EXPECT_TRUE (manager.canConnect (tone, follower));
    ASSERT_TRUE (g.graph.connect (ModulationGraph::distortionNode, 0, 7, 0));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (manager.canConnect (c.parameter, c.modulator), c.expected);
    }
}

TEST (ModulationManager, ResetAndCopyCarryTheNodesModulations)
{
    ModulationGraph g;
    auto& manager = g.manager();
    auto& graph = g.connections();
    // Slots take three nodes each from node 5 on, so the LFO of slot 2 is 5 + 3 = 8 and that of
    // slot 5 is 5 + 4 * 3 = 17.
    constexpr int slot2Lfo = 8, slot5Lfo = 17;
    auto& source = g.graph.add (std::make_unique<TVKSynthMorphingLFONode> (slot2Lfo, g.graph.interface()));
    auto& target = g.graph.add (std::make_unique<TVKSynthMorphingLFONode> (slot5Lfo, g.graph.interface()));

    // Two modulatable rows of the LFO, the same rows on both slots.
    juce::Array<int> rows;
    const auto sourceIndices = getCatalogueIndicesForNode (slot2Lfo);
    const auto targetIndices = getCatalogueIndicesForNode (slot5Lfo);

    // Collects positions within the node, not catalogue indices. The same position then names the
    // same setting on both LFOs, although their catalogue indices differ.
    for (int row = 0; row < sourceIndices.size() && rows.size() < 2; ++row)
        if (g.graph.parameter (sourceIndices[row]).getSpec().isModulatable)
            rows.add (row);

    ASSERT_EQ (rows.size(), 2);
    const auto fromA = sourceIndices[rows[0]], toA = targetIndices[rows[0]], toB = targetIndices[rows[1]];

    manager.connectModulator (fromA, ModulationGraph::macro1, false);
    manager.setModulationAmount (fromA, ModulationGraph::macro1, 0.6f);
    manager.setModulationBypassed (fromA, ModulationGraph::macro1, true);
    manager.setModulationBipolar (fromA, ModulationGraph::macro1, true);
    manager.setModulationRemapSkew (fromA, ModulationGraph::macro1, -0.5f);
    manager.connectDepthModulator (fromA, ModulationGraph::macro2, ModulationGraph::macro1, false, false);
    manager.setDepthModulationRange (fromA, ModulationGraph::macro1, 0.3f);
    // Connects a row of the target whose counterpart on the source has nothing connected. A copy
    // has to remove this as well as add what the source has.
    manager.connectModulator (toB, ModulationGraph::macro2, false);

    // Onto itself: nothing moves.
    const auto connectionsBefore = graph.saveConnections ("Connections");
    // Clearing the target before reading the source would lose everything here, as the two are the
    // same node. The call still reports success.
    EXPECT_TRUE (source.copySettingsFrom (source));
    EXPECT_TRUE (graph.saveConnections ("Connections").isEquivalentTo (connectionsBefore));
    EXPECT_FLOAT_EQ (manager.getModulationAmount (fromA, ModulationGraph::macro1), 0.6f);

    EXPECT_TRUE (target.copySettingsFrom (source));

    const auto copied = manager.getConnection (toA, ModulationGraph::macro1);
    EXPECT_TRUE (copied.valid);
    EXPECT_FLOAT_EQ (copied.amount, 0.6f);
    EXPECT_TRUE (copied.bypassed);
    EXPECT_TRUE (copied.bipolar);
    EXPECT_FLOAT_EQ (copied.remapSkew, -0.5f);
    EXPECT_TRUE (copied.hasDepthModulation);
    EXPECT_EQ (copied.depthModulator, ModulationGraph::macro2);
    EXPECT_FLOAT_EQ (copied.depthRange, 0.3f);
    // The target's own connection is gone, and the source row still has its one modulator: copying
    // takes nothing away from the source.
    EXPECT_TRUE (manager.getConnectedModulators (toB).empty());
    EXPECT_EQ (manager.getConnectedModulators (fromA), std::vector<int> { ModulationGraph::macro1 });

    // A reset leaves nothing connected to the node, depth inputs included.
    target.resetToDefaults();

    for (const auto index : targetIndices)
    {
        EXPECT_EQ (manager.getNumConnectedModulators (index), 0);
        const auto& spec = g.graph.parameter (index).getSpec();

        // Depth inputs are looked up channel by channel in the graph. Rows that are not
        // modulatable skip this loop through its condition, which is tested before the first pass.
        for (int m = 0; spec.isModulatable && m < TVKModulation::numModulators; ++m)
            EXPECT_FALSE (
                graph.isInputConnected (slot5Lfo, spec.firstModulationChannel + TVKModulation::depthChannelOffset + m));
    }

    EXPECT_EQ (manager.getNumConnectedModulators (fromA), 1);
}

TEST (ModulationManager, AMacroAtHalfAmountMovesTheProcessedValue)
{
    ModulationGraph g;
    auto& graph = g.graph;
    // Puts the distortion on the path from input to output, so that it processes the blocks whose
    // modulated value is read below.
    graph.connectStereo (NodeTestGraph::audioInput, 0, ModulationGraph::distortionNode, 0);
    graph.connectStereo (ModulationGraph::distortionNode, 0, NodeTestGraph::audioOutput, 0);
    graph.prepare (44100.0, 512);

    const auto tone = g.tone();
    auto& toneParameter = graph.parameter (tone);
    toneParameter.setValueNotifyingHost (0.25f);
    toneParameter.jumpRampToValue();
    graph.setParameterText (g.indexOf ("TVKMacroNode_Macro_1_Macro"), "100%");

    const auto toneRow = toneParameter.getSpec().indexInNode;
    // A quarter of a second, 11025 samples or about 21 blocks of 512, gives ramps time to settle.
    // The value read afterwards is the one left by the end of the render.
    juce::AudioBuffer<float> input (2, 44100 / 4);
    input.clear();

    const auto processedTone = [&]
    {
        (void) graph.render (input);
        return g.distortion->getParameterHandler().getModulatedValue (toneRow);
    };

    const auto unmodulated = processedTone();
    g.manager().connectModulator (tone, ModulationGraph::macro1, true);
    // Has to follow the connect, which writes its own amount; at a tone value of 0.25 that would
    // be 0.25. With the macro at 100% the expected result is 0.25 + 1 * 0.5 = 0.75.
    g.manager().setModulationAmount (tone, ModulationGraph::macro1, 0.5f);
    NodeTestGraph::pumpMessages();
    const auto modulated = processedTone();

    EXPECT_NEAR (unmodulated, 0.25f, 0.01f);
    EXPECT_NEAR (modulated, 0.75f, 0.02f);
}

TEST (ModulationManager, OutOfRangeIndicesChangeNothingAndAreLogged)
{
    ModulationGraph g;
    auto& manager = g.manager();
    const auto tone = g.tone();
    manager.connectModulator (tone, ModulationGraph::macro1, false);
    const auto connections = g.connections().saveConnections ("Connections");
    // A plain copy of a ValueTree refers to the same data and would change along with it, so the
    // comparison needs a deep copy.
    const auto state = g.distortion->getState().createCopy();

    struct Case
    {
        int parameter;
        int modulator;
        const char* logged;
    };

    // One step outside each end, with 1150 parameters and 20 modulators. The other index in each
    // row is valid, so the logged text can be tied to the one that is not.
    const Case cases[] {
        { -1, 0, "rejected parameter index -1" },
        { numCatalogueParameters, 0, "rejected parameter index 1150" },
        { tone, -1, "rejected modulator index -1" },
        { tone, TVKModulation::numModulators, "rejected modulator index 20" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.logged);
        // Counted before the calls because earlier tests may have logged the same text. What
        // matters is that the number grows.
        const auto before = countLogLinesContaining (c.logged);

        manager.connectModulator (c.parameter, c.modulator, true);
        manager.connectDepthModulator (c.parameter, c.modulator, c.modulator, true, true);
        manager.setModulationAmount (c.parameter, c.modulator, 0.9f);
        EXPECT_FALSE (manager.disconnectModulator (c.parameter, c.modulator).valid);
        // The depth source is a valid 0 here, which leaves the index under test as the sole reason
        // for refusing the call.
        EXPECT_FALSE (manager.disconnectDepthModulator (c.parameter, 0, c.modulator).valid);
        EXPECT_FALSE (manager.getConnection (c.parameter, c.modulator).valid);
        EXPECT_FALSE (manager.canConnect (c.parameter, c.modulator));
        EXPECT_EQ (manager.getModulationAmount (c.parameter, c.modulator), 0.0f);
        // Compares addresses: a rejected index must give a reference to the manager's own normal
        // set, not to a copy with equal colours.
        EXPECT_EQ (&manager.getConnectionColours (c.parameter, c.modulator), &manager.normalColours);
        manager.quickViewState->showModulatorAfterConnect (c.parameter, c.modulator);

        EXPECT_GT (countLogLinesContaining (c.logged), before);
        EXPECT_TRUE (g.connections().saveConnections ("Connections").isEquivalentTo (connections));
        EXPECT_TRUE (g.distortion->getState().isEquivalentTo (state));
    }

    // List, count and highlight queries answer a bad index with their empty result: no modulators,
    // 0 and -1.
    EXPECT_TRUE (manager.getConnectedModulators (numCatalogueParameters).empty());
    EXPECT_EQ (manager.getNumConnectedModulators (-1), 0);
    EXPECT_EQ (g.highlight().getShownModulatorForParameter (numCatalogueParameters), -1);
}

TEST (ModulationManager, ColoursFollowBypassAndTheEffectiveModulator)
{
    ModulationGraph g;
    auto& manager = g.manager();
    const auto tone = g.tone();
    manager.connectModulator (tone, ModulationGraph::macro1, false);
    manager.connectModulator (tone, ModulationGraph::macro2, false); // selects macro 2

    EXPECT_EQ (&manager.getConnectionColours (tone, ModulationGraph::macro2), &manager.shownColours);
    EXPECT_EQ (&manager.getConnectionColours (tone, ModulationGraph::macro1), &manager.normalColours);
    EXPECT_EQ (&manager.getConnectionColoursFor (tone, ModulationGraph::macro1, ModulationGraph::macro2),
               &manager.shownColours);

    // Macro 2 is still the selected modulator, so this shows that bypass takes precedence over the
    // colours for the shown connection.
    manager.setModulationBypassed (tone, ModulationGraph::macro2, true);
    EXPECT_EQ (&manager.getConnectionColours (tone, ModulationGraph::macro2), &manager.bypassedColours);
}
