#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKSVGIcon.h"

/** Small drawing steps that the text, tab and navigation painters share.
    Threads: message thread (paint routines). */
namespace TVKButtonStylePainting
{
/** The owner's width and height in whole pixels, and its toggle state. */
struct OwnerState
{
    int w = 0;
    int h = 0;
    bool on = false;
    juce::String text;
};

OwnerState readOwner (const TVKButtonStyleBase& style);

/** The usual rule: the hover colour of the current state while highlighted;
    a press alone changes nothing. */
juce::Colour hoverColour (const TVKButtonStyleBase& style, bool on, bool highlighted);

/** (0, 0, w, h). */
juce::Rectangle<float> wholeButton (int w, int h);

/** The four state colours at once: off, off hovered, on, on hovered. */
void setColours (TVKButtonStyleBase& style, juce::Colour off, juce::Colour offHover, juce::Colour on,
                 juce::Colour onHover);

/** (0.5, 0.5, w - 1, h - 1), never negative: strokes of 1 px land on whole pixels. */
juce::Rectangle<float> insetOutline (int w, int h);

/** Whether SVG data was given to the icon, whether or not it parsed. */
bool hasSvgData (const TVKSVGIcon& icon);

/** The icon at its natural size with its centre at (x, y). */
void drawIconCentredOn (TVKSVGIcon& icon, juce::Graphics& g, float x, float y);

/** Fitted into `area`; an empty area draws nothing (a negative one would mirror it). */
void drawIconWithin (TVKSVGIcon& icon, juce::Graphics& g, juce::Rectangle<float> area);

/** Width of the glyphs' bounding box of `text` laid out on one line. */
float textWidth (const juce::Font& font, const juce::String& text);

/** One line with an ellipsis when it does not fit; a box narrower than
    nothing counts as empty. */
void drawTextIn (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                 juce::Justification justification);

/** Red, green and blue times 5/7, truncated; alpha kept. */
juce::Colour scaledByFiveSevenths (juce::Colour colour);

/** A rounded rectangle with only the named corners rounded; the corner size
    is never negative. */
juce::Path roundedRectangle (juce::Rectangle<float> area, float cornerSize, bool topLeft, bool topRight,
                             bool bottomLeft, bool bottomRight);
} // namespace TVKButtonStylePainting
