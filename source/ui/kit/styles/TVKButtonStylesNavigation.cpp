/*
 * Paints buttons whose layout is mostly fixed in pixels: left-bar entries, a power button, a
 * two-way switch, popup rows and a few others. Each paint takes one snapshot of the owner's size,
 * text and toggle, derives colours from it and draws back to front, so later calls cover earlier
 * ones. Some styles also set up the shadow object they inherit, in the constructor or while
 * painting. The layout constants at the top depend on one another, so moving one box usually means
 * moving its neighbours.
 */
#include "ui/kit/styles/TVKButtonStylesNavigation.h"

#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/styles/TVKButtonStyleIcons.h"
#include "ui/kit/styles/TVKButtonStylePainting.h"

using namespace TVKButtonStylePainting;

namespace
{
// Left-bar buttons: texts with a look of their own, the plate, the marker and its glow.
const juce::String playText { "Play" };
// Compared with the button's whole text, case included, so relabelling the button also changes how
// it is drawn.
const juce::String streamText { "Stream" };
constexpr float navPlateCorner = 8.0f;
const juce::Colour navPlateLeft { 0x804E5765 };
const juce::Colour navPlateRight { 0x80353D47 };
constexpr float navStreamRuleThickness = 2.0f;
// The marker spans x = -5 to 5, so only its right half, with its rounded corners, lies on the
// button.
constexpr float navMarkerLeft = -5.0f;
constexpr float navMarkerWidth = 10.0f;
constexpr float navMarkerCorner = 5.0f;
constexpr int navGlowShadowType = 25;
constexpr int navOnShadowType = 24;
// For a button 50 high the icon's centre is at 25 - 8 = 17 and the text box runs from 25 + 6 = 31
// to 45.
constexpr float navIconRaise = 8.0f;
constexpr int navTextDrop = 6;
constexpr float navTextHeight = 14.0f;

constexpr float powerPlateCorner = 7.0f;
// Its vertical middle, 6 + 4.5 = 10.5, matches powerIconY, which keeps label and icon on one line;
// change both together.
const juce::Rectangle<float> powerTextBox { 22.0f, 6.0f, 60.0f, 9.0f };
constexpr float powerIconX = 11.0f;
constexpr float powerIconY = 10.5f;

constexpr float cursorModeCorner = 5.0f;
constexpr int cursorModeShadowType = 19;

// The switch's fixed layout: two 107 x 22 segments overlapping by two pixels.
const juce::Rectangle<float> leftSegmentBox { 0.0f, 0.0f, 107.0f, 22.0f };
const juce::Rectangle<float> rightSegmentBox { 105.0f, 0.0f, 107.0f, 22.0f };
constexpr float localIconX = 31.5f;
constexpr float localIconY = 10.75f;
constexpr float cloudIconX = 139.1f;
constexpr float cloudIconY = 11.0f;
const juce::Rectangle<float> localTextBox { 10.0f, 0.0f, 97.0f, 22.0f };
const juce::Rectangle<float> cloudTextBox { 125.0f, 0.0f, 87.0f, 22.0f };

constexpr float popupRowIconX = 12.5f;
constexpr float popupRowTextLeftWithIcon = 25.0f;
// Taken off the button's width, not a right margin: a 200-wide row with an icon has text from 25
// to 180, and one without from 7 to 181.
constexpr float popupRowTextTrimWithIcon = 45.0f;
constexpr float popupRowTextLeft = 7.0f;
constexpr float popupRowTextTrim = 26.0f;

const juce::Rectangle<int> tagChoiceSize { 0, 0, 124, 30 };
constexpr float tagChoiceCorner = 15.0f;
// Ends at x = 102, exactly where the chevron's box begins, so long text does not run into the
// chevron.
const juce::Rectangle<float> tagChoiceTextBox { 11.0f, 8.0f, 91.0f, 14.0f };
const juce::Rectangle<float> tagChoiceChevronBox { 102.0f, 12.0f, 12.0f, 7.0f };

constexpr float collabTextInset = 9.0f;
constexpr juce::uint8 collabTextHoverAlpha = 0x80;
constexpr juce::uint8 collabTextAlpha = 0x4C;
// The hover shades have the same RGB as the idle ones with a lower alpha, so hovering lets the
// background show through.
const juce::Colour collabPlateHover { 0x4C494949 };
const juce::Colour collabPlate { 0xFF494949 };
const juce::Colour collabRimHover { 0x4CACACAC };
const juce::Colour collabRim { 0xFFACACAC };
const juce::Colour collabContent { 0xFFD9D9D9 };
constexpr float collabIconGap = 2.0f;

// The bytes are static, so the icon can be handed around without regard to who owns them.
TVKSVGIcon makeIcon (TVKButtonStyleIcons::SvgData data)
{
    return TVKSVGIcon (data.data, data.size);
}

// A segment keeps one colour in its fill and another in its outline: both
// attributes take the fill first, then the outline alone is recoloured.
void drawSegment (TVKSVGIcon& segment, juce::Graphics& g, juce::Rectangle<float> box, juce::Colour fill,
                  juce::Colour outline)
{
    // Set on every call because the previous one left the segment in stroke-only mode; without it
    // the fill would keep its old colour from the second paint on.
    segment.recolourMode = TVKSVGIcon::fillAndStroke;
    segment.setColour (fill);
    segment.drawWithin (g, box);
    segment.recolourMode = TVKSVGIcon::strokeOnly;
    segment.setColour (outline);
    segment.drawWithin (g, box);
}
} // namespace

