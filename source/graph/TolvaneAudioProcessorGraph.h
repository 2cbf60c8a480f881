#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "graph/TVKRenderGate.h"

#include <atomic>
#include <memory>

// The plug-in's own audio-processor graph. Nodes live in numbered slots (node n at
// index n - 1, so lookups never search), connections join audio channels or MIDI
// streams (channel 4096), and a rebuild compiles nodes and connections into a flat
// render sequence with latency-compensating delays. The sequence is built off the
// audio path and swapped in under the callback lock; rendering only runs it.
//
// Threads:
// - message thread: addNode, clear, connection changes, requestRebuild, rebuilds
//   (handleAsyncUpdate); prepareToPlay and non-realtime processBlock also rebuild
//   on whichever thread calls them.
// - audio thread: processBlock (under the callback lock for the whole block);
//   each node renders inside its render gate, which it only tries to enter.
// - any thread: the atomic flags latencyChanged, sequenceRebuilt and isPrepared().
// Lock order: the callback lock before a hold on a node's render gate.
namespace TolvaneAudio
{
template <typename FloatType>
class GraphRenderSequence;

class SequenceBuilder;

// One connection between a node output and a node input.
struct GraphConnection
{
    juce::uint32 sourceNodeId = 0;
    juce::int32 sourceChannel = 0;
    juce::uint32 destinationNodeId = 0;
    juce::int32 destinationChannel = 0;

    bool operator== (const GraphConnection& other) const noexcept;
    bool operator!= (const GraphConnection& other) const noexcept;
};

class AudioProcessorGraph : public juce::AudioProcessor, public juce::AsyncUpdater
{
public:
    // The channel index that stands for a node's MIDI stream.
    static constexpr int midiChannelIndex = 4096;

    class Node : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Node>;

        // One end of a connection as seen from this node.
        struct Link
        {
            Node* otherNode = nullptr;
            juce::int32 otherChannel = 0;
            juce::int32 thisChannel = 0;
        };

        ~Node() override;

        juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }

        const juce::uint32 nodeId;
        juce::NamedValueSet properties;
        const std::unique_ptr<juce::AudioProcessor> processor;
        // Written only under a hold on renderGate; atomic because rebuilds peek at it without one.
        std::atomic<bool> prepared { false };

        // The node's own bypass, for a processor without a bypass parameter.
        // A change is announced to the render sequences (TVKRenderGate).
        class BypassFlag
        {
        public:
            [[nodiscard]] bool load() const noexcept { return value.load(); }

            void store (bool shouldBeBypassed) noexcept
            {
                if (value.exchange (shouldBeBypassed) != shouldBeBypassed)
                    TVKRenderGate::announceIdleChange();
            }

            BypassFlag& operator= (bool shouldBeBypassed) noexcept
            {
                store (shouldBeBypassed);
                return *this;
            }

            operator bool() const noexcept { return load(); }

        private:
            std::atomic<bool> value { false };
        };

        BypassFlag bypassed;
        juce::Array<Link> inputs;
        juce::Array<Link> outputs;
        // The processor's own gate when it is TVKRenderGated, else the node's.
        // Nothing on the audio path locks: a processor that is not
        // TVKRenderGated is suspended through AudioProcessor::suspendProcessing,
        // which the render reads without a lock.
        TVKRenderGate& renderGate;

    private:
        friend class AudioProcessorGraph;
        Node (juce::uint32 id, std::unique_ptr<juce::AudioProcessor> processorToOwn);

        TVKRenderGate ownGate;

