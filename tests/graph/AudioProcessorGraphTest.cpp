/*
 * Drives the audio processor graph through small graphs of test processors and reads the result
 * from rendered samples, call counts and graph flags. An impulse of height 1 goes in, so the first
 * output sample is the gain of the path: 0.5 for a gain that ran, 1 for a bypassed node or a block
 * passed through, 0 for silence. The test body acts as the message thread, and short-lived threads
 * stand in for a host's audio or offline thread. Many tests depend on call order: changes, hold,
 * prepare, render, then lifting the hold and asking for a rebuild.
 */
#include <gtest/gtest.h>

#include "GraphTestProcessors.h"
#include "support/TestEnvironment.h"
#include "support/WaitCounter.h"

#include <atomic>
#include <future>
#include <thread>

using namespace orvia::test;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;

// The fixed seed gives the same noise on every run. nextFloat() lies from 0 up to but not
// including 1, so samples run from -1 up to but not including 1; a draw of 0.75 becomes 0.5.
juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples)
{
    juce::Random random (1);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}

// Takes the largest absolute sample over all channels and compares it exactly with zero, so even a
// very quiet remainder counts as sound. A buffer with no samples counts as silent.
bool isSilent (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getMagnitude (0, buffer.getNumSamples()) == 0.0f;
}

// Each position gets the same note-on, so events differ only in their sample position; an empty
// list gives an empty buffer.
juce::MidiBuffer makeMidi (std::initializer_list<int> positions)
{
    juce::MidiBuffer midi;

    for (auto position : positions)
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), position);

    return midi;
}

// Processes one block on a thread that is not the message thread.
void processOnOtherThread (Graph& graph, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The lambda captures by reference. Joining before the return keeps those references valid and
    // makes the thread's writes visible to the caller's checks.
    std::thread audioThread ([&] { graph.processBlock (buffer, midi); });
    audioThread.join();
}

// Audio in -> gain -> audio out on channel 0.
struct GainGraph
{
    explicit GainGraph (float gainValue = 0.5f) : gain (io.add (std::make_unique<GainProcessor> (gainValue)))
    {
        // Channel 1 is left unconnected on purpose of these checks: a rendered graph gives silence
        // there, while a block that is merely passed through keeps its impulse.
        io.connect (IOGraph::audioIn, 0, io.idOf (gain), 0);
        io.connect (io.idOf (gain), 0, IOGraph::audioOut, 0);
    }

    Graph::Node* gainNode() { return io.graph.getNodeForId (io.idOf (gain)); }

    // Renders on the calling thread and returns the first sample of channel 0. With an input of 1
    // that sample is the gain of the path, so a test can tell rendered (0.5), bypassed (1) and
    // silent (0) apart from one number.
    float renderImpulse()
    {
        juce::MidiBuffer midi;
        return renderBlock (io.graph, makeImpulse (2, blockSize), midi).getSample (0, 0);
    }

    // Must stay above gain: members are initialised in declaration order, and gain is bound to the
    // processor that io.add() returns.
    IOGraph io;
    GainProcessor& gain;
};

// A gain that owns its node's render gate; its gain changes only under a hold.
class GatedGain final : public TestProcessor, public TVKRenderGated
{
public:
    GatedGain() : TestProcessor (1, 1) {}

    // A plain float, not an atomic. Writes from another thread while blocks are running need a
    // hold on the render gate, which keeps them apart from the read in render().
    float gain = 0.5f;
    bool checkCallbackLock = false;
    bool callbackLockWasFree = false;

private:
    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        buffer.applyGain (gain);

        // The lock is tried from a second thread because juce::CriticalSection is re-entrant: a
        // try on the rendering thread would succeed even if that thread already held it. Joining
        // here means the answer is stored before the block ends.
        if (checkCallbackLock)
            std::thread (
                [this]
                {
                    callbackLockWasFree = getCallbackLock().tryEnter();

                    // Exits only after a successful try, and on the thread that entered, as the
                    // lock requires.
                    if (callbackLockWasFree)
                        getCallbackLock().exit();
                })
                .join();
    }
};

struct GatedGraph
{
    // Prepares as the last step, once the connections exist, so tests using this graph can render
    // at once from a thread that is not the message thread.
    GatedGraph() : gated (io.add (std::make_unique<GatedGain>()))
    {
        io.connect (IOGraph::audioIn, 0, io.idOf (gated), 0);
        io.connect (io.idOf (gated), 0, IOGraph::audioOut, 0);
        io.graph.prepareToPlay (sampleRate, blockSize);
    }

    float renderImpulse()
    {
        juce::MidiBuffer midi;
        return renderBlock (io.graph, makeImpulse (2, blockSize), midi).getSample (0, 0);
    }

    // As the audio thread would, while this thread holds the gate.
    float renderImpulseOnOtherThread()
    {
        // A start value that none of the expected results (0, 0.5 or 1) can be mistaken for.
        float first = -1.0f;
        std::thread ([&] { first = renderImpulse(); }).join();
        return first;
    }

