/*
 * Paints a two-way switch through an exchangeable style and keeps its toggle state in step with a
 * parameter or a property. A click flips the toggle state, then buttonClicked writes it to the
 * binding; a change of the binding comes back through the two change callbacks, which set the
 * toggle state without notification. To paint, the button builds its rounded outline from the
 * style's corner radius and hands it over with both texts, and the style asks its owner which
 * option is on. The stacked look is driven by the style's fields, while the preset popup's look
 * replaces the drawing and uses mostly fixed colours.
 */
#include "ui/controls/buttons/TVKTwoOptionRadioButton.h"

#include <utility>

#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKFonts.h"

namespace
{
juce::uint8 alphaByte (float alpha) noexcept
{
    if (alpha <= 0.0f)
        return 0;

    if (alpha >= 1.0f)
        return 255;

    return static_cast<juce::uint8> (juce::roundToInt (alpha * 255.0f));
}

juce::ColourGradient makeGradient (juce::Colour startColour, juce::Colour endColour, juce::Point<int> start,
                                   juce::Point<int> end, float startAlpha, float endAlpha, bool radial)
{
    // withAlpha replaces the alpha of the palette colour instead of scaling it, so the given
    // alphas are the final ones.
    return { startColour.withAlpha (alphaByte (startAlpha)), start.toFloat(),
             endColour.withAlpha (alphaByte (endAlpha)), end.toFloat(), radial };
}

juce::Point<int> truncated (float x, float y) noexcept
{
    // The casts cut towards zero: (98.5, 19) becomes (98, 19). The gradient functions take
    // whole-pixel points.
    return { static_cast<int> (x), static_cast<int> (y) };
}

juce::PathStrokeType thumbStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}

// The renderer draws the shape into an image of the area's size placed at
// the area, and keeps that image until told: the shape goes in the area's
// coordinates, and a moved thumb or a resized button renders afresh.
void drawShadowIn (TVKShadowRenderer& renderer, juce::Graphics& g, juce::Rectangle<int> area, juce::Path shape)
{
    // The path is a copy, so shifting it leaves the caller's shape where it is. A shape at (2, 2)
    // in an area at (1, 1) ends up at (1, 1) in the image.
    shape.applyTransform (
        juce::AffineTransform::translation (static_cast<float> (-area.getX()), static_cast<float> (-area.getY())));
    const auto& cached = renderer.getCachedImage();

    // Has to run before drawShadow, which would otherwise reuse the old image. The shape is
    // compared after the shift, so a new position with the same size and relative shape does not
    // clear the cache here.
    if (shape != renderer.lastShape || cached.getWidth() != area.getWidth() || cached.getHeight() != area.getHeight())
        renderer.cacheValid = false;

    renderer.drawShadow (g, area, std::move (shape));
}

// The preset popup's look.
constexpr float pillOutlineThickness = 1.0f;
// JUCE limits a corner to half the side, so this gives fully round ends to an outline up to 52
// pixels high.
constexpr float presetPopupCornerRadius = 26.0f;
// Beyond the margins an option area keeps this much, however narrow the button.
constexpr float pillMinimumExtra = 2.0f;
} // namespace

// Has the signature of TVKThumbGradientFunction, so a style can hold it in a field. The direction
// comes from the two points, not from the name.
juce::ColourGradient makeVerticalThumbFillGradient (juce::Point<int> start, juce::Point<int> end, float startAlpha,
                                                    float endAlpha, bool radial)
{
    return makeGradient (TVKColours::blue3, TVKColours::violet2, start, end, startAlpha, endAlpha, radial);
}

juce::ColourGradient makeVerticalThumbOutlineGradient (juce::Point<int> start, juce::Point<int> end, float startAlpha,
                                                       float endAlpha, bool radial)
{
    return makeGradient (TVKColours::violet2, TVKColours::violet4, start, end, startAlpha, endAlpha, radial);
}

