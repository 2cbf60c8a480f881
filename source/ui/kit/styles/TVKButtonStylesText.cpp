/*
 * Paints buttons whose main content is text, from plain labels to check boxes and browser rows.
 * Constructors set the font, palette and any fixed icon; paint then reads the owner's current
 * state through readOwner, draws the plate or marker and puts the text over it. The two other
 * plain-text styles build on TVKBS_TextOne, one replacing its painting and the other just its
 * colours. The pack row also has a shadow, attached in its constructor and given its outline in
 * resized, so those two steps have to happen in that order.
 */
#include "ui/kit/styles/TVKButtonStylesText.h"

#include "services/TVKTextCase.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/styles/TVKButtonStyleIcons.h"
#include "ui/kit/styles/TVKButtonStylePainting.h"

using namespace TVKButtonStylePainting;

namespace
{
constexpr float textBackgroundCorner = 4.0f;
// A disabled text button's plate is drawn at this alpha, whatever its own.
constexpr juce::uint8 disabledBackgroundAlpha = 0xBF;

constexpr float radioDiameter = 6.0f;
constexpr float radioLeft = 1.0f;
// The circle spans x 1 to 7, so the text starts 5 pixels after it.
constexpr int radioTextLeft = 12;

constexpr float issueButtonCorner = 7.0f;

constexpr float checkBoxTop = 4.0f;
constexpr float checkBoxSize = 16.0f;
constexpr float checkBoxCorner = 4.0f;
constexpr float checkMarkCentreX = 8.0f;
// One pixel below the middle of the box, which spans y 4 to 20 and so has its middle at 12.
constexpr float checkMarkCentreY = 13.0f;
constexpr int checkBoxTextLeft = 24;

// A fixed box, whatever the row's size: it spans y 7 to 21, which is centred in a row 28 high.
const juce::Rectangle<float> presetRowTextBox { 14.0f, 7.0f, 200.0f, 14.0f };

constexpr float packCardCorner = 12.0f;
// The middle of this box is y 21, the same as packIconCentreY, which keeps name and icon on one
// line. Move both together.
const juce::Rectangle<float> packNameBox { 50.0f, 13.0f, 150.0f, 16.0f };
constexpr float packIconCentreX = 26.0f;
constexpr float packIconCentreY = 21.0f;
constexpr int packRowShadowType = 19;

// The pill of a tag or row: rounded ends of half the height.
juce::Path pillPath (int w, int h)
{
    // The radius is half of a height one pixel less than the button's: h 28 gives 13.5.
    return roundedRectangle (insetOutline (w, h), static_cast<float> (h) * 0.5f - 0.5f, true, true, true, true);
}

} // namespace

//==============================================================================
TVKBS_TextOne::TVKBS_TextOne (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    // Runs before the constructors of the derived styles, which can therefore rely on this font
    // and palette or replace them.
    font = TVKFonts::inter10();
    setColours (*this, TVKColours::grey2, TVKColours::grey4, TVKColours::violet2, TVKColours::violet1);
}