    // Declared before gated for the same reason as in GainGraph: the reference comes from
    // io.add().
    IOGraph io;
    GatedGain& gated;
};
} // namespace

TEST (AudioProcessorGraphNodes, IdsContinueFromTheHighestIdUsed)
{
    TestGraph graph;

    // These seven nodes take the numbers 1 to 7, so the next one without a number of its own must
    // be 8.
    for (int i = 0; i < 7; ++i)
        graph.addNode (std::make_unique<GainProcessor> (1.0f));

    const auto eighth = graph.addNode (std::make_unique<GainProcessor> (1.0f));
    ASSERT_NE (eighth, nullptr);
    EXPECT_EQ (eighth->nodeId, 8u);
    EXPECT_EQ (graph.getNodeForId (8), eighth.get());

    // An explicit number above the highest in use moves the numbering on: after 20 comes 21, and
    // the gap from 9 to 19 is not filled.
    const auto twentieth = graph.addNode (std::make_unique<GainProcessor> (1.0f), 20);
    ASSERT_NE (twentieth, nullptr);
    const auto next = graph.addNode (std::make_unique<GainProcessor> (1.0f));
    ASSERT_NE (next, nullptr);
    EXPECT_EQ (next->nodeId, 21u);

    // Node 20 sits at index 8: a lookup by number must not answer with another node.
    EXPECT_EQ (graph.getNodeForId (9), nullptr);
    // 0 and 99 lie below and above the numbers in use, so both ends of the lookup are tried as
    // well as the gap.
    EXPECT_EQ (graph.getNodeForId (0), nullptr);
    EXPECT_EQ (graph.getNodeForId (99), nullptr);
}

TEST (AudioProcessorGraphNodes, RefusedNodesLeaveTheGraphUnchanged)
{
    TestGraph graph;
    const auto first = graph.addNode (std::make_unique<GainProcessor> (1.0f));
    ASSERT_NE (first, nullptr);
    // A raw pointer is kept because the graph's node owns the processor; it serves to offer the
    // same object again and to check that the node still holds it.
    auto* processor = first->getProcessor();

    // The same processor again: refused, and still owned (and alive) in node 1.
    EXPECT_EQ (graph.addNode (std::unique_ptr<juce::AudioProcessor> (processor)), nullptr);
    // Two more refusals: a number that is already taken, and a null processor. Both must return
    // null and leave the node list as it was.
    EXPECT_EQ (graph.addNode (std::make_unique<GainProcessor> (1.0f), 1), nullptr);
    EXPECT_EQ (graph.addNode (nullptr), nullptr);
    // The graph itself: refused and not deleted.
    EXPECT_EQ (graph.addNode (std::unique_ptr<juce::AudioProcessor> (&graph)), nullptr);

    EXPECT_EQ (graph.getNodes().size(), 1);
    EXPECT_EQ (first->getProcessor(), processor);
    // Reads through the pointer, so the processor has to be still alive after the refused call
    // that was handed a second owner for it.
    EXPECT_EQ (processor->getName(), "Test");

    const auto second = graph.addNode (std::make_unique<GainProcessor> (1.0f));
    ASSERT_NE (second, nullptr);
    // The four refusals used up no number: the next node is 2, directly after the first.
    EXPECT_EQ (second->nodeId, 2u);
}