//==============================================================================
TVKTwoOptionRadioButtonStyleBase::TVKTwoOptionRadioButtonStyleBase (TVKTwoOptionRadioButton* ownerToUse)
    : owner (ownerToUse), font (TVKFonts::inter10())
{
}

std::pair<juce::Rectangle<float>, juce::Rectangle<float>>
TVKTwoOptionRadioButtonStyleBase::getOptionAreas (juce::Rectangle<int> bounds) const
{
    // For bounds of 100 x 40 at the origin, a split of 0.5 and an inset of 1, A is (1, 1, 98, 18)
    // and B is (1, 21, 98, 18). Sizes stop at 0, so a button smaller than its margins yields empty
    // areas instead of negative ones.
    const auto area = bounds.toFloat();
    const auto i = inset;
    const auto topHeight = juce::jmax (splitProportion * area.getHeight(), 0.0f);
    const auto bottomHeight = juce::jmax ((1.0f - splitProportion) * area.getHeight(), 0.0f);
    const auto width = juce::jmax (area.getWidth() - 2.0f * i, 0.0f);

    return { { area.getX() + i, area.getY() + i, width, juce::jmax (topHeight - 2.0f * i, 0.0f) },
             { area.getX() + i, area.getY() + topHeight + i, width, juce::jmax (bottomHeight - 2.0f * i, 0.0f) } };
}

// Draws from back to front: background, outline shadow, thumb shadow, thumb, texts. Changing the
// order would let a later layer cover the ones that belong above it.
void TVKTwoOptionRadioButtonStyleBase::drawTwoOptionButton (juce::Graphics& g, juce::Rectangle<int> bounds,
                                                            juce::Path outline, juce::String textA, juce::String textB)
{
    const auto on = owner->getToggleState();
    const auto i = inset;
    const auto t = outlineThickness;

    g.setColour (backgroundColour);
    g.fillPath (outline);

    // Handed over at each paint because the two types are public fields that may change after
    // construction.
    outlineShadow.setShadowType (outlineShadowType);
    thumbShadow.setShadowType (thumbShadowType);
    drawShadowIn (outlineShadow, g, bounds, outline);

    const auto [areaA, areaB] = getOptionAreas (bounds);
    const auto selected = on ? areaB : areaA;

    juce::Path thumb;
    // The inset is applied a second time, now inside the option area: an area of (1, 1, 98, 18)
    // gives a thumb of (2, 2, 96, 16) with a corner of 9. Keep cornerRadius at least as large as
    // inset, or the corner turns negative.
    thumb.addRoundedRectangle (selected.getX() + i, selected.getY() + i,
                               juce::jmax (selected.getWidth() - 2.0f * i, 0.0f),
                               juce::jmax (selected.getHeight() - 2.0f * i, 0.0f), cornerRadius - i);
    juce::Path thumbOutline;
    // The result is a ring, the area that a stroke of width t would cover, and not a copy of the
    // thumb's edge.
    thumbStroke (t).createStrokedPath (thumbOutline, thumb, {}, 1.0f);

    // The shadow is cast by the ring rather than by the filled thumb. The renderer works on whole
    // pixels, hence the rounded area.
    drawShadowIn (thumbShadow, g, selected.toNearestInt(), thumbOutline);

    // The points are opposite corners, so the gradient runs diagonally. For an area of (1, 1, 98,
    // 18) and t = 0.5 they are (1, 1) and (98, 19) after truncation.
    if (makeThumbFillGradient != nullptr)
        g.setGradientFill (
            makeThumbFillGradient (truncated (selected.getX() + t, selected.getY()),
                                   truncated (selected.getX() + t + juce::jmax (selected.getWidth() - 2.0f * t, 0.0f),
                                              selected.getY() + juce::jmax (selected.getHeight(), 0.0f)),
                                   1.0f, 1.0f, false));
    else
        g.setColour (thumbFillColour);

    g.fillPath (thumb);

    if (makeThumbOutlineGradient != nullptr)
        g.setGradientFill (makeThumbOutlineGradient (truncated (selected.getX(), selected.getY()),
                                                     truncated (selected.getRight(), selected.getBottom()), 1.0f, 1.0f,
                                                     false));
    else
        g.setColour (thumbOutlineColour);

    // Strokes both edges of the ring, so the visible line is about twice t wide: 1 pixel for t =
    // 0.5.
    g.strokePath (thumbOutline, thumbStroke (t));

    // Each text is centred by default in its whole option area, not in the thumb, so it stays put
    // when the selection moves.
    drawOptionText (g, areaA, textA, ! on);
    drawOptionText (g, areaB, textB, on);
}

