#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "dsp/TVKGain.h"
#include "dsp/dynamics/TVKDynamicsAmp.h"
#include "dsp/filters/TVKDCFilter.h"
#include "graph/TVKProcessorNodeBase.h"
#include "messaging/TVKMessageListener.h"
#include "nodes/TVKFreezeController.h"
#include "nodes/readouts/TVKLevelReadout.h"

class TVKAudioGraphManagerInterface;

/** Graph node 23, the first node of the voice chain: DC filter, gate and
    input gain on the voice (channels 0 and 1), copies of the result for the
    carrier (2, 3) and the pitch detector (4, 5), the raw input for the dry
    path (6, 7) and the freeze events (8). It also carries the migrations of
    older presets that reach other nodes' states (through their faces) and
    the graph's connections.
    Its readout holds the output meters of the input gain's knob, which the
    names "OUTPUT_AMP_LEFT" and "OUTPUT_AMP_RIGHT" also reach.

    Threads: construction, bindStateValues, handleMessage and the state
    operations on the message thread; prepare where the graph prepares nodes
    (under the node lock); renderBlock and the other node operations on the
    audio thread under the node lock. */
class TVKModulatorInputNode final : public TVKProcessorNodeBase, public TVKMessageListener
{
public:
    static constexpr int nodeKind = 0;
    static constexpr int numInputs = 82;
    static constexpr int numOutputs = 9;
    static constexpr int freezeEventChannel = 8;
    static constexpr float dcCutoffHz = 5.0f;
    static constexpr float gainSilenceDb = -200.0f;
    static constexpr float gainFadeWidthDb = 12.0f;

    enum Row
    {
        inputGainRow = 0,
        gateAmountRow,
        freezeRow,
        freezeRateRow,
        numRows
    };

    explicit TVKModulatorInputNode (TVKProcessorInterface* processorInterface);
    ~TVKModulatorInputNode() override;

    /** The gate's threshold in dB for GateAmount 0 .. 1: -195 dB at 0, -75 at
        0.25, -35 at 0.5, -19 at 0.75, -3 at 1. */
    [[nodiscard]] static float gateThresholdDb (float gateAmount) noexcept;

    // Migrations of older presets (message thread), by the loaded preset's version.
    /** The steps run when the loader posts its state validations: the carrier's
        fixed tunings and pitch-bend range, the pitch detector's glide, the MIDI
        connections of nodes 25 and 26. */
    static void migrateOtherNodes (TVKAudioGraphManagerInterface& graph, const juce::String& version);
    /** The steps of this node's validateLoadedState before the mappings are
        refreshed: the ring-shift frequencies' mapping numbering, this node's
        gate speed and the reference note's mapping. */
    static void migrateLoadedState (TVKAudioGraphManagerInterface& graph, juce::ValueTree& ownState,
                                    const juce::String& version);
    /** One ring-shift node's frequency row from the older mapping numbering. */
    static void migrateRingShiftFrequency (TVKNodeFace& ringShiftNode);

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void storeStateToTree() override {}
    void validateLoadedState (bool fromHostSession) override;
    void applyParametersImmediately() override;
    void playbackStopped() override {}
    void resetState (bool playheadJumped) override;
    void bindStateValues() override;
    void stateValuesUpdated() override {}
    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }

    void handleMessage (const TVKMessage* message) override;

    [[nodiscard]] const TVKFreezeController& getFreezeController() const noexcept { return freezeController; }

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    void setGateParameters (bool immediate) noexcept;
    void setFreezeParameters (bool immediate) noexcept;
    [[nodiscard]] double freezePeriodSamples() noexcept;
    /** Everything a block's gain, gate and freeze settings come from. */
    struct SettingsInputs
    {
        std::array<std::uint32_t, 4> rows {};
        int gateSpeed = 0;
        int freeze = 0;
        int freezeRateMapping = 0;
        float bpm = 0.0f;
        double freezeRate = 0.0;

        [[nodiscard]] bool operator== (const SettingsInputs& other) const noexcept
        {
            return rows == other.rows && gateSpeed == other.gateSpeed && freeze == other.freeze &&
                   freezeRateMapping == other.freezeRateMapping && std::memcmp (&bpm, &other.bpm, sizeof (bpm)) == 0 &&
                   freezeRate == other.freezeRate;
        }
    };
    [[nodiscard]] SettingsInputs readSettingsInputs() noexcept;

    TVKGain inputGain;
    TVKDCFilter dcFilter;
    TVKDynamicsAmp gate;
    TVKFreezeController freezeController;
    bool positionRefreshPending = false;
    // What the last block's settings were made from; invalid after a jump or reset.
    SettingsInputs appliedInputs;
    bool appliedInputsValid = false;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> gateSpeedMode;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> freezeMode;
    TVKLevelReadout readout;
    TVKMeterHandle outputAmpLeft;
    TVKMeterHandle outputAmpRight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKModulatorInputNode)
};