TEST (AudioProcessorGraphConnections, OnlyConnectionsBetweenExistingChannelsAreMade)
{
    IOGraph io;
    auto& gain = io.add (std::make_unique<GainProcessor> (1.0f, 2));
    auto& echo = io.add (std::make_unique<MidiEchoProcessor>());
    const auto g = io.idOf (gain);
    const auto e = io.idOf (echo);

    struct Case
    {
        const char* name;
        Connection connection;
        bool accepted;
    };

    // The order of the rows matters. The duplicate row is refused because the first row has
    // already made that connection, and the four accepted rows give the total of 4 checked after
    // the loop. The gain has two channels, so channel 2 is the first one out of range.
    const Case cases[] = {
        { "audio in to gain", { IOGraph::audioIn, 1, g, 0 }, true },
        { "gain to audio out", { g, 1, IOGraph::audioOut, 1 }, true },
        { "MIDI in to echo", { IOGraph::midiIn, midiChannel, e, midiChannel }, true },
        { "echo to MIDI out", { e, midiChannel, IOGraph::midiOut, midiChannel }, true },
        { "duplicate", { IOGraph::audioIn, 1, g, 0 }, false },
        { "missing source node", { 99, 0, g, 0 }, false },
        { "missing destination node", { g, 0, 0, 0 }, false },
        { "source channel beyond outputs", { g, 2, IOGraph::audioOut, 0 }, false },
        { "destination channel beyond inputs", { g, 0, IOGraph::audioOut, 2 }, false },
        { "graph input beyond its channels", { IOGraph::audioIn, 2, g, 0 }, false },
        { "negative channel", { IOGraph::audioIn, -1, g, 0 }, false },
        { "MIDI into audio", { IOGraph::midiIn, midiChannel, g, 0 }, false },
        { "audio into MIDI", { g, 0, IOGraph::midiOut, midiChannel }, false },
        { "node to itself", { g, 0, g, 1 }, false },
        { "MIDI from a node that makes none", { g, midiChannel, e, midiChannel }, false },
        { "MIDI into a node that takes none", { e, midiChannel, g, midiChannel }, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (io.graph.addGraphConnection (c.connection), c.accepted) << c.name;

    EXPECT_EQ (io.graph.getConnections().size(), 4);
    auto* gainNode = io.graph.getNodeForId (g);
    // A connection is also mirrored in the link lists of both its nodes. The gain must hold
    // exactly one input, which shows that the refused duplicate and MIDI rows left no link behind.
    // Source channel 1 and destination channel 0 differ, so mixing up the two fields would show.
    ASSERT_EQ (gainNode->inputs.size(), 1);
    EXPECT_EQ (gainNode->inputs[0].otherNode->nodeId, IOGraph::audioIn);
    EXPECT_EQ (gainNode->inputs[0].otherChannel, 1);
    EXPECT_EQ (gainNode->inputs[0].thisChannel, 0);
    ASSERT_EQ (io.graph.getNodeForId (IOGraph::audioIn)->outputs.size(), 1);

    const Connection made { IOGraph::audioIn, 1, g, 0 };
    // The first removal finds the connection and the second finds nothing. The total falls from 4
    // to 3 once, and the link goes from both ends.
    EXPECT_TRUE (io.graph.removeGraphConnection (made));
    EXPECT_FALSE (io.graph.removeGraphConnection (made));
    EXPECT_EQ (io.graph.getConnections().size(), 3);
    EXPECT_TRUE (gainNode->inputs.isEmpty());
    EXPECT_TRUE (io.graph.getNodeForId (IOGraph::audioIn)->outputs.isEmpty());
}

TEST (AudioProcessorGraphIO, IONodesTakeTheGraphsChannelCounts)
{
    // Four inputs and two outputs: unequal counts, so an I/O node that took the wrong one of the
    // two would fail.
    IOGraph io (4, 2);
    using IO = Graph::AudioGraphIOProcessor;

    struct Expected
    {
        juce::uint32 node;
        const char* name;
        // Counted from the node's own side, which is the reverse of the graph's. The audio input
        // node feeds the graph, so the graph's 4 inputs are its 4 outputs and it has no inputs.
        int ins, outs;
        bool acceptsMidi, producesMidi;
    };

    const Expected expected[] = {
        { IOGraph::audioIn, "Audio Input", 0, 4, false, false },
        { IOGraph::midiIn, "MIDI Input", 0, 0, false, true },
        { IOGraph::audioOut, "Audio Output", 2, 0, false, false },
        { IOGraph::midiOut, "MIDI Output", 0, 0, true, false },
    };

    for (const auto& e : expected)
    {
        auto* io_ = dynamic_cast<IO*> (io.graph.getNodeForId (e.node)->getProcessor());
        // Stops the test on a wrong type or order of nodes, since every check below goes through
        // this pointer.
        ASSERT_NE (io_, nullptr);
        EXPECT_EQ (io_->getParentGraph(), &io.graph);
        EXPECT_EQ (io_->getName(), e.name);
        EXPECT_EQ (io_->getTotalNumInputChannels(), e.ins) << e.name;
        EXPECT_EQ (io_->getTotalNumOutputChannels(), e.outs) << e.name;
        EXPECT_EQ (io_->acceptsMidi(), e.acceptsMidi) << e.name;
        EXPECT_EQ (io_->producesMidi(), e.producesMidi) << e.name;

        juce::PluginDescription description;
        io_->fillInPluginDescription (description);
        EXPECT_EQ (description.name, e.name);
        EXPECT_EQ (description.category, "I/O devices");
        EXPECT_EQ (description.pluginFormatName, "Internal");
        // The id is derived from the name, so renaming an I/O node changes the id in its
        // description.
        EXPECT_EQ (description.uniqueId, juce::String (e.name).hashCode());
        EXPECT_EQ (description.numInputChannels, e.ins);
        EXPECT_EQ (description.numOutputChannels, e.outs);
    }
}

TEST (AudioProcessorGraphRendering, EmptyGraphRendersSilence)
{
    TestGraph graph;
    graph.prepareToPlay (sampleRate, blockSize);
    ASSERT_TRUE (graph.isPrepared());

    // Noise and two MIDI events go in, so the silence and the empty MIDI buffer afterwards must be
    // the graph's doing and not just an unused input.
    auto buffer = makeNoise (2, blockSize);
    auto midi = makeMidi ({ 0, 100 });
    graph.processBlock (buffer, midi);

    EXPECT_TRUE (isSilent (buffer));
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (graph.getLatencySamples(), 0);
}

TEST (AudioProcessorGraphRendering, UnpreparedRealtimeBlockOnTheAudioThreadIsSilent)
{
    GainGraph g;
    auto buffer = makeNoise (2, blockSize);
    auto midi = makeMidi ({ 10 });

    // Three conditions meet here: real-time mode, no prepare, and a thread other than the message
    // thread. The graph then clears audio and MIDI instead of building a sequence, and the gain's
    // count of 0 shows that no node ran.
    processOnOtherThread (g.io.graph, buffer, midi);

    EXPECT_FALSE (g.io.graph.isPrepared());
    EXPECT_TRUE (isSilent (buffer));
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (g.gain.processCount.load(), 0);
}

TEST (AudioProcessorGraphRendering, UnpreparedBlockOnTheMessageThreadRebuildsFirst)
{
    GainGraph g;
    // The test never calls prepareToPlay: the block itself prepares the graph when it arrives on
    // the message thread, and then renders normally.
    EXPECT_FLOAT_EQ (g.renderImpulse(), 0.5f);
    EXPECT_TRUE (g.io.graph.isPrepared());
}

TEST (AudioProcessorGraphRendering, NonRealtimeBlockRebuildsOnTheCallingThread)
{
    GainGraph g;
    g.io.graph.setNonRealtime (true);
    EXPECT_TRUE (g.gain.isNonRealtime());

    auto buffer = makeImpulse (2, blockSize);
    juce::MidiBuffer midi;
    // Same thread situation as the silent real-time block above; only the mode differs. Offline,
    // the calling thread may build the sequence itself, so the very first block already gives 0.5.
    processOnOtherThread (g.io.graph, buffer, midi);

    EXPECT_TRUE (g.io.graph.isPrepared());
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.5f);
}

TEST (AudioProcessorGraphLifecycle, ClearOnlyRebuildsAGraphThatHasNodes)
{
    TestGraph empty;
    empty.prepareToPlay (sampleRate, blockSize);
    // The prepare has set the flag, so it is put back to see whether clear() sets it again. The
    // count is compared as well, because an empty graph has nothing to rebuild.
    empty.sequenceRebuilt = false;
    const int rebuilds = empty.rebuildCount;
    empty.clear();
    EXPECT_FALSE (empty.sequenceRebuilt.load());
    EXPECT_EQ (empty.rebuildCount, rebuilds);

    GainGraph g;
    g.io.graph.prepareToPlay (sampleRate, blockSize);
    ASSERT_FLOAT_EQ (g.renderImpulse(), 0.5f);
    g.io.graph.sequenceRebuilt = false;

    g.io.graph.clear();

    EXPECT_TRUE (g.io.graph.sequenceRebuilt.load());
    EXPECT_TRUE (g.io.graph.getNodes().isEmpty());
    EXPECT_TRUE (g.io.graph.getConnections().isEmpty());
    // renderImpulse() does not touch the gain reference, so it can still be called after clear()
    // has dropped the nodes.
    EXPECT_FLOAT_EQ (g.renderImpulse(), 0.0f);

    // Numbering starts again with the new set of nodes.
    const auto node = g.io.graph.addNode (std::make_unique<GainProcessor> (1.0f));
    ASSERT_NE (node, nullptr);
    EXPECT_EQ (node->nodeId, 1u);
}

TEST (AudioProcessorGraphLifecycle, OnlyChangedSettingsReprepareTheNodes)
{
    GainGraph g;
    auto& bypassedGain = g.io.add (std::make_unique<GainProcessor> (1.0f));
    // Bypassed before the first prepare and never un-bypassed, so its prepare count must stay 0
    // through every step below.
    g.io.graph.getNodeForId (g.io.idOf (bypassedGain))->bypassed = true;

    g.io.graph.prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (g.gain.prepareCount, 1);
    EXPECT_TRUE (g.gainNode()->prepared.load());
    EXPECT_EQ (g.gain.getBlockSize(), blockSize);

    // Preparing with unchanged settings builds a new sequence but leaves the nodes alone: the
    // counts stay at one prepare and no release.
    g.io.graph.sequenceRebuilt = false;
    g.io.graph.prepareToPlay (sampleRate, blockSize);
    EXPECT_EQ (g.gain.prepareCount, 1);
    EXPECT_EQ (g.gain.releaseCount, 0);
    EXPECT_TRUE (g.io.graph.sequenceRebuilt.load());

    // A block size of 128 instead of 256 is a real change, so the gain is released and prepared
    // again: one release, two prepares.
    g.io.graph.prepareToPlay (sampleRate, blockSize / 2);
    EXPECT_EQ (g.gain.releaseCount, 1);
    EXPECT_EQ (g.gain.prepareCount, 2);
    EXPECT_EQ (g.gain.getBlockSize(), blockSize / 2);
    EXPECT_EQ (bypassedGain.prepareCount, 0);

    // Releasing the graph releases its prepared nodes too, taking the gain's release count from 1
    // to 2.
    g.io.graph.releaseResources();
    EXPECT_FALSE (g.io.graph.isPrepared());
    EXPECT_EQ (g.gain.releaseCount, 2);
    EXPECT_FALSE (g.gainNode()->prepared.load());

    // Released: silent on the audio thread until prepared again.
    auto buffer = makeImpulse (2, blockSize);
    juce::MidiBuffer midi;
    processOnOtherThread (g.io.graph, buffer, midi);
    EXPECT_TRUE (isSilent (buffer));

    g.io.graph.prepareToPlay (sampleRate, blockSize);
    EXPECT_FLOAT_EQ (g.renderImpulse(), 0.5f);
}

TEST (AudioProcessorGraphLifecycle, ResetReachesBypassedAndUnpreparedNodes)
{
    GainGraph g;
    auto& bypassedGain = g.io.add (std::make_unique<GainProcessor> (1.0f));
    g.io.graph.getNodeForId (g.io.idOf (bypassedGain))->bypassed = true;

    // Called before any prepare, and on a bypassed node as well. Both counts go from 1 here to 2
    // after the second reset, so the prepare in between adds no reset of its own.
    g.io.graph.reset();
    EXPECT_EQ (g.gain.resetCount, 1);
    EXPECT_EQ (bypassedGain.resetCount, 1);

    g.io.graph.prepareToPlay (sampleRate, blockSize);
    g.io.graph.reset();
    EXPECT_EQ (g.gain.resetCount, 2);
    EXPECT_EQ (bypassedGain.resetCount, 2);
}

TEST (AudioProcessorGraphHold, NewSettingsWhileHeldAreTakenOnceTheHoldLifts)
{
    GainGraph g;
    g.io.graph.prepareToPlay (sampleRate, blockSize);
    // In these tests -1 puts a hold on rebuilds and 0 lifts it.
    g.io.graph.setHold (-1);

    // The smaller block size would require preparing the nodes again, which the hold forbids. The
    // graph therefore becomes unprepared and real-time blocks are silent, rather than running
    // nodes with the old settings.
    g.io.graph.prepareToPlay (sampleRate, blockSize / 2);
    EXPECT_FALSE (g.io.graph.isPrepared());

    auto buffer = makeImpulse (2, blockSize / 2);
    juce::MidiBuffer midi;
    processOnOtherThread (g.io.graph, buffer, midi);
    EXPECT_TRUE (isSilent (buffer));

    // The held prepare finishes with the first rebuild after the hold, not with
    // the host's next prepare, which may never come.
    g.io.graph.setHold (0);
    g.io.graph.requestRebuild();
    EXPECT_TRUE (g.io.graph.isPrepared());
    EXPECT_FLOAT_EQ (g.renderImpulse(), 0.5f);
}

TEST (AudioProcessorGraphHold, ReleasedGraphIsNotRebuiltByRequests)
{
    GainGraph g;
    g.io.graph.prepareToPlay (sampleRate, blockSize);
    g.io.graph.releaseResources();

    // Unlike the prepare made during a hold, nothing is pending after a release, so a request must
    // not bring the graph back to life.
    g.io.graph.requestRebuild();
    EXPECT_FALSE (g.io.graph.isPrepared());
}

TEST (AudioProcessorGraphHold, SameSettingsWhileHeldPassBlocksThroughUntilTheRebuild)
{
    GainGraph g;
    g.io.graph.prepareToPlay (sampleRate, blockSize);
    g.io.graph.setHold (-1);

    // Nothing changed for the nodes, so the graph stays prepared, but its new sequence has to wait
    // for the hold.
    g.io.graph.prepareToPlay (sampleRate, blockSize);
    EXPECT_TRUE (g.io.graph.isPrepared());

    auto buffer = makeImpulse (2, blockSize);
    auto midi = makeMidi ({ 5 });
    processOnOtherThread (g.io.graph, buffer, midi);
    // Both channels keep their 1 and the MIDI event survives, although channel 1 and MIDI are not
    // connected. A rendered block would have given 0.5 and 0, so this was passed through
    // untouched.
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 1.0f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 0), 1.0f);
    EXPECT_EQ (midi.getNumEvents(), 1);

    g.io.graph.setHold (0);
    g.io.graph.requestRebuild();
    EXPECT_FLOAT_EQ (g.renderImpulse(), 0.5f);
}

