/*
 * Checks how slot groups and the effects bank turn their stored settings into graph connections
 * and bypass flags. A group selects one of its nodes and wires it between the slot's input and
 * output; the bank links those inputs and outputs into one chain in slot order. The tests change a
 * setting through a group, the bank or their face interfaces, then ask the graph manager what is
 * connected. Further tests cover pasting between groups, the messages this posts, group names and
 * the parsing of a stored order.
 */
#include <limits>

#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "services/ServicesTestSupport.h"

using namespace orvia::test;

namespace
{
// Slots count from 0 here, while the bank's orders use group indices, where the modulator groups
// come first: slotA is group 6 and slotB group 7. The other three constants pick a node within a
// slot.
constexpr int slotA = 0;
constexpr int slotB = 1;
constexpr int chorusSlot = 3;
constexpr int reverbSlot = 2;
constexpr int delaySlot = 4;

int slotInput (int slot)
{
    return TVKConstants::getEffectSlotNode (slot, 0);
}
int slotOutput (int slot)
{
    return TVKConstants::getEffectSlotNode (slot, 10);
}
// Position 0 of a slot is its input and 10 its output, so alternatives 0 to 8 sit at positions 1
// to 9.
int slotNode (int slot, int alternative)
{
    return TVKConstants::getEffectSlotNode (slot, alternative + 1);
}

class GroupsAndBankTest : public ::testing::Test
{
protected:
    FullGraph graph;
    TVKAudioGraphManager& manager = *graph.manager;
    RecordingMessageBus bus;

    GroupsAndBankTest()
    {
        // Lets the paste tests read which messages were posted.
        graph.processor.messageManager = &bus;
        graph.buildEffectsRack();
    }

    TVKProcessorGroup& group (int slot) { return *graph.groups[static_cast<size_t> (slot)]; }
    TVKEffectsBank& bank() { return *graph.effectsBank; }

    // True only if both channels are linked. False can still mean that one of them is, so most
    // checks for a removed wire ask about a single channel instead.
    bool isWiredStereo (int s, int d) { return manager.isConnected (s, 0, d, 0) && manager.isConnected (s, 1, d, 1); }

    // Every link of the chain from the bank's input to its output, in this order.
    void expectChain (const std::vector<int>& order)
    {
        // For the order 8, 6 this expects bank input to slot 2, slot 2 to slot 0, and slot 0 to
        // bank output. It looks neither inside the slots nor for extra wires, so tests check
        // leftover connections separately.
        int previous = TVKConstants::effectsBankInputNode;

        for (const auto groupIndex : order)
        {
            const auto slot = groupIndex - TVKProcessorGroup::numModulatorSlotGroups;
            EXPECT_TRUE (isWiredStereo (previous, slotInput (slot))) << previous << " -> slot " << slot;
            previous = slotOutput (slot);
        }

        EXPECT_TRUE (isWiredStereo (previous, TVKConstants::effectsBankOutputNode));
    }
};
} // namespace

TEST_F (GroupsAndBankTest, ActiveSlotWiresItsNodeAndBypassesTheOthers)
{
    group (slotA).setActiveSlot (chorusSlot);
    const auto chorus = slotNode (slotA, chorusSlot);
    // Pins the node arithmetic to a literal id, because other tests use 34 directly.
    ASSERT_EQ (chorus, 34);

    EXPECT_FALSE (manager.isNodeBypassed (chorus));
    EXPECT_TRUE (isWiredStereo (slotInput (slotA), chorus));
    EXPECT_TRUE (isWiredStereo (chorus, slotOutput (slotA)));

    for (int alternative = 0; alternative < 9; ++alternative)
    {
        if (alternative == chorusSlot)
            continue;

        const auto n = slotNode (slotA, alternative);
        EXPECT_TRUE (manager.isNodeBypassed (n)) << n;
        EXPECT_FALSE (manager.isInputConnected (n, 0)) << n;
        EXPECT_FALSE (manager.isInputConnected (n, 1)) << n;
    }

    EXPECT_EQ (group (slotA).getActiveNodeId(), chorus);
    EXPECT_EQ (group (slotA).getActiveNodeKind(), 11);
}

