/*
 * Paints tabs and tab-like buttons as style objects attached to a TVKButton through the owner
 * pointer. A paint call starts with readOwner, which supplies the button's size, text and toggle
 * state; these and the hover and press flags select shape and colours, and drawing then runs from
 * back to front. The engine tab differs in keeping its outline between paints, so its resized has
 * to run after a size change and before the next paint. Selectors such as tabKind, compact and
 * tabPosition are read afresh at paint time, so a new value takes effect with the next paint.
 */
#include "ui/kit/styles/TVKButtonStylesTabs.h"

#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/styles/TVKButtonStylePainting.h"

using namespace TVKButtonStylePainting;

namespace
{
constexpr float engineTabCorner = 8.0f;
// The icon sits this far left of where the text starts.
constexpr float engineTabIconGap = 15.0f;

constexpr float verticalPillCorner = 9.0f;

// Widget tabs that show text and icon: the icon's box beside the text.
constexpr float widgetTabIconTop = 4.0f;
constexpr float widgetTabIconSize = 20.0f;
// Measured from the left edge of the text to the left edge of the icon's box: -23 with a box 20
// wide leaves 3 pixels between icon and text, and the compact -25 leaves 5.
constexpr float widgetTabIconShift = -23.0f;
constexpr float widgetTabIconShiftCompact = -25.0f;
// Width at the left kept out of the text's centring, which moves the text right by half of it: in
// a tab 100 wide an inset of 25 puts the text's middle at 62.5 instead of 50.
constexpr int widgetTabInsetWide = 25;
constexpr int widgetTabInsetNarrow = 10;
constexpr int widgetTabLastKind = 6;
// The alpha 0xBF is about 75%, so a selected tab lets its background show through while hovered.
const juce::Colour widgetTabHoverOn { 0xBF8D7AFF };

constexpr float threeTabCorner = 16.0f;
const juce::Colour threeTabHoverOn { 0x808D7AFF };

constexpr float distortionStroke = 2.0f;

constexpr float instrumentTabIconX = 16.0f;
constexpr float instrumentTabIconY = 15.0f;
constexpr float instrumentTabTextHeight = 31.0f;

const juce::Colour collabPlateSelectedHover { 0xFF646464 };
const juce::Colour collabPlateSelected { 0xFF272727 };
const juce::Colour collabPlateHover { 0x4C272727 };
// Alpha 0 makes the plate of an idle tab invisible; hovering raises the same grey to 0x4C, about
// 30%.
const juce::Colour collabPlate { 0x00272727 };
const juce::Colour collabTextSelected { 0xFFD9D9D9 };
const juce::Colour collabText { 0x4CD9D9D9 };
constexpr float collabTextInset = 9.0f;

// Both points share one x, so the colour changes only from top to bottom; the final false asks for
// a linear gradient, not a radial one.
juce::ColourGradient verticalGradient (juce::Colour top, juce::Colour bottom, int w, int h)
{
    const auto x = static_cast<float> (w) * 0.5f;
    return { top, x, 0.0f, bottom, x, static_cast<float> (h), false };
}

// Both halves of the tab pair: W and H of their outline.
struct DistortionTabSize
{
    float W;
    float H;
};

// Leaves a pixel at the edges for the outer half of the 2 pixel stroke. A 50 by 30 button gives W
// 48 and H 29: the straight edges lie at x 1 and 49 and y 1 and 29, and the stroke reaches 0, 50
// and 30. H stops at 1, the y of the top edge, so a very low button does not get its bottom above
// its top.
DistortionTabSize distortionTabSize (int w, int h)
{
    return { static_cast<float> (juce::jmax (w - 2, 0)), h >= 3 ? static_cast<float> (h - 1) : 1.0f };
}
} // namespace