TEST (AudioProcessorGraphHold, HeldRebuildChangesNothing)
{
    GainGraph g;
    g.io.graph.prepareToPlay (sampleRate, blockSize);
    g.io.graph.sequenceRebuilt = false;
    // Set by hand, so that the test can see a held rebuild leave the flag alone and a real one
    // clear it.
    g.io.graph.latencyChanged = true;
    const int rebuilds = g.io.graph.rebuildCount;

    g.io.graph.setHold (-1);
    // Two ways of asking during the hold: the handler of a posted rebuild, called directly, and a
    // new connection. Neither may build anything.
    g.io.graph.handleAsyncUpdate();
    g.io.connect (g.io.idOf (g.gain), 0, IOGraph::audioOut, 1);

    EXPECT_FALSE (g.io.graph.sequenceRebuilt.load());
    EXPECT_TRUE (g.io.graph.latencyChanged.load());
    EXPECT_EQ (g.io.graph.rebuildCount, rebuilds);

    g.io.graph.setHold (0);
    g.io.graph.requestRebuild();
    EXPECT_TRUE (g.io.graph.sequenceRebuilt.load());
    EXPECT_FALSE (g.io.graph.latencyChanged.load());
    // One rebuild covers everything that was asked for while the hold was on.
    EXPECT_EQ (g.io.graph.rebuildCount, rebuilds + 1);
}

