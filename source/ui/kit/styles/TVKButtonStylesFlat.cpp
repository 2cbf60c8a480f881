/*
 * Paints the flat icon buttons. Each constructor fills the style's colour fields where its painter
 * uses them, and each paint reads toggle, size and text from the owner button, picks a colour from
 * the state, tints the icon and then draws it at its natural size. The tint is set again on every
 * paint, so a state change needs only a repaint. Painters differ in which colour rule they follow
 * and in what they draw around the icon.
 */
#include "ui/kit/styles/TVKButtonStylesFlat.h"

#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"

namespace
{
// Big enough for any icon: drawAtScale centres the icon in it.
constexpr float placementArea = 20000.0f;
} // namespace

namespace TVKFlatStylePainting
{
bool holdsSvgData (const TVKSVGIcon& icon)
{
    return icon.needsLoad || icon.getSvgText().isNotEmpty();
}

void drawIconAtNaturalSize (juce::Graphics& g, TVKSVGIcon& icon, float centreX, float centreY)
{
    // Only the centre matters: for (12, 8) the area runs from -9988 to 10012 across, and the icon
    // sits in its middle.
    const auto area = juce::Rectangle<float> (placementArea, placementArea).withCentre ({ centreX, centreY });
    icon.drawAtScale (g, area, juce::Justification::centred, 1.0f);
}

juce::Rectangle<float> getInsetOutline (int width, int height)
{
    // A width of 0 or 1 gives an outline of width 0, because the subtraction is clamped.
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
    // Measures from the first glyph to the last (-1) and includes spaces, so trailing blanks widen
    // the result.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace TVKFlatStylePainting

using namespace TVKFlatStylePainting;

namespace
{
// All four parameters have the same type, so a swapped pair still compiles: the order is off, off
// hover, on, on hover.
void setColours (TVKButtonStyleBase& style, juce::Colour off, juce::Colour offHover, juce::Colour on,
                 juce::Colour onHover)
{
    style.colourOff = off;
    style.colourOffHover = offHover;
    style.colourOn = on;
    style.colourOnHover = onHover;
}

juce::Colour hoverRuleColour (const TVKButtonStyleBase& style, bool on, bool highlighted)
{
    if (highlighted)
        return on ? style.colourOnHover : style.colourOffHover;

    return on ? style.colourOn : style.colourOff;
}

// The press wins over toggle and hover, so an off button already shows its on-hover colour while
// held. FlatSVGAlt, for example, turns from grey to yellow2 before the toggle changes.
juce::Colour pressRuleColour (const TVKButtonStyleBase& style, bool on, bool highlighted, bool down)
{
    return down ? style.colourOnHover : hoverRuleColour (style, on, highlighted);
}

// Reads the toggle live instead of keeping a copy. The owner must not be null by the time a style
// paints.
bool isOn (const TVKButtonStyleBase& style)
{
    return style.ownerButton->getToggleState();
}

void drawIconCentred (juce::Graphics& g, TVKSVGIcon& icon, int width, int height)
{
    // Halves as floats, so a 25-pixel button centres its icon at 12.5.
    drawIconAtNaturalSize (g, icon, static_cast<float> (width) * 0.5f, static_cast<float> (height) * 0.5f);
}
} // namespace

TVKBS_FlatSVG::TVKBS_FlatSVG (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    setColours (*this, TVKColours::grey1, TVKColours::grey4, TVKColours::grey5, TVKColours::violet2);
}

void TVKBS_FlatSVG::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    icon.setColour (hoverRuleColour (*this, isOn (*this), shouldDrawButtonAsHighlighted));
    drawIconCentred (g, icon, ownerButton->getWidth(), ownerButton->getHeight());
}

TVKBS_FlatSVGAlt::TVKBS_FlatSVGAlt (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    setColours (*this, TVKColours::grey2, TVKColours::grey4, TVKColours::yellow1, TVKColours::yellow2);
}

void TVKBS_FlatSVGAlt::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    icon.setColour (pressRuleColour (*this, isOn (*this), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));
    drawIconCentred (g, icon, ownerButton->getWidth(), ownerButton->getHeight());
}

TVKBS_FlatSVGFill::TVKBS_FlatSVGFill (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    setColours (*this, TVKColours::grey2, TVKColours::grey4, TVKColours::violet2, TVKColours::violet1);
}