TEST_F (GroupsAndBankTest, GroupBypassWiresAroundTheSlot)
{
    group (slotA).setActiveSlot (chorusSlot);
    group (slotA).setBypassed (true);

    // A group bypass covers the selected node as well, not just the eight idle ones.
    for (int alternative = 0; alternative < 9; ++alternative)
        EXPECT_TRUE (manager.isNodeBypassed (slotNode (slotA, alternative)));

    EXPECT_TRUE (isWiredStereo (slotInput (slotA), slotOutput (slotA)));
    EXPECT_FALSE (manager.isInputConnected (34, 0));

    group (slotA).setBypassed (false);
    // The wire around the slot has to go again, or the dry signal would be mixed with the effect's
    // output.
    EXPECT_FALSE (manager.isConnected (slotInput (slotA), 0, slotOutput (slotA), 0));
    EXPECT_TRUE (isWiredStereo (slotInput (slotA), 34));
    EXPECT_TRUE (isWiredStereo (34, slotOutput (slotA)));
}

TEST_F (GroupsAndBankTest, EveryRoutingUpdateIsOneRebuild)
{
    manager.prepareToPlay (44100.0, 512);
    // Read after prepareToPlay(), so that a rebuild caused by preparing is not counted.
    const auto before = graph.manager->rebuildCount;

    // Setting the slot it already has still routes again, and all the wiring changes of that
    // update must end in a single rebuild. The same holds for the bank, which routes the whole
    // rack.
    group (slotA).setActiveSlot (group (slotA).getActiveSlot());
    EXPECT_EQ (graph.manager->rebuildCount, before + 1);

    bank().updateRouting();
    EXPECT_EQ (graph.manager->rebuildCount, before + 2);
}

TEST_F (GroupsAndBankTest, ModulatorSlotSwitchesItsNodeWithoutTouchingConnections)
{
    TVKProcessorGroup modulators (0, &manager);

    for (const int n : { 5, 6, 7 })
        modulators.addNode (manager.getNodeProcessor (n));

    // One connection leads to node 5, which ends up bypassed, and one to node 7, which becomes
    // active. Both must survive, as a modulator group changes bypass flags only.
    manager.addConnection (2, 4096, 5, 4096, false);
    manager.addConnection (1, 0, 7, 0, true);
    const auto connections = manager.getSortedConnections();

    // Index 2 is the third node added, which is node 7.
    modulators.setActiveSlot (2);
    modulators.setBypassed (false);

    EXPECT_FALSE (manager.isNodeBypassed (7));
    EXPECT_TRUE (manager.isNodeBypassed (5));
    EXPECT_TRUE (manager.isNodeBypassed (6));
    EXPECT_EQ (manager.getSortedConnections(), connections);
    EXPECT_EQ (modulators.getState().getType().toString(), "Mod_Slot_1");
}

// An active slot outside the nodes (a damaged preset): the group runs no node
// and wires nothing but its bypass wire; the bank then sets it to 0, the empty
// slot, which the group wires again so that the rack passes audio.
TEST_F (GroupsAndBankTest, AnActiveSlotOutsideTheNodesRunsNoneUntilTheBankResetsIt)
{
    struct Case
    {
        int stored;
        bool bypassed;
    };

    // With nine nodes the valid indices are 0 to 8, so 9 is the first one past the end. The
    // bypassed case shows that the wire around the slot does not depend on a valid index.
    const Case cases[] = { { 42, false }, { 9, false }, { -3, false }, { 42, true } };
    const auto input = slotInput (slotA), output = slotOutput (slotA), empty = slotNode (slotA, 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.stored) + (c.bypassed ? " bypassed" : ""));
        auto& slot = group (slotA);
        // Each case starts from a wired chorus, so the checks below prove that the old wiring is
        // removed and not merely absent.
        slot.setBypassed (false);
        slot.setActiveSlot (chorusSlot);
        // Written to the state directly instead of through the setters, so that updateRouting()
        // meets the values as stored data.
        slot.getState().setProperty ("Bypassed", c.bypassed, nullptr);
        slot.getState().setProperty ("ActiveSlot", c.stored, nullptr);
        // The log keeps lines from earlier cases, and 42 occurs twice in the table, so only the
        // increase counts.
        const auto warnings = countLogLinesContaining ("active slot " + juce::String (c.stored));

        slot.updateRouting();
        // The group leaves the bad value in the state and reports -1 as its active node; replacing
        // the value is left to the bank.
        EXPECT_EQ (slot.getActiveSlot(), c.stored);
        EXPECT_EQ (slot.getActiveNodeId(), -1);
        for (int alternative = 0; alternative < 9; ++alternative)
        {
            EXPECT_TRUE (manager.isNodeBypassed (slotNode (slotA, alternative))) << alternative;
            EXPECT_FALSE (manager.isInputConnected (slotNode (slotA, alternative), 0)) << alternative;
        }
        // Without bypass nothing feeds the slot's output, so the chain is broken here until the
        // bank repairs it.
        EXPECT_EQ (isWiredStereo (input, output), c.bypassed);
        EXPECT_EQ (manager.isInputConnected (output, 0), c.bypassed);

        bank().updateRouting();
        EXPECT_EQ (slot.getActiveSlot(), 0);
        EXPECT_EQ (manager.isNodeBypassed (empty), c.bypassed);
        EXPECT_EQ (isWiredStereo (input, empty) && isWiredStereo (empty, output), ! c.bypassed);
        EXPECT_EQ (isWiredStereo (input, output), c.bypassed);
        expectChain ({ 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 });
        // Two new lines over the two routing updates above.
        EXPECT_EQ (countLogLinesContaining ("active slot " + juce::String (c.stored)), warnings + 2);
    }
}

