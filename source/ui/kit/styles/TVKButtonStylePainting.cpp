#include "ui/kit/styles/TVKButtonStylePainting.h"

#include "ui/kit/TVKButton.h"

namespace TVKButtonStylePainting
{
namespace
{
// A square this large centred on a point lets the icon's own placement put
// its centre there at any natural size.
constexpr float centringBoxSize = 20000.0f;
constexpr float fiveSevenths = 0.71428573f;
} // namespace

OwnerState readOwner (const TVKButtonStyleBase& style)
{
    OwnerState state;

    if (const auto* owner = style.ownerButton)
    {
        state.w = owner->getWidth();
        state.h = owner->getHeight();
        state.on = owner->getToggleState();
        state.text = owner->getButtonText();
    }

    return state;
}

juce::Colour hoverColour (const TVKButtonStyleBase& style, bool on, bool highlighted)
{
    if (on)
        return highlighted ? style.colourOnHover : style.colourOn;

    return highlighted ? style.colourOffHover : style.colourOff;
}

juce::Rectangle<float> wholeButton (int w, int h)
{
    return { 0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h) };
}

void setColours (TVKButtonStyleBase& style, juce::Colour off, juce::Colour offHover, juce::Colour on,
                 juce::Colour onHover)
{
    style.colourOff = off;
    style.colourOffHover = offHover;
    style.colourOn = on;
    style.colourOnHover = onHover;
}

juce::Rectangle<float> insetOutline (int w, int h)
{
    return { 0.5f, 0.5f, static_cast<float> (juce::jmax (w - 1, 0)), static_cast<float> (juce::jmax (h - 1, 0)) };
}

bool hasSvgData (const TVKSVGIcon& icon)
{
    // Loading turns the data into text, so data shows as one or the other.
    return icon.needsLoad || icon.getSvgText().isNotEmpty();
}

void drawIconCentredOn (TVKSVGIcon& icon, juce::Graphics& g, float x, float y)
{
    const auto half = centringBoxSize * 0.5f;
    icon.drawAtScale (g, { x - half, y - half, centringBoxSize, centringBoxSize }, juce::Justification::centred, 1.0f);
}

void drawIconWithin (TVKSVGIcon& icon, juce::Graphics& g, juce::Rectangle<float> area)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    icon.drawWithin (g, area);
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

void drawTextIn (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                 juce::Justification justification)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    g.drawText (text, area, justification, true);
}

juce::Colour scaledByFiveSevenths (juce::Colour colour)
{
    const auto scale = [] (juce::uint8 value)
    { return static_cast<juce::uint8> (static_cast<float> (value) * fiveSevenths); };

    return juce::Colour (scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue()),
                         colour.getAlpha());
}

juce::Path roundedRectangle (juce::Rectangle<float> area, float cornerSize, bool topLeft, bool topRight,
                             bool bottomLeft, bool bottomRight)
{
    juce::Path path;
    const auto corner = juce::jmax (cornerSize, 0.0f);
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner, topLeft,
                              topRight, bottomLeft, bottomRight);
    return path;
}
} // namespace TVKButtonStylePainting
