#pragma once

#include <array>

#include "dsp/TVKDSPBase.h"
#include "dsp/dynamics/TVKEnvelopeDetector.h"

/** Output limiter of every effect: a linked peak limiter (fast attack, program
    release) in front of a soft-knee clipper whose curve approaches the ceiling
    (0 dBFS) asymptotically, so no output sample ever reaches beyond it.
    Mode 0 passes the signal unchanged; mode 1 is the tight curve (short
    release, knee at -2 dB), mode 2 the gentle one (longer release, knee at
    -6 dB).

    Audio thread only; no allocation. */
class TVKSoftClipLimiter final : public TVKDSPBase<0>
{
public:
    static constexpr float ceiling = 1.0f;

    struct Curve
    {
        float attackSeconds;
        float releaseSeconds;
        float thresholdGain; // where limiting starts
        float kneeGain;      // where soft clipping starts
    };

    static constexpr std::array<Curve, 2> curves { {
        { 0.0005f, 0.05f, 0.94406086f, 0.79432823f }, // -0.5 dB, knee -2 dB
        { 0.002f, 0.2f, 0.89125094f, 0.50118723f },   // -1 dB, knee -6 dB
    } };

    void prepare (float newSampleRate, float maximumBlockSize) override;

    void setMode (int newMode) noexcept;
    [[nodiscard]] int getMode() const noexcept { return mode; }

    void processBlock (float* left, float* right, int numSamples) noexcept;

    void reset() noexcept override;

    /** The clipper alone: identity below the knee, then a tanh shoulder that
        stays below the ceiling. */
    [[nodiscard]] static float softClip (float x, float knee) noexcept;

private:
    void applyCurveTimes() noexcept;

    std::array<TVKEnvelopeDetector, 2> detectors;
    int mode = 0;
};