TEST_F (GroupsAndBankTest, SlotOrderKeepsAPermutation)
{
    const juce::Array<int> initial { 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 };
    EXPECT_EQ (bank().getSlotOrder(), initial);
    expectChain ({ 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 });

    // A partial order moves the named groups to the front; the rest follow in their previous
    // order. From 6, 7, 8, 9 and so on, the request 8, 6 gives 8, 6, 7, 9 and onwards.
    bank().setSlotOrder ({ 8, 6 });
    const juce::Array<int> reordered { 8, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17 };
    EXPECT_EQ (bank().getSlotOrder(), reordered);
    expectChain ({ 8, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17 });
    // expectChain() would not notice the old first link if it were still there.
    EXPECT_FALSE (manager.isConnected (TVKConstants::effectsBankInputNode, 0, slotInput (slotA), 0));

    // Group 5 is a modulator slot and 8 appears twice. A bad entry rejects the whole request: the
    // valid 6 in the first list is not moved either.
    for (const auto& rejected : { juce::Array<int> { 5, 6 }, juce::Array<int> { 8, 8 } })
    {
        bank().setSlotOrder (rejected);
        EXPECT_EQ (bank().getSlotOrder(), reordered);
    }

    bank().setSlotOrder ({});
    EXPECT_EQ (bank().getSlotOrder(), reordered);
    expectChain ({ 8, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17 });
}

TEST_F (GroupsAndBankTest, AStoredOrderThatIsNoPermutationIsNotTaken)
{
    // Starts from an order other than the default, so that falling back to the default would be
    // noticed.
    bank().setSlotOrder ({ 17 });
    const auto applied = bank().getSlotOrder();

    // One list with a duplicate, one empty, and one of the right length whose last entry is no
    // slot group. The order is compared after updateRouting(), so a bad stored list must not reach
    // the wiring either.
    for (const auto& stored : { juce::Array<int> { 6, 6, 7 }, juce::Array<int> {},
                                juce::Array<int> { 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 99 } })
    {
        bank().setStoredSlotOrder (stored);
        bank().updateRouting();
        EXPECT_EQ (bank().getSlotOrder(), applied);
    }

    expectChain ({ 17, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 });

    const auto text = TVKEffectsBank::toRoutingText ({ 6, 7, 8 });
    EXPECT_EQ (text, "[6, 7, 8]");
    EXPECT_EQ (TVKEffectsBank::fromRoutingText (text), (juce::Array<int> { 6, 7, 8 }));
    // Text that cannot be parsed gives an empty order, which the bank does not take, as shown
    // above.
    EXPECT_TRUE (TVKEffectsBank::fromRoutingText ("not json").isEmpty());
}

TEST_F (GroupsAndBankTest, RackBypassWiresAroundTheBank)
{
    group (slotA).setActiveSlot (chorusSlot);
    // Slot B gets a bypass of its own, so that the end of the test can tell it apart from the
    // rack's bypass.
    group (slotB).setBypassed (true);

    bank().setGloballyBypassed (true);
    // The wiring is checked only after this explicit update.
    bank().updateRouting();
    EXPECT_TRUE (isWiredStereo (TVKConstants::effectsBankInputNode, TVKConstants::effectsBankOutputNode));
    EXPECT_FALSE (manager.isInputConnected (slotInput (slotA), 0));

    for (auto* slotGroup : graph.groups)
        EXPECT_TRUE (manager.isNodeBypassed (slotGroup->getActiveNodeId())) << slotGroup->getGroupIndex();

    bank().setGloballyBypassed (false);
    bank().updateRouting();
    EXPECT_FALSE (manager.isConnected (TVKConstants::effectsBankInputNode, 0, TVKConstants::effectsBankOutputNode, 0));
    expectChain ({ 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 });
    EXPECT_FALSE (manager.isNodeBypassed (34));
    // Lifting the rack bypass must give each group back its own setting: slot A's chorus runs
    // again while slot B stays bypassed.
    EXPECT_TRUE (manager.isNodeBypassed (group (slotB).getActiveNodeId())) << "the group's own bypass stays";
    EXPECT_TRUE (isWiredStereo (34, slotOutput (slotA)));
}

