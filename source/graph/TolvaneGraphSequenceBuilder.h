#pragma once

#include "graph/TolvaneGraphRenderSequence.h"

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// Compiles the graph's nodes and connections into a render sequence, once per
// rebuild (message thread, or the thread that prepares the graph). It orders the
// nodes so that each runs after the nodes that feed it, hands out audio and MIDI
// slots and frees each one after its last reader, and delays every input path of a
// node up to the slowest one, so that all paths arrive in step.
namespace TolvaneAudio
{
class SequenceBuilder
{
public:
    using Node = AudioProcessorGraph::Node;

    // Builds the whole sequence, including its slot counts.
    SequenceBuilder (const AudioProcessorGraph& graph, GraphRenderSequence<float>& sequence);

    // The largest delay at which a node without audio outputs receives its data.
    int getTotalLatency() const noexcept { return totalLatency; }

private:
    // A node output held by a slot (channel 4096 for a MIDI stream).
    struct Source
    {
        juce::uint32 nodeId = 0;
        juce::int32 channel = 0;

        bool operator<(const Source& other) const noexcept
        {
            return nodeId != other.nodeId ? nodeId < other.nodeId : channel < other.channel;
        }
    };

    using BufferSlot = Source;
    using AncestorMap = std::unordered_map<const Node*, std::unordered_set<const Node*>>;

    void orderNodes();
    static void collectAncestors (const Node& child, std::unordered_set<const Node*>& ancestors,
                                  const AncestorMap& map);
    void addOpsForNode (Node& node, int step);
    void releaseUnusedSlots (std::vector<BufferSlot>& slots, int step);
    bool isReadLater (int step, int ignoredInputChannel, const Source& source) const;
    static int findFreeSlot (std::vector<BufferSlot>& slots);
    int findSlotHolding (const Source& source) const;
    int getNodeDelay (juce::uint32 nodeId) const;

    int slotForAudioInput (int step, int channel, int numOuts, int maxLatency, const std::vector<Source>& sources,
                           std::map<Source, int>& cachedCopies, bool& assign);
    int slotForMidiInput (int step, int maxLatency, const std::vector<Source>& sources, bool handlesMidi);
    /** With several sources: the slot to mix into and the index of the source it holds already. */
    std::pair<int, size_t> chooseMixTarget (int step, int channel, const std::vector<Source>& sources);

    const AudioProcessorGraph& graph;
    GraphRenderSequence<float>& sequence;
    std::vector<Node*> orderedNodes;
    std::vector<BufferSlot> audioSlots;
    std::vector<BufferSlot> midiSlots;
    std::unordered_map<juce::uint32, int> nodeDelays;
    std::unordered_map<juce::uint32, int> nodeLatencies;
    int totalLatency = 0;
};
} // namespace TolvaneAudio