//==============================================================================
TVKBSVantor_LeftBarNavButton::TVKBSVantor_LeftBarNavButton (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    // The glow reaches outside the button, which an image buffer would cut.
    if (ownerButton != nullptr)
        TVKCachedComponentImage::setBuffered (*ownerButton, false);

    setPlain (true);
    font = TVKFonts::inter10();
}

// Entering the plain look overwrites the four colours, while leaving it restores none. A view that
// wants its own colours has to set them after switching plain off.
void TVKBSVantor_LeftBarNavButton::setPlain (bool shouldBePlain)
{
    // An unchanged value returns before the colours are touched, so a repeated call does not wipe
    // colours set in between.
    if (shouldBePlain == plain)
        return;

    plain = shouldBePlain;

    // On and off share the same greys here, so in the plain look only the marker shows the toggle.
    if (plain)
        setColours (*this, TVKColours::grey2, TVKColours::grey4, TVKColours::grey2, TVKColours::grey4);

    if (ownerButton != nullptr)
        ownerButton->repaint();
}

void TVKBSVantor_LeftBarNavButton::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    const auto w = static_cast<float> (state.w);
    const auto h = static_cast<float> (state.h);
    // Undoes the clip that the Play button sets below once painting ends.
    const juce::Graphics::ScopedSaveState saved (g);

    // Attached in both looks, so one that leaves plain before its first paint
    // still has a shadow to show.
    shadow->setTargetComponent (ownerButton);

    if (plain)
    {
        shadow->setShadowVisible (false);
    }
    else
    {
        const auto isPlay = state.text == playText;

        if (isPlay)
        {
            // One path serves both the shadow and the clip, so the shadow follows the plate's
            // rounded corner. The clip stays on for the rest of this paint and also cuts the
            // gradient, the rule, the marker and the content.
            const auto plate =
                roundedRectangle (wholeButton (state.w, state.h), navPlateCorner, false, true, false, false);
            shadow->setShadowPath (plate);
            g.reduceClipRegion (plate);
        }

        if (state.on)
        {
            // The gradient runs left to right only; both ends have y = 0.
            g.setGradientFill ({ navPlateLeft, 0.0f, 0.0f, navPlateRight, w, 0.0f, false });
            g.fillRect (wholeButton (state.w, state.h));
        }

        g.setColour (TVKColours::grey7);

        // Play has no rule along its top edge, where its plate is rounded.
        if (! isPlay)
            g.drawLine (0.0f, 0.0f, w, 0.0f, 1.0f);

        // The line is centred on the bottom edge, so half its thickness lies on the button: 1
        // pixel for Stream, half a pixel for the others.
        g.drawLine (0.0f, h, w, h, state.text == streamText ? navStreamRuleThickness : 1.0f);
        shadow->setShadowVisible (state.on);
    }

    if (state.on)
    {
        // Leaves one pixel free above and below; the clamp keeps the height from going negative on
        // a button less than 2 high.
        const auto marker = roundedRectangle ({ navMarkerLeft, 1.0f, navMarkerWidth, juce::jmax (h - 2.0f, 0.0f) },
                                              navMarkerCorner, true, true, true, true);
        g.setColour (TVKColours::violet2);
        g.fillPath (marker);

        if (! plain)
        {
            glow.setShadowType (navGlowShadowType);

            // A resize changes the marker, so the cached glow no longer fits. This check has to
            // run before the glow is drawn; a repaint with the same shape leaves the cache alone.
            if (! (marker == glow.lastShape))
                glow.cacheValid = false;

            // Drawn after the marker and therefore over it.
            glow.drawShadow (g, wholeButton (state.w, state.h).toNearestInt(), marker);
            shadow->setShadowType (navOnShadowType);
        }
    }

    const auto colour = hoverColour (*this, state.on, highlighted);
    g.setColour (colour);
    icon.setColour (colour);
    // Integer halves keep the centre on whole pixels: a width of 51 gives 25.
    drawIconCentredOn (icon, g, static_cast<float> (state.w / 2), static_cast<float> (state.h / 2) - navIconRaise);
    g.setFont (font);
    drawTextIn (g, state.text, { 0.0f, static_cast<float> (state.h / 2 + navTextDrop), w, navTextHeight },
                juce::Justification::centred);
}