TEST (AudioProcessorGraphHold, OfflineBlockWaitsUntilTheHoldIsLifted)
{
    GainGraph g;
    g.io.graph.setNonRealtime (true);
    g.io.graph.prepareToPlay (sampleRate, blockSize);
    g.io.graph.setHold (-1);
    g.io.graph.prepareToPlay (sampleRate, blockSize / 2);
    ASSERT_FALSE (g.io.graph.isPrepared());

    auto buffer = makeImpulse (2, blockSize / 2);
    juce::MidiBuffer midi;
    std::thread offline ([&] { g.io.graph.processBlock (buffer, midi); });

    // Gives the offline thread time to reach its wait. Should it start later, it finds the hold
    // already lifted and the result is the same.
    juce::Thread::sleep (50);
    g.io.graph.setHold (0);
    // The message thread is blocked in this join, so a posted rebuild could not run; the offline
    // thread has to finish the held prepare itself.
    offline.join();

    EXPECT_TRUE (g.io.graph.isPrepared());
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.5f);
}

TEST (AudioProcessorGraphHold, RebuildRequestedOffTheMessageThreadIsPosted)
{
    GainGraph g;
    g.io.graph.prepareToPlay (sampleRate, blockSize);
    g.io.graph.sequenceRebuilt = false;

    std::thread other ([&] { g.io.graph.requestRebuild(); });
    other.join();
    // Checked after the join, when the request has certainly returned: no sequence was built on
    // the requesting thread. It appears once the message loop has run.
    EXPECT_FALSE (g.io.graph.sequenceRebuilt.load());

    pumpMessages (50);
    EXPECT_TRUE (g.io.graph.sequenceRebuilt.load());
}

