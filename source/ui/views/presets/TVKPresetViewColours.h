#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/kit/TVKColours.h"

/** The opaque colours the preset views draw with. */
namespace TVKPresetViewColours
{
inline const juce::Colour headings { TVKColours::grey1 };
inline const juce::Colour lightText { TVKColours::grey2 };
inline const juce::Colour greyText { TVKColours::grey4 };
inline const juce::Colour fieldOutline { TVKColours::grey5 };
inline const juce::Colour fieldFill { TVKColours::grey9 };
inline const juce::Colour darkPanel { TVKColours::grey10 };
inline const juce::Colour accent { TVKColours::yellow1 };
inline const juce::Colour darkAccent { TVKColours::yellow2 };
inline const juce::Colour panelTop { TVKColours::grey6 };
inline const juce::Colour panelBottom { TVKColours::grey8 };
inline const juce::Colour panelOutlineBottom { TVKColours::grey7 };
} // namespace TVKPresetViewColours

namespace TVKPresetViewColours
{
/** Fills a one-pixel divider with `colour` fading out to both ends of its
    length: transparent at 0 and 1, opaque at the middle. */
inline void fillFadedDivider (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour)
{
    const bool vertical = area.getHeight() > area.getWidth();
    const auto start = area.getTopLeft().toFloat();
    const auto end = vertical ? juce::Point<float> (start.x, static_cast<float> (area.getBottom()))
                              : juce::Point<float> (static_cast<float> (area.getRight()), start.y);
    juce::ColourGradient gradient (colour.withAlpha (0.0f), start, colour.withAlpha (0.0f), end, false);
    gradient.addColour (0.5, colour);
    g.setGradientFill (gradient);
    g.fillRect (area);
}
} // namespace TVKPresetViewColours
