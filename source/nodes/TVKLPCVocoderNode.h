#pragma once

#include <array>
#include <atomic>

#include "dsp/TVKGain.h"
#include "dsp/TVKHalfBandDecimator.h"
#include "dsp/TVKLPCVocoder.h"
#include "dsp/TVKParameterSmoother.h"
#include "graph/TVKProcessorNodeBase.h"
#include "nodes/readouts/TVKCarrierReadout.h"
#include "nodes/readouts/TVKLPCModelReadout.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"

class TVKGlobalInfo;

/** Graph node 28: imposes the voice's spectral envelope (channels 0 and 1,
    from node 27) on the carrier (channels 2 and 3, from node 26) with the LPC
    vocoder, at a rate of at most 48 kHz: all four inputs are decimated by
    powers of two, the vocoder runs, a make-up gain and the stereo balance of
    the carrier's enabled voices are applied, and outputs 0 and 1 are
    interpolated back. LPCResolution (row 0) sets the orders, the lag window
    and the make-up gain; the carrier's blur sets the voice model's smoothing.
    The reported latency is the decimation's plus one analysis frame.

    It follows what node 26 publishes in its readout (prepared, the blur in
    seconds, each voice's switch, level and pan, as the carrier's block
    applied them; the graph runs node 26 first) and the global mode in node
    24's. Without a prepared carrier the node is silent.

    Threads: construction, destruction and the developer switches' listener
    on the message thread; prepare where the graph prepares nodes (under the
    node lock); renderBlock, the pulls and the resets on the audio thread under
    the node lock, reading the switches through atomics only. */
class TVKLPCVocoderNode final : public TVKProcessorNodeBase, private juce::ValueTree::Listener
{
public:
    static constexpr int nodeKind = 5;
    static constexpr int numInputs = 44;
    static constexpr int numOutputs = 2;
    static constexpr int carrierChannel = 2;
    static constexpr int resolutionRow = 0;
    static constexpr int carrierVoices = TVKCarrierReadout::numVoices;

    static constexpr float referenceRate = 44100.0f;
    static constexpr float lowestOrder = 4.0f;
    static constexpr float highestVoiceOrder = 128.0f;
    static constexpr float highestCarrierOrder = 8.0f;
    static constexpr float frameSamplesAtReference = 1024.0f;
    static constexpr int frameOverlap = 3;
    static constexpr float narrowestLagWindowHz = 20.0f;
    static constexpr float widestLagWindowHz = 2560.0f;
    static constexpr float bandwidthExpansionHz = 5.0f;
    static constexpr float silenceDb = -195.0f;
    static constexpr float orderGainHighDb = 3.0f;
    static constexpr float makeupSilenceDb = -200.0f;
    static constexpr float makeupFadeWidthDb = 12.0f;
    /** One vocoder hop at 44.1 kHz, in seconds: the blur's time unit. */
    static constexpr float blurHopSeconds = 0.007739985f;
    static constexpr float shortestBlurSeconds = 0.000001f;

    struct BalanceGains
    {
        float left = 0.0f;
        float right = 0.0f;
    };

    explicit TVKLPCVocoderNode (TVKProcessorInterface* processorInterface);
    ~TVKLPCVocoderNode() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void storeStateToTree() override {}
    void validateLoadedState (bool fromHostSession) override
    {
        TVKProcessorNodeBase::validateLoadedState (fromHostSession);
    }
    void applyParametersImmediately() override;
    void playbackStopped() override {}
    void resetState (bool playheadJumped) override;
    void pullParameters() override;
    void pullParametersForBlock (juce::AudioBuffer<float>& buffer) override;
    void bindStateValues() override {}
    void stateValuesUpdated() override {}
    [[nodiscard]] int getMaximumLatencySamples (double sampleRate) const override;

    /** The settings from LPCResolution and the carrier, every block (immediate: jumps). */
    void updateVocoderSettings (bool immediate) noexcept;