//==============================================================================
TVKBSVantor_InstrumentPowerButton::TVKBSVantor_InstrumentPowerButton (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    // Both off colours are equal, so hovering an off button changes only the plate behind it.
    setColours (*this, TVKColours::grey5, TVKColours::grey5, TVKColours::violet2, TVKColours::violet1);
}

void TVKBSVantor_InstrumentPowerButton::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    const auto w = static_cast<float> (state.w);
    const auto h = static_cast<float> (state.h);

    if (highlighted)
    {
        // Runs diagonally from grey8 in the bottom right corner to grey9 in the top left. An idle
        // button draws no plate at all.
        g.setGradientFill ({ TVKColours::grey8, w, h, TVKColours::grey9, 0.0f, 0.0f, false });
        // Only the first corner can be rounded, depending on roundTopLeft; the other three stay
        // square.
        g.fillPath (
            roundedRectangle (wholeButton (state.w, state.h), powerPlateCorner, roundTopLeft, false, false, false));
    }

    const auto colour = hoverColour (*this, state.on, highlighted);
    g.setColour (colour);
    icon.setColour (colour);
    // Chosen here and not read from the font field, so setting that field does not change this
    // label.
    g.setFont (TVKFonts::inter10());
    drawTextIn (g, state.text, powerTextBox, juce::Justification::centredLeft);
    drawIconCentredOn (icon, g, powerIconX, powerIconY);
}

//==============================================================================
TVKBSVantor_CurveCursorModeButton::TVKBSVantor_CurveCursorModeButton (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    // These two colour the rim. The toggle shows only in the icon, so rim and icon change
    // independently of each other.
    colourOff = TVKColours::grey8;
    colourOffHover = TVKColours::violet2;
    attachShadowToOwner (true, cursorModeShadowType);
}

