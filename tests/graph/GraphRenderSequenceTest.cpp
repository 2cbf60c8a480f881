#include <gtest/gtest.h>

#include "GraphTestProcessors.h"
#include "graph/TolvaneGraphRenderSequence.h"
#include "support/AllocationCounter.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace orvia::test;
using Sequence = TolvaneAudio::GraphRenderSequence<float>;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;

juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples)
{
    juce::Random random (7);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}

void addNote (juce::MidiBuffer& midi, int position)
{
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), position);
}

std::vector<int> positionsOf (const juce::MidiBuffer& midi)
{
    std::vector<int> positions;

    for (const auto metadata : midi)
        positions.push_back (metadata.samplePosition);

    return positions;
}

bool channelsEqual (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (a.getSample (channel, i) != b.getSample (channel, i))
            return false;

    return true;
}

// Owns the nodes of a sequence that a test builds by hand.
struct HandBuiltSequence
{
    template <typename ProcessorType>
    std::pair<ProcessorType*, Graph::Node::Ptr> add (std::unique_ptr<ProcessorType> processor)
    {
        auto* raw = processor.get();
        return { raw, owner.addNode (std::move (processor)) };
    }

    void render (int numBlocks, int numSamples)
    {
        for (int block = 0; block < numBlocks; ++block)
        {
            juce::AudioBuffer<float> buffer (1, numSamples);
            buffer.clear();
            juce::MidiBuffer midi;
            sequence.renderBlock (buffer, midi, nullptr);
        }
    }

    TestGraph owner;
    Sequence sequence;
};
} // namespace

TEST (GraphRenderSequenceOps, DelayChannelOpDelaysBySamplesAcrossBlocks)
{
    HandBuiltSequence s;
    const auto [ramp, rampNode] = s.add (std::make_unique<RampSource>());
    const auto [recorder, recorderNode] = s.add (std::make_unique<TestProcessor> (1, 1));
    juce::ignoreUnused (ramp);

    s.sequence.addProcessOp (rampNode, { 1 }, 1, 0);
    s.sequence.addDelayChannelOp (1, 3);
    s.sequence.addProcessOp (recorderNode, { 1 }, 1, 0);
    s.sequence.setBufferCounts (2, 1);
    s.sequence.allocateBuffers (5);

    s.render (2, 5);

    ASSERT_EQ (recorder->recordedInput.size(), 1u);
    EXPECT_EQ (recorder->recordedInput[0], (std::vector<float> { 0, 0, 0, 1, 2, 3, 4, 5, 6, 7 }));
}

// Delays shorter than, equal to and longer than the blocks, with block lengths
// that change, so the ring wraps inside a block and across several of them.
TEST (GraphRenderSequenceOps, DelayChannelOpDelaysExactlyWhateverTheBlockLengths)
{
    struct Case
    {
        int delay;
        int maximumBlock;
        std::vector<int> blockLengths;
    };

    const std::vector<Case> cases { { 1, 4, { 4, 4, 4 } },          { 4, 4, { 4, 4, 4 } },
                                    { 7, 3, { 3, 1, 2, 3, 3, 3 } }, { 5, 8, { 8, 3, 8, 1, 8 } },
                                    { 16, 8, { 8, 8, 8, 8, 5 } },   { 3, 6, { 0, 6, 0, 2 } } };

    for (const auto& c : cases)
    {
        HandBuiltSequence s;
        const auto [ramp, rampNode] = s.add (std::make_unique<RampSource>());
        const auto [recorder, recorderNode] = s.add (std::make_unique<TestProcessor> (1, 1));
        juce::ignoreUnused (ramp);

        s.sequence.addProcessOp (rampNode, { 1 }, 1, 0);
        s.sequence.addDelayChannelOp (1, c.delay);
        s.sequence.addProcessOp (recorderNode, { 1 }, 1, 0);
        s.sequence.setBufferCounts (2, 1);
        s.sequence.allocateBuffers (c.maximumBlock);

        std::vector<float> expected;
        float next = 1.0f;

        for (const auto length : c.blockLengths)
        {
            s.render (1, length);

            for (int i = 0; i < length; ++i)
                expected.push_back ((int) expected.size() < c.delay ? 0.0f : next++);
        }

        ASSERT_EQ (recorder->recordedInput.size(), 1u) << "delay " << c.delay;
        EXPECT_EQ (recorder->recordedInput[0], expected) << "delay " << c.delay;
    }
}

