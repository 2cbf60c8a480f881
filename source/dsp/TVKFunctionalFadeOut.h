#pragma once

#include "dsp/TVKDSPBase.h"

/** A stereo gain fade: fades out on request, stays silent, and fades back in
    (after an optional hold) on a second request.

    Audio thread: process and the requests run under the owner's lock, so the
    state never changes inside a block. */
class TVKFunctionalFadeOut final : public TVKDSPBase<0>
{
public:
    static constexpr float defaultFadeSeconds = 0.04f;

    void prepare (float newSampleRate, float maximumBlockSize) override;

    void process (float* left, float* right, int numSamples) noexcept;

    /** Back to passing at full gain, no fade under way. */
    void reset() noexcept override;

    /** Starts a fade-out from full gain unless already silent. */
    void requestFadeOut() noexcept;

    /** Starts a fade-in when fading or silent; a passing fade is left alone. */
    void requestFadeIn() noexcept;

    /** Length of one fade ramp in samples (1764 at 44.1 kHz). */
    int getFadeLengthSamples() const noexcept;

    bool isPassing() const noexcept { return ! faded && ! fadingOut; }
    bool isFadingOut() const noexcept { return ! faded && fadingOut; }
    bool isSilent() const noexcept { return faded && fadingOut; }
    bool isFadingIn() const noexcept { return faded && ! fadingOut; }

    bool faded = false;
    bool fadingOut = false;
    bool fadeOutFinished = false;
    int sampleCount = 0;
    float fadeSeconds = defaultFadeSeconds;
    int holdSamples = 0;
};