void TVKBSVantor_CurveCursorModeButton::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    // Fill and rim use the same inset rectangle, so the fill does not show outside the line.
    const auto plate = insetOutline (state.w, state.h);
    g.setColour (TVKColours::grey9);
    g.fillRoundedRectangle (plate, cursorModeCorner);
    g.setColour (highlighted ? colourOffHover : colourOff);
    g.drawRoundedRectangle (plate, cursorModeCorner, 1.0f);

    icon.setColour (state.on ? TVKColours::violet2 : TVKColours::grey2);
    drawIconCentredOn (icon, g, static_cast<float> (state.w) * 0.5f, static_cast<float> (state.h) * 0.5f);
}

//==============================================================================
TVKBSVantor_TextAndSVGCentered::TVKBSVantor_TextAndSVGCentered (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    // Passes the shadow's current type back, so the call asks for no change of type.
    attachShadowToOwner (false, shadow->getShadowType());
    font = TVKFonts::inter10();
    setColours (*this, TVKColours::grey2, TVKColours::grey4, TVKColours::violet2, TVKColours::violet1);
}

void TVKBSVantor_TextAndSVGCentered::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    const auto w = static_cast<float> (state.w);
    const auto h = static_cast<float> (state.h);

    g.setFont (font);
    const auto colour = hoverColour (*this, state.on, highlighted);
    g.setColour (colour);
    icon.setColour (colour);
    const auto tw = std::ceil (textWidth (font, state.text));
    // Loading has to come before the drawable is fetched, since the layout needs its width.
    icon.ensureLoaded();

    const auto* drawable = icon.getDrawable();

    // Nothing is drawn before this point, so without a drawable the text is left out as well.
    if (drawable == nullptr)
        return;

    // The width of the icon's view box, as it draws at natural size.
    const auto* composite = dynamic_cast<const juce::DrawableComposite*> (drawable);
    // For a 16-wide view box such as the check mark's this gives 16, although its path covers only
    // x = 3.5 to 12.5, so the icon's own margins count in the layout.
    const auto iw =
        composite != nullptr ? composite->getContentArea().getWidth() : drawable->getDrawableBounds().getWidth();

    if (stacked)
    {
        // The button is cut in two: at a height of 40 the text fills 20 to 40 and the icon's
        // centre is at 10. The offset moves only the icon here, while side by side it moves the
        // text too.
        const auto half = static_cast<float> (juce::jmax (state.h / 2, 0));
        drawTextIn (g, state.text, { 0.0f, half, w, half }, justification);
        drawIconCentredOn (icon, g, w * 0.5f + iconOffsetX, half * 0.5f);
        return;
    }

    // With a width of 100, text of 40, an icon of 16 and a gap of 4, each side keeps 20: the
    // icon's centre is at 28 and the text runs from 40 to 80. The value turns negative when the
    // content is too wide.
    const auto freeHalf = (w - (tw + iw + iconTextGap)) * 0.5f;
    // Rounded down so the text starts on a whole pixel.
    const auto textLeft = std::floor (iw + freeHalf + iconTextGap + iconOffsetX);
    drawTextIn (g, state.text, { textLeft, 0.0f, tw, h }, juce::Justification::centredLeft);
    drawIconCentredOn (icon, g, iw * 0.5f + freeHalf + iconOffsetX, h * 0.5f);
}

//==============================================================================
TVKBSVantor_OnlineOfflineButton::TVKBSVantor_OnlineOfflineButton (TVKButton* owner)
    : TVKButtonStyleBase (owner), localIcon (makeIcon (TVKButtonStyleIcons::localPin())),
      cloudIcon (makeIcon (TVKButtonStyleIcons::cloud())),
      leftSegment (makeIcon (TVKButtonStyleIcons::switchLeftSegment())),
      rightSegment (makeIcon (TVKButtonStyleIcons::switchRightSegment()))
{
    localIcon.setColour (TVKColours::grey2);
    // The cloud is an outline without a fill, so the mode is narrowed to the stroke before the
    // colour is set; otherwise the shape could be filled in.
    cloudIcon.recolourMode = TVKSVGIcon::strokeOnly;
    cloudIcon.setColour (TVKColours::grey2);
    attachShadowToOwner (false, shadow->getShadowType());
    font = TVKFonts::inter10();
}

