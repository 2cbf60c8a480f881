#pragma once

#include <atomic>
#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

#include "EffectPanelTestSupport.h"
#include "support/AllocationCounter.h"

namespace orvia::test
{
// The processor's blocks of noise on a thread of their own, as a host's audio
// thread runs them, with what they allocate once the first few are past.
class RackBlockThread
{
public:
    RackBlockThread (juce::AudioProcessor& processorToRun, int seed) : processor (processorToRun), random (seed)
    {
        thread = std::thread ([this] { run(); });
    }

    ~RackBlockThread() { stop(); }

    void stop()
    {
        if (thread.joinable())
        {
            stopping = true;
            thread.join();
        }
    }

    static constexpr int warmUpBlocks = 8;
    std::atomic<int> blocks { 0 };
    // Set when the thread stops.
    std::atomic<long> allocations { -1 };

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), rackBlockSize);
        juce::MidiBuffer midi;
        AllocationCounter counter;

        for (auto block = 0; ! stopping.load(); ++block)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));

            if (block == warmUpBlocks)
                counter.start();

            processor.processBlock (buffer, midi);

            if (block >= warmUpBlocks)
                blocks.fetch_add (1);
        }

        allocations = counter.stop();
    }

    juce::AudioProcessor& processor;
    juce::Random random;
    std::atomic<bool> stopping { false };
    std::thread thread;
};
} // namespace orvia::test