        JUCE_DECLARE_NON_COPYABLE (Node)
    };

    // The graph's audio and MIDI input and output nodes. They move the host's audio
    // and MIDI in and out through the current-block state of the sequence being
    // rendered, so they only do something while the graph renders.
    class AudioGraphIOProcessor final : public juce::AudioPluginInstance, public TVKRenderGated
    {
    public:
        enum IOType
        {
            audioInputNode = 0,
            audioOutputNode = 1,
            midiInputNode = 2,
            midiOutputNode = 3
        };

        explicit AudioGraphIOProcessor (IOType ioType);
        ~AudioGraphIOProcessor() override;

        IOType getType() const noexcept { return type; }
        AudioProcessorGraph* getParentGraph() const noexcept { return graph; }

        // Gives an input/output node its graph and channel counts; any other kind of
        // processor is left alone. Holds the node's render gate.
        static void attachToGraph (Node& node, AudioProcessorGraph* graphToUse);

        const juce::String getName() const override;
        void fillInPluginDescription (juce::PluginDescription& description) const override;

        void prepareToPlay (double sampleRate, int maximumBlockSize) override;
        void releaseResources() override;
        void reset() override;
        // Called only by the render sequence while it renders (audio thread).
        void processBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi) override;
        void processBlock (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) override;

        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override;
        bool producesMidi() const override;

        bool hasEditor() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }

        int getNumPrograms() override { return 0; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}

        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}

    private:
        const IOType type;
        AudioProcessorGraph* graph = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioGraphIOProcessor)
    };

    AudioProcessorGraph();
    ~AudioProcessorGraph() override;

    // Adds a node with the given ID, or the next free one for 0. Returns null when
    // the processor is null, is this graph, is already in a node, or the ID is taken.
    Node::Ptr addNode (std::unique_ptr<juce::AudioProcessor> processor, juce::uint32 nodeId = 0);

    // Removes every node and connection.
    void clear();

    // Every change of nodes or connections ends with this: rebuilds at once on the
    // message thread, posts the rebuild from other threads, and does nothing while
    // rebuilds are held or the graph is unprepared.
    void requestRebuild();

    // The node with this ID, or null. Indexes the array directly.
    Node* getNodeForId (juce::uint32 nodeId) const noexcept;
    const juce::ReferenceCountedArray<Node>& getNodes() const noexcept { return nodes; }
    const juce::Array<GraphConnection>& getConnections() const noexcept { return connections; }

    // The graph's check for a new connection: both nodes exist and differ, both
    // channels are MIDI or both audio, audio channels are within the source's outputs
    // and the destination's inputs, MIDI ends produce and accept MIDI, and the
    // connection is not there yet.
    [[nodiscard]] bool canConnect (const GraphConnection& connection) const;
    // Stores a connection that canConnect allows (in the list and as a link on both
    // nodes) and requests a rebuild. Returns false, changing nothing, otherwise.
    bool addGraphConnection (const GraphConnection& connection);
    // Removes a stored connection with its links and requests a rebuild. Returns
    // false when the connection is not there.
    bool removeGraphConnection (const GraphConnection& connection);

    // How the graph decides whether a node is bypassed: by the processor's bypass
    // parameter when it has one (any value but 0 bypasses), else by the node's flag.
    static bool effectiveBypass (const Node& node) noexcept;

    // A render sequence for the current settings is installed.
    bool isPrepared() const noexcept { return prepared.load(); }

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void reset() override;
    void setNonRealtime (bool isNonRealtime) noexcept override;
    bool supportsDoublePrecisionProcessing() const override { return false; }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return nullptr; }
    bool canAddBus (bool) const override { return false; }
    bool canRemoveBus (bool) const override { return false; }

    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // The rebuild: prepares the nodes that will run, compiles a new render sequence,
    // sets the latency and swaps the sequence in.
    void handleAsyncUpdate() override;

    // Called at the end of every completed rebuild, on the thread that rebuilt.
    virtual void renderingSequenceRebuilt();

    // Called on the message thread for a change that would rebuild while the
    // graph is not configured (no host has prepared it, as in a standalone app
    // with no audio device): the change stands in the nodes and connections and
    // is built at the next prepare.
    virtual void changedWhileUnconfigured();

    // Set (from any thread) when a node's latency changed; cleared by every rebuild.
    std::atomic<bool> latencyChanged { false };
    // Raised by every completed rebuild; the processor reports the new latency and clears it.
    std::atomic<bool> sequenceRebuilt { false };

private:
    struct PreparedSettings
    {
        int precision = 0;
        double sampleRate = 0.0;
        int blockSize = 0;
        bool valid = false;

        bool matches (const PreparedSettings& other) const noexcept;
    };

    void releaseAllNodes();
    void renderUnderLock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    GraphRenderSequence<float>* getRenderSequence() const noexcept { return renderSequence.get(); }

    juce::Array<GraphConnection> connections;
    juce::ReferenceCountedArray<Node> nodes;
    juce::uint32 lastNodeId = 0;
    std::unique_ptr<GraphRenderSequence<float>> renderSequence;
    PreparedSettings preparedSettings;

protected:
    std::atomic<bool> prepared { false };
    // Set from prepareToPlay until releaseResources. A prepare that a rebuild hold
    // kept from finishing leaves the graph unprepared but configured: lifting the
    // hold or a rebuild request must still finish it.
    std::atomic<bool> configured { false };
    // Rebuilds run only while this is 0; the graph manager moves it by +1 (enable)
    // and -1 (disable) around batches of topology changes.
    std::atomic<int> rebuildHold { 0 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorGraph)
};
} // namespace TolvaneAudio
