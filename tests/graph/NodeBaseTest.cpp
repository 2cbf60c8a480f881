/*
 * Drives single processor nodes through construction, the start of a block, processBlock and a
 * small graph, and checks what each stage leaves behind. TestNode notes its hooks as words in an
 * events list, so the order of work inside a block can be compared as a list of strings;
 * RenderRecordingNode adds the render step and the state of the callback lock. The stub processor
 * and the session are shared by the nodes of one test, so a change to either reaches them. Tests
 * that compare events clear the list between blocks, so that an expectation covers one block
 * alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "GraphTestProcessors.h"
#include "NodeTestSupport.h"
#include "base/TVKServiceKeys.h"
#include "support/AllocationCounter.h"

using namespace orvia::test;

namespace
{
// A play head whose answer the test sets.
class ScriptedPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    // Empty stands for a host that gives no position at all, which the nodes treat differently
    // from a position whose fields are unset.
    juce::Optional<PositionInfo> position;
};

// An argument left as nullopt leaves its field unset, so a test can offer a position that lacks a
// tempo or a time.
juce::AudioPlayHead::PositionInfo makePosition (std::optional<double> bpm, std::optional<juce::int64> time)
{
    juce::AudioPlayHead::PositionInfo info;

    if (bpm)
        info.setBpm (*bpm);

    if (time)
        info.setTimeInSamples (*time);

    return info;
}

// Implements only its block, as every node class does; records it and whether
// the node's lock was held meanwhile.
class RenderRecordingNode final : public TestNode
{
public:
    using TestNode::TestNode;

    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        // The base call counts the block. The entry added after it marks where the render falls
        // among the hooks of the same block.
        TestNode::renderBlock (buffer, midi);
        events.push_back ("render");
        lockHeldDuringRender = ! isLockFreeForAnotherThread();
    }

    // Tries the lock from a second thread because juce::CriticalSection is re-entrant: on the
    // thread that already holds it, a try would succeed and the lock would look free.
    bool isLockFreeForAnotherThread()
    {
        bool free = false;
        std::thread other (
            [this, &free]
            {
                free = getCallbackLock().tryEnter();

                // A successful try has to be undone on this same thread, or the lock would stay
                // held by a thread that has ended.
                if (free)
                    getCallbackLock().exit();
            });
        // The join orders the write to free before the read below, so a plain bool is enough.
        other.join();
        return free;
    }

    // Overwritten by each render, so it describes the latest block only.
    bool lockHeldDuringRender = false;
};

class NodeBaseTest : public ::testing::Test
{
protected:
    // Declared before the session, which is built with its address; the constructor then points
    // the stub back at the session.
    StubProcessorInterface processor;
    TVKSessionInfo session { &processor };

    NodeBaseTest() { processor.sessionInfo = &session; }

    std::unique_ptr<TestNode> makeNode (int number = 33, int kind = 10)
    {
        return std::make_unique<TestNode> (number, kind, 2, 2, &processor);
    }
};
} // namespace

TEST_F (NodeBaseTest, ConstructionGivesStateTypeSubPresetAndLinkRecords)
{
    auto node = makeNode();
    EXPECT_EQ (node->getState().getType().toString(), "TVKSimpleReverbNode_SlotA");
    EXPECT_EQ (node->getState()["SubPresetName"].toString(), "DEFAULT");
    EXPECT_EQ (node->getInputChannelLinks().size(), 2u);
    EXPECT_EQ (node->getOutputChannelLinks().size(), 2u);
    EXPECT_EQ (node->getParameterHandler().getNumRows(), 10);
    EXPECT_EQ (node->getProcessorGroupIndex(), 18);
    EXPECT_FALSE (node->isPreparedNode());

    // Only the number differs from the node above, so the type and the name depend on it and not
    // on the kind. 166 is one past the last graph node, 165: the node is still built, but labelled
    // ERROR.
    auto stray = makeNode (166);
    EXPECT_EQ (stray->getState().getType().toString(), "ERROR");
    EXPECT_EQ (stray->getDisplayName(), "ERROR");

    // Kind 20 is one past the last valid kind and has no row count to size the node's values with,
    // so construction must fail with an exception.
    EXPECT_THROW (TestNode (33, 20, 2, 2, &processor), std::length_error);
}

TEST_F (NodeBaseTest, DisplayNamesAndRowCounts)
{
    // Nodes such as 23 or 162 exist but have an empty name, whereas 0 lies below the first node
    // and gives ERROR.
    const std::pair<int, const char*> names[] = {
        { 3, "Macro 1" },  { 5, "LFO 1" },         { 7, "Follow 1" }, { 23, "" },  { 29, "" },
        { 31, "Empty A" }, { 160, "Equalizer L" }, { 162, "" },       { 163, "" }, { 0, "ERROR" }
    };

    for (const auto& [number, name] : names)
        EXPECT_EQ (makeNode (number)->getDisplayName(), juce::String (name)) << number;

    // Indexed by kind, so the order matters: kind 10 has 10 rows and kind 19 has 4. A 0, as for
    // kinds 2 and 7, is a valid kind without parameters; a number outside 0 to 19 gives -1
    // instead.
    const int rows[] = { 4, 4, 0, 23, 4, 1, 2, 0, 10, 9, 10, 7, 15, 7, 23, 7, 2, 3, 1, 4 };
    int total = 0;

    for (int kind = 0; kind < 20; ++kind)
        EXPECT_EQ (TVKProcessorNodeBase::getRowCountForKind (kind), rows[kind]) << kind;

    EXPECT_EQ (TVKProcessorNodeBase::getRowCountForKind (20), -1);
    EXPECT_EQ (TVKProcessorNodeBase::getRowCountForKind (-1), -1);

    // One slot's eleven nodes hold 88 parameters.
    for (int position = 0; position < 11; ++position)
        total += TVKProcessorNodeBase::getRowCountForKind (TVKChannelMaps::getNodeKind (30 + position));

    EXPECT_EQ (total, 88);
}

TEST_F (NodeBaseTest, BlockStartRunsRequestsInOrderAndOnce)
{
    auto node = makeNode();
    node->setRateAndBufferSizeDetails (44100.0, 128);
    node->prepareToPlay (44100.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);

    // The first block after preparation has a full pull and an apply waiting, and both run before
    // the pull that belongs to the block.
    node->begin (buffer);
    EXPECT_EQ (node->events, (std::vector<juce::String> { "pull", "apply", "pullBlock" }));

    // Nothing a pull reads moved: the rows keep their values.
    node->events.clear();
    node->begin (buffer);
    EXPECT_EQ (node->events, (std::vector<juce::String> {}));

    // resetState receives this flag as its argument; lastResetJumped below shows that it arrived.
    processor.playheadJumped = true;
    node->reset();
    node->requestUpdate (0);
    node->requestUpdate (1);
    node->requestUpdate (7);
    // Cleared after the requests and not before them, so the list holds just what begin itself
    // runs.
    node->events.clear();
    node->begin (buffer);
    // The requests were made with the reset first, yet the block serves them in its own order:
    // fresh values are pulled and applied before the reset, and the stop comes last.
    EXPECT_EQ (node->events, (std::vector<juce::String> { "pull", "apply", "reset", "pullBlock", "stopped" }));
    EXPECT_TRUE (node->lastResetJumped);

    node->events.clear();
    // Served requests are spent, so a block without new ones records nothing.
    node->begin (buffer);
    EXPECT_EQ (node->events, (std::vector<juce::String> {}));

    // A changed tempo scale asks for new values but for no reset, and the flag can still be read
    // after the block has begun.
    node->setTempoScaleChanged();
    node->events.clear();
    node->begin (buffer);
    EXPECT_TRUE (node->didTempoScaleChangeThisBlock());
    EXPECT_EQ (node->events, (std::vector<juce::String> { "pull", "apply", "pullBlock" }));
}

TEST_F (NodeBaseTest, EffectiveBpmFollowsThePlayHeadForOneBlockAndTheCachedScalar)
{
    auto node = makeNode();
    juce::AudioBuffer<float> buffer (2, 64);
    node->prepareToPlay (44100.0, 64);

    // Without a play head the tempo is 120, and the session's scalar multiplies it: 120 * 2.0 =
    // 240. The new scalar counts at once, with no block begun in between.
    EXPECT_FLOAT_EQ (node->getEffectiveBpm(), 120.0f);

    session.getValueTree().setProperty (TVKServiceKeys::GLOBAL_BPM_SCALAR, 2.0, nullptr);
    EXPECT_FLOAT_EQ (node->getEffectiveBpm(), 240.0f);
    // Back to 1.0, so that the tempos below are the play head's own.
    session.getValueTree().setProperty (TVKServiceKeys::GLOBAL_BPM_SCALAR, 1.0, nullptr);

    ScriptedPlayHead playHead;
    node->setPlayHead (&playHead);

    // A position without fields is still an answer: the tempo falls back to 120 and the time to 0,
    // and no earlier values are kept.
    playHead.position = makePosition (std::nullopt, std::nullopt);
    node->begin (buffer);
    EXPECT_FLOAT_EQ (node->getEffectiveBpm(), 120.0f);
    EXPECT_EQ (node->getHostTimeInSamples(), 0);

    playHead.position = makePosition (90.0, 4096);
    node->begin (buffer);
    EXPECT_FLOAT_EQ (node->getEffectiveBpm(), 90.0f);
    EXPECT_EQ (node->getHostTimeInSamples(), 4096);

    // Asked once per block: a new answer in the same block is not seen.
    playHead.position = makePosition (150.0, 8192);
    EXPECT_FLOAT_EQ (node->getEffectiveBpm(), 90.0f);
    EXPECT_EQ (node->getHostTimeInSamples(), 4096);

    // No position: the previous block's values, for one block only.
    playHead.position = {};
    node->begin (buffer);
    EXPECT_FLOAT_EQ (node->getEffectiveBpm(), 90.0f);
    EXPECT_EQ (node->getHostTimeInSamples(), 4096);
    // The second block in a row without a position drops the kept 90 and 4096 and returns to 120
    // and 0.
    node->begin (buffer);
    EXPECT_FLOAT_EQ (node->getEffectiveBpm(), 120.0f);
    EXPECT_EQ (node->getHostTimeInSamples(), 0);

    // The play head is declared after the node and is destroyed before it, so the node has to let
    // go of the pointer first.
    node->setPlayHead (nullptr);
}

TEST_F (NodeBaseTest, MeterValuesExistOnlyWhenCreated)
{
    auto node = makeNode();
    node->addMeterValue ("INPUT_AMP_LEFT");
    node->setMeterValue ("INPUT_AMP_LEFT", 0.5f);
    // Setting a name that was not added must neither fail nor create an entry.
    node->setMeterValue ("OUTPUT_AMP_LEFT", 0.7f);

    EXPECT_FLOAT_EQ (node->getMeterValue ("INPUT_AMP_LEFT"), 0.5f);
    EXPECT_FALSE (node->hasMeterValue ("OUTPUT_AMP_LEFT"));
}

TEST_F (NodeBaseTest, MeterHandlesWriteWhatTheEditorReadsByName)
{
    auto node = makeNode();
    const auto left = node->addMeterValue ("OUTPUT_AMP_LEFT", 0.25f);
    const auto right = node->addMeterValue ("OUTPUT_AMP_RIGHT");
    ASSERT_TRUE (left.isValid());
    EXPECT_FLOAT_EQ (node->getMeterValue ("OUTPUT_AMP_LEFT"), 0.25f);

    // Created a second time (by the builder, then by the class): one entry, its value kept.
    const auto again = node->addMeterValue ("OUTPUT_AMP_LEFT", 0.9f);
    EXPECT_FLOAT_EQ (again.get(), 0.25f);

    // What a block does, with literals where a name is used at all.
    orvia::test::AllocationCounter counter;
    // The count spans the writes, the ignored writes and both lookups by name. The checks come
    // after the stop, since they may allocate, as may building the juce::String in the last one.
    counter.start();
    node->setMeterValue (left, 0.5f);
    right.set (0.75f);
    // An invalid handle and a name without an entry are both accepted and ignored, so a block need
    // not test for them.
    node->setMeterValue (TVKMeterHandle(), 1.0f);
    node->setMeterValue ("INPUT_AMP_LEFT", 1.0f);
    const auto found = node->getMeterHandle ("OUTPUT_AMP_RIGHT");
    const auto missing = node->getMeterHandle ("INPUT_AMP_LEFT");
    const auto allocations = counter.stop();

    EXPECT_EQ (allocations, 0);
    EXPECT_FLOAT_EQ (node->getMeterValue ("OUTPUT_AMP_LEFT"), 0.5f);
    // Both handles lead to the same entry: the 0.5 written through left is read back through
    // again.
    EXPECT_FLOAT_EQ (again.get(), 0.5f);
    EXPECT_FLOAT_EQ (found.get(), 0.75f);
    EXPECT_FALSE (missing.isValid());
    EXPECT_FLOAT_EQ (missing.get(), 0.0f);
    EXPECT_FALSE (node->hasMeterValue ("INPUT_AMP_LEFT"));
    EXPECT_FLOAT_EQ (node->getMeterValue (juce::String ("OUTPUT_AMP_RIGHT")), 0.75f);
}

TEST_F (NodeBaseTest, InsideItsRenderGateTheNodeRendersWithoutItsCallbackLockAndASuspensionWaits)
{
    RenderRecordingNode node (33, 10, 2, 2, &processor);
    node.setRateAndBufferSizeDetails (44100.0, 128);
    node.prepareToPlay (44100.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    auto& gate = node.getRenderGate();

    // Holding the gate while calling processBlock makes the node skip its callback lock. Without
    // the gate it takes that lock, as
    // ProcessBlockServesEveryRequestBeforeTheRenderUnderTheNodesLock shows.
    ASSERT_TRUE (gate.tryEnterRender());
    node.processBlock (buffer, midi);
    EXPECT_FALSE (node.lockHeldDuringRender);

    // Atomic because the loop below reads it while the other thread may be writing it.
    std::atomic<bool> suspended { false };
    std::thread other (
        [&]
        {
            node.suspendProcessing (true);
            suspended = true;
        });

    // Gives the other thread up to 200 chances to run. If the suspension gets through, the loop
    // ends early and the check below fails.
    for (int i = 0; i < 200 && ! suspended; ++i)
        std::this_thread::yield();

    EXPECT_FALSE (suspended.load()) << "the suspension waits for the render in progress";
    // The exit has to come before the join: the other thread waits for the gate, so joining first
    // would block both threads for good.
    gate.exitRender();
    other.join();
    EXPECT_TRUE (node.isSuspended());

    node.suspendProcessing (false);
    EXPECT_FALSE (node.isSuspended());
}

TEST_F (NodeBaseTest, BypassedANodeIsIdleOnlyWhileUnpreparedAndNotSuspended)
{
    auto node = makeNode();
    EXPECT_TRUE (node->isIdleWhenBypassed());

    node->suspendProcessing (true);
    EXPECT_FALSE (node->isIdleWhenBypassed()) << "a suspended node's channels are cleared";
    // Lifted before the node is prepared, so that the next false answer is due to the preparation
    // alone.
    node->suspendProcessing (false);

    node->setRateAndBufferSizeDetails (44100.0, 128);
    node->prepareToPlay (44100.0, 128);
    EXPECT_FALSE (node->isIdleWhenBypassed()) << "bypassed, a prepared node gives its resources back";

    // Releasing ends the prepared state, which leaves nothing for a bypass to give back.
    node->releaseResources();
    EXPECT_TRUE (node->isIdleWhenBypassed());
}

TEST_F (NodeBaseTest, ProcessBlockServesEveryRequestBeforeTheRenderUnderTheNodesLock)
{
    RenderRecordingNode node (33, 10, 2, 2, &processor);
    node.setRateAndBufferSizeDetails (44100.0, 128);
    node.prepareToPlay (44100.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;

    node.processBlock (buffer, midi);
    EXPECT_EQ (node.events, (std::vector<juce::String> { "pull", "apply", "pullBlock", "render" }));
    EXPECT_TRUE (node.lockHeldDuringRender);
    // The lock is held for the block only; after the return another thread can take it.
    EXPECT_TRUE (node.isLockFreeForAnotherThread());

    processor.playheadJumped = true;
    node.reset();
    node.requestUpdate (0);
    node.requestUpdate (1);
    node.events.clear();
    node.processBlock (buffer, midi);
    EXPECT_EQ (node.events, (std::vector<juce::String> { "pull", "apply", "reset", "pullBlock", "stopped", "render" }));
    EXPECT_TRUE (node.lastResetJumped);

    // A changed tempo scale alone brings pull, apply and pullBlock, as the block start test shows,
    // so the reset in this list comes from the ended bypass. It brings no stopped entry.
    node.setBypassEnded (true);
    node.setTempoScaleChanged();
    node.events.clear();
    node.processBlock (buffer, midi);
    EXPECT_TRUE (node.didTempoScaleChangeThisBlock());
    EXPECT_EQ (node.events, (std::vector<juce::String> { "pull", "apply", "reset", "pullBlock", "render" }));
    // One render for each of the three processBlock calls, however many requests a block had to
    // serve.
    EXPECT_EQ (node.blockCount, 3);
}

namespace
{
// Sends its last input channel to output 0: shows that channel is reachable.
class LastChannelNode final : public TestNode
{
public:
    using TestNode::TestNode;

    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const auto last = getTotalNumInputChannels() - 1;
        // Copied before channel 1 is cleared, because inputs and outputs share the buffer: in a
        // node with two inputs, the last input is channel 1 itself.
        buffer.copyFrom (0, 0, buffer, last, 0, buffer.getNumSamples());
        // Without this, input 1 would leave the node as output 1.
        buffer.clear (1, 0, buffer.getNumSamples());
    }
};
} // namespace

TEST_F (NodeBaseTest, WideNodesSplitTheirInputsIntoBusesTheFrameworkCanNameAndConnectTheLastChannel)
{
    // The carrier's width: one discrete bus of this many channels names channel
    // types past the framework's enum (undefined behaviour the sanitizer stops on).
    constexpr int carrierInputs = 926;
    constexpr int numSamples = 64;

    IOGraph io (2, 2);
    auto& node = io.add (std::make_unique<LastChannelNode> (26, 3, carrierInputs, 2, &processor));

    EXPECT_EQ (node.getTotalNumInputChannels(), carrierInputs);
    // 926 channels fill seven buses of maxChannelsPerBus and put the rest in an eighth, whose size
    // is worked out below.
    EXPECT_EQ (node.getBusCount (true), 8);
    EXPECT_EQ (node.getBus (true, 0)->getName(), "Inputs");
    // Names count from 1 and the first bus carries no number, so index 7 is called Inputs 8.
    EXPECT_EQ (node.getBus (true, 7)->getName(), "Inputs 8");
    EXPECT_EQ (node.getBus (true, 7)->getNumberOfChannels(),
               carrierInputs - 7 * TVKProcessorNodeBase::maxChannelsPerBus);
    EXPECT_EQ (node.getBusCount (false), 1);
    EXPECT_EQ (node.getBus (false, 0)->getName(), "Outputs");

    // A connection counts channels across all input buses, so index 925 lands in the last one.
    ASSERT_TRUE (io.connect (IOGraph::audioIn, 0, io.idOf (node), carrierInputs - 1));
    ASSERT_TRUE (io.connect (io.idOf (node), 0, IOGraph::audioOut, 0));
    io.graph.prepareToPlay (44100.0, numSamples);

    const auto input = makeImpulse (2, numSamples, 5);
    juce::MidiBuffer midi;
    const auto output = renderBlock (io.graph, input, midi);

    // Exact equality is right here: the node copies samples without any arithmetic and adds no
    // delay.
    for (int i = 0; i < numSamples; ++i)
        EXPECT_EQ (output.getSample (0, i), input.getSample (0, i)) << "sample " << i;
}

// Processor nodes add no events, and without host events the sequence leaves
// the slots only those reach alone; whatever reaches a node's MIDI input must
// still come out of the graph once, at its time, also after quiet blocks and
// through the delay that lines it up with a late audio input.
TEST_F (NodeBaseTest, MidiThroughAProcessorNodeReachesTheGraphOutput)
{
    using Events = std::vector<std::pair<int, int>>;

    struct Case
    {
        const char* name;
        // Chooses the source wired to the node: the graph's MIDI input or the maker.
        bool fromHost;
        int audioLatency;
        // Pairs of block index and sample position within that block.
        Events expected;
    };

    // With 64 samples a block, the event at block 2, sample 7 lies at 2 * 64 + 7 = 135. Delayed by
    // 100 it lies at 235 = 3 * 64 + 43, hence { 3, 43 }; in the same way 327 becomes 427 = 6 * 64
    // + 43.
    const Case cases[] = {
        { "host MIDI", true, 0, { { 2, 7 }, { 5, 7 } } },
        { "host MIDI behind a late audio input", true, 100, { { 3, 43 }, { 6, 43 } } },
        { "a MIDI maker's events", false, 0, { { 2, 7 }, { 5, 7 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        IOGraph io;
        auto& node = io.add (makeNode());
        auto& maker = io.add (std::make_unique<MidiEchoProcessor>());
        auto& late = io.add (std::make_unique<LatencyProcessor> (c.audioLatency));
        // Set in every case, but the maker is wired to the node only when the events do not come
        // from the host.
        maker.emissions = { { 2, 7 }, { 5, 7 } };

        io.connect (c.fromHost ? IOGraph::midiIn : io.idOf (maker), midiChannel, io.idOf (node), midiChannel);
        io.connect (io.idOf (node), midiChannel, IOGraph::midiOut, midiChannel);

        // Both paths meet in the node, so the graph holds the MIDI back until the late audio
        // arrives. Left unconnected, the late processor has no effect on the timing.
        if (c.audioLatency > 0)
        {
            io.connect (IOGraph::audioIn, 0, io.idOf (late), 0);
            io.connect (io.idOf (late), 0, io.idOf (node), 0);
        }

        io.graph.prepareToPlay (44100.0, 64);
        Events received;

        // Eight blocks run past the last expected event, in block 5 or 6, so one that came out
        // again in the next block would show up.
        for (int block = 0; block < 8; ++block)
        {
            juce::MidiBuffer midi;

            if (c.fromHost && (block == 2 || block == 5))
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 7);

            renderBlock (io.graph, juce::AudioBuffer<float> (2, 64), midi);

            // The same buffer carries the events in and out: after the call it holds what the
            // graph put out.
            for (const auto metadata : midi)
                received.emplace_back (block, metadata.samplePosition);
        }

        EXPECT_EQ (received, c.expected);
    }
}
