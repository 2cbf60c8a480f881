/*
 * Sizes and clears the stereo dry copy and steers the mix smoother; the per-sample blend that uses
 * the smoother sits in the header.
 */
#include "dsp/effects/TVKDryWet.h"

#include <cmath>

void TVKDryWet::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<1>::prepare (newSampleRate, maximumBlockSize);
    dryBuffer.setSize (2, static_cast<int> (maximumBlockSize), false, false, false);
    dryBuffer.clear();
}

void TVKDryWet::reset() noexcept
{
    settleSmoothers();
    dryBuffer.clear();
}

void TVKDryWet::setMix (float newMix, bool immediate) noexcept
{
    if (! std::isfinite (newMix))
        return;

    if (immediate || ! smoothParameters)
    {
        smoothers[0].setCurrentAndTargetValue (newMix);

        // With smoothing off but immediate false, currentMix keeps its old value until the next
        // mix writes it.
        if (immediate)
            currentMix = newMix;

        return;
    }

    smoothers[0].setTargetValue (newMix);
}
