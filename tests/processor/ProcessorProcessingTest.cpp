/*
 * Follows audio, tempo and saved state through the processor. The audio tests send seeded noise
 * through a graph wired straight through and demand exact equality, so a wrong channel, a shifted
 * sample or a gain change shows up at once. Bus layouts are changed before and after preparation
 * to check the routing of mono and missing inputs, and the bypassed path is held to the latency of
 * the normal one. The state tests take the binary block apart byte by byte and then feed the
 * reader damaged ones.
 */
#include <gtest/gtest.h>

#include "LatencySwitchingNode.h"
#include "orvia_test/StraightThroughProcessor.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKStateBlock.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// The same seed gives the same signal, with values from -1 up to but not including 1. The channels
// draw from one running sequence and so differ from each other, which lets a swapped channel be
// noticed.
juce::AudioBuffer<float> noise (int channels, int samples, int seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);
    return buffer;
}

// The length comes from the actual buffer, so the expected one must have at least as many samples.
// The assertion ends only this helper at the first difference; the calling test goes on.
void expectChannelEquals (const juce::AudioBuffer<float>& actual, int actualChannel,
                          const juce::AudioBuffer<float>& expected, int expectedChannel)
{
    for (int i = 0; i < actual.getNumSamples(); ++i)
        ASSERT_EQ (actual.getSample (actualChannel, i), expected.getSample (expectedChannel, i)) << "sample " << i;
}

TEST (ProcessorProcessing, MainInputPassesThroughSampleExact)
{
    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    orvia::test::wireStraightThrough (processor);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto input = noise (4, blockSize, 1);
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    expectChannelEquals (buffer, 0, input, 0);
    expectChannelEquals (buffer, 1, input, 1);
}

TEST (ProcessorProcessing, MonoMainInputFeedsBothOutputs)
{
    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    orvia::test::wireStraightThrough (processor);
    auto layout = processor.getBusesLayout();
    // The layout is a copy, so these edits have no effect until setBusesLayout accepts them.
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::disabled();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (sampleRate, blockSize);

    // One input channel but two outputs, so the host buffer has two channels. The second holds
    // different noise that belongs to no input, and a right output equal to channel 0 proves it
    // was not used.
    const auto input = noise (2, blockSize, 2);
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    expectChannelEquals (buffer, 0, input, 0);
    expectChannelEquals (buffer, 1, input, 0);

    // A mono main input maps both sides to channel 0, and -1 marks a side without a channel.
    const auto map = processor.mapBuses (1);
    EXPECT_EQ (map.mainLeft, 0);
    EXPECT_EQ (map.mainRight, 0);
    EXPECT_EQ (map.sideLeft, -1);
    EXPECT_EQ (map.sideRight, -1);
}

TEST (ProcessorProcessing, BusMapFollowsTheLayout)
{
    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    orvia::test::wireStraightThrough (processor);
    auto map = processor.mapBuses (4);
    EXPECT_EQ (map.mainLeft, 0);
    EXPECT_EQ (map.mainRight, 1);
    EXPECT_EQ (map.sideLeft, 2);
    EXPECT_EQ (map.sideRight, 3);

    // Channels beyond the host buffer are ignored.
    map = processor.mapBuses (2);
    EXPECT_EQ (map.sideLeft, -1);
    EXPECT_EQ (map.sideRight, -1);

    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    // A mono sidechain follows the stereo main input at channel 2 and serves both of its sides, so
    // three host channels are enough.
    map = processor.mapBuses (3);
    EXPECT_EQ (map.sideLeft, 2);
    EXPECT_EQ (map.sideRight, 2);
}

// Blocks read the bus map kept from the last layout change: a change between
// blocks, with no prepare after it, reaches the next block.
TEST (ProcessorProcessing, ALayoutChangeBetweenBlocksReachesTheNextBlock)
{
    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    orvia::test::wireStraightThrough (processor);
    // The only prepare in this test; the mono layout below takes effect without another.
    processor.prepareToPlay (sampleRate, blockSize);
    juce::MidiBuffer midi;

    const auto stereo = noise (4, blockSize, 3);
    auto buffer = stereo;
    processor.processBlock (buffer, midi);
    expectChannelEquals (buffer, 1, stereo, 1);

    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::disabled();
    ASSERT_TRUE (processor.setBusesLayout (layout));

    const auto mono = noise (2, blockSize, 4);
    // The assignment also shrinks the buffer from four channels to two, matching the new layout.
    buffer = mono;
    processor.processBlock (buffer, midi);
    expectChannelEquals (buffer, 0, mono, 0);
    expectChannelEquals (buffer, 1, mono, 0);
}

TEST (ProcessorProcessing, BypassedPathWithoutLatencyPassesAudio)
{
    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    orvia::test::wireStraightThrough (processor);
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::disabled();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (sampleRate, blockSize);

    const auto input = noise (2, blockSize, 3);
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);
    expectChannelEquals (buffer, 0, input, 0);
    expectChannelEquals (buffer, 1, input, 1);

    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (sampleRate, blockSize);
    // Channel 1 starts out with its own noise, so the bypassed path has to overwrite it with the
    // mono input and cannot simply leave the buffer alone.
    buffer = input;
    processor.processBlockBypassed (buffer, midi);
    expectChannelEquals (buffer, 0, input, 0);
    expectChannelEquals (buffer, 1, input, 0);
}

