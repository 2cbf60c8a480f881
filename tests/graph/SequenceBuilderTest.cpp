/*
 * Checks the order, delays and buffer slots that the sequence builder works out for a graph,
 * mostly by rendering one short block and looking at what reached each node. Test processors make
 * impulses or ramps, report a latency, and record the input, MIDI events and channel counts they
 * were given. Connections are made first and the graph is prepared afterwards, which is when the
 * total latency is read. One test skips the render and builds a sequence directly to count its
 * slots.
 */
#include <gtest/gtest.h>

#include "GraphTestProcessors.h"
#include "graph/TolvaneGraphSequenceBuilder.h"

#include <cmath>

using namespace orvia::test;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;
// Shorter than a block, so a signal delayed by it still shows up within the one block a test
// renders.
constexpr int latency = 64;

// The first position in a channel holding a non-zero sample, or -1.
int firstNonZero (const std::vector<float>& samples)
{
    // Compares with exact zero, so the smallest leak counts as signal. The result -1 also serves
    // the tests as proof of silence.
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0.0f)
            return (int) i;

    return -1;
}

juce::AudioBuffer<float> renderSilence (Graph& graph, int numChannels = 2)
{
    juce::AudioBuffer<float> silence (numChannels, blockSize);
    silence.clear();
    juce::MidiBuffer midi;
    return renderBlock (graph, silence, midi);
}
} // namespace

TEST (SequenceBuilderOrder, EveryNodeRunsAfterTheNodesThatFeedIt)
{
    IOGraph io;
    std::vector<int> order;

    // Added in the reverse of the signal flow: the ramp feeds b, b feeds c.
    auto& c = io.add (std::make_unique<GainProcessor> (1.0f));
    auto& b = io.add (std::make_unique<GainProcessor> (1.0f));
    auto& a = io.add (std::make_unique<RampSource>());

    int tag = 0;
    // The list needs one common pointer type, hence the casts. Tags follow the signal flow, 1 for
    // the ramp, 2 for b and 3 for c, while the nodes were added the other way round.
    for (TestProcessor* p :
         { static_cast<TestProcessor*> (&a), static_cast<TestProcessor*> (&b), static_cast<TestProcessor*> (&c) })
    {
        p->runOrder = &order;
        p->orderTag = ++tag;
    }

    io.connect (a, 0, b, 0);
    io.connect (b, 0, c, 0);
    io.connect (io.idOf (c), 0, IOGraph::audioOut, 0);
    io.graph.prepareToPlay (sampleRate, blockSize);

    const auto output = renderSilence (io.graph);

    EXPECT_EQ (order, (std::vector<int> { 1, 2, 3 }));
    // No latency anywhere, so no delay: the ramp arrives as it was made.
    EXPECT_FLOAT_EQ (output.getSample (0, 0), 1.0f);
    // Sample i of the ramp is i + 1, so the last one equals the block size. A delay or a gap
    // anywhere would shift this value.
    EXPECT_FLOAT_EQ (output.getSample (0, blockSize - 1), (float) blockSize);
    EXPECT_EQ (io.graph.getLatencySamples(), 0);
}

TEST (SequenceBuilderLatency, AShortPathIsDelayedToMeetALatentOne)
{
    struct Case
    {
        const char* name;
        bool mixed; // both paths into one input channel of C
    };

    for (const auto& testCase : { Case { "separate inputs", false }, Case { "mixed into one input", true } })
    {
        SCOPED_TRACE (testCase.name);
        IOGraph io;
        auto& a = io.add (std::make_unique<ImpulseSource>());
        auto& b = io.add (std::make_unique<LatencyProcessor> (latency));
        auto& c = io.add (std::make_unique<TestProcessor> (2, 2));

        // The impulse reaches c twice, straight from a and through b, which is 64 samples late.
        // The straight path has to wait the same 64 samples, or its impulse would arrive at sample
        // 0.
        io.connect (a, 0, c, 0);
        io.connect (a, 0, b, 0);
        io.connect (b, 0, c, testCase.mixed ? 0 : 1);
        io.connect (io.idOf (c), 0, IOGraph::audioOut, 0);
        io.connect (io.idOf (c), 1, IOGraph::audioOut, 1);
        io.graph.prepareToPlay (sampleRate, blockSize);

        EXPECT_EQ (io.graph.getLatencySamples(), latency);

        const auto output = renderSilence (io.graph);

        ASSERT_EQ (c.recordedInput.size(), 2u);
        EXPECT_EQ (firstNonZero (c.recordedInput[0]), latency);
        // Mixed into one input, the two impulses must land on the same sample and add up to 2.
        // With separate inputs each channel holds a single impulse of 1 at that position.
        EXPECT_FLOAT_EQ (c.recordedInput[0][(size_t) latency], testCase.mixed ? 2.0f : 1.0f);
        EXPECT_EQ (firstNonZero (c.recordedInput[1]), testCase.mixed ? -1 : latency);
        EXPECT_FLOAT_EQ (output.getSample (0, latency), testCase.mixed ? 2.0f : 1.0f);
    }
}

