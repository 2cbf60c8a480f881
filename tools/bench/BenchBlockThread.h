#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvia::bench
{
// The processor's blocks on a thread of their own, as a host's audio thread
// runs them, from construction until stop(): the voice looped into the first
// two inputs, or silence without one.
class BlockThread
{
public:
    BlockThread (juce::AudioProcessor& processorToRun, int blockSizeToUse,
                 const std::vector<float>* voiceToPlay = nullptr)
        : processor (processorToRun), blockSize (blockSizeToUse), voice (voiceToPlay)
    {
        thread = std::thread ([this] { run(); });
    }

    ~BlockThread() { stop(); }

    void stop()
    {
        if (thread.joinable())
        {
            stopping = true;
            thread.join();
        }
    }

    [[nodiscard]] int getBlocks() const noexcept { return blocks.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), blockSize);
        juce::MidiBuffer midi;
        size_t position = 0;

        while (! stopping.load())
        {
            buffer.clear();

            if (voice != nullptr && ! voice->empty())
            {
                for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (channel, i, (*voice)[(position + (size_t) i) % voice->size()]);

                position += (size_t) blockSize;
            }

            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    }

    juce::AudioProcessor& processor;
    const int blockSize;
    const std::vector<float>* voice;
    std::atomic<bool> stopping { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
} // namespace orvia::bench
