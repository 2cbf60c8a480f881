/*
 * Checks how a node's state tree and its parameters stay in step when a state is loaded, reset,
 * changed, copied or validated. The fixture builds two nodes of the same kind, each with a Depth
 * row that has one mapping and a Rate row that has two. Settings live in two places: in the tree,
 * which also stores the current mapping, and in the bound parameters, so most tests look at both.
 * Locks come from two sources as well: the session tree holds those for properties, and the
 * parameter manager asks the fixture about parameters.
 */
#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "parameters/TVKParameterManager.h"

using namespace orvia::test;

namespace
{
// Two nodes of one kind, so that either can take the other's settings. The numbers also appear in
// the names of the session's lock children, LOCKED_PROPS_5 and LOCKED_PROPS_14.
constexpr int lfoNode = 5;
constexpr int otherLfoNode = 14;
constexpr int lfoKind = 19;

class NodeStateTest : public ::testing::Test
{
protected:
    StubProcessorInterface processor;
    TVKSessionInfo session { &processor };
    TVKParameterManager parameterManager { &processor };
    TVKModulationNameCache nameCache;
    std::unique_ptr<TestNode> node;
    std::unique_ptr<TestNode> other;
    std::vector<std::unique_ptr<TVKParameter>> parameters;
    juce::StringArray lockedParameters;

    NodeStateTest()
    {
        // The stub gets its session and parameter manager before the nodes and parameters are
        // built, because those are handed the stub.
        processor.sessionInfo = &session;
        processor.parameterManager = &parameterManager;
        // The list is read when the query runs, so a test can lock a parameter later just by
        // adding its ID.
        parameterManager.setLockQuery ([this] (const juce::String& id) { return lockedParameters.contains (id); });

        node = makeNode (lfoNode);
        other = makeNode (otherLfoNode);
    }

    std::unique_ptr<TestNode> makeNode (int number)
    {
        auto made = std::make_unique<TestNode> (number, lfoKind, 2, 1, &processor);
        // Rate is the row on which a change of mapping can be seen, since Depth has no second one.
        // The kind has four rows; the other two stay unbound.
        bindRow (*made, 0, "Depth", 1);
        bindRow (*made, 1, "Rate", 2);
        return made;
    }

    void bindRow (TestNode& target, int row, const juce::String& key, int numMappings)
    {
        auto spec = makeTestSpec (target.getNodeId(), row, key, false, -1, 0.25f, numMappings);
        // The last mapping is the default: index 1 for Rate and 0 for Depth. Rate's default thus
        // differs from the 0 that an absent property reads as.
        spec.defaultMapping = numMappings - 1;
        // The list's size before the insertion serves as the parameter's index, which gives 0 to 3
        // over both nodes. The fixture owns the parameter; the handler below gets a plain pointer.
        parameters.push_back (std::make_unique<TVKParameter> (static_cast<int> (parameters.size()), spec, &processor));
        target.getParameterHandler().bindParameter (row, parameters.back().get(), nameCache);
    }

    TVKParameter& parameter (TestNode& target, int row) { return *target.getParameterHandler().getParameter (row); }
};
} // namespace