TEST (GraphRenderSequenceOps, DelayMidiOpCarriesEventsIntoLaterBlocks)
{
    constexpr int delay = 100;
    constexpr int midiBlock = 64;
    using Events = std::vector<std::pair<int, int>>;

    struct Case
    {
        const char* name;
        Events emissions;
        int blocks;
        Events expected;
    };

    // 10 + 100 lands at 46 of block 1; 28 + 100 lands exactly on a block
    // boundary; an event after blocks with nothing in or held still arrives.
    const Case cases[] {
        { "from the first block", { { 0, 10 }, { 0, 28 } }, 3, { { 1, 46 }, { 2, 0 } } },
        { "after empty blocks", { { 3, 5 } }, 6, { { 4, 41 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HandBuiltSequence s;
        const auto [emitter, emitterNode] = s.add (std::make_unique<MidiEchoProcessor>());
        const auto [recorder, recorderNode] = s.add (std::make_unique<MidiEchoProcessor>());
        emitter->emissions = c.emissions;

        s.sequence.addClearMidiBufferOp (1);
        s.sequence.addProcessOp (emitterNode, {}, 0, 1);
        s.sequence.addDelayMidiOp (1, delay);
        s.sequence.addProcessOp (recorderNode, {}, 0, 1);
        s.sequence.setBufferCounts (1, 2);
        s.sequence.allocateBuffers (midiBlock);

        s.render (c.blocks, midiBlock);

        EXPECT_EQ (recorder->midiEvents, c.expected);
    }
}

namespace
{
// Writes 1.0 at the end of every block it renders; bypassed, it does nothing
// and says so, so the sequence skips it and trusts its slot unchanged. One
// that announces its changes is left out of the live steps while bypassed;
// every case runs with both kinds.
class IdleWhenBypassedPulse final : public TestProcessor, public TVKRenderGated
{
public:
    explicit IdleWhenBypassedPulse (bool writesPulse = true, bool announcing = false)
        : TestProcessor (1, 1), pulses (writesPulse), announces (announcing)
    {
    }

    bool isIdleWhenBypassed() const noexcept override { return true; }
    bool announcesIdleChanges() const noexcept override { return announces; }

private:
    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        if (! pulses)
            return;

        buffer.clear();
        buffer.setSample (0, buffer.getNumSamples() - 1, 1.0f);
    }

    const bool pulses;
    const bool announces;
};

constexpr bool checkedEveryBlock = false;
constexpr bool announcingChanges = true;
} // namespace

// Clears, copies and adds of silence are skipped only while the slot is known to
// be silent: after a node, an add, a delay or a longer block they must run again.
TEST (GraphRenderSequenceOps, SkippedClearsCopiesAndAddsNeverLeaveStaleSamples)
{
    struct Case
    {
        const char* name;
        std::function<void (Sequence&, const Graph::Node::Ptr& pulse, const Graph::Node::Ptr& recorder)> build;
        std::vector<int> blockLengths;
        // Per block: the positions where the recorder must see 1.0 (silence elsewhere).
        std::vector<std::vector<int>> ones;
    };

    const std::vector<Case> cases {
        { "a node's output cleared again every block",
          [] (Sequence& q, const Graph::Node::Ptr& pulse, const Graph::Node::Ptr& recorder)
          {
              q.addProcessOp (pulse, { 1 }, 1, 0);
              q.addClearChannelOp (1);
              q.addProcessOp (recorder, { 1 }, 1, 0);
          },
          { 8, 8, 8 },
          { {}, {}, {} } },
        { "silence copied over a node's output",
          [] (Sequence& q, const Graph::Node::Ptr& pulse, const Graph::Node::Ptr& recorder)
          {
              q.addClearChannelOp (2);
              q.addProcessOp (pulse, { 1 }, 1, 0);
              q.addCopyChannelOp (2, 1);
              q.addProcessOp (recorder, { 1 }, 1, 0);
          },
          { 8, 8 },
          { {}, {} } },
        { "an add makes a cleared slot hold sound",
          [] (Sequence& q, const Graph::Node::Ptr& pulse, const Graph::Node::Ptr& recorder)
          {
              q.addProcessOp (pulse, { 1 }, 1, 0);
              q.addClearChannelOp (2);
              q.addAddChannelOp (1, 2);
              q.addCopyChannelOp (2, 3);
              q.addClearChannelOp (2);
              q.addAddChannelOp (2, 3);
              q.addProcessOp (recorder, { 3 }, 1, 0);
          },
          { 8, 8 },
          { { 7 }, { 7 } } },
    };

    for (const auto& c : cases)
        for (const auto announces : { checkedEveryBlock, announcingChanges })
        {
            SCOPED_TRACE (announces ? "announcing" : "checked every block");
            HandBuiltSequence s;
            const auto [pulse, pulseNode] = s.add (std::make_unique<IdleWhenBypassedPulse> (true, announces));
            const auto [recorder, recorderNode] = s.add (std::make_unique<TestProcessor> (1, 1));
            juce::ignoreUnused (pulse);

            c.build (s.sequence, pulseNode, recorderNode);
            s.sequence.setBufferCounts (4, 1);
            s.sequence.allocateBuffers (8);

            std::vector<float> expected;

            for (size_t block = 0; block < c.blockLengths.size(); ++block)
            {
                s.render (1, c.blockLengths[block]);
                std::vector<float> samples ((size_t) c.blockLengths[block], 0.0f);

                for (const auto position : c.ones[block])
                    samples[(size_t) position] = 1.0f;

                expected.insert (expected.end(), samples.begin(), samples.end());
            }

            ASSERT_EQ (recorder->recordedInput.size(), 1u) << c.name;
            EXPECT_EQ (recorder->recordedInput[0], expected) << c.name;
        }
}

TEST (GraphRenderSequenceOps, AShortBlocksClearDoesNotCoverALongerOne)
{
    for (const auto announces : { checkedEveryBlock, announcingChanges })
    {
        SCOPED_TRACE (announces ? "announcing" : "checked every block");
        HandBuiltSequence s;
        const auto [pulse, pulseNode] = s.add (std::make_unique<IdleWhenBypassedPulse> (true, announces));
        const auto [recorder, recorderNode] = s.add (std::make_unique<IdleWhenBypassedPulse> (false, announces));
        juce::ignoreUnused (pulse);

        s.sequence.addClearChannelOp (1);
        s.sequence.addProcessOp (pulseNode, { 1 }, 1, 0);
        s.sequence.addProcessOp (recorderNode, { 1 }, 1, 0);
        s.sequence.setBufferCounts (2, 1);
        s.sequence.allocateBuffers (8);

        // The pulse is left in the slot's last sample; a short block clears only its
        // start while nothing else touches the slot, so the next full block must clear again.
        s.render (1, 8);
        pulseNode->bypassed = true;
        recorderNode->bypassed = true;
        s.render (1, 3);
        recorderNode->bypassed = false;
        s.render (1, 8);

        std::vector<float> expected (16, 0.0f);
        expected[7] = 1.0f;
        ASSERT_EQ (recorder->recordedInput.size(), 1u);
        EXPECT_EQ (recorder->recordedInput[0], expected);
    }
}

// A delay fed silence still plays out what its ring holds, and a node bypassed
// while idle is skipped with its slot left as it was.
TEST (GraphRenderSequenceOps, ADelayFedSilenceStillPlaysOutItsRing)
{
    for (const auto announces : { checkedEveryBlock, announcingChanges })
    {
        SCOPED_TRACE (announces ? "announcing" : "checked every block");
        HandBuiltSequence s;
        const auto [pulse, pulseNode] = s.add (std::make_unique<IdleWhenBypassedPulse> (true, announces));
        const auto [recorder, recorderNode] = s.add (std::make_unique<TestProcessor> (1, 1));

        s.sequence.addClearChannelOp (1);
        s.sequence.addProcessOp (pulseNode, { 1 }, 1, 0);
        s.sequence.addDelayChannelOp (1, 11);
        s.sequence.addProcessOp (recorderNode, { 1 }, 1, 0);
        s.sequence.setBufferCounts (2, 1);
        s.sequence.allocateBuffers (4);

        s.render (1, 4);
        pulseNode->bypassed = true;
        s.render (5, 4);

        EXPECT_EQ (pulse->processCount.load(), 1);
        EXPECT_EQ (pulse->bypassedCount.load(), 0);

        std::vector<float> expected (24, 0.0f);
        expected[3 + 11] = 1.0f;
        ASSERT_EQ (recorder->recordedInput.size(), 1u);
        EXPECT_EQ (recorder->recordedInput[0], expected);
    }
}

// Bypassed after it ran, a node's slot no longer needs its clear each block;
// what the node left there must still never reach the next node's input.
TEST (GraphRenderSequenceOps, ANodeBypassedAfterItRanLeavesNothingBehind)
{
    for (const auto announces : { checkedEveryBlock, announcingChanges })
    {
        SCOPED_TRACE (announces ? "announcing" : "checked every block");
        HandBuiltSequence s;
        const auto [pulse, pulseNode] = s.add (std::make_unique<IdleWhenBypassedPulse> (true, announces));
        const auto [recorder, recorderNode] = s.add (std::make_unique<TestProcessor> (1, 1));
        juce::ignoreUnused (pulse);

        s.sequence.addClearChannelOp (1);
        s.sequence.addProcessOp (pulseNode, { 1 }, 1, 0);
        s.sequence.addCopyChannelOp (1, 2);
        s.sequence.addProcessOp (recorderNode, { 2 }, 1, 0);
        s.sequence.setBufferCounts (3, 1);
        s.sequence.allocateBuffers (4);

        s.render (1, 4);
        pulseNode->bypassed = true;
        s.render (2, 4);
        pulseNode->bypassed = false;
        s.render (1, 4);

        const std::vector<float> expected { 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 };
        ASSERT_EQ (recorder->recordedInput.size(), 1u);
        EXPECT_EQ (recorder->recordedInput[0], expected);
    }
}

namespace
{
// Passes its channel through; it marks its last sample whenever it does run,
// so a skipped run shows as the input left as it was.
class PassThroughMarker final : public TestProcessor, public TVKRenderGated
{
public:
    PassThroughMarker() : TestProcessor (1, 1) {}

    bool passesChannelsThrough() const noexcept override { return true; }
    bool isIdleWhenPassingThrough() const noexcept override { return idle.load(); }

    std::atomic<bool> idle { true };

private:
    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        buffer.setSample (0, buffer.getNumSamples() - 1, 2.0f);
    }
};
} // namespace

// An idle pass-through node is skipped with its slot as it was; a busy one runs,
// and one whose gate is held sits the block out silent like any other node.
TEST (GraphRenderSequenceOps, AnIdlePassThroughNodeIsSkippedWithItsSlotAsItWas)
{
    HandBuiltSequence s;
    const auto [pulse, pulseNode] = s.add (std::make_unique<IdleWhenBypassedPulse>());
    const auto [pass, passNode] = s.add (std::make_unique<PassThroughMarker>());
    const auto [recorder, recorderNode] = s.add (std::make_unique<TestProcessor> (1, 1));
    juce::ignoreUnused (pulse);

    s.sequence.addClearChannelOp (1);
    s.sequence.addProcessOp (pulseNode, { 1 }, 1, 0);
    s.sequence.addProcessOp (passNode, { 1 }, 1, 0);
    s.sequence.addProcessOp (recorderNode, { 1 }, 1, 0);
    s.sequence.setBufferCounts (2, 1);
    s.sequence.allocateBuffers (4);

    s.render (1, 4);
    pass->idle = false;
    s.render (1, 4);
    pass->idle = true;
    {
        const TVKRenderGate::ScopedHold hold (passNode->renderGate);
        s.render (1, 4);
    }
    s.render (1, 4);

    EXPECT_EQ (pass->processCount.load(), 1);

    const std::vector<float> expected { 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1 };
    ASSERT_EQ (recorder->recordedInput.size(), 1u);
    EXPECT_EQ (recorder->recordedInput[0], expected);
}

namespace
{
// Notes the play head it finds at each render.
class PlayHeadRecorder final : public TestProcessor
{
public:
    PlayHeadRecorder() : TestProcessor (1, 1) {}

    std::vector<juce::AudioPlayHead*> seen;

private:
    void render (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { seen.push_back (getPlayHead()); }
};

struct StillPlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return {}; }
};

// The node's first audio channel and its MIDI between the graph's ends.
void connectBetweenTheEnds (IOGraph& io, const juce::AudioProcessor& node)
{
    io.connect (IOGraph::audioIn, 0, io.idOf (node), 0);
    io.connect (io.idOf (node), 0, IOGraph::audioOut, 0);
    io.connect (IOGraph::midiIn, midiChannel, io.idOf (node), midiChannel);
    io.connect (io.idOf (node), midiChannel, IOGraph::midiOut, midiChannel);
}
} // namespace

