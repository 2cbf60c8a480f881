#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKDspMath.h"

/** Dry/wet mixer of a stereo pair with its own copy of the block's dry
    signal. The smoother carries the mix (0 dry, 1 wet). Law 0 is linear;
    law 1 is the parabolic blend, which keeps both signals at 0.75 in the
    middle so uncorrelated signals do not dip.

    Audio thread only, under the owner's lock; prepare sizes the dry buffer. */
class TVKDryWet final : public TVKDSPBase<1>
{
public:
    static constexpr int linearLaw = 0;
    static constexpr int parabolicLaw = 1;

    /** Starts fully wet and clears the dry buffer. */
    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Ends the ramp at its target and clears the dry copy. */
    void reset() noexcept override;

    /** Jumps (immediate, or smoothing off) or ramps to the mix; an immediate set
        also becomes the current mix. A value that is not finite is ignored. */
    void setMix (float newMix, bool immediate) noexcept;

    /** One step of the mix; the mixed pair replaces the wet pair. */
    void mixSample (float& wetLeft, float& wetRight, float dryLeft, float dryRight) noexcept
    {
        const auto m = smoothers[0].getNextValue();
        currentMix = m;
        wetLeft = mix (mixLaw, m, dryLeft, wetLeft);
        wetRight = mix (mixLaw, m, dryRight, wetRight);
    }

    /** Dry alone at or below 0, wet alone at or above 1, else the law's blend. */
    [[nodiscard]] static float mix (int law, float m, float dry, float wet) noexcept
    {
        if (law == parabolicLaw)
            return TVKDspMath::parabolicBlend (dry, wet, m);

        if (m <= 0.0f)
            return dry;

        if (m >= 1.0f)
            return wet;

        return dry * (1.0f - m) + wet * m;
    }

    juce::AudioBuffer<float> dryBuffer;
    int mixLaw = linearLaw;
    float currentMix = 0.0f;
};