TEST (AudioProcessorGraphBypass, BypassedNodesAreReleasedAndGetBypassedBlocks)
{
    GainGraph g;
    // Set before the first prepare, so the gain is never prepared, yet it still gets a block
    // through its bypassed path and the impulse comes out at 1.
    g.gainNode()->bypassed = true;
    g.io.graph.prepareToPlay (sampleRate, blockSize);

    EXPECT_EQ (g.gain.prepareCount, 0);
    EXPECT_FLOAT_EQ (g.renderImpulse(), 1.0f);
    EXPECT_EQ (g.gain.bypassedCount.load(), 1);
    EXPECT_EQ (g.gain.processCount.load(), 0);

    // Un-bypassed: prepared before the build.
    g.gainNode()->bypassed = false;
    g.io.graph.requestRebuild();
    EXPECT_EQ (g.gain.prepareCount, 1);
    EXPECT_FLOAT_EQ (g.renderImpulse(), 0.5f);

    // Bypassed while prepared: released once the new sequence is in.
    g.gainNode()->bypassed = true;
    g.io.graph.requestRebuild();
    EXPECT_EQ (g.gain.releaseCount, 1);
    EXPECT_FALSE (g.gainNode()->prepared.load());
    // Releasing the node does not break the path: its input is still handed on at full level.
    EXPECT_FLOAT_EQ (g.renderImpulse(), 1.0f);
}

TEST (AudioProcessorGraphBypass, ABypassParameterOverridesTheNodeFlag)
{
    IOGraph io;
    auto& processor = io.add (std::make_unique<BypassParameterProcessor>());
    auto* node = io.graph.getNodeForId (io.idOf (processor));

    // The two sources are set against each other in both directions, so neither a plain "or" nor
    // the flag alone would pass. The parameter is still at its default, off, in the first check.
    node->bypassed = true;
    EXPECT_FALSE (Graph::effectiveBypass (*node));

    processor.bypass->setValueNotifyingHost (1.0f);
    node->bypassed = false;
    EXPECT_TRUE (Graph::effectiveBypass (*node));
}

TEST (AudioProcessorGraphRendering, SuspendedNodeGivesSilence)
{
    GainGraph g;
    g.io.graph.prepareToPlay (sampleRate, blockSize);
    g.gain.suspendProcessing (true);

    // Suspended differs from bypassed: the output is 0, not the input at 1. The change is seen by
    // the next block without a rebuild, in both directions.
    EXPECT_FLOAT_EQ (g.renderImpulse(), 0.0f);
    EXPECT_EQ (g.gain.processCount.load(), 0);

    g.gain.suspendProcessing (false);
    EXPECT_FLOAT_EQ (g.renderImpulse(), 0.5f);
}