// Every node renders with the play head of its block, however often it changes.
TEST (GraphRenderSequenceOps, EachBlocksPlayHeadReachesTheNodes)
{
    HandBuiltSequence s;
    const auto [recorder, recorderNode] = s.add (std::make_unique<PlayHeadRecorder>());
    s.sequence.addProcessOp (recorderNode, { 1 }, 1, 0);
    s.sequence.setBufferCounts (2, 1);
    s.sequence.allocateBuffers (4);

    StillPlayHead first, second;
    const std::vector<juce::AudioPlayHead*> heads { &first, &first, &second, nullptr, &first };

    for (auto* head : heads)
    {
        juce::AudioBuffer<float> buffer (1, 4);
        buffer.clear();
        juce::MidiBuffer midi;
        s.sequence.renderBlock (buffer, midi, head);
    }

    EXPECT_EQ (recorder->seen, heads);
}

TEST (GraphRenderSequenceChunks, LongBlocksRenderInChunksWithRetimedMidi)
{
    constexpr int hostBlock = 1000;
    IOGraph io;
    auto& echo = io.add (std::make_unique<MidiEchoProcessor> (1));
    echo.emissions = { { 1, 10 } };

    connectBetweenTheEnds (io, echo);
    io.graph.prepareToPlay (sampleRate, blockSize);

    const auto input = makeNoise (2, hostBlock);
    juce::MidiBuffer midi;
    addNote (midi, 300);
    const auto output = renderBlock (io.graph, input, midi);

    EXPECT_EQ (echo.blockLengths, (std::vector<int> { 256, 256, 256, 232 }));
    // Host 300 is 44 into the second chunk; the note made at 10 of that chunk is host 266.
    EXPECT_EQ (echo.midiEvents, (std::vector<std::pair<int, int>> { { 1, 44 } }));
    EXPECT_EQ (positionsOf (midi), (std::vector<int> { 266, 300 }));
    EXPECT_TRUE (channelsEqual (output, input, 0));
    EXPECT_EQ (output.getMagnitude (1, 0, hostBlock), 0.0f);

    // A block of exactly the prepared size renders in one pass.
    juce::MidiBuffer noMidi;
    renderBlock (io.graph, makeNoise (2, blockSize), noMidi);
    EXPECT_EQ (echo.blockLengths.size(), 5u);
    EXPECT_EQ (echo.blockLengths.back(), blockSize);
}

