/*
 * Runs noise and notes through the built VST3 and sums the heap allocations made during the later
 * process calls, expecting none.
 */
#include <gtest/gtest.h>

#include "TVKHostedPlugin.h"
#include "support/AllocationCounter.h"

// After prepare, the assembled plug-in's audio path never touches the heap:
// the whole process call, host wrapper included, is counted on this thread.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int warmUpBlocks = 8;
constexpr int countedBlocks = 200;

TEST (RealtimeSafety, ProcessingTheBuiltPluginAllocatesNothing)
{
    const auto format = TVKHostedPlugin::Format::vst3;
    auto loaded = TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (format), format, sampleRate, blockSize);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;
    plugin.prepareToPlay (sampleRate, blockSize);

    // Processing is in place, so one buffer must hold whichever side has more channels.
    const auto channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    juce::Random random (11);

    // Refilled before each block, as the call overwrites its input with output.
    const auto fill = [&]
    {
        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, random.nextFloat() - 0.5f);
    };

    // Allocations in these first blocks go uncounted, and no notes are added yet.
    for (int block = 0; block < warmUpBlocks; ++block)
    {
        fill();
        plugin.processBlock (buffer, midi);
    }

    orvia::test::AllocationCounter counter;
    long allocations = 0;
    for (int block = 0; block < countedBlocks; ++block)
    {
        fill();
        midi.clear();
        // Block 13 sends note 61 at sample 13; the modulo keeps the offset inside the block.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block % 12, 0.8f), block % blockSize);
        // Counting starts after the fill and the MIDI edit, so the test's own allocations stay out
        // of the sum.
        counter.start();
        plugin.processBlock (buffer, midi);
        allocations += counter.stop();
    }

    EXPECT_EQ (allocations, 0);
    plugin.releaseResources();
}
} // namespace
