#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "graph/TVKAtomicWrapper.h"
#include "graph/TVKChannelLinks.h"
#include "graph/TVKMeterHandle.h"
#include "graph/TVKNodeHandler_Parameters.h"
#include "graph/TVKReadOnlyCachedValue.h"
#include "graph/TVKRenderGate.h"
#include "graph/interface/TVKNodeFace.h"
#include "interface/TVKProcessorInterface.h"

class TVKParameter;
struct TVKReadout;
class TVKClickableWavetable;
struct TVKVoiceNoteOnState;
struct TVKNoteLevelModulationInfo;

/** Node base: every graph node other than the graph's own input and output
    nodes. It knows its node number and kind, owns the node's state tree, its
    parameter handler with the rows' values of the last pull, and per-voice
    modulation holder, and gives every node the same start of block with its
    requests, the host tempo and position of the block, and named meter
    values. What a node shows the editor is its readout (getReadout).

    A node class implements its block in renderBlock, never processBlock: the
    base's processBlock runs beginBlock before it under the node's lock. The
    graph renders the node inside its render gate (TVKRenderGated), which keeps
    out every change that takes the lock without the audio thread ever waiting;
    called any other way, processBlock takes the node's callback lock.
    It keeps the handles addMeterValue returns, and a latency that can change
    is bounded by getMaximumLatencySamples.

    Threads:
    - message thread: construction, the state operations (resetToDefaults,
      resetParameter, loadStateKeepingLockedProperties, copySettingsFrom,
      refreshCurrentMappings), bindStateValues, addMeterValue (before the
      node is prepared).
    - audio thread, inside processBlock under the node's lock (the render
      gate, or the callback lock outside the graph):
      beginBlock, renderBlock, getEffectiveBpm, getHostTimeInSamples,
      the meter writes through handles, the parameter pulls and the writes of
      the node's readout.
    - any thread: the request flags (requestUpdate, reset, the bypass-ended and
      tempo-scale requests) are atomics consumed at the next beginBlock;
      getMeterValue and getReadout's values read atomics. */

/** Fixed answers for the framework operations a graph node does not use. */
class TVKProcessorNodeDeepBase : public juce::AudioProcessor
{
public:
    using juce::AudioProcessor::AudioProcessor;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override = 0;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override = 0;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    const juce::String getProgramName (int) override { return {}; }
    void setCurrentProgram (int) override {}
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** Per-voice outputs of a modulation source. Nothing raises numVoices above 0
    yet, so the vectors stay empty and the modulators run their single-voice
    paths. */
class TVKNodeHandler_VoicedMods
{
public:
    explicit TVKNodeHandler_VoicedMods (TVKProcessorNodeBase* owner) noexcept : ownerNode (owner) {}
    virtual ~TVKNodeHandler_VoicedMods() = default;

    std::function<void (int)> setVoiceCount;
    std::function<void()> prepareVoices;
    std::function<void (int, const juce::MPENote&, const TVKVoiceNoteOnState&)> voiceNoteOn;
    std::function<void (int, const juce::MPENote&)> voiceNoteReleased;
    std::function<void (int, const juce::MPENote&)> voiceNoteChanged;
    std::function<void (int, const TVKNoteLevelModulationInfo&)> voiceBlockValue;
    std::function<void (int, int)> copyVoice;

    int numVoices = 0;
    std::vector<float> valuesThisBlock;
    std::vector<float> lastValues;
    std::vector<float> heldValues;
    std::list<int> voiceList;
    TVKProcessorNodeBase* ownerNode = nullptr;
    float noValue = -10000.0f;

