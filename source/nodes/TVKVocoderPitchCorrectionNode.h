#pragma once

#include <array>
#include <vector>

#include "dsp/TVKLPCEnvelopeAnalyzer.h"
#include "dsp/TVKPhaseVocoderDoneRight.h"
#include "dsp/TVKStreamingPitchShifter.h"
#include "dsp/pitch/TVKPitchCorrectionRetuner.h"
#include "graph/TVKProcessorNodeBase.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"

/** Graph node 25: the dry voice. While the pitch detection node (24) reports
    a tracking mode with dry correction on, a retuner turns the detected pitch
    (input 2) into a correction ratio on the scale, or in "MIDI Track" on the
    notes held in MIDI, and a streaming pitch shifter retunes the voice
    (inputs 0 and 1) sample by sample, with the shifter's latency. Otherwise
    the voice passes unchanged, without latency. Outputs 2 and 3 repeat 0 and 1.

    Threads: construction on the message thread; prepare where the graph
    prepares nodes (under the node lock); renderBlock and the resets on the
    audio thread under the node lock. Node 24's settings and retune values of
    the same render pass are read in its readout. */
class TVKVocoderPitchCorrectionNode final : public TVKProcessorNodeBase
{
public:
    static constexpr int nodeKind = 2;
    static constexpr int numInputs = 3;
    static constexpr int numOutputs = 4;
    static constexpr int pitchInputChannel = 2;
    static constexpr int numMidiNotes = 128;

    /** The shifter's framing and range. The frame is the single-precision
        1024 / 48000 s (1020 samples at 48 kHz). */
    struct ShifterSettings
    {
        int zeroPaddingShift = 0;
        float frameSeconds = 0.021333333f;
        int overlap = 4;
        double smallestShift = -12.0; // semitones
        double largestShift = 12.0;
        double smallestRatio = 0.5;
        double largestRatio = 2.0;
    };

    explicit TVKVocoderPitchCorrectionNode (TVKProcessorInterface* processorInterface);
    ~TVKVocoderPitchCorrectionNode() override;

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
    void pullParameters() override {}
    void pullParametersForBlock (juce::AudioBuffer<float>&) override {}
    void bindStateValues() override {}
    void stateValuesUpdated() override {}
    [[nodiscard]] int getMaximumLatencySamples (double sampleRate) const override;
    /** The shifter's latency while node 24's state asks for the dry voice's correction, else 0. */
    void updateReportedLatency() override;

    /** The retuner's settings from node 24 (and the held notes in "MIDI
        Track"); a change of the global mode starts the correction afresh. */
    void updateRetunerSettings (bool immediate) noexcept;
    /** Retuner, shifter and delayed pitch back to their start. */
    void resetCorrection() noexcept;

    [[nodiscard]] const TVKPitchCorrectionRetuner& getRetuner() const noexcept { return retuner; }
    [[nodiscard]] const TVKStreamingPitchShifter& getPitchShifter() const noexcept { return pitchShifter; }
    /** The voice's envelope analyser inside the shifter; null before it exists. */
    [[nodiscard]] TVKLPCEnvelopeAnalyzer* getEnvelopeAnalyser() noexcept { return vocoder.getEnvelopeAnalyser(); }
    /** Node 24's readout; null while the graph holds no node 24. */
    [[nodiscard]] const TVKVoiceChainReadout* getVoiceChainReadout() const noexcept { return voiceChain; }
    [[nodiscard]] bool isPitchClassHeld (int pitchClass) const noexcept
    {
        return heldPitchClasses[static_cast<size_t> (pitchClass % TVKScale::numNotes)];
    }

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    void findVoiceChain();
    void reportLatency() noexcept;
    void handleMidi (const juce::uint8* data, int numBytes, TVKScale::Settings& scale) noexcept;
    void clearHeldNotes() noexcept;
    void writeEnvelopeSettings() noexcept;
    [[nodiscard]] bool isCorrecting() const noexcept;

    // Node 24: its readout, and its tree (through its face) while it has published nothing of its present state.
    TVKNodeFace* voiceChainNode = nullptr;
    const TVKVoiceChainReadout* voiceChain = nullptr;
    TVKPitchCorrectionRetuner retuner;
    TVKPhaseVocoderDoneRight vocoder { true };
    TVKStreamingPitchShifter pitchShifter { vocoder };
    std::vector<float> pitchDelayLine;
    int pitchDelayWrite = 0;
    // The shift ratio of each sample of a stretch of the block.
    static constexpr int ratioChunk = 256;
    std::array<float, ratioChunk> ratios {};
    int pitchDelay = 0;
    double sampleRate = 44100.0;
    int blockSize = 256;
    float analyserValue = 0.2f;
    float lastPitch = -1.0f;
    ShifterSettings shifterSettings;
    std::array<bool, TVKScale::numNotes> heldPitchClasses {};
    std::array<bool, numMidiNotes> heldNotes {};
    int lastGlobalMode = 0;
    int preparedLatency = 0;
    double preparedRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKVocoderPitchCorrectionNode)
};