void TVKBS_FlatSVGFill::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto on = isOn (*this);
    const auto width = ownerButton->getWidth();
    const auto height = ownerButton->getHeight();

    // The ellipse follows the toggle alone; hovering changes only the icon. It is drawn first so
    // that the icon lies on top.
    g.setColour (on ? fillOn : fillOff);
    g.fillEllipse (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height));

    icon.setColour (hoverRuleColour (*this, on, shouldDrawButtonAsHighlighted));
    drawIconCentred (g, icon, width, height);
}

TVKBS_FlatSVGBackplate::TVKBS_FlatSVGBackplate (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    // The off colour has alpha 0, so an idle plate is invisible until the pointer enters or the
    // button is switched on.
    setColours (*this, TVKColours::grey6.withAlpha (static_cast<juce::uint8> (0)), TVKColours::grey9, TVKColours::grey6,
                TVKColours::grey7);
}

void TVKBS_FlatSVGBackplate::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto width = ownerButton->getWidth();
    const auto height = ownerButton->getHeight();

    // Hovering changes the plate only while the button is off.
    if (isOn (*this))
        g.setColour (colourOn);
    else
        g.setColour (shouldDrawButtonAsHighlighted ? colourOffHover : colourOff);

    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), plateCornerSize);

    // The icon keeps whatever colour its view gave it.
    drawIconCentred (g, icon, width, height);
}

TVKBS_FlatSVGPrimaryColor::TVKBS_FlatSVGPrimaryColor (TVKButton* owner) : TVKButtonStyleBase (owner) {}

void TVKBS_FlatSVGPrimaryColor::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                       bool shouldDrawButtonAsDown)
{
    const auto on = isOn (*this);
    juce::Colour colour;

    // The press is tested first because a pressed button counts as highlighted too; in the other
    // order a held off button would show violet2 instead of grey1.
    if (shouldDrawButtonAsDown)
        colour = TVKColours::grey1;
    else if (shouldDrawButtonAsHighlighted)
        colour = on ? TVKColours::grey1 : TVKColours::violet2;
    else
        colour = on ? TVKColours::grey5 : TVKColours::violet1;

    icon.setColour (colour);
    // Integer halves drop the odd pixel: a 25-pixel width centres the icon at 12, not at 12.5 as
    // drawIconCentred would.
    drawIconAtNaturalSize (g, icon, static_cast<float> (ownerButton->getWidth() / 2),
                           static_cast<float> (ownerButton->getHeight() / 2));
}

TVKBS_FlatDualSVG::TVKBS_FlatDualSVG (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    setColours (*this, TVKColours::grey2, TVKColours::grey4, TVKColours::grey5, TVKColours::violet2);
}

void TVKBS_FlatDualSVG::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto on = isOn (*this);
    // Must stay a reference: the colour has to land on the member icon that is drawn, not on a
    // copy.
    auto& shown = on ? secondIcon : icon;
    shown.setColour (pressRuleColour (*this, on, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));
    drawIconCentred (g, shown, ownerButton->getWidth(), ownerButton->getHeight());
}

TVKBS_FlatSVGText::TVKBS_FlatSVGText (TVKButton* owner) : TVKButtonStyleBase (owner), textFont (TVKFonts::inter12())
{
    setColours (*this, TVKColours::grey1, TVKColours::grey3, TVKColours::grey5, TVKColours::violet2);
}

