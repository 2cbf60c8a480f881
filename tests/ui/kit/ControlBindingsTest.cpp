/*
 * Checks how controls bind to value trees and to parameters. Probe controls subclass the two
 * control bases and count their hook calls in a struct kept outside them, and the cases compare
 * those counts after writing to a tree or parameter through the real processor. Binding itself
 * already refreshes once, so the expected totals start from 1 and not from 0. Tree cases write to
 * the processor's own trees, so the fixture removes the test properties afterwards, while
 * parameter cases set the parameters they use to 0 beforehand. Cases with a worker thread must
 * pump messages before the refresh can be seen.
 */
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "KitProcessorForTests.h"
#include "TestEnvironment.h"
#include "constants/TVKParameterIdentifiers.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKParameterControlBase.h"
#include "ui/kit/TVKValueTreeControlBase.h"

// The two bindings of a control, on the real processor's session, settings,
// node trees and parameters.
namespace
{
// Two names are needed so that a case can change a property to which a probe is not bound.
const juce::Identifier caseProperty { "KitBindingCaseValue" };
const juce::Identifier otherProperty { "KitBindingCaseOther" };

// What a bound control heard: counts kept outside it, so a case can tell
// that a control destroyed meanwhile heard nothing.
struct Heard
{
    int refreshes = 0;
    // Stays 0 as long as refreshes run on the message thread; the worker case checks it after its
    // refresh has arrived.
    int offMessageThread = 0;
    juce::Identifier lastProperty;
};

class TreeProbe final : public TVKValueTreeControlBase
{
public:
    TreeProbe (TVKProcessorInterface* processorToUse, Heard& heardToUse)
        : TVKValueTreeControlBase (processorToUse), heard (heardToUse)
    {
    }

    void propertyChangedOnMessageThread (const juce::Identifier& property) override
    {
        ++heard.refreshes;
        heard.lastProperty = property;

        // Recorded inside the hook, because only the call itself can tell which thread it runs on.
        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++heard.offMessageThread;
    }

private:
    // Held by reference so the counts stay readable after the probe is destroyed. The Heard must
    // therefore outlive the probe.
    Heard& heard;
};

// Gives the cases the trees behind the bindings, so they can write without going through a control
// and read back what a control wrote.
class TreeBindingTest : public orvia::test::KitProcessorSuite
{
protected:
    // A value left in a tree that outlives the case would upset later ones: some expect the
    // property to be missing, and others count on a write being a change, since juce::ValueTree
    // sends no notice when a property is set to the value it holds.
    void TearDown() override
    {
        // These are the trees to which the cases write. A case that writes to another node must
        // add it here.
        for (auto* tree : { &sessionTree(), &settingsTree(), &nodeTree (24), &nodeTree (26), &nodeTree (27) })
        {
            tree->removeProperty (caseProperty, nullptr);
            tree->removeProperty (otherProperty, nullptr);
        }
    }

    juce::ValueTree& sessionTree() { return realProcessor().getSessionInfo()->getValueTree(); }
    juce::ValueTree& settingsTree() { return realProcessor().getGlobalInfo()->getValueTree(); }
    // The reference matters: juce::ValueTree keeps its listeners in the object itself and not in
    // the shared data, so a listener added to a temporary copy would be lost with it, and
    // removeListener must reach the same object as addListener.
    juce::ValueTree& nodeTree (int node) { return realProcessor().getParameterManager()->getNodeValueTree (node); }

