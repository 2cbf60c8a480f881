#pragma once

#include <memory>
#include <vector>

#include "dsp/oscillators/TVKMorphingLFO.h"
#include "nodes/modulators/TVKModulationSourceNode.h"

/** The LFO of a modulator slot: one TVKMorphingLFO value per block. Rows:
    Rate (Hz or a tempo division), Shape (morph position or a fixed shape),
    Randomize and Level. Node properties: "TriggerMode" (0 free-running,
    locked to the song position at every full pull and reset; 1 note-ons
    restart the looping cycle; 2 note-ons restart a cycle that runs once and
    holds), "PhaseOffset" in cycles and "TriggerFade" (index of the bipolar
    division set: below 31 a fade-out, above a fade-in after each restart, 31
    or anything outside 0..62 none).

    After every block the readout shows where the LFO stands in its cycle.

    Threads: see the source frame. The editor's waveform display reads the
    readout; getLfo is the audio thread's (and a test's before rendering). */
class TVKSynthMorphingLFONode final : public TVKModulationSourceNode
{
public:
    static constexpr int nodeKind = 19;
    static constexpr int freeRunning = 0;
    static constexpr int retriggered = 1;
    static constexpr int oneShot = 2;
    static constexpr float noFade = 31.0f;

    TVKSynthMorphingLFONode (int nodeNumber, TVKProcessorInterface* processorInterface);
    ~TVKSynthMorphingLFONode() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void applyParametersImmediately() override;
    void resetState (bool playheadJumped) override;
    void bindStateValues() override;

    [[nodiscard]] const TVKMorphingLFO& getLfo() const noexcept { return lfo; }
    [[nodiscard]] TVKMorphingLFO& getLfo() noexcept { return lfo; }

protected:
    float computeBlockValue (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept override;

private:
    /** Cycles per second from the Rate row and its mapping at the block's tempo. */
    [[nodiscard]] float getRateHz() noexcept;
    void applyLfoSettings() noexcept;
    void syncPhaseToHost() noexcept;
    void publishCycle() noexcept;
    /** The node LFO's value from its last shape value, without advancing it. */
    [[nodiscard]] float getHeldValue() const noexcept;
    void installVoiceHooks();

    /** Everything applyLfoSettings reads for the node's own LFO. */
    struct SettingsInputs
    {
        int mode = 0;
        const char* rateKind = nullptr;
        float bpm = 0.0f;
        bool discreteShape = false;
        float fade = 0.0f;
        float phaseOffset = 0.0f;
        std::array<float, 4> rows {};
        double nodeRate = 0.0;
        float lfoRate = 0.0f;

        [[nodiscard]] bool operator== (const SettingsInputs& other) const noexcept;
    };

    TVKMorphingLFO lfo;
    SettingsInputs appliedInputs;
    bool appliedInputsValid = false;
    // What the last applied settings handed the LFO as its fade.
    float appliedFadeSeconds = 0.0f;
    std::vector<std::unique_ptr<TVKMorphingLFO>> voiceLfos;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> triggerModeValue;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<float>> phaseOffsetValue;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<float>> triggerFadeValue;
};
