#include <cmath>
#include <iterator>

#include <gtest/gtest.h>

#include "LatencySwitchingNode.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "processor/OrviaAudioProcessor.h"
#include "support/AllocationCounter.h"

// After prepare, the assembled processor's audio path never touches the heap.
// The processor is driven directly, as the format wrapper drives it, so what
// is counted is the product's own work and not the host's.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int warmUpBlocks = 8;
constexpr int countedBlocks = 200;

class ProcessorRealtime : public ::testing::TestWithParam<int>
{
};

TEST_P (ProcessorRealtime, ProcessingAllocatesNothing)
{
    OrviaAudioProcessor processor;
    processor.getProcessingSettings()->settingsTree.setProperty ("OversamplingFactor", GetParam(), nullptr);
    processor.setInternalMidiOutputEnabled (true);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.setCpuLoadMeasuring (true);

    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    juce::Random random (11);

    orvia::test::AllocationCounter counter;
    long allocations = 0;

    for (int block = 0; block < warmUpBlocks + countedBlocks; ++block)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, random.nextFloat() - 0.5f);

        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block % 12, 0.8f), block % blockSize);

        const auto counted = block >= warmUpBlocks;
        if (counted)
            counter.start();

        // The bypassed path runs on the same thread and must be as clean.
        if (block % 10 == 9)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        if (counted)
            allocations += counter.stop();
    }

    EXPECT_EQ (allocations, 0);
}

// The whole assembled graph under what a session throws at it: host blocks
// of any length (short ones first, then longer), MIDI, automation, switches
// of the global mode and of the active effect in the slots. Automation comes
// both with the blocks and from the message thread; mode and slot changes
// come from the message thread between batches of blocks, and the rebuilds
// they ask for are served there. Only the audio thread is counted.
TEST_P (ProcessorRealtime, AssembledGraphAllocatesNothingUnderAutomationMidiAndSlotChanges)
{
    using orvia::test::ProcessorWithLatencyNode;

    constexpr double hostRate = 44100.0;
    constexpr int hostBlock = 512;
    constexpr int numBatches = 24;
    constexpr int blocksPerBatch = 10;

    OrviaAudioProcessor processor;
    processor.getProcessingSettings()->settingsTree.setProperty ("OversamplingFactor", GetParam(), nullptr);
    processor.setRateAndBufferSizeDetails (hostRate, hostBlock);
    processor.prepareToPlay (hostRate, hostBlock);

    auto& graph = processor.getGraph();
    auto* parameters = processor.getParameterManager();
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), hostBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    juce::Random random (5);
    int blockNumber = 0;

    const auto runBlock = [&] (int length)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), length);

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < length; ++i)
                block.setSample (channel, i, 0.5f * std::sin (0.05f * static_cast<float> (blockNumber * length + i)));

        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + blockNumber % 24, 0.8f), blockNumber % length);
        midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (blockNumber + 12) % 24), length - 1);
        ++blockNumber;
        processor.processBlock (block, midi);
    };

    for (int block = 0; block < warmUpBlocks; ++block)
        runBlock (hostBlock);

    // Input gain, retune amount and speed, a reverb's mix, an EQ's band gain, a macro.
    const int automated[] { 56, 60, 61, 101, 170, 0 };
    long allocations = 0;

    for (int batch = 0; batch < numBatches; ++batch)
    {
        const auto slot = batch % TVKConstants::numEffectSlots;
        graph.getProcessorGroup (TVKProcessorGroup::numModulatorSlotGroups + slot)->setActiveSlot (batch % 9);
        graph.getNodeProcessor (TVKConstants::pitchDetectionNode)
            ->getState()
            .setProperty (TVKConstants::PitchDetectionKeys::globalSynthMode, batch % 4, nullptr);

        for (const auto index : automated)
            parameters->getParameter (index)->setValueNotifyingHost (random.nextFloat());

        orvia::test::pumpUntil ([] { return false; }, 20);

        allocations += ProcessorWithLatencyNode::runOnAudioThread (
            [&]
            {
                // Blocks grow from one sample towards the host's size, then vary.
                for (int block = 0; block < blocksPerBatch; ++block)
                {
                    // The host's automation, delivered with its blocks as a VST3 host does.
                    parameters->getParameter (automated[block % std::size (automated)])
                        ->setValueNotifyingHost (random.nextFloat());
                    runBlock (batch < 4 ? 1 + (batch * blocksPerBatch + block) * 12 : 1 + random.nextInt (hostBlock));
                }
            });
    }

    EXPECT_EQ (allocations, 0);
}

// A node that changes its latency while the host varies its blocks: every change
// is followed by the bypassed path without allocating, and once the graph has
// been rebuilt for it the dry signal lags by exactly the latency reported.
TEST_P (ProcessorRealtime, LatencyChangesUnderVaryingHostBlocksAllocateNothing)
{
    using orvia::test::BypassedCapture;
    using orvia::test::ProcessorWithLatencyNode;

    // Wider than the channel pointers an AudioBuffer keeps inline.
    constexpr int nodeInputs = 40;
    constexpr int blocksPerLatency = 40;

    ProcessorWithLatencyNode fixture (GetParam(), 120, nodeInputs);
    ASSERT_TRUE (fixture.layoutAccepted);
    auto& processor = fixture.processor;
    processor.setCpuLoadMeasuring (true);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    juce::Random random (29);
    int blockNumber = 0;

    // Host blocks of any length up to the prepared size, each with noise and a
    // note; every seventh one bypassed.
    const auto hostBlock = [&] (bool bypassed)
    {
        const auto length = 1 + random.nextInt (blockSize);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, length);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                block.setSample (channel, i, random.nextFloat() - 0.5f);

        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + blockNumber % 12, 0.8f), blockNumber % length);
        ++blockNumber;

        if (bypassed)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);
    };

    const auto hostBlocks = [&] (int count)
    {
        for (int block = 0; block < count; ++block)
            hostBlock (blockNumber % 7 == 6);
    };

    hostBlocks (warmUpBlocks);
    long allocations = 0;

    for (const int latency : { 640, 0, 333, orvia::test::LatencySwitchingNode::maximumLatency, 57 })
    {
        fixture.node->requestedLatency = latency;
        allocations += ProcessorWithLatencyNode::runOnAudioThread ([&] { hostBlocks (blocksPerLatency); });
        ASSERT_TRUE (fixture.waitForGraphLatency (latency));

        BypassedCapture capture (orvia::test::LatencySwitchingNode::maximumLatency + 3 * blockSize, latency);
        allocations += ProcessorWithLatencyNode::runOnAudioThread (
            [&]
            {
                // A normal block takes the rebuilt graph's latency; the bypassed ones follow.
                hostBlock (false);

                while (capture.runBlock (processor, 1 + random.nextInt (blockSize)))
                {
                }
            });

        EXPECT_EQ (capture.firstMisalignedSample (processor.getLatencySamples()), -1) << "node latency " << latency;
    }

    EXPECT_EQ (allocations, 0);
}

INSTANTIATE_TEST_SUITE_P (OversamplingExponents, ProcessorRealtime, ::testing::Values (0, 1, 2));
} // namespace
