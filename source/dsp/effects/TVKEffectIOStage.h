#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/TVKGain.h"
#include "dsp/dynamics/TVKSoftClipLimiter.h"
#include "dsp/effects/TVKDryWet.h"

/** The input and output stage around every effect: input gain and dry copy
    before the effect, dry/wet mix, output gain and limiter after it. Per
    block: setParameters (before or after pushDry), pushDry, the effect on
    channels 0 and 1 in place, mixWet.

    Audio thread only, under the owning node's lock; prepareWithGains sizes the
    dry copy. Buffers carry at least two channels and no more samples than
    prepared. */
struct TVKEffectIOStage
{
    struct Parameters
    {
        float mix = 1.0f; // 0 dry .. 1 wet
        float inputGainDb = 0.0f;
        float outputGainDb = 0.0f;
        bool inputGainAfterDryCopy = false; // the dry path then keeps the input level
        int limiterMode = 0;
    };

    /** Mix and gains restart from 1 (fully wet, +1 dB) and ramp to the first
        values a non-immediate setParameters gives. */
    void prepareWithGains (float sampleRate, float maximumBlockSize);

    /** Clears the dry copy and the limiter, ends every ramp at its target. */
    void reset() noexcept;

    void setParameters (const Parameters& parameters, bool immediate) noexcept;

    /** Input side: input gain and the dry copy, in the order lastParameters asks. */
    void pushDry (juce::AudioBuffer<float>& buffer) noexcept;

    /** Output side: dry/wet mix, output gain, limiter. */
    void mixWet (juce::AudioBuffer<float>& buffer) noexcept;

    TVKDryWet dryWet;
    TVKGain inputGain;
    TVKGain outputGain;
    TVKSoftClipLimiter limiter;
    Parameters lastParameters;
};