// Blocks without events add nothing at the graph's MIDI ends; the first
// event after a run of them, from the host or from a node, still comes out,
// and the block after it comes out empty again.
TEST (GraphRenderSequenceOps, EventsAfterEventlessBlocksComeOutOnTime)
{
    constexpr int blocks = 7;
    constexpr int hostBlock = 3;
    constexpr int hostPosition = 20;
    IOGraph io;
    auto& echo = io.add (std::make_unique<MidiEchoProcessor> (1));
    echo.emissions = { { 5, 7 } };

    connectBetweenTheEnds (io, echo);
    io.graph.prepareToPlay (sampleRate, blockSize);

    for (int block = 0; block < blocks; ++block)
    {
        SCOPED_TRACE (block);
        juce::MidiBuffer midi;

        if (block == hostBlock)
            addNote (midi, hostPosition);

        renderBlock (io.graph, makeNoise (2, blockSize), midi);

        const auto expected = block == hostBlock ? std::vector<int> { hostPosition }
                              : block == 5       ? std::vector<int> { 7 }
                                                 : std::vector<int> {};
        EXPECT_EQ (positionsOf (midi), expected);
    }
}

TEST (GraphRenderSequenceChunks, HostMidiThatTheGraphDropsIsGoneButLaterEventsStay)
{
    constexpr int hostBlock = 1000;
    IOGraph io;
    io.connect (IOGraph::audioIn, 0, IOGraph::audioOut, 0);
    io.graph.prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;
    addNote (midi, 300);
    addNote (midi, 1200);
    renderBlock (io.graph, makeNoise (2, hostBlock), midi);

    EXPECT_EQ (positionsOf (midi), (std::vector<int> { 1200 }));
}

