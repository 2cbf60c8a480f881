/*
 * Paints six raised button looks from one set of path, gradient and fill helpers. Each constructor
 * attaches a shadow type, and each resized builds the body path from the owner's size and hands
 * the same path to the shadow, so both keep one shape. Each paint then fills that stored path by
 * toggle state and highlight and puts the text or icon on top. TVKBS_NeumorphicV2 stores four
 * gradients, coloured by setDarkBody and re-aimed by resized; the other styles make the gradients
 * they need while painting. Gradients pass through drawableFill before they reach the Graphics
 * object.
 */
#include "ui/kit/styles/TVKButtonStylesNeumorphic.h"

#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/styles/TVKButtonStylesFlat.h"

using namespace TVKFlatStylePainting;

namespace
{
// Two of these types are shared: the red pill and the round icon button both use
// defaultShadowType, and the two Alt1 styles both use switchShadowType, so changing either value
// alters two styles.
constexpr int defaultShadowType = 10;
constexpr int switchShadowType = 15;
constexpr int flatPillShadowType = 12;
constexpr int roundedShadowType = 20;
constexpr float v2CornerSize = 4.0f;
// The knob sits this far in from every edge.
constexpr float knobInset = 2.0f;
// V2's gradients run from (1, 1); a side shorter than this leaves them a point.
constexpr int minGradientSide = 3;
// Below this the renderer takes a gradient's two points as one.
constexpr float minGradientLength = 0.001f;

// Returned as float so that halving keeps the half pixel: a width of 25 centres at 12.5, where the
// integer halving used elsewhere gives 12.
float widthOf (const TVKButtonStyleBase& style)
{
    return static_cast<float> (style.ownerButton->getWidth());
}

float heightOf (const TVKButtonStyleBase& style)
{
    return static_cast<float> (style.ownerButton->getHeight());
}

// The default style's pill: 0.5 in, ends fully round.
void makePill (juce::Path& path, int width, int height)
{
    // The path is the centre line of a 1 pixel rim, so it is one pixel smaller than the button. At
    // 60 x 24 it spans 0.5 to 59.5 by 0.5 to 23.5 with corners of 11.5, and the stroke ends
    // exactly at the button's edges. The clamp keeps a button with no size from giving negative
    // sides.
    const auto w = static_cast<float> (juce::jmax (width - 1, 0));
    const auto h = static_cast<float> (juce::jmax (height - 1, 0));
    path.clear();
    path.addRoundedRectangle (0.5f, 0.5f, w, h, h * 0.5f, h * 0.5f, true, true, true, true);
}

// The switch body of the Alt1 styles: 1 in, corners half the full height.
void makeSwitchBody (juce::Path& path, int width, int height)
{
    // Half the full height is slightly more than the body can use, and JUCE limits a corner to
    // half the side. A height of 24 asks for 12 on a body 22 high and gets 11, so the ends are
    // still fully round.
    const auto corner = static_cast<float> (height) * 0.5f;
    path.clear();
    path.addRoundedRectangle (1.0f, 1.0f, static_cast<float> (juce::jmax (width - 2, 0)),
                              static_cast<float> (juce::jmax (height - 2, 0)), corner, corner, true, true, true, true);
}

// Call this after the path is complete, at the end of each rebuild, or the shadow keeps the old
// outline. The shadow is used without a null check, so the constructor must have attached one
// first.
void handPathToShadow (TVKButtonStyleBase& style, const juce::Path& path)
{
    style.shadow->setShadowPath (path);
}

juce::ColourGradient verticalGradient (juce::Colour top, juce::Colour bottom, int width, int height)
{
    // Both points share this x, so colour changes only with height and the rounding of the halved
    // width has no visible effect.
    const auto x = static_cast<float> (width / 2);
    return { top, x, 0.0f, bottom, x, static_cast<float> (height), false };
}

juce::ColourGradient diagonalGradient (juce::Colour first, juce::Colour second, int width, int height)
{
    // Runs from 2 pixels in to 4 pixels short of the far corner, so 60 x 24 gives (2, 2) to (56,
    // 20). At exactly 6 x 6 both points are (2, 2), a case drawableFill catches.
    return { first, 2.0f, 2.0f, second, static_cast<float> (width - 4), static_cast<float> (height - 4), false };
}

juce::ColourGradient cornerToCornerGradient (juce::Colour first, juce::Colour second, int width, int height)
{
    return { first, 0.0f, 0.0f, second, static_cast<float> (width), static_cast<float> (height), false };
}

juce::ColourGradient insetDiagonalGradient (juce::Colour first, juce::Colour second, int width, int height)
{
    return { first, 1.0f, 1.0f, second, static_cast<float> (width - 2), static_cast<float> (height - 2), false };
}

// A gradient whose points meet (a side of 6 px or less for some geometries)
// has no direction, and the renderer would divide by its zero length: it
// fills with its first colour, which is what the renderer shows for it.
juce::FillType drawableFill (const juce::FillType& fill)
{
    // Only the distance between the points counts, not the size of either side: 60 x 6 in
    // diagonalGradient still has a direction, from (2, 2) to (56, 2), and stays a gradient.
    if (fill.isGradient() && fill.gradient->point1.getDistanceFrom (fill.gradient->point2) < minGradientLength)
        return juce::FillType (fill.gradient->getColour (0));

    return fill;
}

// Takes a FillType so callers can pass a plain colour or a gradient; JUCE converts both
// implicitly.
void fillBody (juce::Graphics& g, const juce::Path& path, const juce::FillType& fill)
{
    g.setFillType (drawableFill (fill));
    g.fillPath (path);
}

void drawRim (juce::Graphics& g, const juce::Path& path, const juce::FillType& fill)
{
    g.setFillType (drawableFill (fill));
    // The stroke is centred on the path, half inside and half outside. Draw it after the body, or
    // the fill covers its inner half.
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Under 4 pixels either way the ellipse is empty and nothing is drawn.
void fillKnob (juce::Graphics& g, int width, int height, juce::Colour first = TVKColours::violet2,
               juce::Colour second = TVKColours::violet4)
{
    // The knob follows the button's proportions, so it is a circle only on a square button: 24 x
    // 24 gives a 20 pixel circle, 60 x 24 an oval of 56 x 20.
    juce::Path knob;
    knob.addEllipse (knobInset, knobInset, static_cast<float> (juce::jmax (width - 4, 0)),
                     static_cast<float> (juce::jmax (height - 4, 0)));
    // The gradient spans the whole button rather than the knob, so the knob shows neither end
    // colour at full strength.
    g.setFillType (drawableFill (cornerToCornerGradient (first, second, width, height)));
    g.fillPath (knob);
}

void drawSmallText (juce::Graphics& g, const TVKButtonStyleBase& style)
{
    drawCentredText (g, style.ownerButton->getButtonText(), TVKFonts::inter10(), TVKColours::grey1,
                     style.ownerButton->getWidth(), style.ownerButton->getHeight());
}

// Off: `offBody` under a vertical grey rim, which turns `hoverRim` when
// highlighted. On: a diagonal body and rim, the rim white when highlighted.
struct PillLook
{
    // Instances are filled by position, so the order of these fields must match the initialiser
    // lists in the paint methods. A FillType lets one pill use a gradient here and another a flat
    // colour.
    juce::FillType offBody;
    juce::Colour hoverRim;
    // First is the colour at the top left, second the one at the bottom right.
    juce::Colour onBodyFirst, onBodySecond, onRimFirst, onRimSecond;
};

// The path must be the one built in resized for the present size, since the gradients are computed
// here from the owner's current width and height. The hover rim applies only while off; a
// highlighted button that is on gets a grey1 rim whatever the look says. The text comes last so
// that no fill covers it.
void paintPill (juce::Graphics& g, const TVKButtonStyleBase& style, const juce::Path& path, const PillLook& look,
                bool highlighted)
{
    const auto width = style.ownerButton->getWidth();
    const auto height = style.ownerButton->getHeight();

    if (style.ownerButton->getToggleState())
    {
        fillBody (g, path, diagonalGradient (look.onBodyFirst, look.onBodySecond, width, height));
        drawRim (g, path,
                 highlighted ? juce::FillType (TVKColours::grey1)
                             : juce::FillType (diagonalGradient (look.onRimFirst, look.onRimSecond, width, height)));
    }
    else
    {
        fillBody (g, path, look.offBody);
        drawRim (g, path,
                 highlighted ? juce::FillType (look.hoverRim)
                             : juce::FillType (verticalGradient (TVKColours::grey5, TVKColours::grey7, width, height)));
    }

    drawSmallText (g, style);
}
} // namespace

//==============================================================================
TVKBS_NeumorphicTextRed::TVKBS_NeumorphicTextRed (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    attachShadowToOwner (true, defaultShadowType);
}

void TVKBS_NeumorphicTextRed::resized()
{
    makePill (buttonPath, ownerButton->getWidth(), ownerButton->getHeight());
    handPathToShadow (*this, buttonPath);
}

void TVKBS_NeumorphicTextRed::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    // The on rim uses the body's two colours in reverse, orange to red over red to orange, so the
    // rim stands out at both ends of the diagonal.
    const PillLook look { verticalGradient (TVKColours::grey7, TVKColours::grey8, ownerButton->getWidth(),
                                            ownerButton->getHeight()),
                          TVKColours::red1,
                          TVKColours::red1,
                          TVKColours::orange1,
                          TVKColours::orange1,
                          TVKColours::red1 };
    paintPill (g, *this, buttonPath, look, shouldDrawButtonAsHighlighted);
}

