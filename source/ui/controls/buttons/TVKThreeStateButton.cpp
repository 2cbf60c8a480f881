/*
 * Turns a press into the next of three states and paints the result as a coloured circle or a
 * recoloured icon. A press reads the current state, works out the next and writes it back to the
 * same source: the parameter, the property or localState. Nothing is cached between the two
 * halves: painting reads the state again, so the change callbacks need no more than a repaint. The
 * paint helpers set the icon's colour before drawIcon runs, and resized has to build shapePath
 * before the plate can be drawn.
 */
#include "ui/controls/buttons/TVKThreeStateButton.h"

#include <array>

#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKColours.h"

namespace
{
// The plate of each state: its fill gradient, its outline while hovered and,
// otherwise, the outline gradient (the same colour twice for a plain line).
struct PlateLook
{
    juce::Colour fillStart;
    juce::Colour fillEnd;
    juce::Colour hoveredOutline;
    juce::Colour outlineStart;
    juce::Colour outlineEnd;
};

const std::array<PlateLook, TVKThreeStateButton::numStates>& plateLooks()
{
    // A row's position is its state number, so the order of the rows matters. Being built on the
    // first call, the table needs no particular order of static initialisation between it and
    // TVKColours.
    static const std::array<PlateLook, TVKThreeStateButton::numStates> looks {
        { { TVKColours::grey8, TVKColours::grey9, TVKColours::violet2, TVKColours::grey10, TVKColours::grey10 },
          { TVKColours::blue3, TVKColours::violet2, TVKColours::violet1, TVKColours::violet2, TVKColours::violet4 },
          { TVKColours::red1, TVKColours::orange1, TVKColours::red1, TVKColours::orange1, TVKColours::red1 } }
    };
    return looks;
}

// The icon of each state in the icon-only styles: hovered, then otherwise.
// The hovered shades are the plain ones darkened by 0.4.
struct IconLook
{
    juce::Colour hovered;
    juce::Colour plain;
};

const std::array<IconLook, TVKThreeStateButton::numStates>& iconLooks()
{
    static const std::array<IconLook, TVKThreeStateButton::numStates> looks {
        { { TVKColours::grey3, TVKColours::grey1 },
          { TVKColours::blue1.darker (0.4f), TVKColours::blue1 },
          { TVKColours::orange1.darker (0.4f), TVKColours::orange1 } }
    };
    return looks;
}

// Guards the table lookups: a state of -1 cast to size_t would become a huge index, and 3 would
// lie just past the end.
bool isDrawnState (int state) noexcept
{
    return state >= 0 && state < TVKThreeStateButton::numStates;
}

constexpr float outlineThickness = 1.0f;
// Big enough for any icon: drawn at its natural size, centred on the button.
constexpr int iconAreaHalf = 10000;
} // namespace

TVKThreeStateButton::TVKThreeStateButton (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), TVKParameterControlBase (processorToUse), TVKValueTreeControlBase (processorToUse)
{
    TVKCachedComponentImage::setBuffered (*this, true);
    setOpaque (false);
    // Changing the size from 0 calls resized at once, so shapePath and the shadow's path exist
    // before the first paint.
    setSize (defaultSize, defaultSize);
    shadow->setShadowType (shadowPreset);
    shadow->setShadowVisible (true);
    // The hovered colours are chosen inside paint, so the pointer entering or leaving has to cause
    // one.
    setRepaintsOnMouseActivity (true);
}

TVKThreeStateButton::~TVKThreeStateButton() = default;

int TVKThreeStateButton::getCurrentState()
{
    // The cast cuts towards zero: 1.9 reads as 1. The order of these tests matches mouseDown, so a
    // press writes to the source it has read.
    if (isListening && parameter != nullptr)
        return static_cast<int> (parameter->getPlainValue());

    if (! propertyId.isNull())
        return static_cast<int> (getPropertyValue());

    return localState;
}

int TVKThreeStateButton::getNextState (int state) noexcept
{
    // Only 0 and 1 move up; 2 wraps, and any stray value starts over.
    return state == 0 || state == 1 ? state + 1 : 0;
}