TEST (GraphRenderSequenceChunks, ExtraHostChannelsComeOutSilent)
{
    IOGraph io;
    io.connect (IOGraph::audioIn, 0, IOGraph::audioOut, 0);
    io.connect (IOGraph::audioIn, 1, IOGraph::audioOut, 1);
    io.graph.prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;
    renderBlock (io.graph, makeNoise (2, blockSize), midi);

    const auto wide = makeNoise (6, blockSize);
    const auto output = renderBlock (io.graph, wide, midi);

    EXPECT_TRUE (channelsEqual (output, wide, 0));
    EXPECT_TRUE (channelsEqual (output, wide, 1));

    for (int c = 2; c < 6; ++c)
        EXPECT_EQ (output.getMagnitude (c, 0, blockSize), 0.0f) << c;
}

TEST (GraphRenderSequenceRealtime, RenderingAllocatesNothingAfterPrepare)
{
    constexpr int latency = 64;
    constexpr int wideChannels = 40; // more channel pointers than an AudioBuffer keeps inline
    constexpr int blocksPerSize = 20;

    IOGraph io (4, 2);
    auto& gain = io.add (std::make_unique<GainProcessor> (0.5f));
    auto& wide = io.add (std::make_unique<TestProcessor> (wideChannels, wideChannels));
    auto& delay = io.add (std::make_unique<LatencyProcessor> (latency));
    auto& echo = io.add (std::make_unique<MidiEchoProcessor> (1));

    for (TestProcessor* p : std::initializer_list<TestProcessor*> { &gain, &wide, &delay, &echo })
        p->record = false;

    io.connect (IOGraph::audioIn, 0, io.idOf (gain), 0);
    io.connect (gain, 0, wide, 0);
    io.connect (wide, 0, delay, 0);
    io.connect (io.idOf (delay), 0, IOGraph::audioOut, 0);
    io.connect (IOGraph::audioIn, 1, IOGraph::audioOut, 1); // delayed to match: a delay op
    io.connect (delay, 0, echo, 0);
    io.connect (IOGraph::midiIn, midiChannel, io.idOf (echo), midiChannel); // a MIDI delay op
    io.connect (io.idOf (echo), midiChannel, IOGraph::midiOut, midiChannel);
    io.graph.prepareToPlay (sampleRate, blockSize);
    ASSERT_EQ (io.graph.getLatencySamples(), latency);

    // Longer than the prepared size (chunked), exactly it, and shorter.
    std::vector<juce::AudioBuffer<float>> buffers;
    for (int size : { 1000, blockSize, 100 })
        buffers.push_back (makeNoise (4, size));

    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    long allocations = -1;
    long selfCheck = -1;

    std::thread audioThread (
        [&]
        {
            AllocationCounter counter;

            counter.start();
            void* volatile probe = std::malloc (16);
            std::free (probe);
            selfCheck = counter.stop();

            counter.start();

            for (auto& buffer : buffers)
            {
                for (int block = 0; block < blocksPerSize; ++block)
                {
                    midi.clear();
                    addNote (midi, 10);
                    io.graph.processBlock (buffer, midi);
                }
            }

            allocations = counter.stop();
        });
    audioThread.join();

    EXPECT_GE (selfCheck, 1) << "the allocation counter does not count";
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (wide.processCount.load(), blocksPerSize * (4 + 1 + 1));
}