void TVKBSVantor_OnlineOfflineButton::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    auto unselectedFill = TVKColours::grey8;
    auto unselectedOutline = TVKColours::grey7;

    // Hovering recolours only the half that is not selected, the one a click would switch to.
    if (highlighted)
    {
        unselectedFill = scaledByFiveSevenths (unselectedFill);
        unselectedOutline = scaledByFiveSevenths (unselectedOutline);
    }

    const auto selectedFill = TVKColours::violet2;
    const auto selectedOutline = TVKColours::violet3;

    // Off selects the left ("Local") half.
    drawSegment (leftSegment, g, leftSegmentBox, state.on ? unselectedFill : selectedFill,
                 state.on ? unselectedOutline : selectedOutline);
    // Drawn second, so it covers the left segment where the two overlap, from x = 105 to 107.
    drawSegment (rightSegment, g, rightSegmentBox, state.on ? selectedFill : unselectedFill,
                 state.on ? selectedOutline : unselectedOutline);

    // Icons and labels come after both segments, which would otherwise paint over them.
    drawIconCentredOn (localIcon, g, localIconX, localIconY);
    drawIconCentredOn (cloudIcon, g, cloudIconX, cloudIconY);

    g.setFont (font);
    g.setColour (TVKColours::grey2);
    // The box starts at 10, not 0, which moves the label's centre to 58.5, clear of the pin at
    // 31.5.
    drawTextIn (g, "Local", localTextBox, juce::Justification::centred);
    drawTextIn (g, "Cloud", cloudTextBox, juce::Justification::centred);
}

//==============================================================================
TVKBSVantor_ContentPopupRow::TVKBSVantor_ContentPopupRow (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    attachShadowToOwner (false, shadow->getShadowType());
    font = TVKFonts::inter10();
    // Alpha 0 makes an idle row's fill invisible until a view sets another off colour.
    setColours (*this, TVKColours::grey8.withAlpha (static_cast<juce::uint8> (0)), TVKColours::grey9, TVKColours::grey8,
                TVKColours::grey8);
}

void TVKBSVantor_ContentPopupRow::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    const auto w = static_cast<float> (state.w);
    const auto h = static_cast<float> (state.h);
    g.setFont (font);
    juce::Colour content;

    if (state.on)
    {
        g.setColour (highlighted ? colourOnHover : colourOn);
        g.fillRect (wholeButton (state.w, state.h));
        content = TVKColours::grey2;
    }
    else if (highlighted)
    {
        g.setColour (colourOffHover);
        g.fillRect (wholeButton (state.w, state.h));
        // The on fill doubles as the hover border, so a change to colourOn also recolours the
        // frame of rows that are off.
        g.setColour (colourOn);
        g.drawRect (wholeButton (state.w, state.h), 1.0f);
        content = TVKColours::grey4;
    }
    else
    {
        g.setColour (colourOff);
        g.fillRect (wholeButton (state.w, state.h));
        content = TVKColours::grey4;
    }

    g.setColour (content);
    icon.setColour (content);

    // Without an icon the text moves left to take up the icon's place.
    if (hasSvgData (icon))
    {
        drawIconCentredOn (icon, g, popupRowIconX, h * 0.5f);
        drawTextIn (g, state.text, { popupRowTextLeftWithIcon, 0.0f, w - popupRowTextTrimWithIcon, h },
                    juce::Justification::centredLeft);
    }
    else
    {
        drawTextIn (g, state.text, { popupRowTextLeft, 0.0f, w - popupRowTextTrim, h },
                    juce::Justification::centredLeft);
    }
}

//==============================================================================
TVKBSVantor_TagChoicePresetPopup::TVKBSVantor_TagChoicePresetPopup (TVKButton* owner)
    : TVKButtonStyleBase (owner), chevron (makeIcon (TVKButtonStyleIcons::chevronDown()))
{
    attachShadowToOwner (false, shadow->getShadowType());
    font = TVKFonts::inter10();
    setColours (*this, TVKColours::grey4, TVKColours::grey2, TVKColours::grey2, TVKColours::grey4);
}