void TVKThreeStateButton::mouseDown (const juce::MouseEvent&)
{
    // isEnabled is false while any ancestor is disabled too.
    if (! isEnabled())
        return;

    auto* fader = TVKComponent::processor;

    // Comes after the enabled test, so a refused press starts no fade and every begin here meets
    // its end below. The processor must not be null when fadeAroundChange is set.
    if (fadeAroundChange)
        fader->beginChangeWithFadeOut();

    const auto next = getNextState (getCurrentState());

    if (isListening && parameter != nullptr)
    {
        // The gesture takes a normalised value: with a linear range of 0 to 2, state 1 is sent as
        // 0.5. The limit keeps the result within 0 to 1 whatever the mapping returns.
        const auto& range = parameter->getCurrentMapping().range;
        setValueAsCompleteGesture (static_cast<float> (juce::jlimit (0.0, 1.0, range.convertTo0to1 (next))));
        showParameterValue();
    }
    else if (! propertyId.isNull())
    {
        setPropertyValue (next);
    }
    else
    {
        // No callback reports a change of localState, so this branch repaints by itself.
        localState = next;
        repaint();
    }

    if (fadeAroundChange)
        fader->endChangeAndFadeIn();

    if (onStateChange)
        onStateChange();
}

void TVKThreeStateButton::resized()
{
    shapePath.clear();
    // Half a pixel in from the edges, so the 1-pixel outline stays inside the bounds: at width 24
    // the circle runs from 0.5 to 23.5 and its stroke from 0 to 24.
    shapePath.addEllipse (0.5f, 0.5f, juce::jmax (0.0f, static_cast<float> (getWidth()) - 1.0f),
                          juce::jmax (0.0f, static_cast<float> (getHeight()) - 1.0f));
    shadow->setShadowPath (shapePath);
}

void TVKThreeStateButton::paint (juce::Graphics& g)
{
    const auto state = getCurrentState();
    const auto hovered = isMouseOver (false);

    if (style == filledStyle)
        paintFilled (g, state, hovered);
    else
        paintIconOnly (state, hovered);

    drawIcon (g);
}

void TVKThreeStateButton::paintFilled (juce::Graphics& g, int state, bool hovered)
{
    if (! isDrawnState (state))
        return;

    const auto& look = plateLooks()[static_cast<size_t> (state)];
    const juce::Point<float> start (1.0f, 1.0f);
    const juce::Point<float> end (static_cast<float> (getWidth()) - 2.0f, static_cast<float> (getHeight()) - 2.0f);

    g.setGradientFill (juce::ColourGradient (look.fillStart, start, look.fillEnd, end, false));
    g.fillPath (shapePath);

    if (hovered)
        g.setColour (look.hoveredOutline);
    else
        g.setGradientFill (juce::ColourGradient (look.outlineStart, start, look.outlineEnd, end, false));

    g.strokePath (shapePath, juce::PathStrokeType (outlineThickness));
    // Set on each drawn plate because paintIconOnly may have left a state colour on the same icon
    // before style was changed.
    icon.setColour (TVKColours::grey1);
}

void TVKThreeStateButton::paintIconOnly (int state, bool hovered)
{
    if (! isDrawnState (state))
        return;

    const auto& look = iconLooks()[static_cast<size_t> (state)];
    icon.setColour (hovered ? look.hovered : look.plain);
}

void TVKThreeStateButton::drawIcon (juce::Graphics& g)
{
    const auto centreX = getWidth() / 2;
    const auto centreY = getHeight() / 2;
    // At size 24 the centre is 12 and the area runs from -9988 to 10012, symmetric about it.
    const juce::Rectangle<int> area (centreX - iconAreaHalf, centreY - iconAreaHalf, 2 * iconAreaHalf,
                                     2 * iconAreaHalf);
    icon.drawAtScale (g, area.toFloat(), juce::Justification::centred, 1.0f);
}

void TVKThreeStateButton::parameterValueChanged (float, float)
{
    repaint();
}

void TVKThreeStateButton::propertyChangedOnMessageThread (const juce::Identifier&)
{
    repaint();
}