TEST (GraphRenderSequenceRealtime, ShortBlocksOfEveryLengthReachWideNodesWithoutAllocating)
{
    // As wide as a node with a few modulatable rows (the framework's discrete
    // layouts name at most 128 channels per bus), with a channel far past the
    // 32 channel pointers an AudioBuffer keeps inline.
    constexpr int wideChannels = 120;
    constexpr int farChannel = 97;
    constexpr int numBlocks = 400;

    IOGraph io (2, 2);
    auto& wide = io.add (std::make_unique<GainProcessor> (0.5f, wideChannels));
    wide.record = false;
    io.connect (IOGraph::audioIn, 0, io.idOf (wide), 0);
    io.connect (IOGraph::audioIn, 1, io.idOf (wide), farChannel);
    io.connect (io.idOf (wide), 0, IOGraph::audioOut, 0);
    io.connect (io.idOf (wide), farChannel, IOGraph::audioOut, 1);
    io.graph.prepareToPlay (sampleRate, blockSize);

    // Host blocks that grow and shrink at random, now and then the full size.
    juce::Random random (19);
    std::vector<int> lengths;
    for (int block = 0; block < numBlocks; ++block)
        lengths.push_back (block % 9 == 0 ? blockSize : 1 + random.nextInt (blockSize - 1));

    const auto input = makeNoise (2, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (256);

    long allocations = -1;
    float largestError = 0.0f;

    std::thread audioThread (
        [&]
        {
            AllocationCounter counter;
            counter.start();

            for (const auto length : lengths)
            {
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, length);

                for (int c = 0; c < 2; ++c)
                    block.copyFrom (c, 0, input, c, 0, length);

                io.graph.processBlock (block, midi);

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < length; ++i)
                        largestError = juce::jmax (largestError,
                                                   std::abs (block.getSample (c, i) - 0.5f * input.getSample (c, i)));
            }

            allocations = counter.stop();
        });
    audioThread.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (largestError, 0.0f);
    EXPECT_EQ (wide.processCount.load(), numBlocks);
}