void TVKTwoOptionRadioButtonStyleBase::drawOptionText (juce::Graphics& g, juce::Rectangle<float> area,
                                                       const juce::String& text, bool selected)
{
    g.setFont (font);
    g.setColour (selected ? selectedTextColour : unselectedTextColour);
    // The last argument shortens a text that does not fit with an ellipsis.
    g.drawText (text, area, justification, true);
}

//==============================================================================
TVKTORB_Vertical::TVKTORB_Vertical (TVKTwoOptionRadioButton* ownerToUse) : TVKTwoOptionRadioButtonStyleBase (ownerToUse)
{
    // With both functions set, the base's drawing does not use thumbFillColour and
    // thumbOutlineColour.
    makeThumbFillGradient = makeVerticalThumbFillGradient;
    makeThumbOutlineGradient = makeVerticalThumbOutlineGradient;
    unselectedTextColour = TVKColours::grey2;
    selectedTextColour = TVKColours::grey1;
}

//==============================================================================
TVKTORB_HorizontalPresetPopup::TVKTORB_HorizontalPresetPopup (TVKTwoOptionRadioButton* ownerToUse)
    : TVKTwoOptionRadioButtonStyleBase (ownerToUse)
{
    // paintButton reads this for the outline; the pills work out their own corners from their
    // height.
    cornerRadius = presetPopupCornerRadius;
}

std::pair<juce::Rectangle<float>, juce::Rectangle<float>>
TVKTORB_HorizontalPresetPopup::getPillAreas (juce::Rectangle<int> bounds)
{
    const auto area = bounds.toFloat();
    const auto half = area.getWidth() / 2.0f;
    const auto height = juce::jmax (area.getHeight() - 2.0f * edgeMargin, 0.0f);

    // For bounds of 200 x 40 at the origin, A spans x from 4 to 98 and B from 102 to 196, both 32
    // high. The extra 2 pixels of width make the gap between the pills 4, equal to the outer
    // margin.
    return { { area.getX() + edgeMargin, area.getY() + edgeMargin,
               juce::jmax (half - 2.0f * edgeMargin, 0.0f) + pillMinimumExtra, height },
             { area.getX() + half + edgeMargin / 2.0f, area.getY() + edgeMargin,
               juce::jmax (area.getWidth() - half - 2.0f * edgeMargin, 0.0f) + pillMinimumExtra, height } };
}

