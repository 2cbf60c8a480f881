#pragma once

#include "dsp/filters/TVKMultiFilter.h"

/** Tilt equaliser: an RBJ low shelf followed by an RBJ high shelf; the owner
    sets both filters' parameters (types 5 and 6).

    Audio thread only. */
class TVKTiltShelf final : public TVKDSPBase<0>
{
public:
    void prepare (float newSampleRate, float maximumBlockSize) override
    {
        TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);
        lowShelf.prepare (newSampleRate, maximumBlockSize);
        highShelf.prepare (newSampleRate, maximumBlockSize);
    }

    void processBlock (float* left, float* right, int numSamples) noexcept
    {
        expectPreparedBlockSize (numSamples);
        lowShelf.processBlock (left, right, numSamples);
        highShelf.processBlock (left, right, numSamples);
    }

    void reset() noexcept override
    {
        lowShelf.reset();
        highShelf.reset();
    }

    TVKMultiFilter<0, TVKIIRFilter> lowShelf;
    TVKMultiFilter<0, TVKIIRFilter> highShelf;
};
