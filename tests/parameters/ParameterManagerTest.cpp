/*
 * Checks how the manager finds, saves, restores and modulates parameters, using a fixture that
 * registers the whole catalogue of 1150. Saving writes a tree with one child per parameter, and
 * loading reads the children back into the parameters they name. The flag given to
 * setStateFromValueTree separates a state restore (true), which overrides locks and stays silent
 * towards the host, from a preset load (false), which respects locks and reports changes. Locks,
 * modulation offsets and node trees reach the manager through query callbacks, so the tests can
 * stand in for the rest of the processor.
 */
#include <memory>

#include <gtest/gtest.h>

#include "parameters/ParameterTestIndices.h"
#include "parameters/ParameterTestSupport.h"
#include "parameters/TVKParameterLocks.h"
#include "parameters/TVKParameterManager.h"

using namespace orvia::test;

namespace
{
// The plain value is saved under this name and the 0..1 value under the next: an input gain at its
// middle is saved as -18.0 and 0.5.
const juce::Identifier mappedValue { "mapped_value" };
const juce::Identifier unmappedValue { "unmapped_value" };

// The whole register of host parameters over a stand-in session tree.
class ParameterManagerFixture : public ::testing::Test
{
protected:
    ParameterManagerFixture() : manager (&processor)
    {
        for (int index = 0; index < numCatalogueParameters; ++index)
        {
            // The fixture owns the parameters and the manager gets bare pointers. These stay good
            // while the vector grows, because only the unique_ptrs move and not the parameters.
            ownedParameters.push_back (std::make_unique<TVKParameter> (index, &processor));
            manager.addParameter (ownedParameters.back().get());
        }

        // The query looks into the session tree each time it is asked, so a test can lock or
        // unlock a parameter after set-up.
        manager.setLockQuery ([this] (const juce::String& id)
                              { return TVKParameterLocks::isParameterLockedInTree (sessionTree, id); });
    }

    void lock (int index)
    {
        sessionTree.setProperty (TVKParameterLocks::getLockPropertyName (parameter (index).getParameterID()), true,
                                 nullptr);
    }

    // Dereferences without a check, so the index must be from 0 to 1149; outside that range the
    // manager returns null.
    TVKParameter& parameter (int index) { return *manager.getParameter (index); }

    // Builds a tree with a single child. A void value leaves "mapped_value" out altogether, and
    // "unmapped_value" is never written, so loading has only the plain value to go by.
    static juce::ValueTree makeTree (const juce::String& childType, const juce::var& mapped)
    {
        juce::ValueTree tree ("Parameters");
        juce::ValueTree child { juce::Identifier (childType) };

        if (! mapped.isVoid())
            child.setProperty (mappedValue, mapped, nullptr);

        tree.appendChild (child, nullptr);
        return tree;
    }

    StubProcessorInterface processor;
    TVKParameterManager manager;
    std::vector<std::unique_ptr<TVKParameter>> ownedParameters;
    juce::ValueTree sessionTree { "SessionInfo" };
};
} // namespace

TEST_F (ParameterManagerFixture, FindsParametersByIndexAndIdentifier)
{
    EXPECT_EQ (manager.getParameter (-1), nullptr);
    // One past the last index, 1149.
    EXPECT_EQ (manager.getParameter (1150), nullptr);
    EXPECT_EQ (manager.getParameterByID ("TVKNoSuchNode_Main_Nothing"), nullptr);
    EXPECT_EQ (manager.getParameterByID (""), nullptr);

    // The first index, one from the middle and the last, each looked up by index and then by its
    // own identifier.
    for (const auto index : { 0, 90, 1149 })
    {
        auto* byIndex = manager.getParameter (index);
        ASSERT_NE (byIndex, nullptr);
        EXPECT_EQ (byIndex->getCatalogueIndex(), index);
        EXPECT_EQ (manager.getParameterByID (byIndex->getParameterID()), byIndex);
    }

    EXPECT_EQ (manager.getParameterByID ("TVKMacroNode_Macro_1_Macro"), manager.getParameter (0));
}