//==============================================================================
TVKBS_NeumorphicTextAlt2::TVKBS_NeumorphicTextAlt2 (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    attachShadowToOwner (true, flatPillShadowType);
}

void TVKBS_NeumorphicTextAlt2::resized()
{
    makePill (buttonPath, ownerButton->getWidth(), ownerButton->getHeight());
    handPathToShadow (*this, buttonPath);
}

void TVKBS_NeumorphicTextAlt2::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    // In field order: flat off body, hover rim, on body from blue3 to violet2, on rim from violet2
    // to violet4.
    const PillLook look { TVKColours::grey7,   TVKColours::violet2, TVKColours::blue3,
                          TVKColours::violet2, TVKColours::violet2, TVKColours::violet4 };
    paintPill (g, *this, buttonPath, look, shouldDrawButtonAsHighlighted);
}

//==============================================================================
TVKBS_NeumorphicTextAlt1::TVKBS_NeumorphicTextAlt1 (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    attachShadowToOwner (true, switchShadowType);
}

void TVKBS_NeumorphicTextAlt1::resized()
{
    makeSwitchBody (buttonPath, ownerButton->getWidth(), ownerButton->getHeight());
    handPathToShadow (*this, buttonPath);
}

void TVKBS_NeumorphicTextAlt1::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto width = ownerButton->getWidth();
    const auto height = ownerButton->getHeight();

    if (ownerButton->getToggleState())
    {
        // There is no stroke while on. The body starts 1 pixel in and the knob 2, so the knob
        // leaves a thin band of body visible that serves as the rim. That is why highlighting
        // recolours the body here. On a wide button the band widens towards the corners, as the
        // knob is an oval. The body must be filled before the knob.
        fillBody (g, buttonPath,
                  shouldDrawButtonAsHighlighted ? juce::FillType (TVKColours::grey1)
                                                : juce::FillType (cornerToCornerGradient (
                                                      TVKColours::blue3, TVKColours::violet2, width, height)));
        fillKnob (g, width, height);
    }
    else
    {
        fillBody (g, buttonPath, TVKColours::grey7);

        if (shouldDrawButtonAsHighlighted)
            drawRim (g, buttonPath, TVKColours::violet2);
    }

    if (drawAccidentals)
    {
        // The attributed string carries its own font, colour and justification, so it is centred
        // here explicitly instead of through drawSmallText.
        auto text =
            createAccidentalAttributedString (ownerButton->getButtonText(), TVKFonts::inter10(), TVKColours::grey1);
        text.setJustification (juce::Justification::centred);
        text.draw (g, juce::Rectangle<float> (widthOf (*this), heightOf (*this)));
    }
    else
    {
        drawSmallText (g, *this);
    }
}

