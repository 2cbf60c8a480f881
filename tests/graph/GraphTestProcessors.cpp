/*
 * Test nodes with predictable output, and helpers that place them in a graph and run it. The base
 * class counts and records each float block, then calls the virtual render(), where derived nodes
 * change the buffers in place; a bypassed block is recorded but not rendered. Both paths advance
 * one block index, which the MIDI node uses to time its notes. The graph wrapper adds its input
 * and output nodes first and finds later nodes by their processor's address.
 */
#include "GraphTestProcessors.h"

namespace orvia::test
{
namespace
{
constexpr int noteNumber = 60;
constexpr juce::uint8 velocity = 100;
} // namespace

// Static, so that it can run for the base-class initialiser. A count of 0 adds no bus at all.
juce::AudioProcessor::BusesProperties TestProcessor::makeBuses (int numIns, int numOuts)
{
    BusesProperties buses;

    if (numIns > 0)
        buses = buses.withInput ("In", juce::AudioChannelSet::discreteChannels (numIns), true);

    if (numOuts > 0)
        buses = buses.withOutput ("Out", juce::AudioChannelSet::discreteChannels (numOuts), true);

    return buses;
}

TestProcessor::TestProcessor (int numIns, int numOuts, bool midiIn, bool midiOut)
    : juce::AudioProcessor (makeBuses (numIns, numOuts)), midiInput (midiIn), midiOutput (midiOut)
{
}

void TestProcessor::prepareToPlay (double, int)
{
    ++prepareCount;
}

void TestProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    ++processCount;
    ++blockIndex;
    // Recorded before render() writes to the buffers, so the log holds the node's input, not its
    // output.
    recordBlock (buffer, midi);
    render (buffer, midi);
}

void TestProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    ++bypassedCount;
    // Bypassed blocks take an index too: after one normal and one bypassed block, the next is
    // number 2.
    ++blockIndex;
    recordBlock (buffer, midi);
}

void TestProcessor::recordBlock (const juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi)
{
    if (runOrder != nullptr)
        runOrder->push_back (orderTag);

    if (! record)
        return;

    blockLengths.push_back (buffer.getNumSamples());
    channelCounts.push_back (buffer.getNumChannels());

    // Only ever grows. A channel missing from a block gets no samples for it, so its list can be
    // shorter than the others.
    if ((int) recordedInput.size() < buffer.getNumChannels())
        recordedInput.resize ((size_t) buffer.getNumChannels());

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            recordedInput[(size_t) c].push_back (buffer.getSample (c, i));

    for (const auto metadata : midi)
        midiEvents.emplace_back (blockIndex, metadata.samplePosition);
}

LatencyProcessor::LatencyProcessor (int latencyToReport, int numChannels, bool silentOutput)
    : TestProcessor (numChannels, numChannels), latency (latencyToReport), silent (silentOutput),
      rings ((size_t) numChannels, std::vector<float> ((size_t) latencyToReport + 1, 0.0f))
{
    setLatencySamples (latencyToReport);
}

void LatencyProcessor::render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int size = latency + 1;
    // Kept apart from position, which the first channel already moves on; the other channels must
    // still begin at the same cell.
    int start = position;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto& ring = rings[(size_t) c];
        auto* data = buffer.getWritePointer (c);
        int write = start;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Written before the read so that latency 0 works: the ring then has one cell and the
            // sample comes straight back. With latency 3 it has 4 cells, and a write to cell 0 is
            // followed by a read of cell 1, filled 3 samples earlier.
            ring[(size_t) write] = data[i];
            const int read = (write + 1) % size; // latency samples behind the write
            data[i] = silent ? 0.0f : ring[(size_t) read];
            write = read;
        }

        position = write;
    }
}

void MidiEchoProcessor::render (juce::AudioBuffer<float>&, juce::MidiBuffer& midi)
{
    for (const auto& [block, position] : emissions)
        if (block == blockIndex)
            midi.addEvent (juce::MidiMessage::noteOn (1, noteNumber, velocity), position);
}

void RampSource::render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, next++);
}

void ImpulseSource::render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();

    // An empty block must not use up the impulse.
    if (! fired && buffer.getNumSamples() > 0)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample (c, 0, 1.0f);

        fired = true;
    }
}

BypassParameterProcessor::BypassParameterProcessor() : TestProcessor (1, 1)
{
    auto parameter = std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass", false);
    // Kept before release(), because addParameter() takes ownership; it stays valid as long as the
    // processor.
    bypass = parameter.get();
    addParameter (parameter.release());
}

IOGraph::IOGraph (int numIns, int numOuts) : graph (numIns, numOuts)
{
    using IO = Graph::AudioGraphIOProcessor;
    // The order must match the ids audioIn to midiOut in the header, since nodes are numbered as
    // they are added.
    graph.addNode (std::make_unique<IO> (IO::audioInputNode));
    graph.addNode (std::make_unique<IO> (IO::midiInputNode));
    graph.addNode (std::make_unique<IO> (IO::audioOutputNode));
    graph.addNode (std::make_unique<IO> (IO::midiOutputNode));
}

juce::uint32 IOGraph::idOf (const juce::AudioProcessor& processor) const
{
    for (auto* node : graph.getNodes())
        if (node->getProcessor() == &processor)
            return node->nodeId;

    // 0 stands for a processor that is not in the graph.
    return 0;
}

bool IOGraph::connect (const juce::AudioProcessor& source, int sourceChannel, const juce::AudioProcessor& destination,
                       int destinationChannel)
{
    return connect (idOf (source), sourceChannel, idOf (destination), destinationChannel);
}

bool IOGraph::connect (juce::uint32 source, int sourceChannel, juce::uint32 destination, int destinationChannel)
{
    return graph.addGraphConnection ({ source, sourceChannel, destination, destinationChannel });
}

juce::AudioBuffer<float> renderBlock (Graph& graph, const juce::AudioBuffer<float>& input, juce::MidiBuffer& midi)
{
    // The graph renders in place, so it gets a copy of the input. MIDI goes in by reference, so
    // the caller's buffer is the one the graph changes.
    juce::AudioBuffer<float> buffer (input);
    graph.processBlock (buffer, midi);
    return buffer;
}

juce::AudioBuffer<float> makeImpulse (int numChannels, int numSamples, int position)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();

    for (int c = 0; c < numChannels; ++c)
        buffer.setSample (c, position, 1.0f);

    return buffer;
}
} // namespace orvia::test
