#pragma once

#include "dsp/TVKDSPBase.h"
#include "dsp/effects/TVKDryWet.h"
#include "dsp/effects/TVKFrequencyShifter.h"
#include "dsp/filters/TVKDCFilter.h"
#include "dsp/filters/TVKHybridFilter.h"

/** The carrier-wide colouring after the synthesis, chosen by the oscillator
    mode: a morphing filter (5), a mid/side filter with dry/wet (9), a DC
    blocker (10, 11), an upward shift (12), downward shifts with and without
    feedback (13 to 15); the other modes pass the carrier unchanged. A mode
    change clears every effect state first, so no tail leaks across.

    Audio thread only, under the carrier node's lock (prepare where the node
    prepares; it sizes the dry buffer). */
class TVKCarrierEffects final : public TVKDSPBase<1>
{
public:
    struct Settings
    {
        int mode = 0;
        float shape = 0.0f;
        float color = 0.0f;
        float width = 0.5f;
    };

    TVKCarrierEffects();

    void prepare (float newSampleRate, float newMaxBlockSize) override;
    void applySettings (const Settings& settings, bool immediate) noexcept;
    void processBlock (float* left, float* right, int numSamples) noexcept;
    void reset() noexcept override;

    /** The shift the settings ask of modes 12 to 15 (Hz; negative is down). */
    [[nodiscard]] static float shiftFor (const Settings& settings) noexcept;

    [[nodiscard]] const Settings& getLastSettings() const noexcept { return lastSettings; }

private:
    void dcPass (float* left, float* right, int numSamples) noexcept;

    Settings lastSettings;
    TVKDryWet dryWet;
    TVKDCFilter dcFilter;
    TVKHybridFilter filter;
    TVKFrequencyShifter shifter;
    float feedbackLeft = 0.0f, feedbackRight = 0.0f;
};