void TVKBS_TextOne::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    const auto w = state.w;
    const auto h = state.h;
    // Undoes the rotation for vertical text on whichever return ends this method.
    const juce::Graphics::ScopedSaveState saved (g);

    if (drawBackground)
    {
        auto colour = backgroundColour;

        // Works on a copy, so backgroundColour keeps its own alpha for when the button is enabled
        // again. The alpha is replaced, not scaled: the default 0x00000000 on a disabled button
        // becomes 0xBF000000, a visible dark plate.
        if (ownerButton != nullptr && ! ownerButton->isEnabled())
            colour = colour.withAlpha (disabledBackgroundAlpha);

        g.setColour (colour);
        g.fillRoundedRectangle (wholeButton (w, h), textBackgroundCorner);
    }

    g.setColour (hoverColour (*this, state.on, highlighted));
    g.setFont (font);

    // Vertical text uses neither the insets nor the split into two lines. The justification turns
    // with the text, so left means the bottom of the button.
    if (verticalText)
    {
        // (x, y) lands on (y, -x): the box below covers the button, read bottom to top.
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi));
        // For a button 20 wide and 60 high the box is x -60 to 0 and y 0 to 20: its corner (-60,
        // 0) lands on (0, 60), the bottom left, and (0, 20) lands on (20, 0), the top right.
        drawTextIn (g, state.text, { static_cast<float> (-h), 0.0f, static_cast<float> (h), static_cast<float> (w) },
                    justification);
        return;
    }

    if (! state.text.containsChar ('\n') && ! state.text.containsChar ('\r'))
    {
        // The insets apply on both sides: w 100 with textInsetX 8 leaves a box from 8 to 92.
        // Insets larger than the button give an empty box, not a negative size.
        drawTextIn (g, state.text,
                    { static_cast<float> (textInsetX), static_cast<float> (textInsetY),
                      static_cast<float> (juce::jmax (w - 2 * textInsetX, 0)),
                      static_cast<float> (juce::jmax (h - 2 * textInsetY, 0)) },
                    justification);
        return;
    }

    // A "\r\n" ending reads as "\n": each line stops at its first carriage return.
    const auto firstLine =
        state.text.upToFirstOccurrenceOf ("\n", false, false).upToFirstOccurrenceOf ("\r", false, false);
    // "A\r\nB" gives "A" and "B". With a carriage return but no line feed, the second line is
    // empty and what follows the return is not drawn. Further line feeds stay inside the second
    // line.
    const auto secondLine =
        state.text.containsChar ('\n')
            ? state.text.fromFirstOccurrenceOf ("\n", false, false).upToFirstOccurrenceOf ("\r", false, false)
            : juce::String();
    // Whole pixels: a height of 31 gives two halves of 15 and leaves the last row unused. The
    // insets play no part here.
    const auto half = static_cast<float> (juce::jmax (h / 2, 0));
    drawTextIn (g, firstLine, { 0.0f, 0.0f, static_cast<float> (w), half }, justification);
    drawTextIn (g, secondLine, { 0.0f, half, static_cast<float> (w), half }, justification);
}

//==============================================================================
TVKBS_TextOneLabelled::TVKBS_TextOneLabelled (TVKButton* owner) : TVKBS_TextOne (owner), labelColour (colourOff)
{
    labelledText.setJustification (juce::Justification::left);
    // Set once, because clear() in paint drops the text and its attributes but not the wrapping.
    labelledText.setWordWrap (juce::AttributedString::byWord);
}

void TVKBS_TextOneLabelled::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);

    // Without this, each paint would append another label and text to those of the last one. This
    // override replaces the whole of TextOne's painting, so the plate, vertical text and insets
    // have no effect on it.
    labelledText.clear();
    labelledText.append (label, font, labelColour);
    // The spaces take the attributes of the label before them.
    labelledText.append ("  ");
    // Only this part follows toggle state and hover; the label keeps labelColour throughout.
    labelledText.append (state.text, font, hoverColour (*this, state.on, highlighted));
    labelledText.setJustification (juce::Justification::centred);
    labelledText.draw (g, wholeButton (state.w, state.h));
}

void TVKBS_TextOneLabelled::setLabel (juce::String text, juce::Colour colour)
{
    // Only stores the values; they show when paint next rebuilds labelledText. Until a first call
    // the label is empty and its colour is the colourOff that the base constructor left.
    label = std::move (text);
    labelColour = colour;
}

//==============================================================================
TVKBS_TextTwo::TVKBS_TextTwo (TVKButton* owner) : TVKBS_TextOne (owner)
{
    // TextOne's constructor has already run, so these colours replace its own while its font and
    // painting stay in use.
    setColours (*this, TVKColours::grey4, TVKColours::grey6, TVKColours::grey2, TVKColours::grey4);
}

//==============================================================================
TVKBS_MiniRadioWithText::TVKBS_MiniRadioWithText (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    font = TVKFonts::inter10();
    setColours (*this, TVKColours::grey1, TVKColours::grey3, TVKColours::violet2, TVKColours::violet1);
}