    Heard heard;
};

// Each number reaches its tree: the control reads and writes there.
struct TreeCase
{
    const char* name;
    int treeId;
    // A function and not a reference, because the table is built when the tests are registered,
    // before a fixture can hand out its processor.
    std::function<juce::ValueTree&(OrviaAudioProcessor&)> tree;
};

class TreeLookupTest : public TreeBindingTest, public ::testing::WithParamInterface<TreeCase>
{
};

// The 7 is stored before attaching, so reading it through the probe shows that the number led to
// this tree; the 8 then travels the other way. Comparing the trees adds identity, since == on
// juce::ValueTree holds for two handles on the same data and not for equal contents.
TEST_P (TreeLookupTest, NumberReachesItsTree)
{
    const auto& param = GetParam();
    auto& expected = param.tree (realProcessor());
    // Stops the case here, since an invalid tree cannot store a property and the checks below
    // would mean nothing.
    ASSERT_TRUE (expected.isValid());
    expected.setProperty (caseProperty, 7, nullptr);

    TreeProbe probe (&processor, heard);
    probe.attachToValueTree (param.treeId, caseProperty);
    EXPECT_EQ (probe.getValueTree (param.treeId), expected);
    EXPECT_EQ (static_cast<int> (probe.getPropertyValue()), 7);
    EXPECT_EQ (heard.refreshes, 1); // attaching shows the present value

    probe.setPropertyValue (8);
    EXPECT_EQ (static_cast<int> (expected[caseProperty]), 8);
    // The control's own write comes back to it as a refresh, which takes the count from 1 to 2.
    EXPECT_EQ (heard.refreshes, 2);
}

// The two large numbers select the session and settings trees; 27 and 24 select the node with that
// number. The last argument names each case after its row, and googletest needs those names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Trees, TreeLookupTest,
                          ::testing::Values (TreeCase { "session", 101010101,
                                                        [] (OrviaAudioProcessor& p) -> juce::ValueTree&
                                                        { return p.getSessionInfo()->getValueTree(); } },
                                             TreeCase { "settings", 2130440,
                                                        [] (OrviaAudioProcessor& p) -> juce::ValueTree&
                                                        { return p.getGlobalInfo()->getValueTree(); } },
                                             TreeCase { "node27", 27,
                                                        [] (OrviaAudioProcessor& p) -> juce::ValueTree&
                                                        { return p.getParameterManager()->getNodeValueTree (27); } },
                                             TreeCase { "node24", 24,
                                                        [] (OrviaAudioProcessor& p) -> juce::ValueTree&
                                                        { return p.getParameterManager()->getNodeValueTree (24); } }),
                          [] (const auto& row) { return std::string (row.param.name); });

// An empty identifier makes the second probe hear both properties. Attaching puts both counts at
// 1; otherProperty moves only the unbound probe, to 2; caseProperty then moves both, to 2 and 3.
TEST_F (TreeBindingTest, OnlyTheBoundPropertyRefreshesUnlessNoneIsBound)
{
    TreeProbe bound (&processor, heard);
    bound.attachToValueTree (bound.sessionInfoTreeId, caseProperty);
    Heard heardByUnbound;
    TreeProbe unbound (&processor, heardByUnbound);
    unbound.attachToValueTree (unbound.sessionInfoTreeId, {});

    sessionTree().setProperty (otherProperty, 1, nullptr);
    EXPECT_EQ (heard.refreshes, 1);
    EXPECT_EQ (heardByUnbound.refreshes, 2);
    EXPECT_EQ (heardByUnbound.lastProperty, otherProperty);

    sessionTree().setProperty (caseProperty, 1, nullptr);
    EXPECT_EQ (heard.refreshes, 2);
    EXPECT_EQ (heardByUnbound.refreshes, 3);
}

// The first 5 is a change, as the property was missing, and takes both counts from 1 to 2. The
// second 5 equals the held value, so neither the writer nor the other control is called.
TEST_F (TreeBindingTest, WritingTheHeldValueNotifiesNobody)
{
    TreeProbe writer (&processor, heard);
    writer.attachToValueTree (27, caseProperty);
    Heard heardByOther;
    TreeProbe other (&processor, heardByOther);
    other.attachToValueTree (27, caseProperty);

    writer.setPropertyValue (5);
    EXPECT_EQ (heard.refreshes, 2);
    EXPECT_EQ (heardByOther.refreshes, 2);

    writer.setPropertyValue (5);
    EXPECT_EQ (heard.refreshes, 2);
    EXPECT_EQ (heardByOther.refreshes, 2);
}