namespace
{
// Multiplies its channels by a gain; bypassed it does nothing and says so,
// and it announces its changes, so the sequence leaves it out while bypassed.
class AnnouncingGain final : public TestProcessor, public TVKRenderGated
{
public:
    AnnouncingGain (float gainToApply, int numChannels) : TestProcessor (numChannels, numChannels), gain (gainToApply)
    {
    }

    bool isIdleWhenBypassed() const noexcept override { return true; }
    bool announcesIdleChanges() const noexcept override { return true; }

private:
    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.applyGain (gain); }

    const float gain;
};
} // namespace

// A clear, copy or add whose slot is written over before anything reads it is
// left out only while the node that would read it sits out: woken after
// steady blocks, the node must find its input prepared in that very block,
// and the nodes after it what they always found.
TEST (GraphRenderSequenceOps, WritesOverwrittenBeforeAnyReadComeBackForAWokenNode)
{
    struct Case
    {
        const char* name;
        // The sleeper reads slot 2, the recorder slot 3.
        std::function<void (Sequence&, const Graph::Node::Ptr& pulse, const Graph::Node::Ptr& sleeper,
                            const Graph::Node::Ptr& recorder)>
            build;
        // The sleeper's input in its first block awake, and the recorder's in every block.
        std::vector<float> sleeperInput, recorderInput;
    };

    const std::vector<float> pulseBlock { 0, 0, 0, 1 }, silentBlock { 0, 0, 0, 0 };

    const std::vector<Case> cases {
        { "a copy cleared over",
          [] (Sequence& q, const Graph::Node::Ptr& pulse, const Graph::Node::Ptr& sleeper,
              const Graph::Node::Ptr& recorder)
          {
              q.addProcessOp (pulse, { 1 }, 1, 0);
              q.addCopyChannelOp (1, 2);
              q.addProcessOp (sleeper, { 2 }, 1, 0);
              q.addClearChannelOp (2);
              q.addCopyChannelOp (2, 3);
              q.addProcessOp (recorder, { 3 }, 1, 0);
          },
          pulseBlock, silentBlock },
        { "a clear copied over",
          [] (Sequence& q, const Graph::Node::Ptr& pulse, const Graph::Node::Ptr& sleeper,
              const Graph::Node::Ptr& recorder)
          {
              q.addProcessOp (pulse, { 2 }, 1, 0);
              q.addClearChannelOp (2);
              q.addProcessOp (sleeper, { 2 }, 1, 0);
              q.addCopyChannelOp (1, 2);
              q.addCopyChannelOp (2, 3);
              q.addProcessOp (recorder, { 3 }, 1, 0);
          },
          silentBlock, silentBlock },
        { "a copy read before it is cleared over",
          [] (Sequence& q, const Graph::Node::Ptr& pulse, const Graph::Node::Ptr& sleeper,
              const Graph::Node::Ptr& recorder)
          {
              q.addProcessOp (pulse, { 1 }, 1, 0);
              q.addCopyChannelOp (1, 2);
              q.addProcessOp (sleeper, { 2 }, 1, 0);
              q.addCopyChannelOp (2, 3);
              q.addClearChannelOp (2);
              q.addProcessOp (recorder, { 3 }, 1, 0);
          },
          pulseBlock, pulseBlock },
        { "a mix copied over",
          [] (Sequence& q, const Graph::Node::Ptr& pulse, const Graph::Node::Ptr& sleeper,
              const Graph::Node::Ptr& recorder)
          {
              q.addProcessOp (pulse, { 1 }, 1, 0);
              q.addClearChannelOp (2);
              q.addAddChannelOp (1, 2);
              q.addAddChannelOp (1, 2);
              q.addProcessOp (sleeper, { 2 }, 1, 0);
              q.addCopyChannelOp (1, 2);
              q.addCopyChannelOp (2, 3);
              q.addProcessOp (recorder, { 3 }, 1, 0);
          },
          { 0, 0, 0, 2 },
          pulseBlock },
    };

    constexpr int steadyBlocks = 3;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HandBuiltSequence s;
        const auto [pulse, pulseNode] = s.add (std::make_unique<IdleWhenBypassedPulse>());
        const auto [sleeper, sleeperNode] = s.add (std::make_unique<AnnouncingGain> (1.0f, 1));
        const auto [recorder, recorderNode] = s.add (std::make_unique<TestProcessor> (1, 1));
        juce::ignoreUnused (pulse);

        c.build (s.sequence, pulseNode, sleeperNode, recorderNode);
        s.sequence.setBufferCounts (4, 1);
        s.sequence.allocateBuffers (4);

        sleeperNode->bypassed = true;
        s.render (steadyBlocks, 4);
        sleeperNode->bypassed = false;
        s.render (1, 4);

        ASSERT_EQ (sleeper->recordedInput.size(), 1u);
        EXPECT_EQ (sleeper->recordedInput[0], c.sleeperInput);

        std::vector<float> expected;
        for (int block = 0; block <= steadyBlocks; ++block)
            expected.insert (expected.end(), c.recorderInput.begin(), c.recorderInput.end());

        ASSERT_EQ (recorder->recordedInput.size(), 1u);
        EXPECT_EQ (recorder->recordedInput[0], expected);
    }
}

