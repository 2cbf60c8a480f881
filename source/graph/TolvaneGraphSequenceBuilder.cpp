/*
 * Turns the graph into render ops in one pass, run entirely by the constructor. Latencies are read
 * first, then the nodes are ordered, then each node gets the ops that prepare its inputs, followed
 * by its process op. The two slot tables record which node output each buffer holds after the ops
 * added so far, and that decides whether an input works in place, needs a copy or reads silence.
 * Steps must therefore be built in render order.
 */
#include "graph/TolvaneGraphSequenceBuilder.h"

#include <algorithm>

namespace TolvaneAudio
{
namespace
{
constexpr int midiChannel = AudioProcessorGraph::midiChannelIndex;

// Node IDs that mark a slot instead of naming a node output.
constexpr juce::uint32 freeSlotId = 2147483647;
constexpr juce::uint32 zeroSlotId = 2147483646;  // slot 0: silent, never written
constexpr juce::uint32 mixTargetId = 2147483645; // a node input's mix, holding no node output
} // namespace

SequenceBuilder::SequenceBuilder (const AudioProcessorGraph& graphToBuild, GraphRenderSequence<float>& sequenceToFill)
    : graph (graphToBuild), sequence (sequenceToFill)
{
    audioSlots.push_back ({ zeroSlotId, 0 });
    midiSlots.push_back ({ zeroSlotId, 0 });

    // A node may change its latency while it renders, under the callback lock:
    // the figures are taken under it, all at once and without allocating.
    const auto& nodes = graph.getNodes();
    std::vector<int> latencies (static_cast<size_t> (nodes.size()));
    {
        const juce::ScopedLock lock (graph.getCallbackLock());

        for (int i = 0; i < nodes.size(); ++i)
            latencies[static_cast<size_t> (i)] = nodes.getUnchecked (i)->getProcessor()->getLatencySamples();
    }

    for (int i = 0; i < nodes.size(); ++i)
        nodeLatencies[nodes.getUnchecked (i)->nodeId] = latencies[static_cast<size_t> (i)];

    orderNodes();

    for (int step = 0; step < (int) orderedNodes.size(); ++step)
    {
        addOpsForNode (*orderedNodes[(size_t) step], step);
        releaseUnusedSlots (audioSlots, step);
        releaseUnusedSlots (midiSlots, step);
    }

    // Freed entries stay in the tables, so their sizes here are the peak counts, slot 0 included.
    sequence.setBufferCounts ((int) audioSlots.size(), (int) midiSlots.size());
}

// Inserts the nodes one by one, keeping the list sorted each time. With A feeding B and B feeding
// C, visited as C, A, B: C is placed, A goes in front of it because C's set already holds A
// through B, and B then lands between them. In a cycle no order suits every node, so some node
// runs before one of its sources.
void SequenceBuilder::orderNodes()
{
    AncestorMap ancestors;

    for (auto* node : graph.getNodes())
    {
        // In front of the first placed node that depends on this one, else last.
        const auto position = std::find_if (orderedNodes.begin(), orderedNodes.end(),
                                            [&ancestors, node] (const Node* placed)
                                            {
                                                const auto found = ancestors.find (placed);
                                                return found != ancestors.end() && found->second.count (node) > 0;
                                            });
        orderedNodes.insert (position, node);

        auto& ownAncestors = ancestors[node];
        collectAncestors (*node, ownAncestors, ancestors);
    }
}

// Gathers direct and indirect sources depth first. A parent already in the set ends that branch,
// which avoids walking shared branches twice and lets the recursion end in a cycle.
void SequenceBuilder::collectAncestors (const Node& child, std::unordered_set<const Node*>& ancestors,
                                        const AncestorMap& map)
{
    for (const auto& link : child.inputs)
    {
        const auto* parent = link.otherNode;

        if (parent == &child || ! ancestors.insert (parent).second)
            continue;

        const auto known = map.find (parent);

        // In a cycle the parent may be the node whose set is being collected.
        if (known != map.end() && &known->second == &ancestors)
            continue;

        // The set of a node already placed is complete, so it is merged whole. A set may not be
        // inserted into itself, hence the check above.
        if (known != map.end())
            ancestors.insert (known->second.begin(), known->second.end());
        else
            collectAncestors (*parent, ancestors, map);
    }
}

// Tells whether any node from `step` on reads the source. At `step` itself `ignoredInputChannel`
// is left out, so a caller building that input learns whether anyone else needs the data. The
// node's other inputs count even when already built: if channels 0 and 1 read the same source,
// both see it as read later and neither takes its slot in place.
bool SequenceBuilder::isReadLater (int step, int ignoredInputChannel, const Source& source) const
{
    const int numNodes = (int) orderedNodes.size();

    if (step >= numNodes)
        return false;

    if (source.channel == midiChannel)
    {
        for (int i = step; i < numNodes; ++i)
        {
            if (i == step && ignoredInputChannel == midiChannel)
                continue;

            const auto* node = orderedNodes[(size_t) i];

            if (node->inputs.isEmpty())
                continue;

            const GraphConnection wanted { source.nodeId, midiChannel, node->nodeId, midiChannel };

            if (graph.getConnections().contains (wanted))
                return true;
        }

        return false;
    }

    for (int i = step; i < numNodes; ++i)
    {
        for (const auto& link : orderedNodes[(size_t) i]->inputs)
        {
            if (i == step && link.thisChannel == ignoredInputChannel)
                continue;

            if (link.otherNode->nodeId == source.nodeId && link.otherChannel == source.channel)
                return true;
        }
    }

    return false;
}

// The slot returned still counts as free: until the caller marks it, another call returns the same
// one.
int SequenceBuilder::findFreeSlot (std::vector<BufferSlot>& slots)
{
    for (size_t i = 1; i < slots.size(); ++i)
        if (slots[i].nodeId == freeSlotId)
            return (int) i;

    slots.push_back ({ freeSlotId, 0 });
    return (int) slots.size() - 1;
}

// The source's channel picks the table. A source that runs later in a cycle has no slot yet;
// callers turn the -1 into silence or leave the source out of the mix.
int SequenceBuilder::findSlotHolding (const Source& source) const
{
    const auto& slots = source.channel == midiChannel ? midiSlots : audioSlots;

    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].nodeId == source.nodeId && slots[i].channel == source.channel)
            return (int) i;

    return -1;
}

