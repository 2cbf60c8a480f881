#include "dsp/effects/TVKAmpModulator.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Whole cycles of an offset removed (the table read wraps them anyway), so
    that no offset, however large, can push the read index out of range; one
    that is not finite reads at 0. */
float wrapOffset (float cycles) noexcept
{
    return std::isfinite (cycles) ? cycles - std::floor (cycles) : 0.0f;
}
} // namespace

void TVKAmpModulator::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<4>::prepare (newSampleRate, maximumBlockSize);
    oscillatorLeft.prepare (newSampleRate, maximumBlockSize);
    oscillatorRight.prepare (newSampleRate, maximumBlockSize);
    reset();
}

void TVKAmpModulator::reset() noexcept
{
    settleSmoothers();
    const auto wrapped = static_cast<double> (startPhase) - std::floor (static_cast<double> (startPhase));
    const auto phase = wrapped >= 0.0 ? std::min (wrapped, TVKOptimizedSineOsc::maximumPhase) : 0.0;
    oscillatorLeft.phase = phase;
    oscillatorRight.phase = phase;
    outputLeft = oscillatorLeft.getValue();
    outputRight = oscillatorRight.getValue();
}

void TVKAmpModulator::processSample (float& left, float& right, float frequencyLeft, float frequencyRight,
                                     float offsetLeft, float offsetRight) noexcept
{
    oscillatorLeft.frequency = frequencyLeft;
    oscillatorRight.frequency = frequencyRight;
    oscillatorLeft.phaseOffset = wrapOffset (offsetLeft);
    oscillatorRight.phaseOffset = wrapOffset (offsetRight);

    outputLeft = oscillatorLeft.getValue();
    outputRight = oscillatorRight.getValue();
    oscillatorLeft.advance (1);
    oscillatorRight.advance (1);

    if (ringMode)
    {
        left *= outputLeft;
        right *= outputRight;
    }
    else
    {
        left *= 0.5f * outputLeft + 0.5f;
        right *= 0.5f * outputRight + 0.5f;
    }
}