juce::Colour chooseStateColour (const TVKButtonStyleBase& style, const juce::Button& button, bool highlighted,
                                bool down)
{
    const auto on = button.getToggleState();

    // Pressed is tested before hovered, because the mouse is normally over a button it presses. An
    // off button held down gives colourOnHover and an on button colourOffHover, so the colour
    // flips before the mouse is released.
    if (down)
        return on ? style.colourOffHover : style.colourOnHover;

    if (highlighted)
    {
        if (button.getClickingTogglesState())
            return on ? style.colourOnHover : style.colourOffHover;

        return style.colourOn;
    }

    return on ? style.colourOn : style.colourOff;
}

//==============================================================================
TVKBS_EngineTabs::TVKBS_EngineTabs (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    font = TVKFonts::inter12();
}

void TVKBS_EngineTabs::resized()
{
    const auto state = readOwner (*this);
    // Paint only reads this path. Before the first call it is empty, and the tab has neither plate
    // nor rim; if the size changes without a call, the old outline is drawn.
    buttonPath = roundedRectangle (insetOutline (state.w, state.h), engineTabCorner, true, true, true, true);
}

void TVKBS_EngineTabs::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    const auto w = static_cast<float> (state.w);
    const auto h = static_cast<float> (state.h);
    const juce::PathStrokeType stroke (1.0f);
    const auto rimGradient = verticalGradient (TVKColours::grey5, TVKColours::grey7, state.w, state.h);
    juce::Colour content;

    // Selection wins over hover, so a selected tab looks the same with the mouse over it. A
    // hovered tab borrows the rim and content colour of a selected one, but not its fill.
    if (state.on)
    {
        g.setGradientFill (verticalGradient (TVKColours::grey6, TVKColours::grey8, state.w, state.h));
        g.fillPath (buttonPath);
        // The rim follows the fill because a stroke is centred on its path: filling afterwards
        // would cover its inner half.
        g.setGradientFill (rimGradient);
        g.strokePath (buttonPath, stroke);
        content = TVKColours::grey2;
    }
    else if (highlighted)
    {
        g.setGradientFill (rimGradient);
        g.strokePath (buttonPath, stroke);
        content = TVKColours::grey2;
    }
    else
    {
        g.setColour (TVKColours::grey7);
        g.strokePath (buttonPath, stroke);
        content = TVKColours::grey4;
    }

    // The icon takes its colour separately from the Graphics, so both are set. The setColour below
    // also replaces the rim's gradient, which would otherwise run through the text of a selected
    // or hovered tab.
    icon.setColour (content);
    g.setFont (font);
    g.setColour (content);

    if (! hasSvgData (icon))
    {
        drawTextIn (g, state.text, wholeButton (state.w, state.h), juce::Justification::centred);
        return;
    }

    // The pair is centred on the text a little left of the middle, the icon before it.
    const auto textLeft = juce::jmin (w, w * 0.5f - textWidth (font, state.text) / 3.0f);
    // With w 100 and a text 30 wide, textLeft is 50 - 10 = 40: the text spans 40 to 70 and the
    // icon is centred on 25.
    drawIconCentredOn (icon, g, textLeft - engineTabIconGap, h * 0.5f);
    drawTextIn (g, state.text, { textLeft, 0.0f, w - textLeft, h }, juce::Justification::centredLeft);
}

//==============================================================================
TVKBS_VerticalPill::TVKBS_VerticalPill (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    setColours (*this, TVKColours::grey6, TVKColours::grey8, TVKColours::violet2, TVKColours::violet1);
}

void TVKBS_VerticalPill::paint (juce::Graphics& g, bool highlighted, bool down)
{
    const auto state = readOwner (*this);

    // The colour choice needs the button itself, for its toggle state and click mode. Without an
    // owner the outline takes whatever colour the Graphics already holds.
    if (ownerButton != nullptr)
        g.setColour (chooseStateColour (*this, *ownerButton, highlighted, down));

    g.drawRoundedRectangle (insetOutline (state.w, state.h), verticalPillCorner, 1.0f);

    // The outline above is drawn unturned; the rotation applies from here on and is undone when
    // this object goes out of scope.
    const juce::Graphics::ScopedSaveState saved (g);
    const auto rotation = juce::AffineTransform::rotation (
        -juce::MathConstants<float>::halfPi, static_cast<float> (state.w / 2), static_cast<float> (state.h / 2));
    g.addTransform (rotation);
    g.setColour (TVKColours::grey2);
    g.setFont (TVKFonts::inter10());
    // The button's box turned the same way: drawn through the rotation it
    // covers the button again, with the line running upwards.
    drawTextIn (g, state.text, wholeButton (state.w, state.h).transformedBy (rotation), juce::Justification::centred);
}