TEST_F (TreeBindingTest, ControlOnNode27WatchingOthersRefreshesFromAnyAndWritesOnlyItsOwn)
{
    TreeProbe probe (&processor, heard);
    // The attached tree, 27, is the one read and written. The two added below only trigger
    // refreshes.
    probe.attachToValueTree (27, caseProperty);
    probe.addWatchedValueTree (26);
    probe.addWatchedValueTree (24);
    EXPECT_EQ (heard.refreshes, 1); // adding trees refreshes nothing

    for (auto node : { 27, 26, 24 })
    {
        const auto before = heard.refreshes;
        // The node number doubles as the value, so each tree ends up with a different one and the
        // checks after the loop can tell which tree the control wrote to.
        nodeTree (node).setProperty (caseProperty, node, nullptr);
        EXPECT_EQ (heard.refreshes, before + 1) << node;
    }

    probe.setPropertyValue (99);
    EXPECT_EQ (static_cast<int> (nodeTree (27)[caseProperty]), 99);
    EXPECT_EQ (static_cast<int> (nodeTree (26)[caseProperty]), 26);
    EXPECT_EQ (static_cast<int> (nodeTree (24)[caseProperty]), 24);
    EXPECT_EQ (static_cast<int> (probe.getPropertyValue()), 99);
}

// The type is checked as well as the value, because a void juce::var also converts to 0 and the
// cast alone could not tell it from an integer zero.
TEST_F (TreeBindingTest, MissingPropertyAndMissingTreeReadAsIntegerZero)
{
    TreeProbe present (&processor, heard);
    present.attachToValueTree (27, caseProperty);
    EXPECT_TRUE (present.getPropertyValue().isInt());
    EXPECT_EQ (static_cast<int> (present.getPropertyValue()), 0);

    // Node 0 does not exist: its tree is invalid.
    TreeProbe absent (&processor, heard);
    absent.attachToValueTree (0, caseProperty);
    EXPECT_FALSE (absent.getValueTree (0).isValid());
    EXPECT_TRUE (absent.getPropertyValue().isInt());
}

// Fades and tree writes go into one log, so its order shows that the write lies between the two
// fades. On node 0 there is nothing to write to, yet both fades still run.
TEST_F (TreeBindingTest, FadingWriteSitsBetweenFadeOutAndFadeInEvenWithoutATree)
{
    std::vector<juce::String> log;
    processor.onFade = [&] (const juce::String& what) { log.push_back (what); };

    // Tree listeners are called synchronously during setProperty, so the entry lands in the log at
    // the moment of the write.
    struct Writes final : juce::ValueTree::Listener
    {
        explicit Writes (std::vector<juce::String>& logToUse) : entries (logToUse) {}
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            entries.push_back ("write");
        }
        std::vector<juce::String>& entries;
    } writes (log);
    nodeTree (27).addListener (&writes);

    TreeProbe probe (&processor, heard);
    probe.attachToValueTree (27, caseProperty);
    probe.fadeOnChange = true;
    probe.setPropertyValue (3);
    // The tree holds only a raw pointer to the listener, which is a local object, so it has to
    // leave before the case ends.
    nodeTree (27).removeListener (&writes);
    EXPECT_EQ (log, (std::vector<juce::String> { "fade out", "write", "fade in" }));

    log.clear();
    TreeProbe absent (&processor, heard);
    absent.attachToValueTree (0, caseProperty);
    absent.fadeOnChange = true;
    absent.setPropertyValue (3);
    EXPECT_EQ (log, (std::vector<juce::String> { "fade out", "fade in" }));
}

// Covers the attached tree and an added one. The count stays at the 1 from attaching, although
// both trees change after the detach.
TEST_F (TreeBindingTest, DetachedControlHearsNothingMore)
{
    TreeProbe probe (&processor, heard);
    probe.attachToValueTree (27, caseProperty);
    probe.addWatchedValueTree (26);
    probe.detachFromValueTrees();
    EXPECT_TRUE (probe.watchedTreeIds.isEmpty());
    EXPECT_TRUE (probe.propertyId.isNull());

    nodeTree (27).setProperty (caseProperty, 1, nullptr);
    nodeTree (26).setProperty (caseProperty, 1, nullptr);
    EXPECT_EQ (heard.refreshes, 1);
}

// Changes made on a worker thread reach the control later, on the message
// thread, and never reach a control destroyed before the posted call runs.
class TreeBindingLifetime : public TreeBindingTest
{
protected:
    // Joining means that the write, and the posting of its refresh, are over when this returns,
    // while the refresh itself still waits for the message loop. It also keeps the test thread
    // from using the tree during the write.
    void writeOnAWorkerThread (juce::ValueTree& tree, int value)
    {
        std::thread worker ([&] { tree.setProperty (caseProperty, value, nullptr); });
        worker.join();
    }
};