TEST_F (NodeStateTest, LoadsKeepLockedPropertiesUnlessLocksAreIgnored)
{
    node->getState().setProperty ("TriggerMode", 2, nullptr);
    node->getState().setProperty ("PhaseOffset", 0.1, nullptr);
    session.setPropertyLocked (lfoNode, "TriggerMode", true);
    // Writes the lock entry by hand to get one that is present but false, which must count as no
    // lock.
    session.getValueTree()
        .getOrCreateChildWithName ("LOCKED_PROPS_5", nullptr)
        .setProperty ("PhaseOffset", false, nullptr);

    juce::ValueTree preset ("TVKSynthMorphingLFONode_Mod_Slot_1");
    preset.setProperty ("TriggerMode", 0, nullptr);
    preset.setProperty ("PhaseOffset", 0.7, nullptr);
    preset.appendChild (juce::ValueTree ("Curve"), nullptr);

    // Loads a copy, so that preset stays as it is for the loads further down.
    node->loadStateKeepingLockedProperties (preset.createCopy(), false);
    EXPECT_EQ (node->getState()["TriggerMode"], juce::var (2));
    EXPECT_EQ (node->getState()["PhaseOffset"], juce::var (0.7)) << "a false lock protects nothing";
    EXPECT_EQ (node->getState().getNumChildren(), 1);

    // Has neither TriggerMode nor a child. The locked value must survive although the load brings
    // none, while the Curve child of the earlier load must go.
    juce::ValueTree lacking ("TVKSynthMorphingLFONode_Mod_Slot_1");
    lacking.setProperty ("PhaseOffset", 0.3, nullptr);
    node->loadStateKeepingLockedProperties (lacking, false);
    EXPECT_EQ (node->getState()["TriggerMode"], juce::var (2));
    EXPECT_EQ (node->getState().getNumChildren(), 0);

    node->loadStateKeepingLockedProperties (preset.createCopy(), true);
    EXPECT_EQ (node->getState()["TriggerMode"], juce::var (0));

    // A node without locks gets an empty lock child; an invalid state empties the node.
    other->loadStateKeepingLockedProperties (preset.createCopy(), false);
    EXPECT_TRUE (session.getValueTree().getChildWithName ("LOCKED_PROPS_14").isValid());
    other->loadStateKeepingLockedProperties ({}, true);
    EXPECT_EQ (other->getState().getNumProperties(), 0);
}

TEST_F (NodeStateTest, ResetToDefaultsRestoresStateParametersAndMappings)
{
    // A reference, so the checks after the reset read the node's own tree.
    auto& state = node->getState();
    state.setProperty ("Junk", 1, nullptr);
    state.setProperty ("SubPresetName", "Wobble", nullptr);
    state.appendChild (juce::ValueTree ("Curve"), nullptr);
    state.setProperty ("RateCurrentMapping", 0, nullptr);
    parameter (*node, 0).setValue (0.9f);
    parameter (*node, 1).setValue (0.9f);
    // Taken as a baseline, so that only the validation done by the reset is counted.
    const auto validations = node->validateCount;

    node->resetToDefaults();

    EXPECT_FALSE (state.hasProperty ("Junk"));
    EXPECT_EQ (state.getNumChildren(), 0);
    EXPECT_EQ (state["SubPresetName"].toString(), "DEFAULT");
    // bindStateValues writes this property and gives stateFlag its default of true, so both checks
    // show that the class's own values are bound again after the clearing.
    EXPECT_TRUE (static_cast<bool> (state["BoundByClass"]));
    EXPECT_TRUE (node->stateFlag.get());
    // The mapping was moved to 0 above. It has to return to Rate's default, 1, in the tree and in
    // the parameter alike.
    EXPECT_EQ (state["RateCurrentMapping"], juce::var (1));
    EXPECT_EQ (parameter (*node, 1).getCurrentMappingIndex(), 1);
    EXPECT_FLOAT_EQ (parameter (*node, 0).getValue(), parameter (*node, 0).getDefaultValue());
    EXPECT_FLOAT_EQ (parameter (*node, 1).getValue(), parameter (*node, 1).getDefaultValue());
    EXPECT_EQ (node->validateCount, validations + 1);
}

