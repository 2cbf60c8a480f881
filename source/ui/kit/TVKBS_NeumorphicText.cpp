/*
 * Paints a pill-shaped text button whose body and rim fills depend on its pressed, toggled and
 * hovered states. Resizing builds the one path that the fill, the rim and the shadow share, so it
 * must run before painting has a shape to draw. The label goes on last, clipped to the button.
 */
#include "ui/kit/TVKBS_NeumorphicText.h"

#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"

namespace
{
constexpr int defaultShadowType = 10;

// The palette's names for the design's colours.
const juce::Colour& purple = TVKColours::violet2;
const juce::Colour& lightPurple = TVKColours::violet1;
const juce::Colour& deepPurple = TVKColours::blue3;
const juce::Colour& darkPurple = TVKColours::violet4;
const juce::Colour& slateTop = TVKColours::grey7;
const juce::Colour& slateBottom = TVKColours::grey8;
const juce::Colour& rimTop = TVKColours::grey5;
const juce::Colour& textWhite = TVKColours::grey1;

// A gradient whose points meet (a 6 x 6 button's diagonal) has no direction and
// the renderer would divide by its zero length: it fills with its first colour.
juce::FillType gradientFill (const juce::ColourGradient& gradient)
{
    // This also covers a button of zero height, whose vertical gradient would start and end at the
    // same point.
    if (gradient.point1 == gradient.point2)
        return juce::FillType (gradient.getColour (0));

    return juce::FillType (gradient);
}

// The diagonal runs from (2, 2) to (w - 4, h - 4), the vertical down the middle.
juce::FillType diagonal (juce::Colour from, juce::Colour to, int w, int h)
{
    return gradientFill ({ from, 2.0f, 2.0f, to, static_cast<float> (w - 4), static_cast<float> (h - 4), false });
}

juce::FillType vertical (juce::Colour from, juce::Colour to, int w, int h)
{
    const auto x = static_cast<float> (w / 2);
    return gradientFill ({ from, x, 0.0f, to, x, static_cast<float> (h), false });
}
} // namespace

TVKBS_NeumorphicText::TVKBS_NeumorphicText (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    // resized() passes its path to `shadow`, which therefore has to exist before the first layout.
    attachShadowToOwner (true, defaultShadowType);
    font = TVKFonts::inter10();
}

void TVKBS_NeumorphicText::resized()
{
    const auto w = static_cast<float> (ownerButton->getWidth());
    const auto h = static_cast<float> (ownerButton->getHeight());
    // Half a pixel is left free on each side for the rim, whose 1 px stroke is centred on the
    // path. An 80 x 24 button gets a 79 x 23 body with corners of 11.5, and the stroke reaches
    // exactly to its bounds.
    const auto bodyHeight = juce::jmax (h - 1.0f, 0.0f);
    const auto corner = bodyHeight * 0.5f;

    buttonPath.clear();
    buttonPath.addRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), bodyHeight, corner, corner, true, true,
                                    true, true);
    shadow->setShadowPath (buttonPath);
}

void TVKBS_NeumorphicText::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto w = ownerButton->getWidth();
    const auto h = ownerButton->getHeight();
    const auto on = ownerButton->getToggleState();

    // These two fills are the look of a button that is off and idle; the branches below replace
    // what differs.
    juce::FillType body { vertical (slateTop, slateBottom, w, h) };
    juce::FillType rim { vertical (rimTop, slateTop, w, h) };

    // Pressed is tested first and so wins over both toggled and hovered.
    if (shouldDrawButtonAsDown)
    {
        body = diagonal (purple, deepPurple, w, h);
        rim = lightPurple;
    }
    else if (! on)
    {
        if (shouldDrawButtonAsHighlighted)
            rim = purple;
    }
    else
    {
        // The pressed diagonal with its colours reversed, so pressing a button that is on still
        // shows a change.
        body = diagonal (deepPurple, purple, w, h);
        // The explicit FillType gives both arms of the conditional the same type, as one is a
        // plain colour and the other a gradient.
        rim = shouldDrawButtonAsHighlighted ? juce::FillType (textWhite) : diagonal (purple, darkPurple, w, h);
    }

    g.setFillType (body);
    g.fillPath (buttonPath);
    g.setFillType (rim);
    g.strokePath (buttonPath, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // On a button lower than the font the ellipsis' dots sit below it.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (0, 0, w, h);
    g.setColour (textWhite);
    g.setFont (font);
    g.drawText (ownerButton->getButtonText(), 0, 0, w, h, juce::Justification::centred, true);
}