void SequenceBuilder::releaseUnusedSlots (std::vector<BufferSlot>& slots, int step)
{
    for (size_t i = 1; i < slots.size(); ++i)
    {
        auto& slot = slots[i];

        // Free and zero slots have IDs from zeroSlotId up and are passed over. mixTargetId lies
        // below it and no node reads it, so a mix is freed at the end of its step unless the
        // node's output took the slot over. The search starts at `step` with no input ignored, so
        // a slot this node reads is kept until the next step's release.
        if (slot.nodeId < zeroSlotId && (step >= (int) orderedNodes.size() || ! isReadLater (step, -1, slot)))
            slot = { freeSlotId, 0 };
    }
}

// Gives 0 for a node whose ops are not yet added, so a source that closes a cycle does not raise
// its reader's latency.
int SequenceBuilder::getNodeDelay (juce::uint32 nodeId) const
{
    const auto found = nodeDelays.find (nodeId);
    return found != nodeDelays.end() ? found->second : 0;
}

// Returns the slot that input `channel` reads, aligned to `maxLatency`. Outputs are written into
// the same slots, so a channel that is also an output needs a slot nobody else reads later, while
// an input-only channel may share one. `assign` tells addOpsForNode to mark the slot as this
// node's.
int SequenceBuilder::slotForAudioInput (int step, int channel, int numOuts, int maxLatency,
                                        const std::vector<Source>& sources, std::map<Source, int>& cachedCopies,
                                        bool& assign)
{
    assign = channel < numOuts;

    const auto delayIfBehind = [this, maxLatency] (int slot, const Source& source)
    {
        // With a maxLatency of 512 and a source at 128, the slot is delayed by 384 samples.
        const int delay = maxLatency - getNodeDelay (source.nodeId);

        // Slot 0 is silent either way and must never be written.
        if (delay > 0 && slot != 0)
            sequence.addDelayChannelOp (slot, delay);
    };

    if (sources.empty())
    {
        if (channel >= numOuts)
            return 0;

        const int slot = findFreeSlot (audioSlots);
        sequence.addClearChannelOp (slot);
        return slot;
    }

    if (sources.size() == 1)
    {
        const auto& source = sources.front();
        const int found = findSlotHolding (source);
        const int sourceSlot = juce::jmax (0, found);
        int slot = 0;

        if (! isReadLater (step, channel, source))
        {
            if (found < 0 && channel < numOuts)
            {
                // The source runs later (a cycle): read silence, but never hand the
                // zero slot to this node's output.
                slot = findFreeSlot (audioSlots);
                sequence.addClearChannelOp (slot);
            }
            else
            {
                slot = sourceSlot;
            }
        }
        else if (channel < numOuts)
        {
            slot = findFreeSlot (audioSlots);
            sequence.addCopyChannelOp (sourceSlot, slot);
        }
        else if (const auto cached = cachedCopies.find (source); cached != cachedCopies.end())
        {
            // Already copied and delayed for an earlier input channel of this node.
            assign = false;
            // Returning here skips delayIfBehind, which would delay the shared copy a second time.
            return cached->second;
        }
        else
        {
            slot = findFreeSlot (audioSlots);
            sequence.addCopyChannelOp (sourceSlot, slot);
            cachedCopies[source] = slot;
            // Keeps the copy from being handed out again while this node's inputs are built.
            assign = true;
        }

        delayIfBehind (slot, source);
        return slot;
    }

    // Several sources: mix into the first one that nobody reads later, or into a fresh slot.
    const auto [slot, reused] = chooseMixTarget (step, channel, sources);

    // The slot must be delayed while it holds only this source; after the first add, the delay
    // would shift the others too.
    delayIfBehind (slot, sources[reused]);

    for (size_t i = 0; i < sources.size(); ++i)
    {
        if (i == reused)
            continue;

        int sourceSlot = findSlotHolding (sources[i]);

        if (sourceSlot < 0)
            continue;

        // Sources level with the slowest are added straight from their slots. One with a smaller
        // delay is delayed first, in its own slot if nobody else reads it, otherwise in a copy.
        // The copy stays unmarked, so the next source may take the same slot, its content by then
        // being in the mix.
        if (getNodeDelay (sources[i].nodeId) < maxLatency)
        {
            if (isReadLater (step, channel, sources[i]))
            {
                const int copy = findFreeSlot (audioSlots);
                sequence.addCopyChannelOp (sourceSlot, copy);
                sourceSlot = copy;
            }

            delayIfBehind (sourceSlot, sources[i]);
        }

        sequence.addAddChannelOp (sourceSlot, slot);
    }

    return slot;
}