TEST (ProcessorProcessing, BypassedPathFollowsLatencyChangesWithoutReallocating)
{
    using orvia::test::BypassedCapture;
    using orvia::test::ProcessorWithLatencyNode;

    ProcessorWithLatencyNode fixture (0, 100, 2);
    ASSERT_TRUE (fixture.layoutAccepted);
    auto& processor = fixture.processor;
    ASSERT_EQ (processor.getLatencySamples(), 100);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Reserves the MIDI storage up front, so that it does not grow inside the counted sections.
    midi.ensureSize (256);

    const auto normalBlocks = [&] (int count)
    {
        for (int block = 0; block < count; ++block)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    };

    // Past the latency of the prepare, down to none, up to the node's most.
    for (const int latency : { 450, 0, orvia::test::LatencySwitchingNode::maximumLatency })
    {
        // The node is asked for a new latency and two blocks run on the audio thread before the
        // wait, so the change happens during playback and without another prepare.
        fixture.node->requestedLatency = latency;
        auto allocations = ProcessorWithLatencyNode::runOnAudioThread ([&] { normalBlocks (2); });
        ASSERT_TRUE (fixture.waitForGraphLatency (latency));

        // The capture is built outside the counted sections, so its own storage is not held
        // against the processor. Its length leaves three blocks beyond the latency: 450 + 768 =
        // 1218 samples in the first round.
        BypassedCapture capture (latency + 3 * blockSize, latency);
        allocations += ProcessorWithLatencyNode::runOnAudioThread (
            [&]
            {
                normalBlocks (1);

                // runBlock does the work in the condition and returns false when the capture is
                // finished, so the body stays empty.
                while (capture.runBlock (processor, blockSize))
                {
                }
            });

        EXPECT_EQ (processor.getLatencySamples(), latency);
        // -1 means that no sample was out of place. The allocation count below sums both
        // audio-thread runs but leaves out the wait between them.
        EXPECT_EQ (capture.firstMisalignedSample (latency), -1) << latency;
        EXPECT_EQ (allocations, 0) << latency;
    }
}

TEST (ProcessorProcessing, HostTempoIsFollowed)
{
    struct FixedTempo final : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (97.5);
            return info;
        }
    } playHead;

    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    orvia::test::wireStraightThrough (processor);
    processor.prepareToPlay (sampleRate, blockSize);
    // The tempo reported before any play head has supplied one.
    EXPECT_EQ (processor.getHostBpm(), 120.0f);

    processor.setPlayHead (&playHead);
    auto buffer = noise (4, blockSize, 4);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    // 97.5 is exactly representable as a float, so the conversion from the host's double loses
    // nothing and plain equality works.
    EXPECT_EQ (processor.getHostBpm(), 97.5f);
    processor.setPlayHead (nullptr);
}

TEST (ProcessorState, EmptyStateBlockLayout)
{
    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    orvia::test::wireStraightThrough (processor);
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // Fatal on failure, because the checks below read the header and the last byte directly.
    ASSERT_GE (state.getSize(), static_cast<size_t> (TVKStateBlock::minimumSize));
    const auto* bytes = static_cast<const char*> (state.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The nine bytes outside the text are the four of the mark, the four of the length and the
    // closing zero. A block of 100 bytes thus stores a length of 91.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), static_cast<juce::uint32> (state.getSize() - 9));
    EXPECT_EQ (bytes[state.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, static_cast<int> (state.getSize() - 9));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    const auto xml = TVKStateBlock::read (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Orvia");
    // The preset description is expected as the last child, behind everything else in the state.
    const auto* meta = xml->getChildElement (xml->getNumChildElements() - 1);
    ASSERT_NE (meta, nullptr);
    EXPECT_EQ (meta->getTagName(), "session_preset_meta");
    EXPECT_EQ (meta->getStringAttribute ("preset_file_name"), "Default");
    EXPECT_EQ (meta->getStringAttribute ("preset_file_uid"), "NA");
    EXPECT_TRUE (meta->hasAttribute ("preset_file_path"));
    EXPECT_TRUE (meta->hasAttribute ("preset_file_pack"));
}

TEST (ProcessorState, BlocksThatAreNotStatesAreIgnored)
{
    juce::MemoryBlock valid;
    TVKStateBlock::write (juce::XmlElement ("Orvia"), valid);
    const auto* bytes = static_cast<const char*> (valid.getData());

    // Copies the valid block and rewrites bytes 4 to 7, lowest byte first. For 1 << 20 these
    // become 00 00 10 00, and -5 becomes FB FF FF FF.
    const auto withLength = [&] (juce::int32 length)
    {
        juce::MemoryBlock block (valid);
        auto* data = static_cast<juce::uint8*> (block.getData());
        for (int i = 0; i < 4; ++i)
            data[4 + i] = static_cast<juce::uint8> ((static_cast<juce::uint32> (length) >> (8 * i)) & 0xff);
        return block;
    };

    // Eight bytes are the bare header with no text behind it.
    EXPECT_EQ (TVKStateBlock::read (bytes, 8), nullptr);
    EXPECT_EQ (TVKStateBlock::read ("XXXXXXXXXXXXXXXX", 16), nullptr);
    // The temporary block lives until the end of the full expression, so its data stays valid
    // during the read.
    EXPECT_EQ (TVKStateBlock::read (withLength (0).getData(), static_cast<int> (valid.getSize())), nullptr);
    EXPECT_EQ (TVKStateBlock::read (withLength (-5).getData(), static_cast<int> (valid.getSize())), nullptr);

    // A length beyond the block is cut at the block's end.
    const auto tooLong = withLength (1 << 20);
    const auto xml = TVKStateBlock::read (tooLong.getData(), static_cast<int> (tooLong.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Orvia");

    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    orvia::test::wireStraightThrough (processor);
    // These calls have no result to compare; the test asks only that they return. They cover a
    // mark without a length, no data at all, and a readable state whose stored length is too
    // large.
    processor.setStateInformation ("VC2!", 4);
    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (tooLong.getData(), static_cast<int> (tooLong.getSize()));
}
} // namespace