TEST_F (TreeBindingLifetime, WorkerWriteRefreshesLaterOnTheMessageThread)
{
    TreeProbe probe (&processor, heard);
    probe.attachToValueTree (probe.sessionInfoTreeId, caseProperty);

    writeOnAWorkerThread (sessionTree(), 11);
    // Still the 1 from attaching: nothing has pumped messages since the write, so the posted
    // refresh has not run.
    EXPECT_EQ (heard.refreshes, 1);

    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return heard.refreshes == 2; }));
    EXPECT_EQ (heard.offMessageThread, 0);
    EXPECT_EQ (heard.lastProperty, caseProperty);
}

// The order makes the case: the write posts a refresh, the probe is destroyed, and only then do
// messages run. The count must stay at the 1 from attaching.
TEST_F (TreeBindingLifetime, ControlDestroyedBeforeThePostedCallGetsNothing)
{
    auto probe = std::make_unique<TreeProbe> (&processor, heard);
    probe->attachToValueTree (27, caseProperty);

    writeOnAWorkerThread (nodeTree (27), 12);
    probe.reset();

    // A probe made now to see that the posted calls have run.
    Heard heardLater;
    // Posted calls run in the order in which they were posted, so once the witness has had its
    // refresh, the earlier one for the destroyed probe has had its turn too.
    TreeProbe witness (&processor, heardLater);
    witness.attachToValueTree (27, otherProperty);
    // Written on another thread so that this refresh is posted as well. A write on the message
    // thread would refresh the witness at once and say nothing about the queue.
    std::thread ([&] { nodeTree (27).setProperty (otherProperty, 1, nullptr); }).join();
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return heardLater.refreshes == 2; }));
    EXPECT_EQ (heard.refreshes, 1);
}

// A parameter control hears only its own parameter.
struct ParameterHeard
{
    int values = 0;
    int texts = 0;
    int mappings = 0;
    int modulatorConnections = 0;
    int lockStates = 0;
    // -1 lies outside the 0 to 1 range of a normalised value, so it shows that no value has
    // arrived yet.
    float normalised = -1.0f;
    float plain = -1.0f;
};

// Each hook has a counter of its own, so a notice case can pick the one it expects to move through
// a member pointer.
class ParameterProbe final : public TVKParameterControlBase
{
public:
    ParameterProbe (TVKProcessorInterface* processorToUse, ParameterHeard& heardToUse)
        : TVKParameterControlBase (processorToUse), heard (heardToUse)
    {
    }

    void parameterValueChanged (float normalisedValue, float plainValue) override
    {
        ++heard.values;
        heard.normalised = normalisedValue;
        heard.plain = plainValue;
    }

    void parameterTextChanged() override { ++heard.texts; }
    void parameterMappingChanged() override { ++heard.mappings; }
    void parameterModulatorConnectionChanged() override { ++heard.modulatorConnections; }
    void parameterLockStateChanged() override { ++heard.lockStates; }

private:
    ParameterHeard& heard;
};

class ParameterBindingTest : public orvia::test::KitProcessorSuite
{
protected:
    // Runs before a probe binds, so writes such as 0.25 or 0.5 are real changes whatever an
    // earlier case left. Parameter 12 is the one first bound, 13 the one that must not be heard
    // and 20 the one to which a probe is bound anew.
    void SetUp() override
    {
        for (auto index : { 12, 13, 20 })
            parameterAt (index).setValue (0.0f);
    }

    ParameterHeard heard;
};

// The value is set before the probe binds, so the single text and value calls can only come from
// setParameter, which passes on the 0.25 and the plain value that belongs to it.
TEST_F (ParameterBindingTest, BindingShowsTheValueAndTextAtOnce)
{
    parameterAt (12).setValue (0.25f);
    ParameterProbe probe (&processor, heard);
    probe.setParameter (12);

    EXPECT_EQ (probe.parameter, &parameterAt (12));
    EXPECT_TRUE (probe.isListening);
    EXPECT_EQ (heard.texts, 1);
    EXPECT_EQ (heard.values, 1);
    EXPECT_FLOAT_EQ (heard.normalised, 0.25f);
    EXPECT_FLOAT_EQ (heard.plain, parameterAt (12).getPlainValue());
}