TEST (SequenceBuilderLatency, MidiIsDelayedWithTheAudioIntoTheSameNode)
{
    IOGraph io;
    auto& b = io.add (std::make_unique<LatencyProcessor> (latency));
    auto& echo = io.add (std::make_unique<MidiEchoProcessor> (1));

    io.connect (IOGraph::audioIn, 0, io.idOf (b), 0);
    io.connect (b, 0, echo, 0);
    // The MIDI goes straight to the echo node while its audio passes through the latent one. An
    // event at sample 10 must therefore reach it at 10 + 64 = 74, together with the audio it
    // belongs to.
    io.connect (IOGraph::midiIn, midiChannel, io.idOf (echo), midiChannel);
    io.connect (io.idOf (echo), midiChannel, IOGraph::midiOut, midiChannel);
    io.graph.prepareToPlay (sampleRate, blockSize);

    EXPECT_EQ (io.graph.getLatencySamples(), latency);

    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    renderBlock (io.graph, silence, midi);

    EXPECT_EQ (echo.midiEvents, (std::vector<std::pair<int, int>> { { 0, 10 + latency } }));
    // The buffer passed in also carries the result, so the event that went in at 10 has been
    // replaced by the one the echo sent out.
    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_EQ (midi.getFirstEventTime(), 10 + latency);
}

TEST (SequenceBuilderLatency, RepeatedInputsAboveTheOutputsShareOneDelayedCopy)
{
    IOGraph io;
    auto& ramp = io.add (std::make_unique<RampSource>());
    auto& b = io.add (std::make_unique<LatencyProcessor> (latency));
    // Three inputs, one output: inputs 1 and 2 lie above the output count.
    auto& x = io.add (std::make_unique<TestProcessor> (3, 1));

    io.connect (ramp, 0, b, 0);
    io.connect (b, 0, x, 0);
    io.connect (ramp, 0, x, 1);
    io.connect (ramp, 0, x, 2);
    io.connect (io.idOf (x), 0, IOGraph::audioOut, 0);
    io.graph.prepareToPlay (sampleRate, blockSize);

    renderSilence (io.graph);

    ASSERT_EQ (x.recordedInput.size(), 3u);

    for (size_t channel = 0; channel < 3; ++channel)
    {
        SCOPED_TRACE (channel);
        const auto& samples = x.recordedInput[channel];
        EXPECT_EQ (firstNonZero (samples), latency);
        EXPECT_FLOAT_EQ (samples[(size_t) latency], 1.0f);
        // The ramp starts 64 samples late and ends at 256 - 64 = 192. If the shared copy were
        // delayed once for each input, it would start at 128 and end at 128.
        EXPECT_FLOAT_EQ (samples.back(), (float) (blockSize - latency));
    }
}

TEST (SequenceBuilderSlots, ANodeWithoutAudioChannelsReadsTheSilentSlot)
{
    IOGraph io;
    auto& ramp = io.add (std::make_unique<RampSource>());
    auto& echo = io.add (std::make_unique<MidiEchoProcessor>());

    // The ramp is there to put sound into other slots. Rendering twice checks that the silent slot
    // is still silent after a block in which those were filled.
    io.connect (io.idOf (ramp), 0, IOGraph::audioOut, 0);
    io.connect (IOGraph::midiIn, midiChannel, io.idOf (echo), midiChannel);
    io.connect (io.idOf (echo), midiChannel, IOGraph::midiOut, midiChannel);
    io.graph.prepareToPlay (sampleRate, blockSize);

    renderSilence (io.graph);
    renderSilence (io.graph);

    EXPECT_EQ (echo.channelCounts, (std::vector<int> { 1, 1 }));
    ASSERT_EQ (echo.recordedInput.size(), 1u);
    EXPECT_EQ (firstNonZero (echo.recordedInput[0]), -1);
}

// Fifty stereo nodes would need over a hundred slots if each output kept its own. A channel is
// free again once its last reader has run, so the count must not grow with the chain.
TEST (SequenceBuilderSlots, SlotsAreReusedAlongAChain)
{
    constexpr int chainLength = 50;
    IOGraph io;
    auto previous = IOGraph::audioIn;

    for (int i = 0; i < chainLength; ++i)
    {
        const auto id = io.idOf (io.add (std::make_unique<GainProcessor> (1.0f, 2)));
        io.connect (previous, 0, id, 0);
        io.connect (previous, 1, id, 1);
        previous = id;
    }

    io.connect (previous, 0, IOGraph::audioOut, 0);
    io.connect (previous, 1, IOGraph::audioOut, 1);

    TolvaneAudio::GraphRenderSequence<float> sequence;
    // Constructing the builder fills the sequence, which can be asked for its slot count right
    // after. The graph is neither prepared nor rendered here.
    const TolvaneAudio::SequenceBuilder builder (io.graph, sequence);

    // Slot 0, the two channels in flight, and at most one spare.
    EXPECT_LE (sequence.getAudioBufferCount(), 4);
    EXPECT_EQ (builder.getTotalLatency(), 0);
}

TEST (SequenceBuilderSlots, ACycleStillBuildsAndRendersFiniteAudio)
{
    IOGraph io;
    auto& a = io.add (std::make_unique<GainProcessor> (0.5f));
    auto& b = io.add (std::make_unique<GainProcessor> (0.5f));

    io.connect (IOGraph::audioIn, 0, io.idOf (a), 0);
    io.connect (a, 0, b, 0);
    io.connect (b, 0, a, 0);
    io.connect (io.idOf (b), 0, IOGraph::audioOut, 0);
    io.graph.prepareToPlay (sampleRate, blockSize);

    // Several blocks with a fresh impulse each give the feedback a chance to build up. The check
    // asks for finite samples and leaves open what the looping connection carries.
    for (int block = 0; block < 4; ++block)
    {
        auto input = makeImpulse (2, blockSize);
        juce::MidiBuffer midi;
        const auto output = renderBlock (io.graph, input, midi);

        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (output.getSample (0, i)));
    }
}
