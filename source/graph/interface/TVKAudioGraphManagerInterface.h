#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "graph/interface/TVKGraphFace.h"

class TVKProcessorNodeBase;
class TVKProcessorGroup;
class TVKEffectsBank;
struct TVKReadout;

/** The audio graph as the engine sees it: the editor's face and, beyond it,
    the node classes, connection editing, bypass, the rebuild hold, the
    connections as a tree, node prepare and release, and the latency flag.
    Node numbers are the graph's 1-based node IDs; channel 4096 stands for a
    node's MIDI stream.

    Threads: everything runs on the message thread except prepareNode and
    releaseNode (also called by a node on the audio thread, under its own node
    lock), getNodeProcessor and getNodeReadout (plain lookups, any thread) and
    the latency flag (atomic, any thread). The order of the operations is part of the interface. */
class TVKAudioGraphManagerInterface : public TVKGraphFace
{
public:
    ~TVKAudioGraphManagerInterface() override = default;

    virtual TVKProcessorNodeBase* getNodeProcessor (int node) = 0;
    virtual juce::Array<TVKProcessorNodeBase*> getAllNodeProcessors() = 0;
    /** What node `node` publishes for the others (its readout); null for none. */
    virtual TVKReadout* getNodeReadout (int node) = 0;
    virtual void addConnection (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel,
                                bool stereo) = 0;
    virtual void removeConnection (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel,
                                   bool stereo) = 0;
    virtual void disconnectInput (int node, int inputChannel) = 0;
    virtual void setNodeBypassed (int node, bool bypassed) = 0;
    virtual bool isNodeBypassed (int node) = 0;
    virtual TVKProcessorGroup* getProcessorGroup (int index) = 0;
    virtual TVKEffectsBank* getEffectsBank (int index) = 0;
    virtual juce::ValueTree saveConnections (const juce::String& treeTypeName) = 0;
    virtual void loadConnections (juce::ValueTree tree) = 0;
    virtual void setRebuildsEnabled (bool enabled) = 0;
    virtual void resetGraph() = 0;
    virtual void prepareNode (int node) = 0;
    virtual void releaseNode (int node) = 0;
    virtual bool hasBeenPrepared() = 0;
    virtual bool markLatencyChanged() = 0;
    virtual bool hasLatencyChanged() = 0;
};
