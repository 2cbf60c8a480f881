#pragma once

#include <array>
#include <atomic>

#include "dsp/dynamics/TVKDynamicsAmp.h"
#include "dsp/effects/TVKSimpleDelay.h"
#include "dsp/filters/TVKVariableBandpass.h"
#include "nodes/effects/TVKEffectDucking.h"
#include "nodes/effects/TVKEffectNodeBase.h"

/** The rack's delay (effect 3 of every slot): a stereo echo whose time is
    free or tempo-synced, offset between the sides by the width, fed back
    through an asymmetric saturator and a band filter inside the loop, and
    ducked by the dry input. The dry path does not hear the input gain.

    Threads: as TVKEffectNodeBase; the delay panel reads lastDelayTime and
    barTime (relaxed atomics) on the message thread, and the readout's echo
    values that each block writes. */
class TVKSimpleDelayNode final : public TVKEffectNodeBase
{
public:
    static constexpr int effectKind = 3;
    static constexpr int nodeKindNumber = 8;
    static constexpr int numModulatableRows = 10;
    static constexpr float glideSeconds = 0.2f;
    static constexpr float widestOffsetSeconds = 0.025f;
    static constexpr float largestFeedback = 0.999f;
    /** The sync division whose length is the panel's bar. */
    static constexpr int barDivision = 21;

    enum Row
    {
        timeRow = 3,
        feedbackRow,
        widthRow,
        filterFrequencyRow,
        filterBandWidthRow,
        duckAmountRow,
        duckTimeRow
    };

    /** Node 35 + 11 x for slot x (A = 0 to L = 11). */
    TVKSimpleDelayNode (int nodeNumber, TVKProcessorInterface* processorInterface);
    ~TVKSimpleDelayNode() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void applyParametersImmediately() override { applyParameters (true); }
    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }

    /** The feedback saturator: a sine segment above zero (1 from pi/2 on), a rational curve below (-1 from -3 on). */
    [[nodiscard]] static float saturate (float x) noexcept;
    /** The loop gain of a feedback value: 0 at 0, 0.585 at 0.5, 0.999 at 1. */
    [[nodiscard]] static float feedbackGainFor (float feedback) noexcept;
    /** The side offset of a width value: (10^w - 1) / 9 x 25 ms. */
    [[nodiscard]] static float offsetForWidth (float width) noexcept;

    TVKSimpleDelay delayLine;
    TVKDynamicsAmp ducker;
    TVKVariableBandpass bandFilter;
    /** The input spectrum of the effect's display. */
    TVKEffectReadout readout { 1 };
    std::atomic<float> lastDelayTime { 0.0f };
    std::atomic<float> barTime { 0.0f };

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void resetEffect() noexcept override;

private:
    static constexpr int maxChunk = 256;

    void applyParameters (bool immediate) noexcept;
    /** The line's current times and feedback, the mix, the time and the bar, for the echo display. */
    void publishEchoes() noexcept;
    /** The echo path over a chunk in place: whole runs the line can read
        before writing, sample by sample while a time ramps. */
    void processChunk (float* left, float* right, int numSamples) noexcept;
};
