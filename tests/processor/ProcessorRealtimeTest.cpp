#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P (OversamplingExponents, ProcessorRealtime, ::testing::Values (0, 1, 2));
} // namespace