void TVKBS_MiniRadioWithText::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    // Centred on the whole-pixel middle: h 24 puts the circle at y 9 to 15, and h 25 gives the
    // same.
    const juce::Rectangle<float> circle (radioLeft, static_cast<float> (state.h / 2) - radioDiameter * 0.5f,
                                         radioDiameter, radioDiameter);
    g.setColour (hoverColour (*this, state.on, highlighted));

    if (state.on)
        g.fillEllipse (circle);

    // Drawn in both states, so the circle keeps its outer size when it is filled.
    g.drawEllipse (circle, 1.0f);

    g.setFont (font);
    drawTextIn (g, state.text,
                { static_cast<float> (radioTextLeft), 0.0f, static_cast<float> (state.w - radioTextLeft),
                  static_cast<float> (state.h) },
                juce::Justification::centredLeft);
}

//==============================================================================
TVKBS_ActionableIssuePanelButton::TVKBS_ActionableIssuePanelButton (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    // A click then leaves the toggle state alone, which is why paint does not look at it and the
    // two off colours are enough.
    if (ownerButton != nullptr)
        ownerButton->setClickingTogglesState (false);

    colourOff = TVKColours::grey10;
    colourOffHover = TVKColours::violet2;
}

void TVKBS_ActionableIssuePanelButton::paint (juce::Graphics& g, bool highlighted, bool down)
{
    const auto state = readOwner (*this);
    const auto active = highlighted || down;
    const auto area = wholeButton (state.w, state.h);

    {
        // The clip gives the plate its shape and fillAll colours whatever lies within it. The
        // inner block ends the clip before the text is drawn, so rounded corners cannot cut into
        // the text.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (
            roundedRectangle (area, issueButtonCorner, false, false, roundBottomLeft, roundBottomRight));
        g.setColour (active ? colourOffHover : colourOff);
        g.fillAll();
    }

    g.setColour (active ? TVKColours::grey1 : TVKColours::grey2);
    g.setFont (TVKFonts::inter14());
    drawTextIn (g, state.text, area, juce::Justification::centred);
}

//==============================================================================
TVKBS_CheckBox::TVKBS_CheckBox (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    setColours (*this, TVKColours::grey2, TVKColours::grey4, TVKColours::violet2, TVKColours::violet1);
    font = TVKFonts::inter10();
    const auto mark = TVKButtonStyleIcons::checkMark();
    // Part of the style itself, so a check box has its mark without anyone setting an icon.
    icon = TVKSVGIcon (mark.data, mark.size);
}

void TVKBS_CheckBox::paint (juce::Graphics& g, bool highlighted, bool down)
{
    const auto state = readOwner (*this);
    const auto active = highlighted || down;
    // The box has a fixed place at the top, while the text is centred in the full height. They
    // line up at a height of 24, where both have their middle at 12.
    const juce::Rectangle<float> box (0.0f, checkBoxTop, checkBoxSize, checkBoxSize);

    if (state.on)
        g.setColour (active ? colourOnHover : colourOn);
    else
        g.setColour (active ? colourOffHover : colourOff);

    g.fillRoundedRectangle (box, checkBoxCorner);

    // The mark keeps its own colour.
    if (state.on)
        drawIconCentredOn (icon, g, checkMarkCentreX, checkMarkCentreY);

    g.setColour (TVKColours::grey1);
    g.setFont (font);
    drawTextIn (g, state.text,
                { static_cast<float> (checkBoxTextLeft), 0.0f,
                  static_cast<float> (juce::jmax (state.w - checkBoxTextLeft, 0)), static_cast<float> (state.h) },
                juce::Justification::centredLeft);
}

//==============================================================================
TVKBS_PresetBrowserTag::TVKBS_PresetBrowserTag (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    setColours (*this, TVKColours::grey3, TVKColours::grey5, TVKColours::blue3, TVKColours::violet2);
    font = TVKFonts::inter10();
}

