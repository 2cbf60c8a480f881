#pragma once

#include "dsp/TVKLevelFollower.h"

/** The envelope follower node's detector: a mode-2 level follower on the
    louder channel, scaled by a bipolar amount into 0 .. 1.

    Audio thread only; prepare is called where the node prepares. */
class TVKEnvelopeFollowerDetector
{
public:
    void prepare (float newSampleRate) noexcept;

    void setParameters (float newAttackSeconds, float newReleaseSeconds, float newAmount) noexcept;

    /** One sample of both channels at a decimation (samples per call). */
    [[nodiscard]] float process (float left, float right, int newDecimation) noexcept;

    void reset() noexcept
    {
        follower.reset();
        level = 0.0f;
        lastLeft = 0.0f;
        lastRight = 0.0f;
    }

    float level = 0.0f;
    float lastLeft = 0.0f;
    float lastRight = 0.0f;
    float attackSeconds = 0.0f;
    float releaseSeconds = 0.0f;
    float amount = 0.0f;
    TVKLevelFollower follower { -1.0f, 2 };
    float lastAttackLength = -1.0f;
    float lastReleaseLength = -1.0f;
    float sampleRate = 44100.0f;
    int decimation = 1;

private:
    void updateCoefficients (bool force) noexcept;
};