TEST (AudioProcessorGraphRendering, AGatedNodeRendersWithoutItsCallbackLockAndSitsOutBlocksWhileHeld)
{
    GatedGraph g;
    auto* node = g.io.graph.getNodeForId (g.io.idOf (g.gated));
    ASSERT_NE (node, nullptr);
    // Compares addresses: the node must use the processor's own gate, not another one, or a hold
    // taken through the processor would not keep the node from rendering.
    EXPECT_EQ (&node->renderGate, &g.gated.getRenderGate());

    g.gated.checkCallbackLock = true;
    EXPECT_FLOAT_EQ (g.renderImpulse(), 0.5f);
    EXPECT_TRUE (g.gated.callbackLockWasFree);
    g.gated.checkCallbackLock = false;

    // The render above has already been counted, so the later checks compare with these values and
    // not with zero.
    const int processed = g.gated.processCount.load();
    const int bypassed = g.gated.bypassedCount.load();

    {
        // Rather than wait for the change, the node is silent, or passes its
        // input on when bypassed, and is not run.
        const TVKRenderGate::ScopedHold hold (g.gated.getRenderGate());
        EXPECT_FLOAT_EQ (g.renderImpulseOnOtherThread(), 0.0f);
        // The flag is read by the next block with no rebuild in between, which is why the result
        // goes from 0 to 1 within the same hold.
        node->bypassed = true;
        EXPECT_FLOAT_EQ (g.renderImpulseOnOtherThread(), 1.0f);
        node->bypassed = false;
    }

    // Neither count moved: during the hold the graph itself made the silence or passed the input
    // on, without calling the processor.
    EXPECT_EQ (g.gated.processCount.load(), processed);
    EXPECT_EQ (g.gated.bypassedCount.load(), bypassed);
    EXPECT_FLOAT_EQ (g.renderImpulse(), 0.5f);
}

TEST (AudioProcessorGraphRendering, ChangesUnderTheGateNeverMeetTheNodesRender)
{
    GatedGraph g;
    g.gated.record = false;

    std::atomic<bool> running { true };
    std::atomic<bool> allValid { true };
    // Keeps the loop below going until at least 200 blocks have run as well as 2000 changes. With
    // 150 blocks done at change 2000 it carries on, so a slowly starting thread still meets enough
    // changes.
    std::atomic<int> blocks { 0 };

    std::thread audioThread (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            while (running)
            {
                // The block is processed in place, so the last output has to be replaced with a
                // fresh impulse. Feeding back 0.5 through a gain of 0.5 would give 0.25, which
                // looks like a valid result.
                buffer.clear();
                buffer.setSample (0, 0, 1.0f);
                g.io.graph.processBlock (buffer, midi);
                const float first = buffer.getSample (0, 0);

                // 0.5 and 0.25 are the two gains, and 0 is a block that met the hold and sat out.
                if (first != 0.5f && first != 0.25f && first != 0.0f)
                    allValid = false;

                ++blocks;
            }
        });

    // The gain is a plain float: a render meeting a change would be a data race.
    for (int i = 0; i < 2000 || blocks.load() < 200; ++i)
    {
        // The hold is taken anew for every change and ends with the loop body, leaving the audio
        // thread gaps in which to render.
        const TVKRenderGate::ScopedHold hold (g.gated.getRenderGate());
        g.gated.gain = (i % 2) == 0 ? 0.25f : 0.5f;
    }

    // Has to come before the join, since the thread's loop ends only when it sees this.
    running = false;
    audioThread.join();

    EXPECT_TRUE (allValid.load());
    // No hold is needed here, as the audio thread has ended.
    g.gated.gain = 0.25f;
    EXPECT_FLOAT_EQ (g.renderImpulse(), 0.25f);
}

TEST (AudioProcessorGraphRendering, RenderingGoesOnWhileTheMessageThreadRebuilds)
{
    GainGraph g;
    g.gain.record = false;
    g.io.graph.prepareToPlay (sampleRate, blockSize);

    std::atomic<bool> running { true };
    std::atomic<bool> allValid { true };

    std::thread audioThread (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            while (running)
            {
                buffer.clear();
                buffer.setSample (0, 0, 1.0f);
                g.io.graph.processBlock (buffer, midi);
                const float first = buffer.getSample (0, 0);

                // 0 is expected while the output connection is removed or when a block meets the
                // swap of a sequence. Any other value would mean a half-changed graph had been
                // rendered.
                if (first != 0.5f && first != 0.0f)
                    allValid = false;
            }
        });

    const Connection toOutput { g.io.idOf (g.gain), 0, IOGraph::audioOut, 0 };

    for (int i = 0; i < 100; ++i)
    {
        // Every pass takes the gain off the output and puts it back, so the sequence keeps
        // changing under the running thread and the graph ends as it began.
        g.io.graph.removeGraphConnection (toOutput);
        g.io.graph.addGraphConnection (toOutput);
    }

    running = false;
    audioThread.join();

    EXPECT_TRUE (allValid.load());
    EXPECT_FLOAT_EQ (g.renderImpulse(), 0.5f);
}