TEST_F (GroupsAndBankTest, PasteCopiesTheActiveEffectAndPostsTheMessage)
{
    TVKProcessorAccess access (&graph.processor);
    // The two slots differ in active node, bypass and the reverb's state, so each copied part
    // shows up in slot B.
    group (slotA).setActiveSlot (reverbSlot);
    group (slotA).setBypassed (true);
    group (slotB).setActiveSlot (delaySlot);
    graph.node (slotNode (slotA, reverbSlot)).getState().setProperty ("Colour", 5, nullptr);

    // With true as the last argument the call only tells whether the paste is possible: it changes
    // nothing and posts nothing. With false it does the paste.
    EXPECT_TRUE (pasteProcessorGroupSettings (access, group (slotB), group (slotA), true));
    EXPECT_EQ (group (slotB).getActiveSlot(), delaySlot);
    EXPECT_TRUE (bus.posted.empty());

    EXPECT_TRUE (pasteProcessorGroupSettings (access, group (slotB), group (slotA), false));
    EXPECT_EQ (group (slotB).getActiveSlot(), reverbSlot);
    EXPECT_TRUE (group (slotB).isBypassed());
    EXPECT_EQ (graph.node (slotNode (slotB, reverbSlot)).getState()["Colour"], juce::var (5));
    ASSERT_EQ (bus.posted.size(), 1u);
    EXPECT_EQ (bus.posted[0].name, "PROCESSOR_GROUP_COPIED_SETTINGS");
    // The message carries the group index of the target, slot B, and not that of the source.
    EXPECT_EQ (bus.posted[0].arg1, juce::var (7));

    TVKProcessorGroup modulators (1, &manager);
    modulators.addNode (manager.getNodeProcessor (8));
    // Groups of different categories do not mix. The refusal happens even with false as the last
    // argument, and the message count below stays at 1.
    EXPECT_FALSE (pasteProcessorGroupSettings (access, group (slotB), modulators, false));
    EXPECT_FALSE (group (slotB).pasteProcessorSettings (manager.getNodeProcessor (8), true))
        << "no node of that kind in the slot";
    EXPECT_EQ (bus.posted.size(), 1u);
}

TEST_F (GroupsAndBankTest, ANodeHeldByItsFacePastesAsTheNodeItself)
{
    // Slot B starts on the delay, and the reverb is not made active in slot A. The paste has to
    // find slot B's node of the same kind, make it active and copy the state into it.
    group (slotB).setActiveSlot (delaySlot);
    graph.node (slotNode (slotA, reverbSlot)).getState().setProperty ("Colour", 6, nullptr);

    EXPECT_TRUE (group (slotB).pasteProcessorSettings (manager.getNodeFace (slotNode (slotA, reverbSlot)), false));
    EXPECT_EQ (group (slotB).getActiveSlot(), reverbSlot);
    EXPECT_EQ (graph.node (slotNode (slotB, reverbSlot)).getState()["Colour"], juce::var (6));
    EXPECT_EQ (group (slotB).getActiveNodeFace(), manager.getNodeFace (slotNode (slotB, reverbSlot)));
    // The cast selects the overload that takes a face; a null face is refused.
    EXPECT_FALSE (group (slotB).pasteProcessorSettings (static_cast<TVKNodeFace*> (nullptr), true));

    const auto faces = group (slotB).getNodeFaces();
    const auto& nodes = group (slotB).getNodes();
    // Stops the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ (faces.size(), nodes.size());

    for (int i = 0; i < faces.size(); ++i)
        EXPECT_EQ (faces[i], manager.getNodeFace (nodes[i]->getNodeId())) << "slot " << i;
}

