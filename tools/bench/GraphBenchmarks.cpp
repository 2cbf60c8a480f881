// What rendering costs beside the DSP: a chain of 165 nodes laid out like the
// plug-in's graph (audio and MIDI input 1 and 2, output 164 and 165) whose
// nodes pass their audio through.
#include <benchmark/benchmark.h>

#include "graph/TolvaneAudioProcessorGraph.h"

namespace
{
using Graph = TolvaneAudio::AudioProcessorGraph;
using IO = Graph::AudioGraphIOProcessor;

// Builds a graph by hand, adding the nodes first and then wiring them by id, prepares it, and
// times repeated processBlock calls on one buffer. The order of adding matters: addNode is given
// no id, so the connections count on ids running 1, 2, 3 and so on as the nodes go in. The nodes
// in the chain do no work of their own, so the time measured is the graph's handling of them. The
// buffer is filled once, and each call takes what the last one left in it.
constexpr double benchSampleRate = 44100.0;
constexpr int benchHostBlock = 512;
constexpr juce::uint32 audioOutputNode = 164;
constexpr juce::uint32 midiOutputNode = 165;

class PassThroughNode final : public juce::AudioProcessor
{
public:
    PassThroughNode()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("In", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Out", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "PassThrough"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Input and output share the buffer, so leaving it untouched passes the audio on. The using
    // line below keeps the base's other overloads visible, which this override would hide.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

class ChainGraph final : public Graph
{
public:
    ChainGraph() { setPlayConfigDetails (4, 2, benchSampleRate, benchHostBlock); }
};

void graphChainOf165Nodes (benchmark::State& state)
{
    const auto internalBlock = static_cast<int> (state.range (0));

    ChainGraph graph;
    graph.addNode (std::make_unique<IO> (IO::audioInputNode));
    graph.addNode (std::make_unique<IO> (IO::midiInputNode));
    // Adds 161 nodes, ids 3 to 163, so that the audio output added next is number 164.
    for (juce::uint32 id = 3; id < audioOutputNode; ++id)
        graph.addNode (std::make_unique<PassThroughNode>());
    graph.addNode (std::make_unique<IO> (IO::audioOutputNode));
    graph.addNode (std::make_unique<IO> (IO::midiOutputNode));

    // Links 1 to 3, then 3 to 4, up to 163 to 164: 162 hops of two channels, 324 connections. Id 2
    // is left out because it is the MIDI input, wired straight to 165 below.
    for (juce::uint32 previous = 1, id = 3; id <= audioOutputNode; previous = id++)
        for (int channel = 0; channel < 2; ++channel)
            graph.addGraphConnection ({ previous, channel, id, channel });
    graph.addGraphConnection ({ 2, Graph::midiChannelIndex, midiOutputNode, Graph::midiChannelIndex });

    // Only the prepared size follows the argument. The buffer stays at 512, so Arg (256) hands the
    // graph blocks of twice its prepared size, and both runs count the same audio per iteration.
    graph.prepareToPlay (benchSampleRate, internalBlock);

    juce::AudioBuffer<float> buffer (4, benchHostBlock);
    juce::Random random (3);
    for (int channel = 0; channel < 4; ++channel)
        for (int i = 0; i < benchHostBlock; ++i)
            buffer.setSample (channel, i, random.nextFloat() - 0.5f);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        graph.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // One iteration is 512 / 44100, about 11.6 ms of audio. kIsRate divides the sum by wall-clock
    // time because of UseRealTime: 1000 iterations in 2 s give 5.8.
    state.counters["realtime_x"] = benchmark::Counter (
        benchHostBlock / benchSampleRate * static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
    graph.releaseResources();
}
} // namespace

BENCHMARK (graphChainOf165Nodes)->Arg (256)->Arg (512)->Unit (benchmark::kMicrosecond)->UseRealTime();
