/*
 * Checks the session's ValueTree as the place where defaults, restored values and locks are kept.
 * A parameter lock becomes a property of the root and is also passed to a notifier, while a
 * property lock goes into a child named after the node's number. Tests read the tree directly
 * beside the session's own getters, so the stored names and types are fixed along with the
 * behaviour.
 */
#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "services/ServicesTestSupport.h"
#include "services/TVKSessionInfo.h"

namespace
{
using namespace orvia::test;
namespace Keys = TVKServiceKeys;

// A ValueTree calls its listeners only when a value really changes, so the length of the list
// counts real changes, not calls to the setter.
struct CountingTreeListener final : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        changes.add (property.toString());
    }
    juce::StringArray changes;
};

// GoogleTest builds a new fixture for each test, so locks and notifications do not carry over. The
// processor must stay ahead of the session, which takes its address while the members are
// constructed in order.
class SessionInfoTest : public ::testing::Test
{
protected:
    StubProcessorInterface processor;
    TVKSessionInfo session { &processor };
    juce::StringArray notified;

    void SetUp() override
    {
        session.setParameterLockNotifier ([this] (const juce::String& id) { notified.add (id); });
    }
};

TEST_F (SessionInfoTest, NewSessionHasItsDefaultsInOrder)
{
    const auto& tree = session.getValueTree();

    EXPECT_EQ (tree.getType().toString(), "SessionInfo");
    // This is an ASSERT because the lines after it read properties by index.
    ASSERT_EQ (tree.getNumProperties(), 4);
    EXPECT_EQ (tree.getPropertyName (0), Keys::GLOBAL_BPM_SCALAR);
    EXPECT_EQ (tree.getPropertyName (1), Keys::BROWSER_SORT_TYPE);
    EXPECT_EQ (tree.getPropertyName (2), Keys::IS_NEW_SESSION);
    EXPECT_EQ (tree.getPropertyName (3), Keys::SESSION_ID);
    // The cast below would also accept an integer 1, so the stored type is checked separately.
    EXPECT_TRUE (tree[Keys::GLOBAL_BPM_SCALAR].isDouble());
    EXPECT_DOUBLE_EQ (static_cast<double> (tree[Keys::GLOBAL_BPM_SCALAR]), 1.0);
    EXPECT_EQ (static_cast<int> (tree[Keys::BROWSER_SORT_TYPE]), 2);
    EXPECT_TRUE (static_cast<bool> (tree[Keys::IS_NEW_SESSION]));

    const auto id = tree[Keys::SESSION_ID].toString();
    EXPECT_EQ (id.length(), 32);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef"));
    // A second session from the same processor must get another id; the temporary lives until the
    // end of this statement.
    EXPECT_NE (id, TVKSessionInfo (&processor).getValueTree()[Keys::SESSION_ID].toString());
}

TEST_F (SessionInfoTest, RestoredStateKeepsItsValuesAndGainsWhatIsMissing)
{
    auto& tree = session.getValueTree();
    // Copying replaces all properties of the existing node, so the id and sort type set at
    // construction are gone until setMissingDefaults adds them again. Values read from XML are
    // strings: "0" and "2" pass the checks below through var's conversions.
    tree.copyPropertiesAndChildrenFrom (
        juce::ValueTree::fromXml ("<SessionInfo IS_NEW_SESSION=\"0\" GLOBAL_BPM_SCALAR=\"2\"/>"), nullptr);
    session.setMissingDefaults();

    EXPECT_FALSE (static_cast<bool> (tree[Keys::IS_NEW_SESSION]));
    EXPECT_DOUBLE_EQ (static_cast<double> (tree[Keys::GLOBAL_BPM_SCALAR]), 2.0);
    EXPECT_EQ (tree[Keys::SESSION_ID].toString().length(), 32);
    EXPECT_EQ (static_cast<int> (tree[Keys::BROWSER_SORT_TYPE]), 2);

    // The flag is already off here, so this shows that clearing it again does no harm.
    clearNewSessionFlag (tree);
    EXPECT_FALSE (static_cast<bool> (tree[Keys::IS_NEW_SESSION]));
}

