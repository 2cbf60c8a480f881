#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKSVGIcon.h"

/** Placement and text routines that the button painters share.

    Threads: message thread (paint). */
namespace TVKButtonStylePainting
{
/** Whether the icon was given SVG bytes: before its first use it still waits
    to load them, afterwards it holds their text. */
bool holdsSvgData (const TVKSVGIcon& icon);

/** The icon at scale 1, centred on the point (rotated by its own rotation). */
void drawIconAtNaturalSize (juce::Graphics& g, TVKSVGIcon& icon, float centreX, float centreY);

/** (0.5, 0.5, w - 1, h - 1): a 1-pixel line along it stays inside the
    button; never negative. */
juce::Rectangle<float> getInsetOutline (int width, int height);

/** One line of text centred in (0, 0, w, h), ellipsis when it does not fit. */
void drawCentredText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                      int width, int height);

/** Width of the text's glyph bounding box laid out on one line (0 when empty). */
float getTextInkWidth (const juce::String& text, const juce::Font& font);
} // namespace TVKButtonStylePainting