TEST_F (ParameterManagerFixture, WholeTreeHoldsEveryParameterInCatalogueOrder)
{
    parameter (TestIndices::distortionInputGainSlotA).setValue (0.5f);
    const auto tree = manager.getStateAsValueTree();

    EXPECT_EQ (tree.getType().toString(), "Parameters");
    ASSERT_EQ (tree.getNumChildren(), 1150);

    // The position of a child is its catalogue index, which the lookup of a single child below
    // makes use of.
    for (int index = 0; index < 1150; ++index)
        EXPECT_EQ (tree.getChild (index).getType().toString(), parameter (index).getParameterID());

    const auto child = tree.getChild (TestIndices::distortionInputGainSlotA);
    // The float is stored as a double; 0.5 is exact in both, so the next line can compare without
    // a tolerance.
    EXPECT_TRUE (child.getProperty (unmappedValue).isDouble());
    EXPECT_DOUBLE_EQ (static_cast<double> (child.getProperty (unmappedValue)), 0.5);
    // Halfway through the gain's -48 to 12 dB: -48 + 0.5 * 60 = -18.
    EXPECT_DOUBLE_EQ (static_cast<double> (child.getProperty (mappedValue)), -18.0);
}

TEST_F (ParameterManagerFixture, SavedTreeRestoresTheValues)
{
    parameter (TestIndices::distortionInputGainSlotA).setPlainValue (-6.0f);
    parameter (TestIndices::freezeRate).setPlainValue (20.0f);
    parameter (TestIndices::glideTime).setPlainValue (0.1f);
    const auto saved = manager.getStateAsValueTree();

    // Moves all three away from the saved values, so the checks can't pass unless the tree is
    // really read.
    for (const auto index : { TestIndices::distortionInputGainSlotA, TestIndices::freezeRate, TestIndices::glideTime })
        parameter (index).setValue (0.0f);

    manager.setStateFromValueTree (saved, true);
    // A tolerance is needed because -6 dB is (-6 + 48) / 60 = 0.7 normalised, which a float can't
    // hold exactly.
    EXPECT_NEAR (parameter (TestIndices::distortionInputGainSlotA).getPlainValue(), -6.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (parameter (TestIndices::freezeRate).getPlainValue(), 20.0f);
    EXPECT_NEAR (parameter (TestIndices::glideTime).getPlainValue(), 0.1f, 1.0e-4f);
}

// A curved mapping's way from the plain value back to 0..1 can land a float
// step off; the saved normalised value is taken where it agrees.
TEST_F (ParameterManagerFixture, SavedTreesRestoreCurvedValuesExactly)
{
    constexpr int eqNodeSlotA = 39;
    // This is index 166, the fourth parameter of node 39, whose indices start at 163. Its child in
    // the node tree is therefore number 3, the one edited at the end of this test.
    constexpr int firstBandFrequency = 90 + 73 + 3; // a hertz curve
    auto& frequency = parameter (firstBandFrequency);

    // Uneven values as well as both ends of the range.
    for (const auto value : { 0.123456f, 0.377f, 0.61803f, 0.9001f, 0.0f, 1.0f })
    {
        SCOPED_TRACE (value);
        frequency.setValue (value);
        const auto plain = frequency.getPlainValue();
        const auto whole = manager.getStateAsValueTree();
        const auto node = manager.getNodeStateAsValueTree (eqNodeSlotA);

        // 0.5 is not among the tested values, so each restore has to make a change to pass.
        frequency.setValue (0.5f);
        manager.setStateFromValueTree (whole, true);
        // Compared exactly and not with a tolerance, since a result one float step off is just
        // what this test is there to catch.
        EXPECT_EQ (frequency.getValue(), value);
        EXPECT_EQ (frequency.getPlainValue(), plain);

        frequency.setValue (0.5f);
        manager.setNodeStateFromValueTree (node, eqNodeSlotA);
        EXPECT_EQ (frequency.getValue(), value);
    }

    // A plain value edited by hand wins over a normalised value that no longer matches it.
    auto edited = manager.getNodeStateAsValueTree (eqNodeSlotA);
    // The child still carries the normalised 1.0 from the last turn of the loop, which contradicts
    // the new plain value of 1000. The handle from getChild shares its data with the tree, so this
    // changes the tree itself.
    edited.getChild (3).setProperty (mappedValue, 1000.0, nullptr);
    manager.setNodeStateFromValueTree (edited, eqNodeSlotA);
    EXPECT_NEAR (frequency.getPlainValue(), 1000.0f, 0.01f);
}

TEST_F (ParameterManagerFixture, ChildValuesAreReadInTheCurrentMappingAndLimited)
{
    auto& inputGain = parameter (TestIndices::distortionInputGainSlotA);
    const auto id = inputGain.getParameterID();
    // Starts away from 0 dB, so that falling back to 0 can be told from leaving the value alone.
    inputGain.setPlainValue (-30.0f);

    // No "mapped_value": 0 dB.
    manager.setStateFromValueTree (makeTree (id, {}), false);
    EXPECT_NEAR (inputGain.getPlainValue(), 0.0f, 1.0e-4f);

    manager.setStateFromValueTree (makeTree (id, 100.0), false);
    // 100 lies above the range and is limited to its top, 12 dB.
    EXPECT_FLOAT_EQ (inputGain.getPlainValue(), 12.0f);

    // Text that is no number never reaches the parameter.
    manager.setStateFromValueTree (makeTree (id, "nan"), false);
    EXPECT_NEAR (inputGain.getPlainValue(), 0.0f, 1.0e-4f);

    // Unknown identifiers and other children are skipped.
    manager.setStateFromValueTree (makeTree ("TVKNoSuchNode_Main_Nothing", 1.0), false);
    EXPECT_NEAR (inputGain.getPlainValue(), 0.0f, 1.0e-4f);
}

TEST_F (ParameterManagerFixture, LockedParameterSurvivesAPresetLoadButNotAStateRestore)
{
    auto& inputGain = parameter (TestIndices::distortionInputGainSlotA);
    inputGain.setPlainValue (-6.0f);
    lock (TestIndices::distortionInputGainSlotA);

    HostRecorder host;
    inputGain.addListener (&host);
    RecordingParameterListener listener;
    inputGain.addListener (&listener);

    const auto preset = makeTree (inputGain.getParameterID(), 6.0);
    manager.setStateFromValueTree (preset, false);
    EXPECT_NEAR (inputGain.getPlainValue(), -6.0f, 1.0e-4f);
    // A skipped parameter sends nothing at all, neither to the host nor to the plug-in's own
    // listeners.
    EXPECT_TRUE (host.values.empty());
    EXPECT_TRUE (listener.events.empty());

    manager.setStateFromValueTree (preset, true);
    EXPECT_FLOAT_EQ (inputGain.getPlainValue(), 6.0f);
    EXPECT_TRUE (host.values.empty()); // the host is restoring its own state
    // The plug-in's own listeners are told even when the host is not, so that what they show
    // follows the restored value.
    EXPECT_EQ (listener.count ("value"), 1);

    // An explicit false is no lock.
    sessionTree.setProperty (TVKParameterLocks::getLockPropertyName (inputGain.getParameterID()), false, nullptr);
    manager.setStateFromValueTree (makeTree (inputGain.getParameterID(), -12.0), false);
    EXPECT_FLOAT_EQ (inputGain.getPlainValue(), -12.0f);

    // Both listeners are locals and go before the fixture's parameters, so they are unhooked
    // first.
    inputGain.removeListener (&listener);
    inputGain.removeListener (&host);
}

TEST_F (ParameterManagerFixture, PresetLoadTellsTheHostOnlyOfChanges)
{
    auto& freezeRate = parameter (TestIndices::freezeRate);
    HostRecorder host;
    freezeRate.addListener (&host);
    RecordingParameterListener listener;
    freezeRate.addListener (&listener);

    manager.setStateFromValueTree (makeTree (freezeRate.getParameterID(), 12.0), false);
    // The parameter still has its default of 12, so loading 12 is no change for the host, although
    // the plug-in's own listener hears it.
    EXPECT_TRUE (host.values.empty());
    EXPECT_EQ (listener.count ("value"), 1);

    manager.setStateFromValueTree (makeTree (freezeRate.getParameterID(), 27.0), false);
    ASSERT_EQ (host.values.size(), 1u);
    // The host hears the normalised value: 27 is the top of this mapping, hence 1.0.
    EXPECT_FLOAT_EQ (host.values[0], 1.0f);
    EXPECT_EQ (listener.count ("value"), 2);

    freezeRate.removeListener (&listener);
    freezeRate.removeListener (&host);
}

TEST_F (ParameterManagerFixture, NodeTreesFollowRowOrderAndHonourLocks)
{
    // Rows are not in catalogue order here: GlideTime has index 1148 but comes third, ahead of
    // ReferenceNoteShift with index 62.
    const auto pitchTree = manager.getNodeStateAsValueTree (24);
    ASSERT_EQ (pitchTree.getNumChildren(), 4);
    EXPECT_EQ (pitchTree.getChild (0).getType().toString(), "RetuneAmount");
    EXPECT_EQ (pitchTree.getChild (1).getType().toString(), "RetuneSpeed");
    EXPECT_EQ (pitchTree.getChild (2).getType().toString(), "GlideTime");
    EXPECT_EQ (pitchTree.getChild (3).getType().toString(), "ReferenceNoteShift");

    // A node without parameters still gives a tree of the usual type, only without children.
    const auto empty = manager.getNodeStateAsValueTree (25);
    EXPECT_EQ (empty.getType().toString(), "Parameters");
    EXPECT_EQ (empty.getNumChildren(), 0);

    // Slot A's and slot B's distortions share keys; only the named node changes.
    constexpr int distortionSlotA = 32;
    constexpr int outputGainSlotA = TestIndices::distortionInputGainSlotA + 1;
    // Slot B repeats slot A's layout 88 indices later, so this is index 178.
    constexpr int inputGainSlotB = TestIndices::distortionInputGainSlotA + 88;
    // Children of a node tree are named by the short key and not by the full identifier. The key
    // alone is ambiguous between slots, so the node number has to be passed when loading.
    auto nodeTree = makeTree ("InputGain", -6.0);
    nodeTree.appendChild (juce::ValueTree ("OutputGain").setProperty (mappedValue, 6.0, nullptr), nullptr);
    lock (outputGainSlotA);

    HostRecorder host;
    parameter (TestIndices::distortionInputGainSlotA).addListener (&host);
    manager.setNodeStateFromValueTree (nodeTree, distortionSlotA);
    parameter (TestIndices::distortionInputGainSlotA).removeListener (&host);

    EXPECT_NEAR (parameter (TestIndices::distortionInputGainSlotA).getPlainValue(), -6.0f, 1.0e-4f);
    // The tree asks for 6 dB, but the lock keeps the output gain at 0: node loads have no restore
    // flag and respect locks.
    EXPECT_FLOAT_EQ (parameter (outputGainSlotA).getPlainValue(), 0.0f);
    EXPECT_FLOAT_EQ (parameter (inputGainSlotB).getPlainValue(), 0.0f);
    EXPECT_EQ (host.values.size(), 1u);
}

TEST_F (ParameterManagerFixture, ModulatedValuesAddTheNodeOffset)
{
    auto& amount = parameter (TestIndices::retuneAmount);
    amount.setValue (0.5f);
    // Without an offset query the modulated value is simply the parameter's own.
    EXPECT_FLOAT_EQ (manager.getModulatedValue (TestIndices::retuneAmount), 0.5f);

    int askedNode = 0;
    int askedRow = -1;
    manager.setModulationOffsetQuery (
        [&] (int node, int row)
        {
            askedNode = node;
            askedRow = row;
            return 0.3f;
        });
    EXPECT_FLOAT_EQ (manager.getModulatedValue (TestIndices::retuneAmount), 0.8f);
    EXPECT_FLOAT_EQ (manager.getModulatedPlainValue (TestIndices::retuneAmount), 0.8f);
    // The query is asked by node and row and not by catalogue index: retune amount is row 0 of
    // node 24.
    EXPECT_EQ (askedNode, 24);
    EXPECT_EQ (askedRow, 0);

    amount.setValue (0.9f);
    // 0.9 + 0.3 would be 1.2, so the sum is limited to 1.
    EXPECT_FLOAT_EQ (manager.getModulatedValue (TestIndices::retuneAmount), 1.0f);

    // The offset is added before the mapping is applied: 0.3 normalised lifts the rate from its
    // default 12 to 18, not to 12.3.
    EXPECT_FLOAT_EQ (manager.getModulatedPlainValue (TestIndices::freezeRate), 18.0f);
}

TEST_F (ParameterManagerFixture, NodeValueTreesComeFromTheGraph)
{
    EXPECT_FALSE (manager.getNodeValueTree (24).isValid());

    juce::ValueTree pitchState ("TVKPitchDetectionNode_Main");
    manager.setNodeTreeQuery ([&pitchState] (int node) { return node == 24 ? &pitchState : nullptr; });
    // Compares addresses, as the manager must return a reference to the graph's own tree and not
    // another handle to it.
    EXPECT_EQ (&manager.getNodeValueTree (24), &pitchState);
    // A null answer from the query becomes an invalid tree, the same result as having no query at
    // all.
    EXPECT_FALSE (manager.getNodeValueTree (23).isValid());
}