TEST_F (GroupsAndBankTest, TheEditorsFacesEditTheGroupsAndTheBank)
{
    TVKProcessorAccess access (&graph.processor);
    // The same objects seen through their interfaces: changes are made through from and to, and
    // the results are read from the groups.
    TVKProcessorGroupFace& from = group (slotA);
    TVKProcessorGroupFace& to = group (slotB);
    from.setActiveSlot (reverbSlot);
    from.setBypassed (true);

    EXPECT_TRUE (to.pasteGroupSettings (access, from, true));
    EXPECT_TRUE (bus.posted.empty());
    EXPECT_TRUE (to.pasteGroupSettings (access, from, false));
    EXPECT_EQ (group (slotB).getActiveSlot(), reverbSlot);
    EXPECT_TRUE (group (slotB).isBypassed());
    ASSERT_EQ (bus.posted.size(), 1u);
    EXPECT_EQ (bus.posted[0].arg1, juce::var (7));

    TVKProcessorGroup modulators (1, &manager);
    modulators.addNode (manager.getNodeProcessor (8));
    EXPECT_FALSE (to.pasteGroupSettings (access, modulators, false)) << "another category";

    TVKEffectsBankFace& rack = bank();
    EXPECT_EQ (manager.getEffectsBankFace (0), &rack);
    EXPECT_EQ (manager.getEffectsBankFace (1), nullptr);
    // Takes a group index, so slot A is asked for as 6, not 0.
    EXPECT_TRUE (rack.holdsSlotGroup (group (slotA).getGroupIndex()));
    EXPECT_FALSE (rack.holdsSlotGroup (1)) << "a modulator slot";

    rack.setSlotOrder ({ 7, 6 });
    expectChain ({ 7, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 });
    rack.setGloballyBypassed (true);
    rack.updateRouting();
    EXPECT_TRUE (manager.isConnected (TVKConstants::effectsBankInputNode, 0, TVKConstants::effectsBankOutputNode, 0));
}

TEST (ProcessorGroupNamesTest, NamesAndCategories)
{
    EXPECT_EQ (TVKProcessorGroup::getGroupName (0), "Mod_Slot_1");
    EXPECT_EQ (TVKProcessorGroup::getGroupName (5), "Mod_Slot_6");
    // Letters count from the first effect group: 17 - 6 = 11, the twelfth letter, L. Index 18 is
    // the first one without a name or category.
    EXPECT_EQ (TVKProcessorGroup::getGroupName (6), "SlotA");
    EXPECT_EQ (TVKProcessorGroup::getGroupName (17), "SlotL");
    EXPECT_EQ (TVKProcessorGroup::getGroupName (18), "ERROR");
    EXPECT_EQ (TVKProcessorGroup::getGroupCategory (3), "VocoderModulators");
    EXPECT_EQ (TVKProcessorGroup::getGroupCategory (12), "VocoderEffects");
    EXPECT_EQ (TVKProcessorGroup::getGroupCategory (18), "ERROR");
}

// One number that is not written as an integer, or does not fit an int, empties the whole order,
// while entries that are no numbers are just skipped. The text must be one complete array with
// nothing after it.
TEST (RoutingText, OnlyIntegersWithinIntMakeAnOrder)
{
    const auto caseFile = [] (const char* name)
    {
        const auto text =
            juce::File (ORVIA_TEST_DATA_DIR).getChildFile ("fuzz-cases").getChildFile (name).loadFileAsString();
        // A file that cannot be read loads as an empty string, which also yields an empty order,
        // so without this check its case would pass untested.
        EXPECT_TRUE (text.startsWith ("[")) << name;
        return text;
    };

    struct Case
    {
        juce::String text;
        juce::Array<int> order;
    };
    // The limits of int are accepted and the values one beyond them are not. 7.0 and 1e2 are
    // refused although their values are whole, and in the lists that begin with 6 the valid 6 is
    // lost along with the bad number.
    const Case cases[] {
        { caseFile ("routing-number-too-large.json"), {} },
        { caseFile ("routing-integer-overflow.json"), {} },
        { "[6, 7, 8]", { 6, 7, 8 } },
        { "[6, \"x\", null, true, [1], {}, 7]", { 6, 7 } }, // entries that are no numbers are dropped
        { "[-2147483648, 2147483647]", { std::numeric_limits<int>::min(), std::numeric_limits<int>::max() } },
        { "[2147483648]", {} },
        { "[6, -2147483649]", {} },
        { "[18446744073709551616]", {} },
        { "[6, 7.5]", {} },
        { "[6, 7.0]", {} },
        { "[1e2]", {} },
        { "{\"Routing\": [6]}", {} },
        { "[6, 7", {} },
        { "[6] 7", {} },
        { "", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TVKEffectsBank::fromRoutingText (c.text), c.order) << c.text;
}
