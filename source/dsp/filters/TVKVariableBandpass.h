#pragma once

#include "dsp/filters/TVKMultiFilter.h"

/** A pass band between an upper-edge low-pass and a lower-edge high-pass
    (RBJ Butterworth biquads); the centre moves on a three-decade log axis
    between the range's limits and the width opens both edges around it.

    Audio thread only. */
class TVKVariableBandpass final : public TVKDSPBase<0>
{
public:
    static constexpr float defaultMinimumHz = 20.0f;
    static constexpr float defaultMaximumHz = 20000.0f;

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** centreHz inside the range; width 0..1 of the log axis. */
    void setParameters (float centreHz, float width, bool immediate) noexcept;

    void processSample (float& left, float& right) noexcept
    {
        upperEdge.processSample (left, right);

        if (lowerEdgeEnabled)
            lowerEdge.processSample (left, right);
    }

    /** processSample over a block in place: both edges in one pass while they hold still. */
    void processBlock (float* left, float* right, int numSamples) noexcept
    {
        if (! lowerEdgeEnabled)
        {
            upperEdge.processBlock (left, right, numSamples);
            return;
        }

        TVKMultiFilter<0, TVKIIRFilter>* const edges[] { &upperEdge, &lowerEdge };
        processSeries (edges, 2, left, right, numSamples);
    }

    void reset() noexcept override
    {
        upperEdge.reset();
        lowerEdge.reset();
    }

    /** Position 0..1 of a frequency on the log axis, and its inverse. */
    [[nodiscard]] float positionOf (float hz) const noexcept;
    [[nodiscard]] float frequencyAt (float position) const noexcept;

    float minimumHz = defaultMinimumHz;
    float maximumHz = defaultMaximumHz;
    bool lowerEdgeEnabled = true;
    bool changed = true;
    TVKMultiFilter<0, TVKIIRFilter> upperEdge;
    TVKMultiFilter<0, TVKIIRFilter> lowerEdge;
};
