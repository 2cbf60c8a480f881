#pragma once

#include "dsp/effects/TVKSimpleChorus.h"
#include "nodes/effects/TVKEffectNodeBase.h"

/** The rack's chorus (effect 2 of every slot): one TVKSimpleChorus of one to
    four voices ("VoiceCountOption", default 2) inside the effect stage, mixed
    by the parabolic law. The size sets the sweep depth by (10^x - 1) / 9 and
    the feedback row the loop gain 0 .. 0.875.

    Threads: as TVKEffectNodeBase; the chorus panel reads the chorus's
    published values on the message thread. */
class TVKSimpleChorusNode final : public TVKEffectNodeBase
{
public:
    static constexpr int effectKind = 2;
    static constexpr int nodeKindNumber = 11;
    static constexpr int numModulatableRows = 7;
    static constexpr int defaultVoiceCount = 2;
    static constexpr float largestFeedback = 0.875f;

    enum Row
    {
        sizeRow = 3,
        feedbackRow,
        widthRow,
        rateRow
    };

    /** Node 34 + 11 x for slot x (A = 0 to L = 11). */
    TVKSimpleChorusNode (int nodeNumber, TVKProcessorInterface* processorInterface);
    ~TVKSimpleChorusNode() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void applyParametersImmediately() override;
    void bindStateValues() override;

    /** The sweep depth 0..1 of a size value. */
    [[nodiscard]] static float depthForSize (float size) noexcept;
    /** The loop gain of a feedback value: 0 at 0, 0.5126 at 0.5, 0.875 at 1. */
    [[nodiscard]] static float feedbackGainFor (float feedback) noexcept;

    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }

    TVKSimpleChorus chorus;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> voiceCountOption;
    /** No spectrum feeds; the chorus panel reads the voices through it. */
    TVKEffectReadout readout { 0 };

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void resetEffect() noexcept override { chorus.reset(); }

private:
    void applyChorus (int numSamples, bool immediate) noexcept;
};