TEST_F (SessionInfoTest, LockingTwiceTellsTheParameterTwiceAndTheTreeOnce)
{
    CountingTreeListener treeListener;
    session.getValueTree().addListener (&treeListener);
    const juce::String id ("TVKSimpleEQNode_SlotE_Filter2Freq");

    // The second call stores an equal value, so the tree stays silent, but the notifier still
    // runs: two ids in notified, one entry in changes.
    session.setParameterLocked (id, true);
    session.setParameterLocked (id, true);

    EXPECT_TRUE (session.isParameterLocked (id));
    EXPECT_TRUE (static_cast<bool> (session.getValueTree()["PARAM_LOCK_TVKSimpleEQNode_SlotE_Filter2Freq"]));
    EXPECT_EQ (notified, (juce::StringArray { id, id }));
    EXPECT_EQ (treeListener.changes, juce::StringArray { "PARAM_LOCK_" + id });

    session.setParameterLocked (id, false);
    EXPECT_FALSE (session.isParameterLocked (id));
    EXPECT_FALSE (session.isParameterLocked ("Never_Locked"));
    // The tree holds a plain pointer to this local listener and outlives it, so it must be removed
    // before the test returns.
    session.getValueTree().removeListener (&treeListener);
}

TEST_F (SessionInfoTest, LockWithoutANotifierIsStillStored)
{
    // This session never gets the notifier that SetUp gives to the fixture's one.
    TVKSessionInfo plain (&processor);
    plain.setParameterLocked ("No_Such_Parameter", true);
    EXPECT_TRUE (plain.isParameterLocked ("No_Such_Parameter"));
}

TEST_F (SessionInfoTest, PropertyLocksLiveInOneChildPerTree)
{
    const juce::Identifier mode ("MODE");
    auto& tree = session.getValueTree();

    session.setPropertyLocked (26, mode, true);
    EXPECT_TRUE (session.isPropertyLocked (26, mode));
    EXPECT_TRUE (static_cast<bool> (tree.getChildWithName ("LOCKED_PROPS_26")[mode]));

    session.setPropertyLocked (26, mode, false);
    EXPECT_FALSE (session.isPropertyLocked (26, mode));
    // Unlocking removes the property instead of storing false, but the child stays and counts in
    // the total at the end.
    EXPECT_FALSE (tree.getChildWithName ("LOCKED_PROPS_26").hasProperty (mode));

    // Reading a node that never had a lock leaves its empty child behind.
    EXPECT_FALSE (session.isPropertyLocked (-3, mode));
    const auto negative = tree.getChildWithName ("LOCKED_PROPS_-3");
    ASSERT_TRUE (negative.isValid());
    EXPECT_EQ (negative.getNumProperties(), 0);

    session.setPropertyLocked (101010101, mode, true);
    EXPECT_TRUE (tree.getChildWithName ("LOCKED_PROPS_101010101").isValid());
    // The three are 26, now without locks, -3, created by a mere read, and 101010101.
    EXPECT_EQ (tree.getNumChildren(), 3);
}

TEST_F (SessionInfoTest, SetPropertyIfAbsentLeavesPresentValuesAndInvalidTrees)
{
    auto& tree = session.getValueTree();
    const juce::Identifier tab ("SELECTED_VOICE_TAB");

    setPropertyIfAbsent (tree, tab, 0);
    // The 0 already stored counts as present, so the 3 is ignored.
    setPropertyIfAbsent (tree, tab, 3);
    EXPECT_EQ (static_cast<int> (tree[tab]), 0);

    juce::ValueTree invalid;
    setPropertyIfAbsent (invalid, tab, 1);
    EXPECT_FALSE (invalid.isValid());
}
} // namespace
