#pragma once

#include "dsp/filters/TVKFilterMath.h"
#include "dsp/filters/TVKMultiFilter.h"

/** Helpers for blocks whose reset must leave their filters as a prepare
    does: the filters' own reset keeps the settings, prepare goes back to
    the defaults that a first ramp starts from. Audio thread only. */
namespace TVKFilterRestore
{
using StereoBiquad = TVKMultiFilter<0, TVKIIRFilter>;

/** The settings the filter's prepare gives it, memories cleared. */
inline void restorePrepared (StereoBiquad& filter) noexcept
{
    filter.smoothers[StereoBiquad::cutoffSmoother].setCurrentAndTargetValue (StereoBiquad::defaultCutoffHz);
    filter.smoothers[StereoBiquad::qSmoother].setCurrentAndTargetValue (TVKFilterMath::butterworthQ);
    filter.smoothers[StereoBiquad::gainSmoother].setCurrentAndTargetValue (1.0f);
    filter.smoothers[StereoBiquad::spreadSmoother].setCurrentAndTargetValue (0.0f);
    filter.reset();
}

/** Only the memories: ramps in progress run on. */
inline void clearMemories (StereoBiquad& filter) noexcept
{
    filter.getSection (0, 0).reset();
    filter.getSection (1, 0).reset();
}
} // namespace TVKFilterRestore
