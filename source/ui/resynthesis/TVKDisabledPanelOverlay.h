#pragma once

#include "ui/kit/TVKColours.h"
#include <juce_graphics/juce_graphics.h>

/** The shade over a switched-off panel of the resynthesis page, fading out
    downwards and leaving the panel's 35 px header (and its switch) clear. */
inline void paintDisabledPanelOverlay (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.excludeClipRegion ({ 0, 0, bounds.getWidth(), 35 });
    const auto shade = TVKColours::grey10;
    g.setGradientFill ({ shade.withAlpha ((juce::uint8) 0x55), 0.0f, 0.0f, shade.withAlpha ((juce::uint8) 0), 0.0f,
                         (float) bounds.getHeight(), false });
    g.fillRoundedRectangle (1.0f, 1.0f, (float) bounds.getWidth() - 2.0f, (float) bounds.getHeight() - 2.0f, 8.0f);
}
