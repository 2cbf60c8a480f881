/*
 * Shared helpers that place icons, outlines and text for button painters. They keep no state
 * between calls: sizes, colours and fonts all come from the caller.
 */
#include "ui/kit/styles/TVKButtonStylePainting.h"

namespace
{
// Big enough for any icon: drawAtScale centres the icon in it.
constexpr float placementArea = 20000.0f;
} // namespace

namespace TVKButtonStylePainting
{
bool holdsSvgData (const TVKSVGIcon& icon)
{
    return icon.needsLoad || icon.getSvgText().isNotEmpty();
}

void drawIconAtNaturalSize (juce::Graphics& g, TVKSVGIcon& icon, float centreX, float centreY)
{
    // The area serves only as an anchor: centred on (50, 10) it runs from -9950 to 10050 across,
    // so the icon's middle lands on the point.
    const auto area = juce::Rectangle<float> (placementArea, placementArea).withCentre ({ centreX, centreY });
    icon.drawAtScale (g, area, juce::Justification::centred, 1.0f);
}

juce::Rectangle<float> getInsetOutline (int width, int height)
{
    // A 107 x 22 button gives 106 x 21 from (0.5, 0.5), so the right edge is 106.5.
    return { 0.5f, 0.5f, static_cast<float> (juce::jmax (width - 1, 0)),
             static_cast<float> (juce::jmax (height - 1, 0)) };
}

void drawCentredText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                      int width, int height)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, juce::Rectangle<int> (0, 0, width, height), juce::Justification::centred, true);
}

float getTextInkWidth (const juce::String& text, const juce::Font& font)
{
    if (text.isEmpty())
        return 0.0f;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // -1 takes in all glyphs from the first, and true counts whitespace.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace TVKButtonStylePainting
