#pragma once

#include <memory>
#include <vector>

#include "dsp/TVKEnvelopeFollowerDetector.h"
#include "nodes/modulators/TVKModulationSourceNode.h"

/** The envelope follower of a modulator slot: once per block the louder of
    the peaks of its audio channels 0 and 1 (the plug-in's main input) steps an
    attack/release detector, whose envelope times Level (0 to 2, clamped to 0..1
    after scaling) is the output; "InvertLevel" turns it into 1 minus that.
    Attack and release are seconds or tempo divisions ("SyncRateZeroStart":
    0 means no time). "FollowerSource" is kept for the editor only.

    The node follows its audio channels once the graph builder has switched
    it to them (setUseVoiceInputs (false)); until then it follows the voices'
    levels, of which there are none.

    Threads: see the source frame; setUseVoiceInputs on the message thread
    before the node runs. */
class TVKSynthEnvelopeFollowerNode final : public TVKModulationSourceNode
{
public:
    static constexpr int nodeKind = 17;
    static constexpr int numAudioInputs = 2;

    TVKSynthEnvelopeFollowerNode (int nodeNumber, TVKProcessorInterface* processorInterface);
    ~TVKSynthEnvelopeFollowerNode() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void applyParametersImmediately() override;
    void bindStateValues() override;

    void setUseVoiceInputs (bool shouldUseVoiceInputs) noexcept { useVoiceInputs = shouldUseVoiceInputs; }
    [[nodiscard]] bool isUsingVoiceInputs() const noexcept { return useVoiceInputs; }

    [[nodiscard]] const TVKEnvelopeFollowerDetector& getDetector() const noexcept { return detector; }

protected:
    float computeBlockValue (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept override;

private:
    /** Seconds of a time row: the plain value, or under the tempo mapping the
        division's length in whole samples (index 0: none). */
    [[nodiscard]] float getSeconds (int row, float bpm) const noexcept;
    void applyFollowerSettings() noexcept;
    static void resetDetector (TVKEnvelopeFollowerDetector& target) noexcept;
    void installVoiceHooks();

    TVKEnvelopeFollowerDetector detector;
    std::vector<std::unique_ptr<TVKEnvelopeFollowerDetector>> voiceDetectors;
    float outputValue = 0.0f;
    bool useVoiceInputs = true;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> followerSource;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<bool>> invertLevel;
};
