#pragma once

#include "dsp/TVKDSPBase.h"
#include "dsp/oscillators/TVKOptimizedSineOsc.h"

/** Two table sine oscillators (left, right) that multiply the signal: bipolar
    in ring mode, as 0.5 + 0.5 x the oscillator otherwise (amplitude
    modulation). The caller hands over the frequencies and phase offsets per
    sample; the oscillators restart at startPhase on reset.

    Audio thread only after prepare; the smoothers of the base are unused. */
class TVKAmpModulator final : public TVKDSPBase<4>
{
public:
    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** One stereo sample in place; frequencies in Hz, offsets in cycles. */
    void processSample (float& left, float& right, float frequencyLeft, float frequencyRight, float offsetLeft,
                        float offsetRight) noexcept;

    /** Both oscillators back to startPhase. */
    void reset() noexcept override;

    bool ringMode = false;
    float startPhase = 0.0f;
    float outputLeft = 0.0f, outputRight = 0.0f;
    TVKOptimizedSineOsc oscillatorLeft, oscillatorRight;
};
