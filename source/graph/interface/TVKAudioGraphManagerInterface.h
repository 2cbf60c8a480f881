#pragma once

#include <functional>

#include <juce_data_structures/juce_data_structures.h>

class TVKProcessorNodeBase;
class TVKNodeFace;
class TVKProcessorGroup;
class TVKEffectsBank;
class TVKProcessorGroupFace;
class TVKEffectsBankFace;
class TVKProcessorInterface;

/** The audio graph as the rest of the system sees it. Node numbers are the
    graph's 1-based node IDs; channel 4096 stands for a node's MIDI stream.

    Threads: everything runs on the message thread except prepareNode and
    releaseNode (also called by a node on the audio thread, under its own node
    lock), getNodeProcessor and getNodeFace (plain lookups, any thread) and
    the latency flag (atomic, any thread). The order of the operations is part of the interface. */
class TVKAudioGraphManagerInterface
{
public:
    /** Told on the message thread after every rebuild of the render sequence. */
    class GraphListener
    {
    public:
        virtual ~GraphListener() = default;
        virtual void audioGraphRebuilt() = 0;
    };

    virtual ~TVKAudioGraphManagerInterface() = default;

    virtual TVKProcessorNodeBase* getNodeProcessor (int node) = 0;
    /** The node as the editor sees it; null for no such node. Message thread. */
    virtual TVKNodeFace* getNodeFace (int node) = 0;
    virtual juce::Array<TVKProcessorNodeBase*> getAllNodeProcessors() = 0;
    /** Every node as the editor sees it, in node order. Message thread. */
    virtual juce::Array<TVKNodeFace*> getAllNodeFaces() = 0;
    virtual void addConnection (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel,
                                bool stereo) = 0;
    virtual void removeConnection (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel,
                                   bool stereo) = 0;
    virtual bool isConnected (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel) = 0;
    virtual bool feedsDirectly (int sourceNode, int destinationNode) = 0;
    virtual bool isInputConnected (int node, int inputChannel) = 0;
    virtual void disconnectInput (int node, int inputChannel) = 0;
    virtual int getInputSourceNode (int node, int inputChannel) = 0;
    virtual void setNodeBypassed (int node, bool bypassed) = 0;
    virtual bool isNodeBypassed (int node) = 0;
    virtual TVKProcessorGroup* getProcessorGroup (int index) = 0;
    virtual TVKEffectsBank* getEffectsBank (int index) = 0;
    /** Group and bank as the editor sees them; null for no such index. Message thread. */
    virtual TVKProcessorGroupFace* getProcessorGroupFace (int index) = 0;
    virtual TVKEffectsBankFace* getEffectsBankFace (int index) = 0;
    virtual juce::ValueTree saveConnections (const juce::String& treeTypeName) = 0;
    virtual void loadConnections (juce::ValueTree tree) = 0;
    virtual void setRebuildsEnabled (bool enabled) = 0;
    virtual void resetGraph() = 0;
    virtual void prepareNode (int node) = 0;
    virtual void releaseNode (int node) = 0;
    virtual bool hasBeenPrepared() = 0;
    virtual void rebuildNow() = 0;
    virtual bool markLatencyChanged() = 0;
    virtual bool hasLatencyChanged() = 0;
    virtual void addGraphListener (GraphListener* listener) = 0;
    virtual void removeGraphListener (GraphListener* listener) = 0;
};

/** Lifts one rebuild hold on the processor's graph manager; for every exit path
    of an action that began with setRebuildsEnabled (false). */
void resumeGraphRebuilds (TVKProcessorInterface* processorInterface);

/** Runs `change` while the node numbered `node` is kept out of rendering (the
    hold its block runs under), so its next block sees the whole change; runs
    it without a hold when there is no graph or no such node. Message thread;
    waits at most for one block of that node. */
void performWithNodeHeld (TVKProcessorInterface* processorInterface, int node, const std::function<void()>& change);

/** Has node `node` report the latency of its current state and rebuilds the
    graph once, so that the host hears the new latency with the change that
    caused it. Message thread; nothing without a graph or such a node. */
void applyNodeLatencyChange (TVKProcessorInterface* processorInterface, int node);