// paint draws its plate from the same constant and not from the owner's size, so the two agree.
// Changing it also means moving the text and chevron boxes.
juce::Rectangle<int> TVKBSVantor_TagChoicePresetPopup::getFixedSize()
{
    return tagChoiceSize;
}

void TVKBSVantor_TagChoicePresetPopup::paint (juce::Graphics& g, bool highlighted, bool down)
{
    const auto state = readOwner (*this);
    // A press counts as hovering, so a held button keeps its hover colour even if it is not
    // reported as highlighted.
    const auto active = highlighted || down;
    g.setColour (TVKColours::grey10);
    // The corner of 15 is half the height of 30, which makes both ends full half circles.
    g.fillRoundedRectangle (tagChoiceSize.toFloat(), tagChoiceCorner);

    juce::Colour colour;

    if (state.on)
        colour = active ? colourOnHover : colourOn;
    else
        colour = active ? colourOffHover : colourOff;

    g.setColour (colour);
    g.setFont (font);
    drawTextIn (g, state.text, tagChoiceTextBox, juce::Justification::centredLeft);
    chevron.setColour (colour);
    drawIconWithin (chevron, g, tagChoiceChevronBox);
}

//==============================================================================
TVKBS_RVCollabText::TVKBS_RVCollabText (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    font = TVKFonts::mono12();
}

void TVKBS_RVCollabText::paint (juce::Graphics& g, bool highlighted, bool down)
{
    const auto state = readOwner (*this);
    auto colour = TVKColours::grey1;

    // Toggle and press both give the full-strength colour. Otherwise the text is faded: alpha 76
    // of 255 when idle, 128 under the pointer.
    if (state.on || down)
        colour = highlighted ? scaledByFiveSevenths (colour) : colour;
    else
        colour = colour.withAlpha (highlighted ? collabTextHoverAlpha : collabTextAlpha);

    g.setColour (colour);
    g.setFont (font);
    // The inset is taken off both sides: a 100-wide button has an 82-wide text box starting at 9.
    drawTextIn (
        g, state.text,
        { collabTextInset, 0.0f, static_cast<float> (state.w) - 2.0f * collabTextInset, static_cast<float> (state.h) },
        juce::Justification::left);
}

//==============================================================================
TVKBS_RVCollabPrimary::TVKBS_RVCollabPrimary (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    cornerSize = 5.0f;
    font = TVKFonts::mono12();
}

void TVKBS_RVCollabPrimary::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto state = readOwner (*this);
    const auto w = static_cast<float> (state.w);
    const auto h = static_cast<float> (state.h);
    // Capped at half the shorter side, so a button 8 high gets a radius of 4 rather than 5.
    const auto corner = juce::jmin (cornerSize, w * 0.5f, h * 0.5f);
    const auto plate = insetOutline (state.w, state.h);

    g.setColour (highlighted ? collabPlateHover : collabPlate);
    g.fillRoundedRectangle (plate, corner);
    g.setColour (highlighted ? collabRimHover : collabRim);
    g.drawRoundedRectangle (plate, corner, 1.0f);

    g.setFont (font);
    // Hovering fades only plate and rim; icon and text keep this colour.
    g.setColour (collabContent);

    if (hasSvgData (icon))
    {
        icon.setColour (collabContent);

        // Beside a text the centre follows the height, so a 30-high button puts the icon at x = 17
        // whatever its width.
        if (state.text.isNotEmpty())
            drawIconCentredOn (icon, g, h * 0.5f + collabIconGap, h * 0.5f);
        else
            drawIconCentredOn (icon, g, w * 0.5f, h * 0.5f);
    }

    // Uses the whole button, so the icon does not push the text off centre.
    drawTextIn (g, state.text, wholeButton (state.w, state.h), juce::Justification::centred);
}
