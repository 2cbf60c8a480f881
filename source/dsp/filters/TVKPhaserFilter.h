#pragma once

#include <array>

#include "dsp/TVKDSPBase.h"

/** Stereo phaser: a chain of first-order (bilinear) all-pass sections with a
    feedback path, mixed with the input by a signed amount, so the response
    has a notch (positive amount) or a peak (negative amount) wherever the
    chain turns the phase by an odd multiple of 180 degrees. The section
    frequency ramps multiplicatively; a spread moves the channels apart by the
    filters' spread rule.

    Audio thread only; no allocation. */
class TVKPhaserFilter final : public TVKDSPBase<1>
{
public:
    static constexpr int maxStages = 12;
    static constexpr float maximumFeedback = 0.95f;

    TVKPhaserFilter() noexcept { smoothers[0].isMultiplicative = true; }

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Stages 1..12, section frequency in Hz, feedback -1..1 (limited to
        +-0.95), spread -1..1, amount -1..1. */
    void setParameters (int numStages, float frequencyHz, float feedback, float spread, float amount,
                        bool immediate) noexcept;

    void processSample (float* left, float* right) noexcept;

    /** Clears the sections; the frequency ramp ends at its target. */
    void reset() noexcept override;

    /** Phase of the all-pass chain (without feedback) at a frequency, radians. */
    [[nodiscard]] double chainPhase (double frequencyHz) const noexcept;

private:
    struct Channel
    {
        std::array<float, maxStages> x1 {};
        std::array<float, maxStages> y1 {};
        float last = 0.0f;
        float coefficient = 0.0f;
    };

    float runChannel (Channel& channel, float x) noexcept;
    void updateCoefficients (float frequency) noexcept;

    Channel leftChannel, rightChannel;
    int stages = 4;
    float feedbackAmount = 0.0f;
    float mixAmount = 1.0f;
    float spreadAmount = 0.0f;
    float lastFrequency = -1.0f;
};
