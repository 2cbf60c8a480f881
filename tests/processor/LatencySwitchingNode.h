#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "graph/NodeTestSupport.h"
#include "processor/OrviaAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/TestEnvironment.h"

namespace orvia::test
{
// Delays its first two channels by a latency that may change while it runs, as
// a pitch tracker's does when its mode changes, and announces each change the
// way nodes do: its own latency, then the graph manager's flag. Its other input
// channels stand for modulation inputs, so that it is as wide as real nodes.
class LatencySwitchingNode final : public TestNode
{
public:
    static constexpr int maximumLatency = 700;

    LatencySwitchingNode (int nodeNumber, int numInputs, TVKProcessorInterface* processorInterface, int initialLatency)
        : TestNode (nodeNumber, 10, numInputs, 2, processorInterface), requestedLatency (initialLatency)
    {
        recordEvents = false;
    }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override
    {
        for (auto& ring : rings)
            ring.assign (static_cast<size_t> (maximumLatency + 1), 0.0f);

        writeIndex = 0;
        setLatencySamples (juce::jlimit (0, maximumLatency, requestedLatency.load()));
        TestNode::prepareToPlay (sampleRate, maximumBlockSize);
    }

    int getMaximumLatencySamples (double) const override { return maximumLatency; }

    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        TestNode::renderBlock (buffer, midi);

        const auto wanted = juce::jlimit (0, maximumLatency, requestedLatency.load());

        if (wanted != getLatencySamples())
        {
            setLatencySamples (wanted);
            getProcessorInterface()->getAudioGraphManager()->markLatencyChanged();
        }

        const auto latency = getLatencySamples();
        const auto size = maximumLatency + 1;
        const auto numChannels = juce::jmin (2, buffer.getNumChannels());

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto readIndex = (writeIndex - latency + size) % size;

            for (int channel = 0; channel < numChannels; ++channel)
            {
                auto& ring = rings[static_cast<size_t> (channel)];
                ring[static_cast<size_t> (writeIndex)] = buffer.getSample (channel, i);
                buffer.setSample (channel, i, ring[static_cast<size_t> (readIndex)]);
            }

            writeIndex = (writeIndex + 1) % size;
        }
    }

    std::atomic<int> requestedLatency;

private:
    std::array<std::vector<float>, 2> rings;
    int writeIndex = 0;
};

// The processor with a stereo main input and no sidechain (the bypassed path
// delays only then), the latency node between the graph's audio input and
// output, prepared.
struct ProcessorWithLatencyNode
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;
    static constexpr juce::uint32 nodeNumber = 5;

    ProcessorWithLatencyNode (int oversamplingExponent, int initialLatency, int nodeInputs)
    {
        auto layout = processor.getBusesLayout();
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::disabled();
        layoutAccepted = processor.setBusesLayout (layout);
        processor.getProcessingSettings()->settingsTree.setProperty ("OversamplingFactor", oversamplingExponent,
                                                                     nullptr);

        // In the graph before the prepare, as the graph builder puts every node.
        auto owned = std::make_unique<LatencySwitchingNode> (static_cast<int> (nodeNumber), nodeInputs, &processor,
                                                             initialLatency);
        node = owned.get();
        auto& graph = processor.getGraph();
        graph.addNode (std::move (owned), nodeNumber);

        for (int channel = 0; channel < 2; ++channel)
        {
            graph.addGraphConnection ({ TVKProcessorBase::audioInputNodeId, channel, nodeNumber, channel });
            graph.addGraphConnection ({ nodeNumber, channel, TVKProcessorBase::audioOutputNodeId, channel });
        }

        processor.setInternalMidiOutputEnabled (true);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // Runs the work on a thread of its own, as the host's audio thread, while the
    // message thread waits; returns the heap allocations the work made.
    static long runOnAudioThread (const std::function<void()>& work)
    {
        long allocations = -1;
        std::thread audioThread (
            [&]
            {
                AllocationCounter counter;
                counter.start();
                work();
                allocations = counter.stop();
            });
        audioThread.join();
        return allocations;
    }

    // Lets the message thread serve the rebuild that a latency change asked for.
    bool waitForGraphLatency (int latency)
    {
        return pumpUntil ([this, latency] { return processor.getGraph().getLatencySamples() == latency; });
    }

    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    LatencySwitchingNode* node = nullptr;
    bool layoutAccepted = false;
};

// Bypassed blocks of the given lengths over a noise signal, captured for a
// check on the delay of the dry path. Sized before it runs: capturing allocates nothing.
struct BypassedCapture
{
    BypassedCapture (int totalSamples, int seed)
        : input (2, totalSamples), output (2, totalSamples), buffer (2, ProcessorWithLatencyNode::blockSize)
    {
        juce::Random random (seed);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < totalSamples; ++i)
                input.setSample (channel, i, random.nextFloat() - 0.5f);

        midi.ensureSize (256);
    }

    // Audio thread: the next block of the capture; false once it is full.
    bool runBlock (OrviaAudioProcessor& processor, int length)
    {
        length = juce::jmin (length, input.getNumSamples() - position);

        if (length <= 0)
            return false;

        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, length);

        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, input, channel, position, length);

        processor.processBlockBypassed (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, position, block, channel, 0, length);

        position += length;
        return true;
    }

    // The first sample at which the output is not the input delayed by the given
    // number of samples after that many samples of silence; -1 when there is none.
    int firstMisalignedSample (int delay) const
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < position; ++i)
                if (output.getSample (channel, i) != (i >= delay ? input.getSample (channel, i - delay) : 0.0f))
                    return i;

        return -1;
    }

    juce::AudioBuffer<float> input;
    juce::AudioBuffer<float> output;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int position = 0;
};
} // namespace orvia::test
