#pragma once

#include <atomic>
#include <vector>

#include "graph/TolvaneAudioProcessorGraph.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKSafeListenerList.h"

class TVKProcessorGroup;
class TVKEffectsBank;
struct ChannelLinks;

/** The plug-in's audio graph: the graph with node lookup by number, connection
    editing that keeps the nodes' channel links (from which nodes learn which
    inputs are modulated), node bypass, the rebuild hold (and the editor's
    edits, which also fade the processor's output), connections saved to
    and loaded from a tree of names, the processor groups and the effects bank,
    listeners told after every rebuild (and, while no host has prepared the
    graph, after every change that would rebuild), and the latency flag.

    Threads: connection editing, queries, bypass, saving and loading, the hold,
    group access and listener registration run on the message thread; a rebuild
    requested elsewhere is posted there, except that rebuildNow off the message
    thread (the audio thread after a latency change) only raises a flag that the
    message thread serves within 50 ms. prepareNode and
    releaseNode hold the node's render gate and may run on the audio thread
    from within the node's own rendering, where the hold costs nothing. The latency flag is atomic. Listeners are
    always told on the message thread, through a weak reference to the list. */
class TVKAudioGraphManager : public TolvaneAudio::AudioProcessorGraph,
                             public TVKAudioGraphManagerInterface,
                             public TVKProcessorAccess,
                             private juce::Timer
{
public:
    using GraphConnection = TolvaneAudio::GraphConnection;

    static constexpr int numProcessorGroups = 18;

    explicit TVKAudioGraphManager (TVKProcessorInterface* processorInterface);
    ~TVKAudioGraphManager() override;

    //==============================================================================
    TVKProcessorNodeBase* getNodeProcessor (int node) override;
    TVKNodeFace* getNodeFace (int node) override;
    juce::Array<TVKProcessorNodeBase*> getAllNodeProcessors() override;
    juce::Array<TVKNodeFace*> getAllNodeFaces() override;
    TVKReadout* getNodeReadout (int node) override;
    void addConnection (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel,
                        bool stereo) override;
    void removeConnection (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel,
                           bool stereo) override;
    bool isConnected (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel) override;
    bool feedsDirectly (int sourceNode, int destinationNode) override;
    bool isInputConnected (int node, int inputChannel) override;
    void disconnectInput (int node, int inputChannel) override;
    int getInputSourceNode (int node, int inputChannel) override;
    void setNodeBypassed (int node, bool bypassed) override;
    bool isNodeBypassed (int node) override;
    TVKProcessorGroup* getProcessorGroup (int index) override;
    TVKEffectsBank* getEffectsBank (int index) override;
    TVKProcessorGroupFace* getProcessorGroupFace (int index) override;
    TVKEffectsBankFace* getEffectsBankFace (int index) override;
    juce::ValueTree saveConnections (const juce::String& treeTypeName) override;
    void loadConnections (juce::ValueTree tree) override;
    void setRebuildsEnabled (bool enabled) override;
    void resetGraph() override;
    void prepareNode (int node) override;
    void releaseNode (int node) override;
    bool hasBeenPrepared() override { return hasBeenPreparedOnce; }
    void rebuildNow() override;
    bool markLatencyChanged() override;
    bool hasLatencyChanged() override;
    void addGraphListener (GraphListener* listener) override;
    void removeGraphListener (GraphListener* listener) override;
    /** Message thread: how many listen, so that a view's teardown can be checked. */
    [[nodiscard]] int getNumGraphListeners() const { return graphListeners.size(); }

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void renderingSequenceRebuilt() override;
    void changedWhileUnconfigured() override;

    /** The most latency the graph can report at its current rate: every node's
        largest latency (TVKProcessorNodeBase::getMaximumLatencySamples, or what
        any other processor reports now) summed. No path visits a node twice, so
        no topology the rebuilds may lay out exceeds it. Message thread or where
        the graph is prepared. */
    [[nodiscard]] int getMaximumLatencySamples();

    /** The graph builder hands over the groups (in index order) and the bank. */
    void addProcessorGroup (std::unique_ptr<TVKProcessorGroup> group);
    void addEffectsBank (std::unique_ptr<TVKEffectsBank> bank);
    [[nodiscard]] int getNumProcessorGroups() const noexcept { return processorGroups.size(); }

    /** The host's transport as the previous block saw it (1 playing, 0 not). */
    int lastTransportState = 0;

    /** The connections sorted by source node, destination node, source channel,
        destination channel, without duplicates. */
    [[nodiscard]] std::vector<GraphConnection> getSortedConnections() const;

    [[nodiscard]] int getRebuildHold() const noexcept { return rebuildHold.load(); }

protected:
    void beginEditing() override;
    void endEditing() override;

private:
    // Serves rebuild requests made off the message thread. Those set a flag
    // instead of posting: a post locks the message queue and may grow it.
    void timerCallback() override;
    void tellListeners();

    void removeConnectionEntry (const GraphConnection& connection);
    void updateChannelLinks (TVKProcessorNodeBase& node, bool outputSide, bool remove, int channel,
                             std::pair<int, int> peer);

    juce::OwnedArray<TVKProcessorGroup> processorGroups;
    juce::OwnedArray<TVKEffectsBank> effectsBanks;
    TVKSafeListenerList<GraphListener> graphListeners;
    bool hasBeenPreparedOnce = false;
    bool destroying = false;
    // Edits under way (message thread).
    int openEdits = 0;
    std::atomic<bool> rebuildRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKAudioGraphManager)
};