// A host's audio thread: a prepared real-time block, and the mode the host
// repeats before each block, take no lock, so they never wait for the
// message thread.
TEST (AudioProcessorGraphRendering, RealtimeBlocksAndRepeatedModesTakeNoLock)
{
    if (! WaitCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer's interceptors own the lock calls in this build";

    // Gated, as every node of the plug-in is: it renders without its own lock.
    GatedGraph g;
    g.gated.record = false;
    auto buffer = makeImpulse (2, blockSize);
    juce::MidiBuffer midi;
    WaitCounter::Counts counts;

    std::thread (
        [&]
        {
            // Created on the thread that does the work, and started right before the two calls, so
            // the thread's own start and the making of the buffer fall outside the count.
            WaitCounter counter;
            counter.start();
            // The graph is already in real-time mode, so this is the repeated, unchanged call a
            // host makes.
            g.io.graph.setNonRealtime (false);
            g.io.graph.processBlock (buffer, midi);
            counts = counter.stop();
        })
        .join();

    // Shows that the block was really rendered. One that sat out would take no lock either, and
    // the two counts alone could not tell the difference.
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.5f);
    EXPECT_EQ (counts.locks, 0);
    EXPECT_EQ (counts.waits, 0);
}

// A change that holds the callback lock (a sequence swap, a node prepared
// or released) costs a real-time block its sound, never its time; offline the
// block waits for it.
TEST (AudioProcessorGraphRendering, ARealtimeBlockSitsOutAHeldCallbackLockAndAnOfflineOneWaits)
{
    for (const auto offline : { false, true })
    {
        GainGraph g;
        g.gain.record = false;
        g.io.graph.setNonRealtime (offline);
        g.io.graph.prepareToPlay (sampleRate, blockSize);
        auto buffer = makeImpulse (2, blockSize);
        juce::MidiBuffer midi;

        // Declared outside the locked scope because the future from std::async waits for its task
        // when destroyed. Inside, it would be destroyed before the lock is released, and the
        // offline block would never finish.
        std::future<void> block;
        {
            const juce::ScopedLock held (g.io.graph.getCallbackLock());
            block = std::async (std::launch::async, [&] { g.io.graph.processBlock (buffer, midi); });
            // The real-time limit of 5000 ms is only an upper bound, as the wait returns once the
            // block ends. Offline the wait is meant to run out, so 50 ms keeps the test short.
            const auto ended = block.wait_for (std::chrono::milliseconds (offline ? 50 : 5000));
            EXPECT_EQ (ended == std::future_status::ready, ! offline) << (offline ? "offline" : "real time");
        }
        // The lock is free from here on, so the offline block can go on and finish before its
        // buffer is read.
        block.wait();

        EXPECT_FLOAT_EQ (buffer.getSample (0, 0), offline ? 0.5f : 0.0f) << (offline ? "offline" : "real time");
    }
}

TEST (AudioProcessorGraphLifecycle, ANodeAddedLaterTakesTheGraphsMode)
{
    GainGraph g;
    // Set before the node is added, so the new node has to pick the mode up on being added. The
    // switch back must then reach old and new nodes alike.
    g.io.graph.setNonRealtime (true);
    auto added = g.io.graph.addNode (std::make_unique<GainProcessor> (1.0f));
    ASSERT_NE (added, nullptr);
    EXPECT_TRUE (added->getProcessor()->isNonRealtime());

    g.io.graph.setNonRealtime (false);
    EXPECT_FALSE (added->getProcessor()->isNonRealtime());
    EXPECT_FALSE (g.gain.isNonRealtime());
}

TEST (AudioProcessorGraph, AGraphWithGapsInItsNumbersFindsAndConnectsItsNodes)
{
    // The processor's input and output nodes sit at 1, 2, 164 and 165 whether
    // or not the nodes between exist.
    TestGraph graph (2, 2);
    using IO = Graph::AudioGraphIOProcessor;
    // Four nodes whose numbers run far ahead of their positions: 164 is the third node added.
    // Lookup, connecting and rendering must all go by number.
    graph.addNode (std::make_unique<IO> (IO::audioInputNode), 1);
    graph.addNode (std::make_unique<IO> (IO::midiInputNode), 2);
    graph.addNode (std::make_unique<IO> (IO::audioOutputNode), 164);
    graph.addNode (std::make_unique<IO> (IO::midiOutputNode), 165);

    ASSERT_NE (graph.getNodeForId (164), nullptr);
    EXPECT_EQ (graph.getNodeForId (164)->nodeId, 164u);
    EXPECT_EQ (graph.getNodeForId (3), nullptr);

    for (int channel = 0; channel < 2; ++channel)
        ASSERT_TRUE (graph.addGraphConnection ({ 1, channel, 164, channel }));

    graph.prepareToPlay (44100.0, 64);
    // The impulse sits at sample 3 and is expected at sample 3 again, so the path from input to
    // output adds no delay and no change of level.
    const auto input = makeImpulse (2, 64, 3);
    juce::MidiBuffer midi;
    const auto output = renderBlock (graph, input, midi);
    EXPECT_EQ (output.getSample (0, 3), 1.0f);
    EXPECT_EQ (output.getSample (1, 3), 1.0f);
}
