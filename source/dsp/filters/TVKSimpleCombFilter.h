#pragma once

#include <vector>

#include "dsp/TVKDSPBase.h"

/** Stereo comb filter tuned in hertz: a feedback comb
    y[n] = g x[n] + f y[n - D] (peaks at multiples of the frequency) or, with
    feed-forward, y[n] = g x[n] + f x[n - D] (notches for positive f between
    them), D = rate / frequency read with linear interpolation. Frequency,
    feedback and input gain ramp on the block's smoothers.

    Audio thread only; prepare sizes the lines for the lowest frequency. */
class TVKSimpleCombFilter final : public TVKDSPBase<4>
{
public:
    static constexpr float minimumFrequencyHz = 10.0f;
    /** Feedback stays inside the unit circle. */
    static constexpr float maximumFeedback = 0.999f;

    TVKSimpleCombFilter() noexcept
    {
        smoothers[0].isMultiplicative = true;
        smoothers[1].isMultiplicative = true;
    }

    void prepare (float newSampleRate, float maximumBlockSize) override;

    void setParameters (float leftHz, float rightHz, float feedback, float inputGainDb, bool feedForward,
                        bool immediate) noexcept;

    void processSample (float* left, float* right) noexcept;

    /** Clears the lines; the ramps end at their targets. */
    void reset() noexcept override;

    [[nodiscard]] bool isFeedForward() const noexcept { return feedForward; }

private:
    struct Line
    {
        std::vector<float> data;
        int writeIndex = 0;

        [[nodiscard]] float read (float delay) const noexcept;
        void write (float x) noexcept;
    };

    [[nodiscard]] float clampFrequency (float hz) const noexcept;

    Line leftLine, rightLine;
    bool feedForward = false;
    bool alreadyClear = true;
};

/** Two stereo combs in series, as one block for the carrier's filter. */
class TVKCombFilterBank final : public TVKDSPBase<0>
{
public:
    void prepare (float newSampleRate, float maximumBlockSize) override
    {
        TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);
        first.prepare (newSampleRate, maximumBlockSize);
        second.prepare (newSampleRate, maximumBlockSize);
    }

    void processSample (float* left, float* right) noexcept
    {
        first.processSample (left, right);
        second.processSample (left, right);
    }

    void reset() noexcept override
    {
        first.reset();
        second.reset();
    }

    TVKSimpleCombFilter first;
    TVKSimpleCombFilter second;
};