    /** Voice and carrier orders per 44.1 kHz, the lag window (Hz) and the
        make-up gain (dB, before the voice-count term) of a resolution 0..1. */
    [[nodiscard]] static float voiceOrderFor (float resolution) noexcept;
    [[nodiscard]] static float carrierOrderFor (float resolution) noexcept;
    [[nodiscard]] static float lagWindowFor (float resolution) noexcept;
    /** The voice model's smoothing weight for the carrier's blur time. */
    [[nodiscard]] static float smoothingForBlur (float blurSeconds) noexcept;
    /** The latency at a rate, in samples of that rate: the decimators' and one analysis frame. */
    [[nodiscard]] static int latencyFor (double sampleRate, bool withFrame);

    [[nodiscard]] const TVKLPCVocoder& getVocoder() const noexcept { return vocoder; }
    /** The voice model for the response display. */
    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }
    [[nodiscard]] double getDecimatedSampleRate() const noexcept { return decimatedSampleRate; }
    [[nodiscard]] int getNumDecimationStages() const noexcept { return carrierLeftDecimator.getNumStages(); }
    [[nodiscard]] float getMakeupGainDb() const noexcept { return makeupGain.smoothers[0].getTargetValue(); }
    [[nodiscard]] BalanceGains getBalanceGainTargets() const noexcept
    {
        return { leftGain.getTargetValue(), rightGain.getTargetValue() };
    }
    [[nodiscard]] int getGainDelaySamples() const noexcept { return gainDelaySamples; }
    [[nodiscard]] float getResolution() const noexcept { return resolution; }

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { refreshSwitches(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { refreshSwitches(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { refreshSwitches(); }
    void valueTreeRedirected (juce::ValueTree&) override { refreshSwitches(); }

    /** Message thread (and prepare): the developer switches into their atomics. */
    void refreshSwitches();
    void findNeighbours();
    void processChunk (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;
    /** The stereo balance gains, held back by the latency, onto the vocoder's output. */
    void applyBalanceGains (float* left, float* right, int numSamples) noexcept;
    void resetProcessing() noexcept;
    /** Sets the latency; announce tells the graph (not while preparing: the graph reads it after). */
    void reportLatency (bool announce) noexcept;
    [[nodiscard]] static float limitedResolution (float value) noexcept;

    double decimatedSampleRate = 44100.0;
    TVKLPCVocoder vocoder;
    TVKLPCModelReadout readout;
    TVKGain makeupGain;
    TVKParameterSmoother leftGain, rightGain;
    juce::AudioBuffer<float> gainDelay;
    int gainDelaySamples = 0;
    int gainDelayWriteIndex = 0;
    int gainDelaySize = 1;
    TVKHalfBandDecimator carrierLeftDecimator, carrierRightDecimator;
    TVKHalfBandDecimator voiceLeftDecimator, voiceRightDecimator;
    const TVKCarrierReadout* carrier = nullptr;
    const TVKVoiceChainReadout* voiceChain = nullptr;
    float resolution = 1.0f;
    // What updateVocoderSettings read when it last derived the settings: the
    // same again would set every part as it is.
    struct SettingsInputs
    {
        float resolution = 0.0f;
        int globalMode = 0;
        bool carrierPrepared = false;
        float blurSeconds = 0.0f;
        std::array<bool, carrierVoices> voiceEnabled {};
        std::array<float, carrierVoices> voiceWeight {};
        std::array<float, carrierVoices> voicePan {};
        bool carrierPassthrough = false;
        bool modulatorPassthrough = false;

        [[nodiscard]] bool operator== (const SettingsInputs& other) const noexcept;
    };
    [[nodiscard]] SettingsInputs readSettingsInputs() const noexcept;
    [[nodiscard]] BalanceGains computeBalanceGains (const SettingsInputs& inputs) const noexcept;
    [[nodiscard]] static int countEnabledVoices (const SettingsInputs& inputs) noexcept;
    SettingsInputs appliedInputs;
    bool appliedInputsValid = false;
    double preparedRate = 0.0;
    int preparedBlockSize = 0;
    int decimatedBlockSize = 1;
    bool preparing = false;

    juce::WeakReference<TVKGlobalInfo> globalInfo;
    std::atomic<bool> carrierPassthrough { false };
    std::atomic<bool> modulatorPassthrough { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKLPCVocoderNode)
};