struct NoticeCase
{
    const char* name;
    std::function<void (TVKParameter&)> send;
    // Names the counter that the notice should raise; the case applies it to the fixture's own
    // counts.
    int ParameterHeard::*counter;
};

class ParameterNoticeTest : public ParameterBindingTest, public ::testing::WithParamInterface<NoticeCase>
{
};

// Each notice of the bound parameter reaches its hook once; the same notice
// of another parameter reaches nothing.
TEST_P (ParameterNoticeTest, ReachesItsHookForTheBoundParameterOnly)
{
    const auto& param = GetParam();
    ParameterProbe probe (&processor, heard);
    probe.setParameter (12);
    // Read after binding, because binding already raises the value counter to 1.
    const auto before = heard.*param.counter;

    param.send (parameterAt (13));
    EXPECT_EQ (heard.*param.counter, before);

    param.send (parameterAt (12));
    EXPECT_EQ (heard.*param.counter, before + 1);

    // Once more on each, so a mapping switched goes back for the next case.
    param.send (parameterAt (12));
    param.send (parameterAt (13));
}

// The mapping row switches between index 0 and 1, so each call is a change. Sent twice, it goes
// from 0 to 1 and back to 0, which is why the case sends every notice a second time.
INSTANTIATE_TEST_SUITE_P (
    Callbacks, ParameterNoticeTest,
    ::testing::Values (NoticeCase { "value", [] (TVKParameter& p) { p.setValue (0.5f); }, &ParameterHeard::values },
                       NoticeCase { "mapping",
                                    [] (TVKParameter& p)
                                    { p.setCurrentMappingSkipModel (p.getCurrentMappingIndex() == 0 ? 1 : 0); },
                                    &ParameterHeard::mappings },
                       NoticeCase { "modulatorConnection",
                                    [] (TVKParameter& p) { p.sendModulatorConnectionChangedMessage (3); },
                                    &ParameterHeard::modulatorConnections },
                       NoticeCase { "lockState", [] (TVKParameter& p) { p.sendLockStateChangedMessage(); },
                                    &ParameterHeard::lockStates }),
    [] (const auto& row) { return std::string (row.param.name); });

// Binding 12 and then 20 brings both counters to 2. A write to 12 leaves the value count there,
// and a write to 20 takes it to 3.
TEST_F (ParameterBindingTest, RebindingLeavesTheOldParameterAndShowsTheNewOne)
{
    parameterAt (20).setValue (0.75f);
    ParameterProbe probe (&processor, heard);
    probe.setParameter (12);
    probe.setParameter (20);
    EXPECT_EQ (probe.parameterIndex, 20);
    EXPECT_EQ (heard.texts, 2);
    EXPECT_EQ (heard.values, 2);
    EXPECT_FLOAT_EQ (heard.normalised, 0.75f);

    parameterAt (12).setValue (0.5f);
    EXPECT_EQ (heard.values, 2);

    parameterAt (20).setValue (0.5f);
    EXPECT_EQ (heard.values, 3);
}

// A failed lookup still drops the old binding: after the bad index, a change of parameter 12
// leaves the count at the 1 from the first binding.
TEST_F (ParameterBindingTest, IndexOutsideTheCatalogueLeavesTheControlUnbound)
{
    ParameterProbe probe (&processor, heard);
    probe.setParameter (12);
    probe.setParameter (TVKConstants::numHostParameters);
    EXPECT_EQ (probe.parameter, nullptr);
    EXPECT_FALSE (probe.isListening);

    parameterAt (12).setValue (0.5f);
    EXPECT_EQ (heard.values, 1);
}

// A destroyed parameter control is no listener any more.
class ParameterBindingLifetime : public ParameterBindingTest
{
};

// The parameter outlives the probe, so a listener left behind would be called here through a
// dangling pointer. The count stays at the 1 from binding.
TEST_F (ParameterBindingLifetime, DestroyedControlLeavesItsParameter)
{
    auto probe = std::make_unique<ParameterProbe> (&processor, heard);
    probe->setParameter (12);
    probe.reset();

    parameterAt (12).setValue (0.5f);
    parameterAt (12).sendLockStateChangedMessage();
    EXPECT_EQ (heard.values, 1);
}
} // namespace