    JUCE_DECLARE_NON_COPYABLE (TVKNodeHandler_VoicedMods)
};

class TVKProcessorNodeBase : public TVKProcessorNodeDeepBase,
                             public TVKProcessorAccess,
                             public TVKRenderGated,
                             public TVKNodeFace
{
public:
    using TVKNodeFace::noProcessorGroup;
    static constexpr float noOutputValue = -2342351273984.0f;
    static constexpr float defaultBpm = 120.0f;
    static constexpr int numNodeKinds = 20;
    /** The most parameter rows of any node kind. */
    static constexpr int maxParameterRows = 23;

    /** Rows of the parameter handler of node kind 0 to 19; -1 for any other kind. */
    [[nodiscard]] static int getRowCountForKind (int kind) noexcept;

    /** The buses of a node: "Inputs" and "Outputs" of discrete channels, numbered
        through as one run. JUCE 7.0.5 names channel types past the end of its enum
        when one discrete bus holds more than 128 channels, so a wider run is split
        into consecutive buses ("Inputs", "Inputs 2", ...) of at most 128; the
        framework's buffers and the graph's channel indices stay flat. Every node
        declares its buses through this. */
    [[nodiscard]] static juce::AudioProcessor::BusesProperties makeBuses (int numInputs, int numOutputs);

    /** The most discrete channels one bus may hold. */
    static constexpr int maxChannelsPerBus = 128;

    TVKProcessorNodeBase (int nodeId, int nodeKind, juce::AudioProcessor::BusesProperties buses,
                          TVKProcessorInterface* processorInterface);
    ~TVKProcessorNodeBase() override;

    using TVKProcessorNodeDeepBase::processBlock;
    using TVKProcessorNodeDeepBase::processBlockBypassed;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    /** Runs beginBlock, then the class's renderBlock, for the whole block
        inside the render gate the graph entered, or else under the node's
        callback lock. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) final;
    /** processBlock for the graph, which has entered the node's render gate on
        this thread: the same block without the virtual call and the thread check. */
    void renderInGate (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    /** AudioProcessor::suspendProcessing under a hold on the render gate, so
        that the graph, which reads the flag inside the gate, sees it change
        only between renders. Any thread but the audio thread. */
    void suspendProcessing (bool shouldBeSuspended);
    /** Never touches the buffer: a bypassed node passes its channels on as
        they are, and gives back its resources if it still holds them. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) final;
    bool isIdleWhenBypassed() const noexcept override
    {
        return ! isPreparedNode() && ! suspensionRequested.load (std::memory_order_relaxed);
    }
    /** Preparing, releasing and suspending announce themselves (suspension
        under a hold, which does). A class that bases its idle answers on
        anything else announces that too. */
    bool announcesIdleChanges() const noexcept override { return true; }
    void reset() override;

    //==============================================================================
    // The node interface.
    virtual void storeStateToTree() = 0;
    virtual void prepareForStateLoad() {}
    /** The shared version (call it last) re-applies the stored current mappings. */
    virtual void validateLoadedState (bool fromHostSession) = 0;
    virtual void requestUpdate (int kind);
    virtual void applyParametersImmediately() = 0;
    virtual void playbackStopped() = 0;
    virtual void resetState (bool playheadJumped) = 0;
    /** Every row's value at control rate into parameterValues (a node that
        keeps its rows inside limits applies them after calling this). */
    virtual void pullParameters();
    /** Every row's value with this block's modulation inputs into parameterValues.
        A block pulls only when something it reads moved since the last pull
        (TVKNodeHandler_Parameters::getChangeCount), a ramp still runs or a
        row is modulated: the values stay as they were otherwise, so what an
        override derives from them must depend on them alone. */
    virtual void pullParametersForBlock (juce::AudioBuffer<float>& buffer);

    /** How many blocks have pulled the rows. Audio thread (tests read it between blocks). */
    [[nodiscard]] juce::uint64 getPullCount() const noexcept { return pullCount; }
    virtual void bindStateValues() = 0;
    juce::String getDisplayName() override;
    virtual void stateValuesUpdated() = 0;

    /** The most latency the node can ever report while it runs at this rate,
        in its own samples; the processor sizes the bypassed path's delay from
        the sum over the graph at prepare. A node whose latency changes with a
        mode or a setting returns its largest value; the default is the latency
        the node reports now. Message thread or where the graph prepares. */
    [[nodiscard]] virtual int getMaximumLatencySamples (double sampleRate) const;

    //==============================================================================
    /** Ends every node class's prepareToPlay. */
    void finishPrepare();

    [[nodiscard]] float getEffectiveBpm();
    [[nodiscard]] juce::int64 getHostTimeInSamples();

    /** What the node shows the editor: the readout of its kind, which the node
        writes as it processes; null for a node without a display. The editor
        reaches it through the processor's readout provider, other nodes
        through the graph (readoutCast checks the kind). */
    [[nodiscard]] TVKReadout* getReadout() noexcept override { return nullptr; }

    /** The drawn curve the editor edits (its lock guards it); null for a node
        without one. Message thread. */
    [[nodiscard]] TVKClickableWavetable* getEditableCurve() noexcept override { return nullptr; }
    [[nodiscard]] TVKEQFace* getEQFace() noexcept override { return nullptr; }
    /** Writes that curve's preset keys into `tree`; false (and nothing written)
        for a node without one. Message thread. */
    bool writeEditableCurveToTree (juce::ValueTree&) override { return false; }

    /** The row's value of the last pull, in the parameter's own units; 0 for
        a row the node kind does not have. */
    [[nodiscard]] float getParameterValue (int row) const noexcept
    {
        return juce::isPositiveAndBelow (row, maxParameterRows) ? parameterValues[static_cast<size_t> (row)] : 0.0f;
    }

    /** Creates the meter (or finds it, keeping its value) and returns its
        handle. Message thread, before the node is prepared: the audio thread
        writes the map's entries while it runs, so its shape never changes then. */
    TVKMeterHandle addMeterValue (const juce::String& name, float initialValue = 0.0f);
    /** The meter under this name is the slot of the node's readout from now
        on: the handle and the name both reach it. Same thread rule. */
    TVKMeterHandle addMeterValue (const juce::String& name, std::atomic<float>& slot);
    /** The handle of a meter created earlier (for example by the graph
        builder); a default handle when there is none. */
    [[nodiscard]] TVKMeterHandle getMeterHandle (juce::StringRef name) noexcept;
    /** The audio thread's write. */
    void setMeterValue (TVKMeterHandle meter, float value) noexcept { meter.set (value); }
    /** A write by name, for code without a handle; it looks the name up but
        builds no string. Nodes write through their handles. */
    void setMeterValue (juce::StringRef name, float value) noexcept;
    /** The editor's read by name. */
    [[nodiscard]] float getMeterValue (juce::StringRef name) const noexcept;
    [[nodiscard]] bool hasMeterValue (juce::StringRef name) const noexcept;

    //==============================================================================
    // State operations (message thread).
    void resetToDefaults() override;
    void resetParameter (TVKParameter* parameter, bool restoreDefaultMapping) override;
    /** Suspends the node, runs `change`, validates the state it left and resumes. */
    void applyStateChange (const std::function<void()>& change) override;
    void setKeptSettingsLocked (bool) override {}
    void updateReportedLatency() override {}
    void loadStateKeepingLockedProperties (juce::ValueTree newState, bool ignoreLocks);
    /** Copies another node of the same kind; a node copied onto itself is left
        as it is. False, changing nothing, when the kinds differ. */
    bool copySettingsFrom (TVKProcessorNodeBase& other);
    /** The other node's modulation connections with their settings, row by row,
        in place of this node's own; part of copySettingsFrom. */
    void copyModulationsFrom (TVKProcessorNodeBase& other);
    void refreshCurrentMappings();

    //==============================================================================
    [[nodiscard]] int getNodeId() const noexcept override { return nodeId; }
    [[nodiscard]] int getNodeKind() const noexcept override { return nodeKind; }
    [[nodiscard]] juce::ValueTree& getState() noexcept override { return state; }
    [[nodiscard]] TVKNodeHandler_Parameters& getParameterHandler() noexcept { return *parameterHandler; }
    [[nodiscard]] TVKNodeHandler_VoicedMods& getVoicedModsHandler() noexcept { return *voicedModsHandler; }
    [[nodiscard]] bool isPreparedNode() const noexcept override
    {
        return isNodePrepared.load (std::memory_order_acquire);
    }

    [[nodiscard]] int getProcessorGroupIndex() const noexcept override { return processorGroupIndex; }

    [[nodiscard]] TVKParameter* getRowParameter (int row) const noexcept override;
    [[nodiscard]] const std::vector<TVKParameter*>& getRowParameters() const noexcept override;
    [[nodiscard]] float getSlotAmount (int row, int slot) const noexcept override;
    void setProcessorGroupIndex (int index) noexcept { processorGroupIndex = index; }

    [[nodiscard]] float getOutputValue() const noexcept { return outputValue.load (std::memory_order_relaxed); }
    void setOutputValue (float value) noexcept { outputValue.store (value, std::memory_order_relaxed); }

    /** Written by the graph manager's bypass (un-bypassed: reset at the next block). */
    void setBypassEnded (bool ended) noexcept { bypassEnded.store (ended, std::memory_order_relaxed); }
    /** Set by block processing when the tempo scale changed. */
    void setTempoScaleChanged() noexcept { tempoScaleChanged.store (true, std::memory_order_relaxed); }
    [[nodiscard]] bool didTempoScaleChangeThisBlock() const noexcept { return tempoScaleChangedThisBlock; }

    std::vector<ChannelLinks>& getInputChannelLinks() noexcept { return inputChannelLinks; }
    std::vector<ChannelLinks>& getOutputChannelLinks() noexcept { return outputChannelLinks; }
    const std::vector<ChannelLinks>& getInputChannelLinks() const noexcept { return inputChannelLinks; }

    static const juce::Identifier bypassedProperty;
    static const juce::Identifier subPresetNameProperty;
    static const juce::String defaultSubPresetName;

protected:
    /** The node's block, with the node's callback lock held and beginBlock
        (requests, parameter pulls) already run for this buffer. */
    virtual void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;

    /** The start of every block: processBlock runs it before renderBlock. */
    void beginBlock (juce::AudioBuffer<float>& buffer);

    std::vector<ChannelLinks> inputChannelLinks;
    std::vector<ChannelLinks> outputChannelLinks;
    std::unique_ptr<TVKNodeHandler_Parameters> parameterHandler;
    std::unique_ptr<TVKNodeHandler_VoicedMods> voicedModsHandler;
    /** Each row's value of the last pull, in the parameter's own units, by row. */
    std::array<float, maxParameterRows> parameterValues {};
    // The meters by name: the node's readout slots, or entries kept here.
    std::map<juce::String, std::atomic<float>*> meterValues;
    std::list<std::atomic<float>> ownMeterValues;
    std::atomic<bool> isNodePrepared { false };
    // The handler's count at the last pull, and whether the next block pulls whatever it says.
    std::uint32_t pulledChanges = 0;
    bool pullOwed = true;
    juce::uint64 pullCount = 0;
    // Mirrors the suspension for isIdleWhenBypassed, read outside the render gate.
    std::atomic<bool> suspensionRequested { false };
    const int nodeId;
    const int nodeKind;
    juce::ValueTree state;
    int processorGroupIndex = noProcessorGroup;
    std::atomic<bool> startRequested { true };
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> resetRequested { false };
    std::atomic<bool> bypassEnded { false };
    std::atomic<bool> tempoScaleChanged { false };
    bool tempoScaleChangedThisBlock = false;
    std::atomic<float> outputValue { noOutputValue };
    float lastBlockBpm = 0.0f;
    bool lastBlockHasBpm = false;
    float blockBpm = 0.0f;
    bool blockHasBpm = false;
    juce::int64 lastBlockTimeInSamples = 0;
    bool lastBlockHasTime = false;
    juce::int64 blockTimeInSamples = 0;
    bool blockHasTime = false;

    // The session's tempo scale, read on the audio thread without touching the tree.
    TVKReadOnlyCachedValue<TVKAtomicWrapper<double>> bpmScalar;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKProcessorNodeBase)
};
