#pragma once

#include <functional>
#include <memory>
#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

#include "graph/TVKProcessorNodeBase.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKParameterBinding.h"
#include "support/AllocationCounter.h"
#include "support/TestEnvironment.h"

namespace orvia::test
{
/** The assembled processor holding some of the graph's nodes: the nodes under
    test go in at their numbers, every catalogue parameter of theirs is bound to
    its row by the processor's binding table, and the test wires them through
    the graph manager. Audio
    runs through the processor's block processing (oversampling, MIDI re-timing,
    transport, fades), as a host drives it. The graph starts with only its
    input and output nodes, unconnected; connect what the test needs.

        NodeTestGraph graph;
        auto& node = graph.add (std::make_unique<TVKModulatorInputNode> (graph.interface()));
        graph.connectStereo (1, 0, 23, 0);
        graph.connectStereo (23, 0, 164, 0);
        graph.prepare (44100.0, 512);
        const auto output = graph.render (input);

    Message thread: construction, add, connect, prepare. render and process are
    the audio side; call them from one thread (allocationsWhile runs them on a
    thread of its own). */
class NodeTestGraph
{
public:
    static constexpr int audioInput = 1;
    static constexpr int midiInput = 2;
    static constexpr int audioOutput = 164;
    static constexpr int midiOutput = 165;
    static constexpr int midi = TolvaneAudio::AudioProcessorGraph::midiChannelIndex;

    NodeTestGraph() = default;

    TVKProcessorInterface* interface() noexcept { return &processor; }
    OrviaAudioProcessor& getProcessor() noexcept { return processor; }
    TVKAudioGraphManager& getGraph() noexcept { return processor.getGraph(); }

    /** Puts the node in at its own number and binds its catalogue parameters
        to its rows, as the processor's binding pass does; connections made
        from then on keep the modulation they carry. */
    template <typename Node>
    Node& add (std::unique_ptr<Node> node)
    {
        auto& reference = *node;
        const auto number = node->getNodeId();
        [[maybe_unused]] const auto added = getGraph().addNode (std::move (node), static_cast<juce::uint32> (number));
        jassert (added != nullptr);

        for (int index = 0; index < numCatalogueParameters; ++index)
            if (const auto entry = getParameterBindingEntry (index); entry.nodeID == number)
                reference.getParameterHandler().bindParameter (entry.row, &parameter (index), nameCache);

        return reference;
    }

    template <typename Node>
    Node& node (int number)
    {
        return *dynamic_cast<Node*> (getGraph().getNodeProcessor (number));
    }

    /** Through the graph manager, as the graph builder and the modulation
        manager connect: the nodes' channel links follow. */
    bool connect (int source, int sourceChannel, int destination, int destinationChannel)
    {
        getGraph().addConnection (source, sourceChannel, destination, destinationChannel, false);
        return getGraph().isConnected (source, sourceChannel, destination, destinationChannel);
    }

    /** Channel and channel + 1 on both sides. */
    bool connectStereo (int source, int sourceChannel, int destination, int destinationChannel)
    {
        return connect (source, sourceChannel, destination, destinationChannel) &&
               connect (source, sourceChannel + 1, destination, destinationChannel + 1);
    }

    bool connectMidi (int source, int destination) { return connect (source, midi, destination, midi); }

    /** Prepares the processor as a host does. */
    void prepare (double sampleRate, int blockSize)
    {
        preparedBlockSize = blockSize;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    TVKParameter& parameter (int catalogueIndex)
    {
        return *processor.getParameterManager()->getParameter (catalogueIndex);
    }

    /** Sets a parameter by its display text and ends its ramp, as an automation
        point the node should meet at once. */
    void setParameterText (int catalogueIndex, const juce::String& text)
    {
        auto& p = parameter (catalogueIndex);
        p.setValueNotifyingHost (p.getValueForText (text));
        p.jumpRampToValue();
    }

    /** One host block in place: four input channels (main, then sidechain),
        two output channels. */
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiBuffer)
    {
        processor.processBlock (buffer, midiBuffer);
    }

    /** The input (one to four channels: main left, right, sidechain left, right)
        in host blocks of the prepared size; the two output channels. MIDI events
        are given by sample position over the whole input. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, const juce::MidiBuffer& midiIn = {})
    {
        const auto numSamples = input.getNumSamples();
        juce::AudioBuffer<float> output (2, numSamples);
        juce::AudioBuffer<float> block (4, preparedBlockSize);
        juce::MidiBuffer blockMidi;

        for (int start = 0; start < numSamples; start += preparedBlockSize)
        {
            const auto length = juce::jmin (preparedBlockSize, numSamples - start);
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 4, length);
            view.clear();

            for (int channel = 0; channel < juce::jmin (4, input.getNumChannels()); ++channel)
                view.copyFrom (channel, 0, input, channel, start, length);

            blockMidi.clear();
            blockMidi.addEvents (midiIn, start, length, -start);
            process (view, blockMidi);

            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, start, view, channel, 0, length);
        }

        return output;
    }

    /** Heap allocations that `work` makes on a thread of its own (the host's
        audio thread) while this one waits. */
    static long allocationsWhile (const std::function<void()>& work)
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

    /** Serves what the nodes asked of the message thread (rebuilds, async updates). */
    static void pumpMessages (int milliseconds = 50)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
        pumpUntil ([end] { return juce::Time::getMillisecondCounter() >= end; }, milliseconds + 1000);
    }

private:
    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    TVKModulationNameCache nameCache;
    int preparedBlockSize = 512;
};
} // namespace orvia::test