void TVKBS_PresetBrowserTag::paint (juce::Graphics& g, bool highlighted, bool down)
{
    const auto state = readOwner (*this);
    const auto active = highlighted || down;
    // While pressed the tag already shows what the click will make of it.
    const auto selectedLook = state.on != down;
    juce::Colour textColour;

    // A press also counts as active, so it brings the hover colours: an off tag held down gets
    // colourOnHover with grey2 text, and an on tag colourOffHover with grey3.
    if (selectedLook)
    {
        g.setColour (active ? colourOnHover : colourOn);
        textColour = TVKColours::grey2;
    }
    else
    {
        g.setColour (active ? colourOffHover : colourOff);
        textColour = active ? TVKColours::grey3 : TVKColours::grey7;
    }

    g.fillPath (pillPath (state.w, state.h));
    g.setColour (textColour);
    g.setFont (font);
    drawTextIn (g, state.text, wholeButton (state.w, state.h), juce::Justification::centred);
}

//==============================================================================
TVKBS_PresetBrowserRow::TVKBS_PresetBrowserRow (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    font = TVKFonts::inter12();
}

void TVKBS_PresetBrowserRow::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);

    // A row that is neither selected nor hovered is text alone.
    if (state.on || highlighted)
    {
        const auto pill = pillPath (state.w, state.h);
        const auto bottom = static_cast<float> (state.h);

        // Selected and hovered rows swap the roles of gradient and plain colour: selected has a
        // gradient fill and a plain rim, hovered a plain fill and a gradient rim. Selection wins
        // when both hold.
        if (state.on)
            g.setGradientFill ({ TVKColours::violet2, 0.0f, 0.0f, TVKColours::blue3, 0.0f, bottom, false });
        else
            g.setColour (TVKColours::grey9);

        g.fillPath (pill);

        if (state.on)
            g.setColour (TVKColours::violet2);
        else
            g.setGradientFill ({ TVKColours::grey5, 0.0f, 0.0f, TVKColours::grey7, 0.0f, bottom, false });

        g.strokePath (pill, juce::PathStrokeType (1.0f));
    }

    g.setColour (TVKColours::grey2);
    g.setFont (font);
    drawTextIn (g, state.text, presetRowTextBox, juce::Justification::centredLeft);
}

//==============================================================================
TVKBS_PackBrowserRow::TVKBS_PackBrowserRow (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    setColours (*this, TVKColours::grey5, TVKColours::grey3, TVKColours::blue3, TVKColours::violet2);
    font = TVKFonts::inter12();
    // Has to come before the first resized, which uses shadow without testing it for null.
    attachShadowToOwner (true, packRowShadowType);
}

void TVKBS_PackBrowserRow::resized()
{
    const auto state = readOwner (*this);
    // The shadow follows the full button with corner 12, which is also the outer edge of the
    // card's border in paint.
    shadow->setShadowPath (roundedRectangle (wholeButton (state.w, state.h), packCardCorner, true, true, true, true));
}

void TVKBS_PackBrowserRow::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    // The card moves in by half the border, so that the border's outer edge stays on the button's
    // edge at either thickness. Selected: inset 1, radius 11; otherwise inset 0.5, radius 11.5.
    // Radius plus half the border is 12 both times, so selecting a card does not change its outer
    // shape.
    const auto thickness = state.on ? 2.0f : 1.0f;
    const juce::Rectangle<float> card (thickness * 0.5f, thickness * 0.5f,
                                       juce::jmax (static_cast<float> (state.w) - thickness, 0.0f),
                                       juce::jmax (static_cast<float> (state.h) - thickness, 0.0f));
    const auto cardPath = roundedRectangle (card, packCardCorner - thickness * 0.5f, true, true, true, true);

    g.setColour (TVKColours::grey10);
    g.fillPath (cardPath);

    // Selection decides the border first, so hovering a selected card changes nothing.
    if (state.on)
        g.setColour (TVKColours::grey2);
    else
        g.setColour (highlighted ? TVKColours::violet2 : TVKColours::grey7);

    g.strokePath (cardPath, juce::PathStrokeType (thickness));

    g.setColour (state.on || highlighted ? TVKColours::grey2 : TVKColours::grey4);
    g.setFont (TVKFonts::inter14());
    drawTextIn (g, formatPresetDisplayName (state.text), packNameBox, juce::Justification::centredLeft);

    // The pack's icon keeps its own colours.
    drawIconCentredOn (icon, g, packIconCentreX, packIconCentreY);
}
