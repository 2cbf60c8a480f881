#pragma once

#include "ui/effects/TVKEffectIcons.h"

/** The display tab icons of the panels whose effect has a band filter on its
    wet signal (reverb, delay, distortion), drawn in the rack's light grey. */
namespace TVKBandFilterPanelIcons
{
/** 13 x 13: two diagonally offset rounded squares, each with a short diagonal stroke beside it. */
TVKEffectIcons::SvgData reverb();
/** 19 x 19: five thin rounded bars falling in height from left to right. */
TVKEffectIcons::SvgData delay();
/** 15 x 15: a jagged, clipped wave. */
TVKEffectIcons::SvgData distortion();
/** 15 x 17: one bell-shaped band curve. */
TVKEffectIcons::SvgData bandFilter();
} // namespace TVKBandFilterPanelIcons