// Looks first for a source whose slot can become the mix, which saves a copy: with A read later
// and B not, it returns B's slot and index 1. If each source is read later or has no slot, a fresh
// slot starts with the first source.
std::pair<int, size_t> SequenceBuilder::chooseMixTarget (int step, int channel, const std::vector<Source>& sources)
{
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const int found = findSlotHolding (sources[i]);

        if (found >= 0 && ! isReadLater (step, channel, sources[i]))
            return { found, i };
    }

    const bool midi = channel == midiChannel;
    auto& slots = midi ? midiSlots : audioSlots;
    const int slot = findFreeSlot (slots);
    // Marked so that the copies made while mixing never land in it.
    slots[(size_t) slot] = { mixTargetId, 0 };

    const int firstSlot = findSlotHolding (sources.front());

    if (midi && firstSlot >= 0)
        sequence.addCopyMidiBufferOp (firstSlot, slot);
    else if (midi)
        sequence.addClearMidiBufferOp (slot);
    else if (firstSlot >= 0)
        sequence.addCopyChannelOp (firstSlot, slot);
    else
        sequence.addClearChannelOp (slot);

    return { slot, 0 };
}

// Unlike the audio version it never returns slot 0, so the process op gets a writable MIDI slot
// even without a MIDI input.
int SequenceBuilder::slotForMidiInput (int step, int maxLatency, const std::vector<Source>& sources, bool handlesMidi)
{
    const auto delayIfBehind = [this, maxLatency] (int slot, const Source& source)
    {
        const int delay = maxLatency - getNodeDelay (source.nodeId);

        if (delay > 0 && slot != 0)
            sequence.addDelayMidiOp (slot, delay);
    };

    if (sources.empty())
    {
        const int slot = findFreeSlot (midiSlots);

        if (handlesMidi)
            sequence.addClearMidiBufferOp (slot);

        return slot;
    }

    if (sources.size() == 1)
    {
        const auto& source = sources.front();
        const int found = findSlotHolding (source);
        int slot = found;

        if (found >= 0)
        {
            if (isReadLater (step, midiChannel, source))
            {
                slot = findFreeSlot (midiSlots);
                sequence.addCopyMidiBufferOp (found, slot);
            }
        }
        else
        {
            // The source runs later (a cycle). A free slot may still hold another
            // node's events from its last use, so empty it.
            slot = findFreeSlot (midiSlots);
            sequence.addClearMidiBufferOp (slot);
        }

        delayIfBehind (slot, source);
        return slot;
    }

    const auto [slot, reused] = chooseMixTarget (step, midiChannel, sources);

    delayIfBehind (slot, sources[reused]);

    for (size_t i = 0; i < sources.size(); ++i)
    {
        if (i == reused)
            continue;

        int sourceSlot = findSlotHolding (sources[i]);

        if (sourceSlot < 0)
            continue;

        if (getNodeDelay (sources[i].nodeId) < maxLatency)
        {
            const int copy = findFreeSlot (midiSlots);
            sequence.addCopyMidiBufferOp (sourceSlot, copy);
            delayIfBehind (copy, sources[i]);
            sourceSlot = copy;
        }

        sequence.addAddMidiBufferOp (sourceSlot, slot);
    }

    return slot;
}