//==============================================================================
TVKBS_NeumorphicSVGAlt1::TVKBS_NeumorphicSVGAlt1 (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    attachShadowToOwner (true, switchShadowType);
}

void TVKBS_NeumorphicSVGAlt1::resized()
{
    makeSwitchBody (buttonPath, ownerButton->getWidth(), ownerButton->getHeight());
    handPathToShadow (*this, buttonPath);
}

void TVKBS_NeumorphicSVGAlt1::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto width = ownerButton->getWidth();
    const auto height = ownerButton->getHeight();

    if (ownerButton->getToggleState())
    {
        if (shouldDrawButtonAsHighlighted)
        {
            fillBody (g, buttonPath, TVKColours::grey1);
            fillKnob (g, width, height);
        }
        else
        {
            // NeumorphicTextAlt1's on look with body and knob gradients swapped.
            fillBody (g, buttonPath, cornerToCornerGradient (TVKColours::violet2, TVKColours::violet4, width, height));
            fillKnob (g, width, height, TVKColours::blue3, TVKColours::violet2);
        }

        // Set only while on. The off branch gives the icon no colour, so a caller that wants a
        // particular off colour has to set it on the icon.
        icon.setColour (TVKColours::grey1);
    }
    else
    {
        fillBody (g, buttonPath, TVKColours::grey7);

        if (shouldDrawButtonAsHighlighted)
            drawRim (g, buttonPath, TVKColours::violet2);
    }

    // Integer halving keeps the centre on a whole pixel: widths of 24 and 25 both give 12. The
    // clamp matters only below 2 pixels, where the centre stays at 1.
    drawIconAtNaturalSize (g, icon, static_cast<float> (juce::jmax (width - 2, 0) / 2 + 1),
                           static_cast<float> (juce::jmax (height - 2, 0) / 2 + 1));
}