// The live steps are chosen again on the audio thread whenever a node is
// bypassed or enabled: every block comes out as the nodes then running make
// it, whatever the block lengths, and choosing allocates nothing.
TEST (GraphRenderSequenceRealtime, LiveStepsFollowBypassesAndEnablesWithoutAllocating)
{
    constexpr int wideChannels = 40;
    constexpr int numBlocks = 300;
    constexpr float firstGain = 0.5f, secondGain = 0.25f;

    IOGraph io (2, 2);
    auto& first = io.add (std::make_unique<AnnouncingGain> (firstGain, wideChannels));
    auto& second = io.add (std::make_unique<AnnouncingGain> (secondGain, 1));
    first.record = second.record = false;
    io.connect (IOGraph::audioIn, 0, io.idOf (first), 0);
    io.connect (IOGraph::audioIn, 1, io.idOf (first), wideChannels - 1);
    io.connect (io.idOf (first), 0, io.idOf (second), 0);
    io.connect (io.idOf (second), 0, IOGraph::audioOut, 0);
    io.connect (io.idOf (first), wideChannels - 1, IOGraph::audioOut, 1);
    io.graph.prepareToPlay (sampleRate, blockSize);
    auto* firstNode = io.graph.getNodeForId (io.idOf (first));
    auto* secondNode = io.graph.getNodeForId (io.idOf (second));

    // Lengths that grow and shrink, some past the prepared size (chunked).
    juce::Random random (23);
    std::vector<int> lengths;
    for (int block = 0; block < numBlocks; ++block)
        lengths.push_back (block % 7 == 0 ? blockSize : 1 + random.nextInt (blockSize + blockSize / 2));

    const auto input = makeNoise (2, 2 * blockSize);
    juce::AudioBuffer<float> buffer (2, 2 * blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (256);

    long allocations = -1;
    float largestError = 0.0f;
    int firstRuns = 0;

    std::thread audioThread (
        [&]
        {
            AllocationCounter counter;
            counter.start();

            for (int b = 0; b < numBlocks; ++b)
            {
                // Both start bypassed, left out from the first block.
                const auto firstOn = (b / 3) % 2 == 1;
                const auto secondOn = (b / 5) % 3 == 1;
                firstNode->bypassed = ! firstOn;
                secondNode->bypassed = ! secondOn;

                const auto length = lengths[(size_t) b];
                firstRuns += firstOn ? (length + blockSize - 1) / blockSize : 0;
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, length);

                for (int c = 0; c < 2; ++c)
                    block.copyFrom (c, 0, input, c, 0, length);

                io.graph.processBlock (block, midi);

                const auto gain = [&] (int channel)
                { return (firstOn ? firstGain : 1.0f) * (channel == 0 && secondOn ? secondGain : 1.0f); };

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < length; ++i)
                        largestError = juce::jmax (
                            largestError, std::abs (block.getSample (c, i) - gain (c) * input.getSample (c, i)));
            }

            allocations = counter.stop();
        });
    audioThread.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (largestError, 0.0f);
    EXPECT_EQ (first.processCount.load(), firstRuns);
    EXPECT_EQ (first.bypassedCount.load() + second.bypassedCount.load(), 0) << "an idle node is never called";
}