TEST_F (NodeStateTest, AStateChangeRunsWhileTheNodeIsSuspendedAndIsValidatedAfter)
{
    const auto validations = node->validateCount;
    bool suspendedDuringChange = false;
    // No real count is -1, so a change that never ran would fail the comparison below.
    int validationsDuringChange = -1;
    // The change goes through the TVKNodeFace interface, while its effects are checked on the node
    // itself.
    TVKNodeFace& face = *node;

    face.applyStateChange (
        [&]
        {
            suspendedDuringChange = node->isSuspended();
            validationsDuringChange = node->validateCount;
            face.getState().setProperty ("TriggerMode", 1, nullptr);
        });

    EXPECT_TRUE (suspendedDuringChange);
    // Equal to the earlier count: validation waits until the change is complete, so it does not
    // see a half-changed state.
    EXPECT_EQ (validationsDuringChange, validations);
    EXPECT_FALSE (node->isSuspended());
    EXPECT_EQ (node->validateCount, validations + 1);
    EXPECT_EQ (node->getState()["TriggerMode"], juce::var (1));
}

TEST_F (NodeStateTest, CopySettingsTakesTheOtherNodesStateAndValues)
{
    other->getState().setProperty ("TriggerMode", 3, nullptr);
    other->getState().setProperty ("SubPresetName", "Pulse", nullptr);
    other->getState().setProperty ("Bypassed", true, nullptr);
    other->getState().setProperty ("RateCurrentMapping", 0, nullptr);
    parameter (*other, 0).setValue (0.8f);
    parameter (*other, 1).setValue (0.6f);
    // The two nodes disagree on Bypassed, so a copied value could be told from a kept one.
    node->getState().setProperty ("Bypassed", false, nullptr);
    // Locks the target's Rate. The lock guards its value only: the mapping still follows the
    // source to index 0.
    lockedParameters.add (parameter (*node, 1).getParameterID());
    const auto lockedValue = parameter (*node, 1).getValue();

    ASSERT_TRUE (node->copySettingsFrom (*other));
    EXPECT_EQ (node->getState()["TriggerMode"], juce::var (3));
    EXPECT_EQ (node->getState()["SubPresetName"].toString(), "Pulse");
    EXPECT_FALSE (static_cast<bool> (node->getState()["Bypassed"])) << "bypass belongs to the routing";
    EXPECT_EQ (parameter (*node, 1).getCurrentMappingIndex(), 0);
    EXPECT_FLOAT_EQ (parameter (*node, 0).getValue(), 0.8f);
    EXPECT_FLOAT_EQ (parameter (*node, 1).getValue(), lockedValue) << "locked";
}

TEST_F (NodeStateTest, CopyOntoItselfOrAnotherKindChangesNothing)
{
    node->getState().setProperty ("DepthModAmount3", 0.4f, nullptr);
    parameter (*node, 0).setValue (0.7f);
    // A deep copy is needed here, because a plain ValueTree copy shares its data with the node and
    // would compare equal after any change.
    const auto before = node->getState().createCopy();

    // Copying onto itself counts as success although there is nothing to do; a node of another
    // kind is refused with false.
    EXPECT_TRUE (node->copySettingsFrom (*node));
    EXPECT_TRUE (node->getState().isEquivalentTo (before));
    EXPECT_FLOAT_EQ (parameter (*node, 0).getValue(), 0.7f);

    TestNode reverb (33, 10, 2, 2, &processor);
    EXPECT_FALSE (node->copySettingsFrom (reverb));
    EXPECT_TRUE (node->getState().isEquivalentTo (before));
}

TEST_F (NodeStateTest, ValidationReappliesStoredMappings)
{
    node->getState().setProperty ("RateCurrentMapping", 0, nullptr);
    // Leaves the tree at 0 while the parameter goes to 1, so the two disagree. Validation must
    // settle it in favour of the tree.
    parameter (*node, 1).setCurrentMappingSkipModel (1);

    node->validateLoadedState (false);
    EXPECT_EQ (parameter (*node, 1).getCurrentMappingIndex(), 0);

    // With nothing stored, validation picks index 0 and not the default of 1, which
    // resetToDefaults restores.
    node->getState().removeProperty ("RateCurrentMapping", nullptr);
    parameter (*node, 1).setCurrentMappingSkipModel (1);
    node->validateLoadedState (false);
    EXPECT_EQ (parameter (*node, 1).getCurrentMappingIndex(), 0) << "an absent property reads as 0";
}