//==============================================================================
TVKBS_NeumorphicSVG::TVKBS_NeumorphicSVG (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    attachShadowToOwner (true, defaultShadowType);
    // All four states start equal, so the icon looks the same on, off and highlighted until a
    // caller changes one of them.
    colourOff = colourOffHover = colourOn = colourOnHover = TVKColours::grey1;
}

void TVKBS_NeumorphicSVG::resized()
{
    // Adding to a path appends to it, so without the clear each resize would leave the previous
    // ellipse in place.
    buttonPath.clear();
    buttonPath.addEllipse (getInsetOutline (ownerButton->getWidth(), ownerButton->getHeight()));
    handPathToShadow (*this, buttonPath);
}

juce::Rectangle<int> TVKBS_NeumorphicSVG::getFixedSize()
{
    return { fixedSide, fixedSide };
}

void TVKBS_NeumorphicSVG::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto width = ownerButton->getWidth();
    const auto height = ownerButton->getHeight();

    if (ownerButton->getToggleState())
    {
        // At the fixed side of 24 this gradient runs from (1, 1) to (22, 22).
        fillBody (g, buttonPath, insetDiagonalGradient (TVKColours::blue3, TVKColours::violet2, width, height));
        drawRim (g, buttonPath,
                 shouldDrawButtonAsHighlighted ? juce::FillType (TVKColours::grey2)
                                               : juce::FillType (insetDiagonalGradient (
                                                     TVKColours::violet2, TVKColours::violet4, width, height)));
        // Both branches colour the icon on every paint, so a colour set directly on the icon lasts
        // only until the next one. Change the four state colours instead.
        icon.setColour (shouldDrawButtonAsHighlighted ? colourOnHover : colourOn);
    }
    else
    {
        fillBody (g, buttonPath, insetDiagonalGradient (TVKColours::grey8, TVKColours::grey9, width, height));
        drawRim (g, buttonPath, shouldDrawButtonAsHighlighted ? TVKColours::violet2 : TVKColours::grey10);
        icon.setColour (shouldDrawButtonAsHighlighted ? colourOffHover : colourOff);
    }

    drawIconAtNaturalSize (g, icon, static_cast<float> (width / 2), static_cast<float> (height / 2));
}

//==============================================================================
TVKBS_NeumorphicV2::TVKBS_NeumorphicV2 (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    cornerSize = v2CornerSize;
    attachShadowToOwner (true, roundedShadowType);
    // Gives the gradients their colours. The resized method only moves their end points, so this
    // must run before the first paint.
    setDarkBody (false);
}

