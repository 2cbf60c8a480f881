#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "graph/TolvaneAudioProcessorGraph.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

// Small processors that the graph tests run as nodes.
namespace orvia::test
{
using Graph = TolvaneAudio::AudioProcessorGraph;
using Connection = TolvaneAudio::GraphConnection;
constexpr int midiChannel = Graph::midiChannelIndex;

// Exposes what the graph manager will reach (rebuild hold, prepared flag).
class TestGraph : public Graph
{
public:
    TestGraph (int numIns = 2, int numOuts = 2) { setPlayConfigDetails (numIns, numOuts, 44100.0, 512); }

    void setHold (int value) { rebuildHold = value; }

    void renderingSequenceRebuilt() override { ++rebuildCount; }

    int rebuildCount = 0;
};

// Boilerplate of a test node, with counters and optional recording of what it sees.
class TestProcessor : public juce::AudioProcessor
{
public:
    TestProcessor (int numIns, int numOuts, bool midiIn = false, bool midiOut = false);

    const juce::String getName() const override { return "Test"; }
    void prepareToPlay (double, int maximumBlockSize) override;
    void releaseResources() override { ++releaseCount; }
    void reset() override { ++resetCount; }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override {}
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override {}

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return midiInput; }
    bool producesMidi() const override { return midiOutput; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Recording, when on: block lengths, channel counts, input samples per channel,
    // and incoming MIDI as (block index, position).
    bool record = true;
    std::vector<int> blockLengths;
    std::vector<int> channelCounts;
    std::vector<std::vector<float>> recordedInput;
    std::vector<std::pair<int, int>> midiEvents;
    // Set by the test to collect the order in which nodes run.
    std::vector<int>* runOrder = nullptr;
    int orderTag = 0;

    int prepareCount = 0;
    int releaseCount = 0;
    int resetCount = 0;
    std::atomic<int> processCount { 0 };
    std::atomic<int> bypassedCount { 0 };

protected:
    // Index of the block being processed, counted from 0 over normal and bypassed blocks.
    int blockIndex = -1;

    // What the node does to its buffer; the default leaves it as it came.
    virtual void render (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

private:
    static BusesProperties makeBuses (int numIns, int numOuts);
    void recordBlock (const juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi);

    const bool midiInput;
    const bool midiOutput;
};

// Multiplies its channels by a gain.
class GainProcessor final : public TestProcessor
{
public:
    explicit GainProcessor (float gainToApply, int numChannels = 1)
        : TestProcessor (numChannels, numChannels), gain (gainToApply)
    {
    }

private:
    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.applyGain (gain); }

    const float gain;
};

// Delays its channels by a fixed latency and reports it; with silentOutput it
// reports the latency but outputs nothing.
class LatencyProcessor final : public TestProcessor
{
public:
    LatencyProcessor (int latencyToReport, int numChannels = 1, bool silentOutput = false);

private:
    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override;

    const int latency;
    const bool silent;
    std::vector<std::vector<float>> rings;
    int position = 0;
};

// Passes MIDI through and adds a note-on for every (block index, position) in emissions.
class MidiEchoProcessor final : public TestProcessor
{
public:
    explicit MidiEchoProcessor (int numChannels = 0) : TestProcessor (numChannels, numChannels, true, true) {}

    std::vector<std::pair<int, int>> emissions;

private:
    void render (juce::AudioBuffer<float>&, juce::MidiBuffer& midi) override;
};

// Writes the running sample count 1, 2, 3 ... on its only output.
class RampSource final : public TestProcessor
{
public:
    RampSource() : TestProcessor (0, 1) {}

private:
    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override;

    float next = 1.0f;
};

// Writes a single 1.0 at the first sample it ever renders, then silence.
class ImpulseSource final : public TestProcessor
{
public:
    explicit ImpulseSource (int numOutputs = 1) : TestProcessor (0, numOutputs) {}

private:
    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override;

    bool fired = false;
};

// A processor with a bypass parameter (the parameter decides bypass, not the node flag).
class BypassParameterProcessor final : public TestProcessor
{
public:
    BypassParameterProcessor();

    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass; }

    juce::AudioParameterBool* bypass = nullptr;
};

// A graph with the four input/output nodes as nodes 1 (audio in), 2 (MIDI in),
// 3 (audio out) and 4 (MIDI out); further nodes get 5 and up.
struct IOGraph
{
    explicit IOGraph (int numIns = 2, int numOuts = 2);

    template <typename ProcessorType>
    ProcessorType& add (std::unique_ptr<ProcessorType> processor)
    {
        auto& reference = *processor;
        const auto node = graph.addNode (std::move (processor));
        juce::ignoreUnused (node);
        jassert (node != nullptr);
        return reference;
    }

    juce::uint32 idOf (const juce::AudioProcessor& processor) const;
    bool connect (const juce::AudioProcessor& source, int sourceChannel, const juce::AudioProcessor& destination,
                  int destinationChannel);
    bool connect (juce::uint32 source, int sourceChannel, juce::uint32 destination, int destinationChannel);

    static constexpr juce::uint32 audioIn = 1;
    static constexpr juce::uint32 midiIn = 2;
    static constexpr juce::uint32 audioOut = 3;
    static constexpr juce::uint32 midiOut = 4;

    TestGraph graph;
};

// Renders one block of numSamples on the calling thread and returns the output.
juce::AudioBuffer<float> renderBlock (Graph& graph, const juce::AudioBuffer<float>& input, juce::MidiBuffer& midi);
juce::AudioBuffer<float> makeImpulse (int numChannels, int numSamples, int position = 0);
} // namespace orvia::test
