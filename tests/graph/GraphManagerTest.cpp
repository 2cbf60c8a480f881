/*
 * Exercises the graph manager that addresses the plug-in's nodes by number: its connections and
 * their per-node links, saving and loading, bypass, counted holds on rebuilds, and notices to
 * listeners. Most tests run on a full set of nodes from a shared fixture, whose manager counts its
 * rebuilds. Notices are posted to the message loop, so a test has to pump messages before it reads
 * what a listener heard. The last tests cover a notice that outlives its manager and an edit
 * object that ties holds, the rebuild and the fades together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NodeTestSupport.h"
#include "base/TVKLogFile.h"
#include "support/TestEnvironment.h"

using namespace orvia::test;

namespace
{
constexpr int chorusA = 34;
constexpr int firstChorusModChannel = 2;
// Enough for its first modulation block; the framework's channel sets hold at
// most 128 discrete channels without undefined behaviour.
constexpr int chorusInputs = firstChorusModChannel + 40;

// Node 34 gets 2 + 40 = 42 channels and any other number gets 2.
int chorusWide (int n)
{
    return n == chorusA ? chorusInputs : 2;
}

// Reads the log again on each call, so two calls can be compared to see what was added between
// them. A missing file reads as empty text and counts 0.
int countLogLines (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (getLogFile().loadFileAsString());
    int count = 0;

    for (const auto& line : lines)
        if (line.contains (text))
            ++count;

    return count;
}

class GraphManagerTest : public ::testing::Test
{
protected:
    FullGraph graph { chorusWide };
    // Bound to the object that graph owns, so graph has to be declared first. The rebuild count is
    // read through graph.manager instead.
    TVKAudioGraphManager& manager = *graph.manager;

    [[nodiscard]] size_t numConnections() const { return graph.manager->getConnections().size(); }
};

class CountingListener final : public TVKAudioGraphManagerInterface::GraphListener
{
public:
    void audioGraphRebuilt() override
    {
        ++calls;
        // Noted anew on each call, so it describes the latest one.
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    int calls = 0;
    bool onMessageThread = false;
};
} // namespace

TEST_F (GraphManagerTest, EveryNodeHasOneFaceFoundByItsNumber)
{
    const auto faces = manager.getAllNodeFaces();
    ASSERT_EQ (faces.size(), manager.getAllNodeProcessors().size());

    for (auto* face : faces)
    {
        EXPECT_EQ (manager.getNodeFace (face->getNodeId()), face);
        EXPECT_EQ (face, static_cast<TVKNodeFace*> (manager.getNodeProcessor (face->getNodeId())));
    }

    // 0 lies below the first node number and 100000 far above the last; both must give null.
    EXPECT_EQ (manager.getNodeFace (0), nullptr);
    EXPECT_EQ (manager.getNodeFace (100000), nullptr);
}

TEST_F (GraphManagerTest, StereoConnectionsAddBothChannelsAndRemoveBoth)
{
    // The last argument asks for a stereo pair: channel 0 goes to 0 and 1 to 1, never crosswise,
    // which makes two connections from one call.
    manager.addConnection (1, 0, 23, 0, true);

    EXPECT_TRUE (manager.isConnected (1, 0, 23, 0));
    EXPECT_TRUE (manager.isConnected (1, 1, 23, 1));
    EXPECT_FALSE (manager.isConnected (1, 0, 23, 1));
    EXPECT_TRUE (manager.isInputConnected (23, 0));
    EXPECT_TRUE (manager.isInputConnected (23, 1));
    EXPECT_EQ (numConnections(), 2u);

    manager.removeConnection (1, 0, 23, 0, true);
    EXPECT_EQ (numConnections(), 0u);
    EXPECT_FALSE (manager.isInputConnected (23, 0));
    EXPECT_FALSE (manager.isInputConnected (23, 1));

    // Removing a pair that is already gone must do nothing.
    manager.removeConnection (1, 0, 23, 0, true);
    EXPECT_EQ (numConnections(), 0u);
}

TEST_F (GraphManagerTest, RejectedConnectionsChangeNothingAndLeaveNoLinks)
{
    manager.addConnection (23, 0, 24, 0, false);
    ASSERT_EQ (numConnections(), 1u);

    struct Case
    {
        const char* what;
        int s, sc, d, dc;
    };

    // Each row breaks one rule, and the count has to stay at 1 after each. Node 24 has two inputs,
    // so channel 2 is the first beyond them.
    const Case cases[] = {
        { "duplicate", 23, 0, 24, 0 },
        { "MIDI to audio", 2, 4096, 24, 0 },
        { "to itself", 24, 0, 24, 1 },
        { "negative channel", 23, -1, 24, 0 },
        { "input out of range", 23, 0, 24, 2 },
        { "no such node", 23, 0, 166, 0 },
        { "node 0", 0, 0, 24, 0 },
    };

    for (const auto& c : cases)
    {
        manager.addConnection (c.s, c.sc, c.d, c.dc, false);
        EXPECT_EQ (numConnections(), 1u) << c.what;
    }

    // The duplicate recorded no second link: one removal clears the input.
    manager.removeConnection (23, 0, 24, 0, false);
    EXPECT_FALSE (manager.isInputConnected (24, 0));
    // The nodes keep their own link lists beside the graph's connections, so both ends are checked
    // for leftovers.
    EXPECT_TRUE (graph.node (24).getInputChannelLinks()[0].peers.empty());
    EXPECT_TRUE (graph.node (23).getOutputChannelLinks()[0].peers.empty());
}

TEST_F (GraphManagerTest, QueriesFollowTheSortedConnections)
{
    // Added in falling order of source number on purpose: the source reported for input 0 of node
    // 30 is 3, the first in sorted order, not 5, the first one added.
    manager.addConnection (5, 0, 30, 0, false);
    manager.addConnection (3, 0, 30, 0, false);
    manager.addConnection (2, 4096, 6, 4096, false);
    manager.addConnection (1, 0, 6, 0, false);

    EXPECT_EQ (manager.getInputSourceNode (30, 0), 3);
    EXPECT_EQ (manager.getInputSourceNode (30, 1), -1);
    EXPECT_TRUE (manager.feedsDirectly (2, 6));
    EXPECT_TRUE (manager.feedsDirectly (5, 30));
    EXPECT_FALSE (manager.feedsDirectly (30, 5));
    EXPECT_FALSE (manager.feedsDirectly (5, 200));

    // Clears one input channel only: the MIDI link into node 6 goes, while the audio from node 1
    // into the same node stays.
    manager.disconnectInput (6, 4096);
    EXPECT_FALSE (manager.isConnected (2, 4096, 6, 4096));
    EXPECT_TRUE (manager.isConnected (1, 0, 6, 0));

    // Two sources feed this input, and one call must remove both.
    manager.disconnectInput (30, 0);
    EXPECT_EQ (manager.getInputSourceNode (30, 0), -1);
    EXPECT_FALSE (manager.isInputConnected (30, 0));
}

TEST_F (GraphManagerTest, LookupsFailQuietly)
{
    // 1, 2, 164 and 165 are the graph's own input and output nodes, which have no node processor;
    // 0, 166 and -1 are outside the range.
    for (const int n : { 0, 1, 2, 164, 165, 166, -1 })
        EXPECT_EQ (manager.getNodeProcessor (n), nullptr) << n;

    EXPECT_NE (manager.getNodeProcessor (3), nullptr);
    // Numbers 3 to 163 are the nodes with a processor: 163 - 3 + 1 = 161.
    EXPECT_EQ (manager.getAllNodeProcessors().size(), 161);
    EXPECT_EQ (manager.getProcessorGroup (18), nullptr);
    EXPECT_EQ (manager.getProcessorGroup (-1), nullptr);
    EXPECT_EQ (manager.getEffectsBank (1), nullptr);
    EXPECT_FALSE (manager.isNodeBypassed (1));
    EXPECT_FALSE (manager.isInputConnected (23, 99));
    EXPECT_EQ (manager.getNodeReadout (1), nullptr);
    EXPECT_EQ (manager.getNodeReadout (166), nullptr);
}

TEST_F (GraphManagerTest, ConnectionsSurviveASaveAndLoadByName)
{
    manager.addConnection (1, 0, 23, 0, true);
    manager.addConnection (2, 4096, 5, 4096, false);
    manager.addConnection (3, 0, chorusA, firstChorusModChannel, false);
    const auto before = manager.getSortedConnections();

    const auto saved = manager.saveConnections ("Connections");
    ASSERT_EQ (saved.getType().toString(), "Connections");
    // The stereo call counts as two connections, so 2 + 1 + 1 = 4 children.
    ASSERT_EQ (saved.getNumChildren(), 4);
    // Nodes are stored by name rather than by number. The first child is the connection that sorts
    // first, from node 1, channel 0.
    EXPECT_EQ (saved.getChild (0)["SourceNode"].toString(), "AudioInputNode");
    EXPECT_EQ (saved.getChild (0)["SourceChannel"].toString(), "0");
    EXPECT_EQ (saved.getChild (0)["DestinationNode"].toString(), "TVKModulatorInputNode_Main");

    // Loading replaces what is there, so a tree without children removes every connection, and the
    // nodes' links with them.
    manager.loadConnections (juce::ValueTree ("Connections"));
    EXPECT_EQ (numConnections(), 0u);
    EXPECT_FALSE (manager.isInputConnected (chorusA, firstChorusModChannel));

    // Two bad entries are added to a copy: a child of another type, and a connection whose
    // destination name matches no node. Both must be skipped without stopping the rest from
    // loading.
    auto withJunk = saved.createCopy();
    withJunk.appendChild (juce::ValueTree ("NotAConnection"), nullptr);
    auto broken = saved.getChild (0).createCopy();
    broken.setProperty ("DestinationNode", "ERROR", nullptr);
    withJunk.appendChild (broken, nullptr);

    manager.loadConnections (withJunk);
    EXPECT_EQ (manager.getSortedConnections(), before);
    EXPECT_TRUE (manager.isInputConnected (chorusA, firstChorusModChannel));
}

TEST_F (GraphManagerTest, SaveOfAnEmptyGraphHasNoChildren)
{
    const auto saved = manager.saveConnections ("Connections");
    EXPECT_EQ (saved.getType().toString(), "Connections");
    EXPECT_EQ (saved.getNumChildren(), 0);
}

TEST_F (GraphManagerTest, TwoHoldsAndTwoReleasesGiveOneRebuildOnAPreparedGraph)
{
    // Holds are counted, so two of them need two releases, and the first release must not rebuild
    // yet.
    manager.setRebuildsEnabled (false);
    manager.setRebuildsEnabled (false);
    manager.addConnection (1, 0, 23, 0, true);
    manager.setRebuildsEnabled (true);
    EXPECT_EQ (graph.manager->rebuildCount, 0);
    manager.setRebuildsEnabled (true);
    EXPECT_EQ (graph.manager->rebuildCount, 0) << "an unprepared graph never rebuilds";

    manager.prepareToPlay (44100.0, 512);
    // Taken as the base because prepareToPlay makes rebuilds of its own.
    const auto afterPrepare = graph.manager->rebuildCount;
    EXPECT_GE (afterPrepare, 1);

    manager.setRebuildsEnabled (false);
    manager.setRebuildsEnabled (false);
    manager.addConnection (23, 0, 24, 0, true);
    manager.removeConnection (1, 0, 23, 0, true);
    manager.setRebuildsEnabled (true);
    EXPECT_EQ (graph.manager->rebuildCount, afterPrepare);
    manager.setRebuildsEnabled (true);
    // Two stereo edits under the hold end in a single rebuild, made by the release that brings the
    // hold back to 0.
    EXPECT_EQ (graph.manager->rebuildCount, afterPrepare + 1);
    EXPECT_EQ (manager.getRebuildHold(), 0);
}

TEST_F (GraphManagerTest, BypassReleasesAndUnbypassPreparesOnlyAfterTheFirstHostPrepare)
{
    constexpr int n = 33;
    auto& node = graph.node (n);

    // Before any host prepare a bypass change only sets the flag: the node has no settings to be
    // prepared with, so both counts stay 0.
    manager.setNodeBypassed (n, true);
    EXPECT_TRUE (manager.isNodeBypassed (n));
    manager.setNodeBypassed (n, false);
    EXPECT_FALSE (manager.isNodeBypassed (n));
    EXPECT_EQ (node.prepareCount, 0);
    EXPECT_EQ (node.releaseCount, 0);

    manager.prepareToPlay (44100.0, 512);
    ASSERT_TRUE (manager.hasBeenPrepared());
    ASSERT_TRUE (node.isPreparedNode());

    manager.setNodeBypassed (n, true);
    EXPECT_FALSE (node.isPreparedNode());
    EXPECT_EQ (node.releaseCount, 1);

    // Already bypassed: only the property is written.
    manager.setNodeBypassed (n, true);
    EXPECT_EQ (node.releaseCount, 1);

    const auto prepares = node.prepareCount;
    manager.setNodeBypassed (n, false);
    EXPECT_TRUE (node.isPreparedNode());
    EXPECT_EQ (node.prepareCount, prepares + 1);

    // Un-bypassed: its state is reset once, at its next block.
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // Drops what preparing and bypassing have recorded, so the count below covers just these two
    // blocks. The first one resets the node and the second does not.
    node.events.clear();
    node.processBlock (buffer, midi);
    node.processBlock (buffer, midi);
    EXPECT_EQ (std::count (node.events.begin(), node.events.end(), "reset"), 1);
}

TEST_F (GraphManagerTest, LoadedConnectionsApplyEveryNodesBypassProperty)
{
    manager.prepareToPlay (44100.0, 512);
    auto& node = graph.node (35);
    ASSERT_TRUE (node.isPreparedNode());

    // Written straight to the node's state, without setNodeBypassed(), so the flag and the release
    // must come from loadConnections(). It applies them even when the tree has no connections.
    node.getState().setProperty ("Bypassed", true, nullptr);
    manager.loadConnections (juce::ValueTree ("Connections"));
    EXPECT_FALSE (node.isPreparedNode());
    EXPECT_TRUE (manager.getNodeForId (35)->bypassed.load());
}

TEST_F (GraphManagerTest, LatencyFlagReportsItsPreviousValue)
{
    // Set by hand to start from a known state. The first mark then returns false and the second
    // true, which tells a caller whether it was the first to mark.
    manager.latencyChanged = false;
    EXPECT_FALSE (manager.markLatencyChanged());
    EXPECT_TRUE (manager.markLatencyChanged());
    EXPECT_TRUE (manager.hasLatencyChanged());
}

TEST_F (GraphManagerTest, ListenersHearOfRebuildsOnTheMessageThread)
{
    CountingListener listener;
    // Added twice, and null once: later each rebuild must bring one call, not two, and the null
    // entry must do no harm.
    manager.addGraphListener (&listener);
    manager.addGraphListener (&listener);
    manager.addGraphListener (nullptr);
    manager.prepareToPlay (44100.0, 512);

    EXPECT_EQ (listener.calls, 0) << "always posted";
    pumpMessages (50);
    // Not an exact count, since a prepare may rebuild more than once. The direct rebuild further
    // down is checked for exactly one call.
    EXPECT_GE (listener.calls, 1);
    EXPECT_TRUE (listener.onMessageThread);

    const auto calls = listener.calls;
    manager.rebuildNow();
    pumpMessages (50);
    EXPECT_EQ (listener.calls, calls + 1);

    manager.removeGraphListener (&listener);
    manager.rebuildNow();
    pumpMessages (50);
    EXPECT_EQ (listener.calls, calls + 1);
}

// No host has prepared the graph (a standalone app with no audio device):
// the listeners still hear of each change that would rebuild, once the hold
// is lifted, and no sequence is built.
TEST_F (GraphManagerTest, UnpreparedListenersHearOfEachChangeButNothingRebuilds)
{
    CountingListener listener;
    manager.addGraphListener (&listener);

    manager.setRebuildsEnabled (false);
    manager.addConnection (1, 0, 23, 0, true);
    manager.addConnection (23, 0, 24, 0, true);
    pumpMessages (50);
    EXPECT_EQ (listener.calls, 0) << "told while the hold was on";

    manager.setRebuildsEnabled (true);
    pumpMessages (50);
    // Both stereo edits, four connections in all, reach the listener as one notice when the hold
    // is lifted.
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (listener.onMessageThread);

    manager.removeConnection (1, 0, 23, 0, true);
    pumpMessages (50);
    EXPECT_GT (listener.calls, 1);
    EXPECT_EQ (graph.manager->rebuildCount, 0);

    // After a host's prepare and release, changes are told the same way.
    manager.prepareToPlay (44100.0, 512);
    manager.releaseResources();
    // Delivers what the prepare has posted, so those calls fall into the base count and are not
    // taken for the effect of the new connection.
    pumpMessages (50);
    const auto calls = listener.calls;
    const auto rebuilds = graph.manager->rebuildCount;
    manager.addConnection (1, 0, 23, 0, true);
    pumpMessages (50);
    EXPECT_GT (listener.calls, calls);
    EXPECT_EQ (graph.manager->rebuildCount, rebuilds);

    // The fixture's manager outlives this local listener, so it has to be taken off the list
    // before it goes out of scope.
    manager.removeGraphListener (&listener);
}

TEST (GraphManagerLifetimeTest, ANotificationQueuedBeforeDestructionLogsOnce)
{
    (void) getLogFile().deleteFile();
    const juce::String line = "TVKSafeListenerList reports an attempted list call after deletion.";
    const auto before = countLogLines (line);

    {
        FullGraph graph;
        graph.manager->prepareToPlay (44100.0, 512);
        // Posts a notice, and the manager is destroyed before any message is pumped. The notice is
        // therefore still queued when its list is gone, and pumping afterwards must write the log
        // line.
        graph.manager->rebuildNow();
        graph.manager.reset();
    }

    pumpMessages (100);
    EXPECT_GE (countLogLines (line), before + 1);
}

namespace
{
// Notes the processor's fades with the rebuilds the graph has made by then.
class FadeRecordingProcessor final : public StubProcessorInterface
{
public:
    // Each entry carries the rebuild count at that moment, so comparing the list checks the order
    // of fades and rebuilds in one go.
    void beginChangeWithFadeOut() override { fades.push_back ("out after " + std::to_string (rebuilds())); }
    void endChangeAndFadeIn() override { fades.push_back ("in after " + std::to_string (rebuilds())); }

    // Gives -1 until the test has set graph, which would stand out in the recorded text.
    int rebuilds() const { return graph != nullptr ? graph->rebuildCount : -1; }

    CountingGraphManager* graph = nullptr;
    std::vector<std::string> fades;
};
} // namespace

// An edit fades out and holds rebuilds while it lasts; its end rebuilds once,
// then fades in. An edit inside it leaves both to the outer one.
TEST (GraphEditTest, FadesAndHoldsRebuildsAndRebuildsOnceAtItsEnd)
{
    FadeRecordingProcessor processor;
    // The manager takes the processor's address, so the processor is declared first and destroyed
    // last. The pointers back to the manager can be set only once it exists.
    CountingGraphManager manager (&processor);
    processor.graph = &manager;
    processor.graphManager = &manager;
    manager.setPlayConfigDetails (2, 2, 44100.0, 512);

    using IO = Graph::AudioGraphIOProcessor;
    manager.addNode (std::make_unique<IO> (IO::audioInputNode),
                     static_cast<juce::uint32> (TVKConstants::audioInputNode));
    for (const int n : { 23, 24 })
        manager.addNode (std::make_unique<TestNode> (n, TVKChannelMaps::getNodeKind (n), 2, 2, &processor),
                         static_cast<juce::uint32> (n));
    manager.prepareToPlay (44100.0, 512);
    const auto before = manager.rebuildCount;
    // Turns an expected number of further rebuilds into the text used in the fade list: with 2
    // rebuilds so far, after (1) gives "3".
    const auto after = [before] (int more) { return std::to_string (before + more); };

    TVKGraphFace& face = *processor.getGraphFace();
    {
        // The edit lasts as long as this object, so it needs a name; an unnamed temporary would
        // end at once and rebuild before the changes are made.
        const auto edit = face.beginEdit();
        manager.addConnection (1, 0, 23, 0, true);
        {
            const auto inner = face.beginEdit();
            manager.addConnection (23, 0, 24, 0, true);
        }
        manager.removeConnection (1, 0, 23, 0, true);
        // The inner edit has already ended here, yet nothing was rebuilt, the hold is still on and
        // no second fade was noted.
        EXPECT_EQ (manager.rebuildCount, before);
        EXPECT_NE (manager.getRebuildHold(), 0);
        EXPECT_EQ (processor.fades, (std::vector<std::string> { "out after " + after (0) }));
    }

    // The fade in is recorded with one more rebuild than the fade out, so the new sequence was in
    // place before the sound came back.
    EXPECT_EQ (processor.fades, (std::vector<std::string> { "out after " + after (0), "in after " + after (1) }));
    EXPECT_EQ (manager.getRebuildHold(), 0);
    EXPECT_TRUE (manager.isConnected (23, 1, 24, 1));
    EXPECT_FALSE (manager.isInputConnected (23, 0));
}