//==============================================================================
TVKBSKelv_MBWidgetTab::TVKBSKelv_MBWidgetTab (TVKButton* owner) : TVKButtonStyleBase (owner) {}

void TVKBSKelv_MBWidgetTab::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    const auto w = static_cast<float> (state.w);
    const auto h = static_cast<float> (state.h);
    const auto knownKind = tabKind >= 0 && tabKind <= widgetTabLastKind;

    // An unknown kind keeps these starting values. Its shape stays empty, so the fill below draws
    // nothing even when the tab is selected.
    juce::Path shape;
    auto showsIcon = false;
    auto showsText = true;
    auto inset = 0;

    switch (knownKind ? tabKind : -1)
    {
        case 0:
        case 3:
            // The shape is four buttons tall, so just its top quarter lies inside the button and
            // its lower edge stays out of sight. With h 20 it is 80 tall, which leaves room for a
            // corner of 16 that is more than half the button's own height.
            shape =
                roundedRectangle ({ 0.0f, 0.0f, w, 4.0f * h }, tabCornerSize, tabKind == 0, tabKind == 3, false, false);
            showsIcon = true;
            showsText = false;
            break;
        case 1:
        case 2:
        case 6:
            shape.addRectangle (wholeButton (state.w, state.h));
            showsIcon = tabKind == 6;
            inset = tabKind == 6 && ! compact ? widgetTabInsetNarrow : 0;
            break;
        case 4:
        case 5:
            // The same idea upside down: the shape starts four heights above the button and ends
            // at its bottom edge. With h 20 it runs from -80 to 20, and the lower corner on the
            // outer side is rounded.
            shape = roundedRectangle ({ 0.0f, -4.0f * h, w, 5.0f * h }, tabCornerSize, false, false, tabKind == 4,
                                      tabKind == 5);
            showsIcon = true;
            inset = compact ? 0 : (tabKind == 4 ? widgetTabInsetWide : widgetTabInsetNarrow);
            break;
        default:
            break;
    }

    // Keeps the text box from getting a negative width: a tab 8 wide with an inset of 10 ends up
    // with 8 and an empty box.
    inset = juce::jmin (inset, state.w);

    // An idle tab gets no fill, so its background stays visible behind the text or icon.
    if (highlighted || state.on)
    {
        if (! state.on)
            g.setColour (TVKColours::grey9);
        else
            g.setColour (highlighted ? widgetTabHoverOn : TVKColours::violet2);

        g.fillPath (shape);
    }

    const auto content = state.on ? TVKColours::grey1 : TVKColours::grey2;
    icon.setColour (content);
    g.setColour (content);

    if (! showsText)
    {
        drawIconCentredOn (icon, g, static_cast<float> (state.w / 2), static_cast<float> (state.h / 2 + 1));
        return;
    }

    // The text is drawn and measured with this one font; measuring with another would shift the
    // icon against the text.
    const auto& tabFont = TVKFonts::inter10();
    g.setFont (tabFont);
    drawTextIn (g, state.text, { static_cast<float> (inset), 0.0f, w - static_cast<float> (inset), h },
                juce::Justification::centred);

    if (showsIcon)
    {
        // The middle of the text box, in whole pixels. With w 100, inset 25 and a text 30 wide it
        // is 37 + 25 = 62, and the icon's box starts at 62 - 15 - 23 = 24 and ends at 44, just
        // before the text.
        const auto centre = static_cast<float> ((state.w - inset) / 2 + inset);
        const auto shift = compact ? widgetTabIconShiftCompact : widgetTabIconShift;
        drawIconWithin (icon, g,
                        { centre - textWidth (tabFont, state.text) * 0.5f + shift, widgetTabIconTop, widgetTabIconSize,
                          h - 2.0f * widgetTabIconTop });
    }
}