void TVKTORB_HorizontalPresetPopup::drawTwoOptionButton (juce::Graphics& g, juce::Rectangle<int> bounds,
                                                         juce::Path outline, juce::String textA, juce::String textB)
{
    g.setColour (TVKColours::grey10);
    g.fillPath (outline);

    const auto [areaA, areaB] = getPillAreas (bounds);
    // One flag for the whole button, so hovering over the selected pill also brings up the other
    // one.
    const auto hovered = owner->isMouseOver (false);
    const auto selectedIndex = owner->getToggleState() ? 1 : 0;
    // Points to the text parameters instead of copying them; they outlive the array.
    const std::pair<juce::Rectangle<float>, const juce::String*> options[] { { areaA, &textA }, { areaB, &textB } };

    for (int index = 0; index < 2; ++index)
    {
        const auto& r = options[index].first;
        const auto selected = index == selectedIndex;

        // Skips the pill alone: the text of an unselected option is drawn below in either case.
        if (selected || hovered)
        {
            juce::Path pill;
            // A corner below 0 would turn the pill inside out in a very low button.
            pill.addRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
                                      juce::jmax (r.getHeight() - 1.0f, 0.0f),
                                      juce::jmax (r.getHeight() / 2.0f - 0.5f, 0.0f));
            const juce::Point<float> top (r.getX(), r.getY());
            const juce::Point<float> bottom (r.getX(), r.getBottom());

            if (selected)
                g.setGradientFill (juce::ColourGradient (TVKColours::violet2, top, TVKColours::blue3, bottom, false));
            else
                g.setColour (TVKColours::grey9);

            g.fillPath (pill);

            // The selected pill's outline runs the fill's colours the other way, blue at the top
            // and violet at the bottom, so the edge stands out from the fill at both ends.
            if (selected)
                g.setGradientFill (juce::ColourGradient (TVKColours::violet2, bottom, TVKColours::blue3, top, false));
            else
                g.setGradientFill (juce::ColourGradient (TVKColours::grey5, top, TVKColours::grey7, bottom, false));

            g.strokePath (pill, thumbStroke (pillOutlineThickness));
        }

        // Font, colour and centring are fixed here, so the base's font, justification and text
        // colour fields have no effect on this style.
        g.setFont (TVKFonts::inter12());
        g.setColour (TVKColours::grey2);
        g.drawText (*options[index].second, r, juce::Justification::centred, true);
    }
}

//==============================================================================
TVKTwoOptionRadioButton::TVKTwoOptionRadioButton (TVKProcessorInterface* processorToUse)
    : juce::Button ("Button"), TVKParameterControlBase (processorToUse), TVKValueTreeControlBase (processorToUse)
{
    TVKCachedComponentImage::setBuffered (*this, true);
    // The button listens to itself: this is what brings a click to buttonClicked.
    addListener (this);
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

TVKTwoOptionRadioButton::~TVKTwoOptionRadioButton()
{
    removeListener (this);
    // The style points back to this button, so it is deleted while the button's own members still
    // exist.
    style.reset();
}

void TVKTwoOptionRadioButton::enablementChanged()
{
    // Sets the alpha outright, so a value the owner gave the button is lost at the next change of
    // enablement.
    setAlpha (isEnabled() ? 1.0f : TVKComponent::disabledAlpha);
}

void TVKTwoOptionRadioButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The outline below needs the style's corner radius, so this test has to come first.
    if (style == nullptr)
        return;

    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, static_cast<float> (getWidth()), static_cast<float> (getHeight()),
                                 style->cornerRadius);
    style->drawTwoOptionButton (g, getLocalBounds(), outline, optionAText, optionBText);
}

void TVKTwoOptionRadioButton::buttonClicked (juce::Button*)
{
    // The framework has flipped the state already.
    const auto on = getToggleState();

    // With neither binding, both branches are skipped and the toggle state alone holds the
    // selection.
    if (isListening && parameter != nullptr)
    {
        // The two options are the ends of the normalised range, so no mapping is needed.
        setValueAsCompleteGesture (on ? 1.0f : 0.0f);
        showParameterValue();
    }
    else if (! propertyId.isNull())
    {
        setPropertyValue (on);
    }
}

void TVKTwoOptionRadioButton::parameterValueChanged (float normalisedValue, float)
{
    // Any value other than exactly 0 selects B, so 0.5 does too. A toggle change with notification
    // would make JUCE send a click message, and buttonClicked would write the value back as a new
    // gesture.
    setToggleState (normalisedValue != 0.0f, juce::dontSendNotification);
}

void TVKTwoOptionRadioButton::propertyChangedOnMessageThread (const juce::Identifier&)
{
    // Reads the bound property anew instead of looking at the identifier passed in.
    setToggleState (static_cast<bool> (getPropertyValue()), juce::dontSendNotification);
}