void SequenceBuilder::addOpsForNode (Node& node, int step)
{
    auto& processor = *node.getProcessor();
    const int numIns = processor.getTotalNumInputChannels();
    const int numOuts = processor.getTotalNumOutputChannels();
    const auto nodeId = node.nodeId;

    // Audio and MIDI inputs share one target, so events and sound from paths of different latency
    // stay aligned.
    int maxLatency = 0;

    for (const auto& link : node.inputs)
        maxLatency = juce::jmax (maxLatency, getNodeDelay (link.otherNode->nodeId));

    std::vector<std::vector<Source>> audioSources ((size_t) juce::jmax (0, numIns));
    std::vector<Source> midiSources;

    for (const auto& link : node.inputs)
    {
        const Source source { link.otherNode->nodeId, link.otherChannel };

        if (link.thisChannel == midiChannel)
            midiSources.push_back (source);
        else if (link.thisChannel >= 0 && link.thisChannel < numIns)
            audioSources[(size_t) link.thisChannel].push_back (source);
    }

    std::map<Source, int> cachedCopies;
    juce::Array<int> channelSlots;

    for (int channel = 0; channel < numIns; ++channel)
    {
        bool assign = false;
        const int slot = slotForAudioInput (step, channel, numOuts, maxLatency, audioSources[(size_t) channel],
                                            cachedCopies, assign);
        channelSlots.add (slot);

        // Marked before the next channel is built, otherwise findFreeSlot could hand out the same
        // slot again.
        if (assign)
        {
            jassert (slot != 0);
            audioSlots[(size_t) slot] = { nodeId, channel };
        }
    }

    // Output channels beyond the inputs: the processor writes them, so nothing clears them.
    for (int channel = numIns; channel < numOuts; ++channel)
    {
        const int slot = findFreeSlot (audioSlots);
        channelSlots.add (slot);
        audioSlots[(size_t) slot] = { nodeId, channel };
    }

    const bool handlesMidi = processor.acceptsMidi() || processor.producesMidi();
    const int midiSlot = slotForMidiInput (step, maxLatency, midiSources, handlesMidi);

    if (processor.producesMidi())
        midiSlots[(size_t) midiSlot] = { nodeId, midiChannel };

    // Later nodes align to this figure: inputs levelled at 512 plus an own latency of 64 give 576.
    const int delay = maxLatency + nodeLatencies[nodeId];
    nodeDelays[nodeId] = delay;

    if (numOuts == 0)
        totalLatency = juce::jmax (totalLatency, delay);

    // Two inputs and four outputs list four slots; three inputs and one output list three.
    sequence.addProcessOp (Node::Ptr (&node), channelSlots, juce::jmax (numIns, numOuts), midiSlot);
}
} // namespace TolvaneAudio