//==============================================================================
TVKBSVantor_InstrumentTabButton::TVKBSVantor_InstrumentTabButton (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    font = TVKFonts::inter10();
    setColours (*this, TVKColours::grey4, TVKColours::grey2, TVKColours::grey2, TVKColours::grey2);
}

void TVKBSVantor_InstrumentTabButton::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    const auto colour = hoverColour (*this, state.on, highlighted);
    g.setColour (colour);
    icon.setColour (colour);
    // Icon and text are pinned to the top of the button, whatever its height: the icon's middle is
    // at y 15 and the text box, 31 high, has its middle at 15.5.
    drawIconCentredOn (icon, g, instrumentTabIconX, instrumentTabIconY);
    g.setFont (font);
    drawTextIn (g, state.text, { 0.0f, 0.0f, static_cast<float> (state.w), instrumentTabTextHeight },
                juce::Justification::centred);
}

//==============================================================================
TVKBSVantor_MBWidgetTab::TVKBSVantor_MBWidgetTab (TVKButton* owner) : TVKButtonStyleBase (owner) {}

void TVKBSVantor_MBWidgetTab::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    const auto w = static_cast<float> (state.w);
    const auto h = static_cast<float> (state.h);

    if (state.on)
    {
        juce::Path shape;

        // The outer tabs leave one pixel free at the outer side of the row and use the
        // four-heights shape to hide their lower edge. A position other than 0 to 2 leaves the
        // shape empty, so selecting it adds no fill.
        if (tabPosition == 0)
            shape = roundedRectangle ({ 1.0f, 0.0f, w - 1.0f, 4.0f * h }, threeTabCorner, true, false, false, false);
        else if (tabPosition == 2)
            shape = roundedRectangle ({ 0.0f, 0.0f, w - 1.0f, 4.0f * h }, threeTabCorner, false, true, false, false);
        else if (tabPosition == 1)
            shape.addRectangle (wholeButton (state.w, state.h));

        g.setColour (highlighted ? threeTabHoverOn : TVKColours::violet2);
        g.fillPath (shape);
    }

    // The content dims only on an unselected tab under the mouse; on a selected one the hover
    // shows in the fill instead.
    const auto content = ! state.on && highlighted ? TVKColours::grey4 : TVKColours::grey2;
    g.setColour (content);
    icon.setColour (content);

    if (tabPosition == 0)
    {
        drawIconCentredOn (icon, g, w * 0.5f, h * 0.5f - 1.0f);
    }
    else
    {
        g.setFont (TVKFonts::inter10());
        drawTextIn (g, state.text, wholeButton (state.w, state.h), juce::Justification::centred);
    }

    g.setColour (TVKColours::grey7);
    const auto bottom = h - 0.5f;

    if (tabPosition == 1)
    {
        g.drawLine (0.5f, 0.0f, 0.5f, h, 1.0f);
        g.drawLine (w - 0.5f, 0.0f, w - 0.5f, h, 1.0f);
        g.drawLine (1.0f, bottom, w, bottom, 1.0f);
        return;
    }

    if (tabPosition == 2)
        g.drawLine (0.5f, 0.0f, 0.5f, h, 1.0f);

    g.drawLine (0.0f, bottom, w, bottom, 1.0f);
}

//==============================================================================
TVKBSVantor_DistortionTabLeft::TVKBSVantor_DistortionTabLeft (TVKButton* owner) : TVKButtonStyleBase (owner) {}

