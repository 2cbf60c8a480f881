#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "graph/TVKProcessorNodeBase.h"
#include "messaging/TVKMessageListener.h"
#include "nodes/carrier/TVKCarrierProcessor.h"
#include "nodes/readouts/TVKCarrierReadout.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"

/** Graph node 26: the carrier. In "Pitch Track" and "MIDI Track" the engine's
    harmoniser voices resynthesise the tracked pitch retuned to the scale (or to
    the held MIDI notes); in "MIDI Instrument" the engine's MPE synthesiser plays
    the block's MIDI; in "External" the sidechain passes through the engine's
    tilt shelves. The carrier effects then colour channels 0 and 1 (not in
    "External").

    Inputs: 0-1 sidechain (the output is written over them), 2-3 the voice,
    4 the pitch in Hz, 5 freeze events, then the modulation channels of the 23
    parameter rows. The global mode, scale and retune settings come from node
    24: in its readout on the audio thread, in its state tree (through its
    face) on the message thread. Its own readout shows the retune display's
    notes and the held and sounding pitch classes after every block, and what
    the LPC vocoder follows of it after every prepare and block: the blur in
    seconds (its range is the carrier's alone) and the voices' switches,
    levels and pans.

    Threads: construction, bindStateValues, handleMessage, the interval-mapping
    validation and destruction on the message thread; prepare where the graph
    prepares nodes; the block, the parameter pulls and the resets on the audio
    thread under the node's lock. A change of scale type or global mode seen by
    the block only raises an atomic request that a message-thread timer serves
    (posting a message from the audio thread would allocate), so the audio
    thread never writes the state tree or the parameters' mappings. */
class TVKCarrierProcessorNode final : public TVKProcessorNodeBase, public TVKMessageListener, private juce::Timer
{
public:
    static constexpr int nodeKind = 3;
    static constexpr int numInputs = 926;
    static constexpr int numOutputs = 2;
    static constexpr int numRows = 23;
    static constexpr int pitchInputChannel = 4;
    static constexpr int freezeInputChannel = 5;
    /** A scale or mode change is rare; a check twenty times a second keeps
        an idle message thread from waking for it more often. */
    static constexpr int validationPollMs = 50;

    enum Row
    {
        blurRow = 0,
        shapeRow = 17,
        colorRow = 18,
        widthRow = 19,
        intervalShiftRow = 20,
        driftRow = 21,
        unvoicedRow = 22
    };

    static constexpr int intervalRow (int voice) noexcept { return 4 * voice + 1; }
    static constexpr int panRow (int voice) noexcept { return 4 * voice + 2; }
    static constexpr int octaveRow (int voice) noexcept { return 4 * voice + 3; }
    static constexpr int weightRow (int voice) noexcept { return 4 * voice + 4; }

    explicit TVKCarrierProcessorNode (TVKProcessorInterface* processorToUse);
    ~TVKCarrierProcessorNode() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void storeStateToTree() override {}
    void prepareForStateLoad() override {}
    void validateLoadedState (bool fromHostSession) override
    {
        TVKProcessorNodeBase::validateLoadedState (fromHostSession);
    }
    void applyParametersImmediately() override;
    void playbackStopped() override {}
    void resetState (bool playheadJumped) override;
    void bindStateValues() override;
    void stateValuesUpdated() override {}
    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }

    void handleMessage (const TVKMessage* message) override;

    /** The five interval parameters take the mapping of the scale in force:
        semitones with a chromatic scale or in "MIDI Instrument", else degrees.
        Message thread. */
    void validateIntervalMappings();

    /** Every block: the parameters and properties into the engine's settings. */
    void updateProcessorSettings (int numSamples) noexcept;

    [[nodiscard]] TVKCarrierProcessor& getProcessor() noexcept { return *carrier; }
    [[nodiscard]] const TVKCarrierProcessor& getProcessor() const noexcept { return *carrier; }
    /** Node 24, whose settings the carrier follows; null while the graph holds none. */
    [[nodiscard]] TVKNodeFace* getVoiceChainNode() const noexcept { return voiceChainNode; }
    [[nodiscard]] bool isOscillatorEnabled (int voice) const noexcept
    {
        return oscEnabled[static_cast<size_t> (voice)].get();
    }

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    void timerCallback() override;
    void findVoiceChain();
    void renderCarrier (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    void publishReadout() noexcept;
    /** What the LPC vocoder follows, into the readout. */
    void publishVocoderSettings() noexcept;
    /** A row's plain value as this block applied it: modulated, or the ramp's position. */
    [[nodiscard]] float appliedRowValue (int row, float fallback) noexcept;
    void scanFreeze (const float* freeze, int numSamples) noexcept;
    void updateMidiVoices (int numSamples, bool modeChanged) noexcept;

    std::unique_ptr<TVKCarrierProcessor> carrier;
    // Node 24's readout on the audio thread, its state (through its face) on the message thread.
    const TVKVoiceChainReadout* voiceChain = nullptr;
    TVKNodeFace* voiceChainNode = nullptr;
    TVKCarrierReadout readout;
    // The blur row's 0..1 in seconds, with skew 0.2: 2 v^5.
    const juce::NormalisableRange<float> lpcBlurRange { 0.0f, 2.0f, 0.0f, 0.2f, false };
    // Written by the block and by the preset-load message.
    std::atomic<int> lastScaleType { -1000 };
    std::atomic<int> lastGlobalSynthMode { 4 };
    std::atomic<bool> validationRequested { false };

    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> oscillatorMode;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<bool>> intervalHoldActive;
    std::array<TVKReadOnlyCachedValue<TVKAtomicWrapper<bool>>, TVKCarrierProcessor::numHarmonyVoices> oscEnabled;
    std::array<TVKReadOnlyCachedValue<TVKAtomicWrapper<bool>>, TVKCarrierProcessor::numHarmonyVoices>
        oscFixedTuningActive;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> pitchBendRangeSemitones;

    juce::MidiBuffer emptyMidi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKCarrierProcessorNode)
};