void TVKBS_FlatSVGText::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto width = ownerButton->getWidth();
    const auto height = static_cast<float> (ownerButton->getHeight());
    const auto colour = pressRuleColour (*this, isOn (*this), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // The override changes only the room the icon takes in the layout; the icon itself is still
    // drawn at scale 1.
    auto iconWidth = static_cast<float> (iconWidthOverride);

    if (iconWidthOverride == -1)
    {
        // The drawable exists only after loading, so this has to come before measuring. An icon
        // that yields none counts as 0 wide.
        icon.ensureLoaded();
        iconWidth = icon.getDrawable() != nullptr ? icon.getDrawable()->getDrawableBounds().getWidth() : 0.0f;
    }

    const auto text = ownerButton->getButtonText();
    // Rounded up so the text's box is not narrower than its glyphs, which could bring in the
    // ellipsis.
    const auto textWidth = std::ceil (getTextInkWidth (text, textFont));
    // With a width of 100, text 40.3 wide (rounded to 41), a 12-wide icon and a gap of 6, the
    // group is 59 and 41 pixels stay free. Centred, it starts at 20.5, the icon's centre is at
    // 26.5 and the text begins at 38.5. The gap counts even when the text is empty.
    const auto groupWidth = static_cast<float> (iconTextGap) + textWidth + iconWidth;
    // Negative when the group is wider than the button: a centred group then overhangs both sides
    // equally, and a right-aligned one overhangs the left.
    const auto freeSpace = static_cast<float> (width) - groupWidth;

    auto groupLeft = 0.0f;

    if ((groupJustification & juce::Justification::horizontallyCentred) != 0)
        groupLeft = freeSpace * 0.5f;
    else if ((groupJustification & juce::Justification::right) != 0)
        groupLeft = freeSpace;

    // Applied after the alignment, so it shifts icon and text together, to the right when
    // positive.
    groupLeft += static_cast<float> (groupOffsetX);

    {
        // The text's box is as wide as the text, whatever the button's width:
        // keep its glyphs on the button when it is the narrower.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, 0, width, ownerButton->getHeight());
        g.setFont (textFont);
        g.setColour (colour);
        g.drawText (text,
                    juce::Rectangle<float> (groupLeft + static_cast<float> (iconTextGap) + iconWidth, 0.0f,
                                            juce::jmax (textWidth, 0.0f), height),
                    juce::Justification::centred, true);
    }

    icon.setColour (colour);
    // The clamp keeps a negative override from pulling the icon left of the group's start. The
    // clip above has ended by now, so it does not bind the icon.
    drawIconAtNaturalSize (g, icon, juce::jmax (iconWidth, 0.0f) * 0.5f + groupLeft, height * 0.5f);

    if (drawOutline)
    {
        auto lineColour = outlineColour;

        // The palette knows opaque shades only; the outline keeps its own alpha.
        if (shouldDrawButtonAsHighlighted)
            lineColour = getPaletteShade (outlineColour.withAlpha (static_cast<juce::uint8> (0xFF)), -1)
                             .withAlpha (outlineColour.getAlpha());

        g.setColour (lineColour);
        g.drawRoundedRectangle (getInsetOutline (width, ownerButton->getHeight()), outlineCornerSize, outlineThickness);
    }
}

TVKBS_FlatStroke::TVKBS_FlatStroke (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    cornerSize = 7.0f;
    font = TVKFonts::inter12();
    setColours (*this, TVKColours::grey8, TVKColours::violet2, TVKColours::violet2, TVKColours::violet1);
}

void TVKBS_FlatStroke::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto width = ownerButton->getWidth();
    const auto height = ownerButton->getHeight();
    const auto text = ownerButton->getButtonText();

    juce::Colour strokeColour, contentColour;

    // A held button takes the on colours before its toggle changes.
    if (isOn (*this) || shouldDrawButtonAsDown)
    {
        strokeColour = shouldDrawButtonAsHighlighted ? colourOnHover : colourOn;
        contentColour = strokeColour;
    }
    else
    {
        strokeColour = shouldDrawButtonAsHighlighted ? colourOffHover : colourOff;
        // While off, hovering recolours only the outline; icon and text keep their colour.
        contentColour = contentColourOff;
    }

    if (holdsSvgData (icon))
    {
        const auto centreY = static_cast<float> (height) * 0.5f;
        // Beside a text the centre depends on the height, so the icon stays near the left edge at
        // any width: a 22-high button puts it at x = 13. Alone, it goes to the middle.
        const auto centreX = text.isNotEmpty() ? centreY + iconInsetBesideText : static_cast<float> (width) * 0.5f;
        icon.setColour (contentColour);
        drawIconAtNaturalSize (g, icon, centreX + iconOffsetX, centreY + iconOffsetY);
    }

    // Centred over the whole button; the icon does not shift the text.
    if (text.isNotEmpty())
        drawCentredText (g, text, font, contentColour, width, height);

    const auto outline = getInsetOutline (width, height);
    g.setColour (strokeColour);
    // The corner is capped at half the shorter side: a button 10 high gets a radius of 5 instead
    // of the default 7.
    g.drawRoundedRectangle (
        outline, juce::jmin (cornerSize, static_cast<float> (width) * 0.5f, static_cast<float> (height) * 0.5f), 1.0f);
}