void TVKBSVantor_DistortionTabLeft::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    const auto [W, H] = distortionTabSize (state.w, state.h);

    juce::Path tab;
    tab.startNewSubPath (1.0f, H);
    // The control point above the button pulls the left side into a curve. With W 48 and H 29 it
    // goes from (1, 29) towards (8.2, -2) and meets the flat top at (20.2, 1).
    tab.quadraticTo (0.15f * W + 1.0f, -2.0f, 0.4f * W + 1.0f, 1.0f);
    tab.lineTo (W + 1.0f, 1.0f);
    tab.lineTo (W + 1.0f, H);
    tab.closeSubPath();

    // Only hovering an unselected tab dims it: off and on look alike otherwise.
    g.setColour (highlighted && ! state.on ? TVKColours::grey5 : TVKColours::violet2);
    g.fillPath (tab);
    g.strokePath (tab, juce::PathStrokeType (distortionStroke));

    // The icon's colour is fixed here, so the plate alone reacts to hover. It sits at 0.6 of W
    // because the curve takes room on the left.
    icon.setColour (TVKColours::grey1);
    drawIconCentredOn (icon, g, 0.6f * W + 1.0f, static_cast<float> (state.h / 2));
}

//==============================================================================
TVKBSVantor_DistortionTabRight::TVKBSVantor_DistortionTabRight (TVKButton* owner) : TVKButtonStyleBase (owner) {}

void TVKBSVantor_DistortionTabRight::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    const auto [W, H] = distortionTabSize (state.w, state.h);

    juce::Path tab;
    tab.startNewSubPath (W + 1.0f, H);
    // Mirror image of the left tab: each x is W + 2 minus its counterpart, so with W 48 the
    // control point 8.2 becomes 41.8 and the icon's 29.8 becomes 20.2. A change to one curve has
    // to be made in both to keep the pair symmetrical.
    tab.quadraticTo (0.85f * W + 1.0f, -2.0f, 0.6f * W + 1.0f, 1.0f);
    tab.lineTo (1.0f, 1.0f);
    tab.lineTo (1.0f, H);
    tab.closeSubPath();

    const juce::PathStrokeType stroke (distortionStroke);
    // Unlike the left half, this plate shows the toggle state and ignores hover, which only
    // changes the icon's colour.
    g.setColour (state.on ? TVKColours::violet2 : TVKColours::grey10);

    if (state.on)
    {
        g.fillPath (tab);
        g.strokePath (tab, stroke);
    }
    else
    {
        g.strokePath (tab, stroke);
        g.fillPath (tab);
    }

    icon.setColour (highlighted ? TVKColours::grey4 : TVKColours::grey2);
    drawIconCentredOn (icon, g, 0.4f * W + 1.0f, static_cast<float> (state.h / 2));
}

//==============================================================================
TVKBS_RVCollabTab::TVKBS_RVCollabTab (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    cornerSize = 5.0f;
    font = TVKFonts::mono12();
}

void TVKBS_RVCollabTab::paint (juce::Graphics& g, bool highlighted, bool down)
{
    const auto state = readOwner (*this);
    // Holding the mouse down gives the selected look at once, and a selected tab keeps it while
    // pressed.
    const auto selected = state.on || down;
    const auto w = static_cast<float> (state.w);
    const auto h = static_cast<float> (state.h);
    // The radius is held to half the shorter side: a tab 8 high gets 4 instead of 5.
    const auto corner = juce::jmin (cornerSize, w * 0.5f, h * 0.5f);
    const auto plate = insetOutline (state.w, state.h);

    if (selected)
        g.setColour (highlighted ? collabPlateSelectedHover : collabPlateSelected);
    else
        g.setColour (highlighted ? collabPlateHover : collabPlate);

    g.fillRoundedRectangle (plate, corner);
    g.drawRoundedRectangle (plate, corner, 1.0f);

    g.setFont (font);
    g.setColour (selected ? collabTextSelected : collabText);
    // Justification::left sets no vertical position, which is why the text stays at the top;
    // centredLeft would move it to the middle. The inset counts on both sides, so w 100 leaves 82
    // for the text.
    drawTextIn (g, state.text, { collabTextInset, 0.0f, w - 2.0f * collabTextInset, h }, juce::Justification::left);
}