// Replaces all four gradients, including any changes made to them from outside, though only
// fillOff depends on the argument. The off pair runs straight down, while the on pair runs to the
// far corner until the next resized turns it vertical too. No repaint is requested here.
void TVKBS_NeumorphicV2::setDarkBody (bool dark)
{
    const auto width = ownerButton->getWidth();
    const auto height = ownerButton->getHeight();
    const auto x2 = width >= minGradientSide ? static_cast<float> (width - 1) : 1.0f;
    const auto y2 = height >= minGradientSide ? static_cast<float> (height - 1) : 1.0f;

    const auto make = [] (juce::Colour first, juce::Colour second, float x, float y)
    { return juce::ColourGradient (first, 1.0f, 1.0f, second, x, y, false); };

    fillOff = dark ? make (TVKColours::grey9, TVKColours::grey10, 1.0f, y2)
                   : make (TVKColours::grey7, TVKColours::grey8, 1.0f, y2);
    strokeOff = make (TVKColours::grey5, TVKColours::grey7, 1.0f, y2);
    fillOn = make (TVKColours::violet2, TVKColours::violet4, x2, y2);
    strokeOn = make (TVKColours::blue3, TVKColours::violet2, x2, y2);
}

void TVKBS_NeumorphicV2::resized()
{
    const auto width = ownerButton->getWidth();
    const auto height = ownerButton->getHeight();
    const auto w = static_cast<float> (juce::jmax (width - 1, 0));
    const auto h = static_cast<float> (juce::jmax (height - 1, 0));

    buttonPath.clear();
    // The corner is limited by the shorter side: with the default of 4, a 60 x 24 button keeps 4,
    // while 60 x 6 has a path 5 high and gets 2.5. A changed cornerSize shows only after the next
    // resize.
    buttonPath.addRoundedRectangle (0.5f, 0.5f, w, h, juce::jmin (cornerSize, w * 0.5f, h * 0.5f));
    handPathToShadow (*this, buttonPath);

    const auto y2 = height >= minGradientSide ? static_cast<float> (height - 1) : 1.0f;

    // Only the points move, so the colours chosen by setDarkBody survive a resize. A height of 30
    // gives (1, 1) to (1, 29); a height of 2 leaves both points at (1, 1), and drawableFill then
    // paints the first colour.
    for (auto* gradient : { &fillOff, &strokeOff, &fillOn, &strokeOn })
    {
        gradient->point1 = { 1.0f, 1.0f };
        gradient->point2 = { 1.0f, y2 };
    }
}

void TVKBS_NeumorphicV2::paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto on = ownerButton->getToggleState();
    const auto width = ownerButton->getWidth();
    const auto height = ownerButton->getHeight();

    fillBody (g, buttonPath, on ? fillOn : fillOff);
    // The condition groups as on or highlighted, so strokeOn is also the hover rim while off, and
    // highlighting a button that is on changes nothing.
    drawRim (g, buttonPath, on || shouldDrawButtonAsHighlighted ? strokeOn : strokeOff);

    const auto& textFont = TVKFonts::inter12();
    const auto text = ownerButton->getButtonText();
    g.setFont (textFont);
    g.setColour (TVKColours::grey2);

    // Three layouts follow: text alone centred, icon alone centred, or both as one group. The
    // first two return early, so the group code can count on having SVG data and a text.
    if (! holdsSvgData (icon))
    {
        g.drawText (text, juce::Rectangle<int> (0, 0, width, height), juce::Justification::centred, true);
        return;
    }

    if (text.isEmpty())
    {
        drawIconAtNaturalSize (g, icon, widthOf (*this) * 0.5f, heightOf (*this) * 0.5f);
        return;
    }

    // The icon's width is needed for the layout before anything is drawn, so it is loaded here
    // first. If there is still no drawable, the width counts as 0.
    icon.ensureLoaded();
    const auto iconWidth =
        icon.getDrawable() != nullptr ? icon.getDrawable()->getOutlineAsPath().getBounds().getWidth() : 0.0f;
    const auto textWidth = getTextInkWidth (text, textFont);
    // The group is centred without its gap, then icon and text each move outwards by half of it.
    // With a width of 100, an icon of 12 and a text of 40, left is 24: the icon centres at 26 and
    // covers 20 to 32, the text covers 40 to 80, and the whole is centred on 50 with a gap of 8.
    const auto left = widthOf (*this) * 0.5f - (textWidth + iconWidth) * 0.5f;

    drawIconAtNaturalSize (g, icon, left + iconWidth * 0.5f - halfIconTextGap, heightOf (*this) * 0.5f);
    // Set again so that the text does not depend on the state the icon drawing leaves in the
    // Graphics object.
    g.setFont (textFont);
    g.setColour (TVKColours::grey2);
    g.drawText (text, juce::Rectangle<int> (juce::roundToInt (left + iconWidth + halfIconTextGap), 0, width, height),
                juce::Justification::centredLeft, true);
}
