#pragma once

#include <juce_graphics/juce_graphics.h>

/** Drawing routines that the kit's look-and-feel and views share.

    Threads: message thread (paint routines). */

/** A 1-pixel line from (left, y) to (right, y) whose colour runs from
    edgeColour at the ends to 0xFF6F788A between 40 % and 60 % of its length:
    with a transparent edge colour it fades in and out. */
void drawFadedLine (juce::Graphics& g, float y, float left, float right, juce::Colour edgeColour);

/** The text as one run per character in `font` and `colour`, except the sharp
    and flat signs, which `font`'s face lacks: they take the kit's symbol face
    at two thirds of the font's height. Left-justified, wrapped by word, no
    extra line spacing. */
juce::AttributedString createAccidentalAttributedString (const juce::String& text, const juce::Font& font,
                                                         juce::Colour colour);
