#pragma once

#include <array>
#include <memory>

#include "dsp/TVKPitchEstimator.h"
#include "dsp/TVKPitchRangeAnalyzer.h"
#include "dsp/pitch/TVKScale.h"
#include "graph/TVKProcessorNodeBase.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"

class TVKSessionInfo;

/** A pitch-range preset's limits: MIDI notes and their frequencies. */
struct TVKPitchRangeLimits
{
    float minNote = 0.0f;
    float maxNote = 0.0f;
    float minHz = 0.0f;
    float maxHz = 0.0f;
};

/** Graph node 24. In the modes that track pitch ("Pitch Track" 0, "MIDI
    Track" 3) it estimates the pitch of the conditioned voice per sample and
    writes it in Hz (-1 unvoiced) on both outputs, reports the estimator's
    latency and feeds the pitch-range analyser thread; in the other modes the
    block passes unchanged with latency 0. Its state holds the settings of the
    whole voice chain (scale, pitch range, global mode, dry correction, glide,
    snap mode); at the start of every block it writes them, with the block's
    retune values, into its readout, where the other nodes of the chain
    follow them.

    Threads: construction, bindStateValues, the state operations and the
    editor's reads (useCached false) on the message thread; prepare where the
    graph prepares nodes (under the node lock); renderBlock and the readout's
    writes on the audio thread. The analyser thread runs
    from the first prepare until the node is destroyed; the audio thread only
    pushes into its lock-free ring and raises its atomic reset request. */
class TVKPitchDetectionNode final : public TVKProcessorNodeBase
{
public:
    static constexpr int nodeKind = 1;
    static constexpr int numInputs = 122;
    static constexpr int numOutputs = 2;
    static constexpr int numRangePresets = 4;
    static constexpr int initialRangePreset = 2;
    static constexpr double estimatorTargetRate = 24000.0;
    static constexpr float trackingThreshold = 0.1f;
    static constexpr float trackingHopSeconds = 0.005f;
    static constexpr int trackingHistoryLength = 2;

    enum GlobalMode
    {
        pitchTrack = 0,
        midiInstrument = 1,
        external = 2,
        midiTrack = 3
    };

    enum Row
    {
        retuneAmountRow = 0,
        retuneSpeedRow,
        glideTimeRow,
        referenceNoteShiftRow,
        numRows
    };

    explicit TVKPitchDetectionNode (TVKProcessorInterface* processorInterface);
    ~TVKPitchDetectionNode() override;

    /** The preset's row; any value outside 1 to 3 gives preset 0. */
    [[nodiscard]] static TVKPitchRangeLimits getPitchRangeLimits (int preset) noexcept;
    [[nodiscard]] static bool isTrackingMode (int mode) noexcept { return mode == pitchTrack || mode == midiTrack; }

    /** With useCached and the node prepared the cached value, else the tree's (0 when absent). */
    [[nodiscard]] int getGlobalSynthMode (bool useCached) const;
    /** The scale: root wrapped into 0..11, a scale type outside -1..18 read as
        -1 (chromatic). From the cached values with useCached on a prepared
        node, else from the tree (root 0, type 0, notes on when absent). */
    void getScaleSettings (TVKScale::Settings& settings, bool useCached) const;
    /** Off unless the mode tracks pitch; then the switch (on when absent from the tree). */
    [[nodiscard]] bool isDryPitchCorrectionActive (bool useCached) const;
    [[nodiscard]] bool isPitchGlideActive() const noexcept { return pitchGlideActive.get(); }
    [[nodiscard]] int getScaleSnapMode() const noexcept { return scaleSnapMode.get(); }

    /** The analyser's suggestion for the range buttons: -1 none, else preset 1 to 3. */
    [[nodiscard]] int getSuggestedRange() const noexcept { return pitchRangeAnalyzer->getSuggestedRange(); }
    [[nodiscard]] TVKPitchRangeAnalyzer& getPitchRangeAnalyzer() noexcept { return *pitchRangeAnalyzer; }
    [[nodiscard]] const TVKPitchEstimator& getPitchEstimator() const noexcept { return *pitchEstimator; }
    [[nodiscard]] int getAppliedRange() const noexcept { return appliedRange; }

    /** A new session keeps these through preset loads until the user unlocks
        them: every listed node property and parameter is locked unless the
        session already says otherwise. The graph builder calls it. */
    void seedSessionLocks (TVKSessionInfo& session) const;

    /** A node property that the keyboard panel's lock covers. */
    struct LockableProperty
    {
        int node;
        juce::Identifier property;
    };

    /** What seedSessionLocks locks, for the lock button that switches them all. */
    [[nodiscard]] const juce::Array<LockableProperty>& getLockableProperties() const noexcept
    {
        return lockablePropertyKeys;
    }
    [[nodiscard]] const juce::StringArray& getLockableParameterIDs() const noexcept { return lockableParameterIDs; }
    /** Locks or unlocks all of them in the session: the keyboard panel's lock. */
    void setKeptSettingsLocked (bool locked) override;

    /** The steps of validateLoadedState before the mappings are refreshed, by
        the loaded preset's version: the older numbering of the global mode, and
        the snap mode of states that lack it (2 for a restored session, 1 for a
        preset file). */
    static void migrateLoadedState (juce::ValueTree& ownState, const juce::String& version, bool restoringSession);

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void storeStateToTree() override {}
    void validateLoadedState (bool fromHostSession) override;
    void applyParametersImmediately() override;
    void playbackStopped() override {}
    void resetState (bool playheadJumped) override;
    void bindStateValues() override;
    void stateValuesUpdated() override {}
    [[nodiscard]] int getMaximumLatencySamples (double sampleRate) const override;
    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    void updateTrackingState() noexcept;
    /** The settings in force and this block's values into the readout. */
    void publishReadout() noexcept;
    void applyRange (int preset) noexcept;
    void configureEstimator() noexcept;
    [[nodiscard]] int trackingLatency() const noexcept;
    void reportLatency (int latency) noexcept;

    std::unique_ptr<TVKPitchEstimator> pitchEstimator;
    int appliedRange = initialRangePreset;
    std::unique_ptr<TVKPitchRangeAnalyzer> pitchRangeAnalyzer;
    bool trackingActive = false;
    juce::Array<LockableProperty> lockablePropertyKeys;
    juce::StringArray lockableParameterIDs;
    TVKVoiceChainReadout readout;
    int maximumLatency = 0;
    double maximumLatencyRate = 0.0;

    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> pitchDetectorRange;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> scaleRoot;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> scaleType;
    std::array<TVKReadOnlyCachedValue<TVKAtomicWrapper<bool>>, TVKScale::numNotes> noteActive;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<bool>> dryPitchCorrectionActive;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> globalSynthMode;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<bool>> pitchGlideActive;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> scaleSnapMode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPitchDetectionNode)
};
