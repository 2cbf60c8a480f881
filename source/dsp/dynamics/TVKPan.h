#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/TVKDSPBase.h"

/** Smoothed pan position, -1 (left) to 1 (right); the owner reads one value
    per sample and applies its own pan law. Audio thread only. */
class TVKPan final : public TVKDSPBase<1>
{
public:
    void prepare (float newSampleRate, float maximumBlockSize) override
    {
        TVKDSPBase<1>::prepare (newSampleRate, maximumBlockSize);
        smoothers[0].setCurrentAndTargetValue (position);
    }

    void setPan (float newPosition, bool immediate) noexcept
    {
        if (std::isnan (newPosition))
            return; // keep the last position rather than poison the ramp

        position = std::clamp (newPosition, -1.0f, 1.0f);

        if (immediate || ! smoothParameters)
            smoothers[0].setCurrentAndTargetValue (position);
        else
            smoothers[0].setTargetValue (position);
    }

    /** Ends the ramp at the target position. */
    void reset() noexcept override { settleSmoothers(); }

    [[nodiscard]] float getNextValue() noexcept { return smoothers[0].getNextValue(); }
    [[nodiscard]] float getTarget() const noexcept { return position; }

private:
    float position = 0.0f;
};
