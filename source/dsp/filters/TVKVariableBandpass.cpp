/*
 * Maps frequencies onto a logarithmic 0..1 axis and back, and places two Butterworth edges with
 * it. setParameters turns the centre into an axis position, moves half the width up and down from
 * there, and converts both results back to Hz for the filters.
 */
#include "dsp/filters/TVKVariableBandpass.h"

#include <algorithm>
#include <cmath>

namespace
{
// Three decades: the axis maps 0..1 onto 1 .. 1000 before the offset.
constexpr float axisSpan = 999.0f;
constexpr float axisDecades = 3.0f;
constexpr float axisTop = 1000.0f;
} // namespace

void TVKVariableBandpass::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);
    upperEdge.prepare (newSampleRate, maximumBlockSize);
    lowerEdge.prepare (newSampleRate, maximumBlockSize);
}

float TVKVariableBandpass::positionOf (float hz) const noexcept
{
    if (hz <= minimumHz)
        return 0.0f;

    if (hz >= maximumHz)
        return 1.0f;

    // The added 1 makes minimumHz log10 (1) = 0 and maximumHz log10 (1000) / 3 = 1. With the
    // default limits, 1000 Hz gives log10 (50) / 3, about 0.566.
    return std::log10 ((hz - minimumHz) / (maximumHz - minimumHz) * axisSpan + 1.0f) / axisDecades;
}

float TVKVariableBandpass::frequencyAt (float position) const noexcept
{
    if (position <= 0.0f)
        return minimumHz;

    if (position >= 1.0f)
        return maximumHz;

    return minimumHz + (maximumHz - minimumHz) * (std::pow (axisTop, position) - 1.0f) / axisSpan;
}

void TVKVariableBandpass::setParameters (float centreHz, float width, bool immediate) noexcept
{
    const auto p = positionOf (centreHz);
    const auto halfWidth = 0.5f * std::clamp (width, 0.0f, 1.0f);

    // frequencyAt stops at the range's limits, so an edge pushed off the axis rests on the limit.
    upperEdge.setParameters (TVKIIRFilter::lowPass, frequencyAt (p + halfWidth), TVKFilterMath::butterworthQ, 0.0f,
                             0.0f, immediate);
    lowerEdge.setParameters (TVKIIRFilter::highPass, frequencyAt (p - halfWidth), TVKFilterMath::butterworthQ, 0.0f,
                             0.0f, immediate);
}
