/*
 * Brackets a block between beginBlock and endBlock with a scoped timer whose destruction registers
 * the time.
 */
#include "processor/TVKCpuLoadMeasurer.h"

#include <cmath>

void TVKCpuLoadMeasurer::reset (double sampleRate, int blockSize)
{
    // Ends a running timer first, so that its time falls into the figures about to be cleared and
    // not into the fresh ones.
    blockTimer.reset();
    loadMeasurer.reset (sampleRate, blockSize);
}

void TVKCpuLoadMeasurer::beginBlock (int blockSize)
{
    blockTimer.reset();
    blockTimer.emplace (loadMeasurer, blockSize);
}

void TVKCpuLoadMeasurer::endBlock()
{
    blockTimer.reset();
}

float TVKCpuLoadMeasurer::getLoad() const
{
    if (! isEnabled())
        return 0.0f;

    const auto load = loadMeasurer.getLoadAsProportion();
    return std::isfinite (load) ? static_cast<float> (juce::jlimit (0.0, 1.0, load)) : 0.0f;
}
