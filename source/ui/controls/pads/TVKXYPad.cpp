/*
 * Turns mouse input on the pad into parameter gestures, and parameter values back into a thumb
 * position. Presses, drags, wheel turns and double clicks meet in setPlainValueAsGesture, which
 * snaps the value, drops it if nothing would change and sends it through the attachment of the
 * target's role. Edits from elsewhere arrive in the attachments' callbacks; both directions end in
 * placeThumb, which works out thumbBounds from the parameters' plain values and repaints. Hit
 * testing and painting read thumbBounds, and the circular mapping also depends on centre and
 * radius, which resized sets.
 */
#include "ui/controls/pads/TVKXYPad.h"

#include <cmath>
#include <limits>

#include "constants/TVKMusicalSymbols.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"

namespace
{
// Equal within the smallest normal float absolutely or a float epsilon
// relatively: a drag step that snaps to the value held sends nothing.
bool isSameNormalisedValue (float a, float b) noexcept
{
    // The relative tolerance shrinks with the values, so the absolute one covers those next to 0.
    // For 0.5 and the next float up, about 0.50000006, the tolerance is about 6e-8 and they count
    // as equal; 0.5 and 0.501 do not.
    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min() ||
           difference <= std::numeric_limits<float>::epsilon() * juce::jmax (std::abs (a), std::abs (b));
}

constexpr float hitMargin = 1.0f;
constexpr juce::uint8 haloAlpha = 0x40;
// Both insets are taken from each side of thumbBounds: a 22-pixel thumb gets a ring 12 pixels
// across and a core of 8.
constexpr float innerRingInset = 5.0f;
constexpr float coreInset = 7.0f;
constexpr float lineThumbThickness = 2.0f;
constexpr float draggedDarkening = 0.125f;

constexpr float readoutTop = 12.0f;
constexpr float readoutHeight = 18.0f;
constexpr float readoutCorner = 8.0f;
constexpr float readoutTextIndent = 8.0f;
} // namespace

//==============================================================================
TVKXYPad::TVKXYPad (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    // Sets centre and radius before the pad has a size. During construction this runs the pad's
    // own resized and placeThumb, even where a derived class overrides them.
    resized();
}

TVKXYPad::~TVKXYPad() = default;

void TVKXYPad::setParameters (TVKParameter* x, TVKParameter* y, TVKParameter* third)
{
    // The role pointers are set before the attachments exist, because the attachments' callback
    // runs placeThumb, which reads these pointers.
    xParameter = x;
    yParameter = y;
    thirdParameter = third;
    const std::array<TVKParameter*, 3> roles { x, y, third };

    for (size_t role = 0; role < roles.size(); ++role)
    {
        // The old attachment goes first, so a role whose new parameter is null is left with none
        // and no longer reacts to the old one.
        attachments[role].reset();

        if (roles[role] != nullptr)
            attachments[role] =
                std::make_unique<TVKParameterAttachment> (*roles[role], [this] (float, float) { placeThumb(); });
    }

    // Needed even without any parameter: the thumb then leaves its old place for the middle of the
    // pad.
    placeThumb();
}

void TVKXYPad::setPlainValueAsGesture (TVKParameter& target, float plainValue)
{
    const auto& range = target.getCurrentMapping().range;
    // Snapping happens in plain units, before normalising, so the value sent stands for a legal
    // one. On a linear range of 0..10 in steps of 1, 3.4 becomes 3 and is sent as 0.3.
    const auto snapped = range.snapToLegalValue (static_cast<double> (plainValue));
    const auto normalised = static_cast<float> (juce::jlimit (0.0, 1.0, range.convertTo0to1 (snapped)));

    if (isSameNormalisedValue (normalised, target.getValue()))
        return;

    const std::array<TVKParameter*, 3> roles { xParameter, yParameter, thirdParameter };

    for (size_t role = 0; role < roles.size(); ++role)
    {
        // The search ends at the first role holding the target, so a parameter in two roles gets
        // one gesture, not two. A target that has no role is left unchanged.
        if (roles[role] == &target && attachments[role] != nullptr)
        {
            attachments[role]->setValueAsCompleteGesture (normalised);
            // The attachment does not hand the pad its own edit back.
            placeThumb();
            return;
        }
    }
}

void TVKXYPad::setNormalisedValueAsGesture (TVKParameter& target, float value)
{
    // The detour through the plain value gives wheel turns and resets the same snapping as drags.
    // The limit comes first because a wheel turn can overshoot: 0.95 plus 0.1 becomes 1.
    const auto& range = target.getCurrentMapping().range;
    const auto limited = juce::jlimit (0.0f, 1.0f, value);
    setPlainValueAsGesture (target, static_cast<float> (range.convertFrom0to1 (static_cast<double> (limited))));
}

//==============================================================================
float TVKXYPad::valueToX (float value)
{
    // An empty range has no length to divide by; its values all sit at the left edge.
    if (xRange.isEmpty())
        return 0.0f;

    // With the default range and a width of 240, value 0 lies at 0.05 / 1.1 x 240, about 10.9
    // pixels, so a 22-pixel thumb just touches the edge. Value 1 lies as far from the right edge.
    const auto limited = xRange.clipValue (value);
    return (limited - xRange.getStart()) / xRange.getLength() * static_cast<float> (getWidth());
}

float TVKXYPad::valueToY (float value)
{
    const auto height = static_cast<float> (getHeight());

    if (yRange.isEmpty())
        return height;

    // Pixels count downwards and values upwards, hence the subtraction from the height: at a
    // height of 240, value 0 lies at about 229 and value 1 at about 11.
    const auto limited = yRange.clipValue (value);
    return height - (limited - yRange.getStart()) / yRange.getLength() * height;
}

float TVKXYPad::xToValue (float x)
{
    const auto width = static_cast<float> (getWidth());
    // The inverse of valueToX: at a width of 240, pixel 120 gives 0.5 and pixel 0 gives -0.05. A
    // pad without width yields the start of the range instead of dividing by 0.
    auto value = width > 0.0f ? xRange.getStart() + x / width * xRange.getLength() : xRange.getStart();
    value = juce::jlimit (xRange.getStart(), xRange.getEnd(), value);

    // xRange may reach beyond the parameter's own range, so snapping also pulls the surplus in:
    // with plain 0..1 snapping, -0.05 becomes 0.
    if (xParameter != nullptr)
        value = static_cast<float> (xParameter->getCurrentMapping().range.snapToLegalValue (value));

    return value;
}

float TVKXYPad::yToValue (float y)
{
    const auto height = static_cast<float> (getHeight());
    auto value = height > 0.0f ? yRange.getStart() + (height - y) / height * yRange.getLength() : yRange.getStart();
    value = juce::jlimit (yRange.getStart(), yRange.getEnd(), value);

    if (yParameter != nullptr)
        value = static_cast<float> (yParameter->getCurrentMapping().range.snapToLegalValue (value));

    return value;
}

juce::Point<float> TVKXYPad::valuesToCirclePoint (float xValue, float yValue)
{
    // Both values are first stretched from 0..1 to -1..1, so 0.5 is the centre of the disc.
    const auto x = 2.0 * xValue - 1.0;
    const auto y = 2.0 * yValue - 1.0;
    const auto r = static_cast<double> (radius);
    // Each axis is shortened by the other, which bends the square's corners onto the rim: values
    // (1, 1) give a factor of sqrt(0.5), so the point lies 0.707 x radius to the right and as far
    // up. The lower limit of 0 keeps the root real for values far outside 0..1.
    const auto px = centre.x + r * x * std::sqrt (juce::jmax (0.0, 1.0 - y * y / 2.0));
    const auto py = centre.y - r * y * std::sqrt (juce::jmax (0.0, 1.0 - x * x / 2.0));
    return { static_cast<float> (px), static_cast<float> (py) };
}

juce::Point<float> TVKXYPad::circlePointToValues (float x, float y)
{
    // Without a usable disc the current values are returned, so a press or drag leaves the
    // parameters where they are. A pad no wider than its thumb has a radius of 0 or less and ends
    // here too.
    if (getWidth() == 0 || getHeight() == 0 || radius < 1.0f)
        return { xParameter != nullptr ? xParameter->getPlainValue() : 0.0f,
                 yParameter != nullptr ? yParameter->getPlainValue() : 0.0f };

    auto dx = (x - centre.x) / radius;
    auto dy = (centre.y - y) / radius;
    const auto lengthSquared = dx * dx + dy * dy;

    // A point outside the disc is pulled to the rim along the line to the centre, so a drag that
    // leaves the pad keeps following the pointer's direction.
    if (lengthSquared > 1.0f)
    {
        const auto length = std::sqrt (lengthSquared);
        dx /= length;
        dy /= length;
    }

    // The inverse of the square-to-disc mapping (2·√2 in single precision).
    constexpr float k = 2.828427f;
    const auto t = dx * dx - dy * dy;
    // At the upper right of the rim dx = dy = 0.7071, so t is 0 and k x dx is 2: u = 0.5 x
    // (sqrt(4) - sqrt(0)) = 1, the square's corner. There the second term can round to slightly
    // below 0, and jmax keeps the root from becoming NaN.
    const auto u =
        0.5f * (std::sqrt (juce::jmax (0.0f, 2.0f + t + k * dx)) - std::sqrt (juce::jmax (0.0f, 2.0f + t - k * dx)));
    const auto v =
        0.5f * (std::sqrt (juce::jmax (0.0f, 2.0f - t + k * dy)) - std::sqrt (juce::jmax (0.0f, 2.0f - t - k * dy)));
    // Brings -1..1 back to 0..1 and absorbs rounding past either end: 0 becomes 0.5, and
    // -1.0000001 becomes 0.
    const auto toValue = [] (float w) { return w < -1.0f ? 0.0f : (juce::jmin (w, 1.0f) + 1.0f) / 2.0f; };
    return { toValue (u), toValue (v) };
}

//==============================================================================
void TVKXYPad::resized()
{
    centre = { static_cast<float> (getWidth()) / 2.0f, static_cast<float> (getHeight()) / 2.0f };
    // Half a thumb is left free so that the thumb stays within the pad's width when it is on the
    // rim: 200 pixels and a 22-pixel thumb give 89. The radius is not updated elsewhere, so a new
    // thumb size needs another call of resized.
    radius = static_cast<float> (getWidth()) / 2.0f - thumbBounds.getWidth() / 2.0f;
    placeThumb();
}

void TVKXYPad::placeThumb()
{
    // Starting from the middle leaves the thumb centred on an axis without a parameter. The
    // circular mapping bends each axis by the other, so it moves the thumb only when both are
    // present.
    juce::Point<float> position (static_cast<float> (getWidth()) / 2.0f, static_cast<float> (getHeight()) / 2.0f);

    if (isCircular)
    {
        if (xParameter != nullptr && yParameter != nullptr)
            position = valuesToCirclePoint (xParameter->getPlainValue(), yParameter->getPlainValue());
    }
    else
    {
        if (xParameter != nullptr)
            position.x = valueToX (xParameter->getPlainValue());

        if (yParameter != nullptr)
            position.y = valueToY (yParameter->getPlainValue());
    }

    thumbBounds.setPosition (position.x - thumbBounds.getWidth() / 2.0f, position.y - thumbBounds.getHeight() / 2.0f);
    repaint();
}

juce::Rectangle<float> TVKXYPad::getThumbHitArea() const
{
    return thumbBounds.expanded (hitMargin);
}

bool TVKXYPad::hitTest (int x, int y)
{
    const juce::Point<float> point (static_cast<float> (x), static_cast<float> (y));
    const auto onThumb = getThumbHitArea().contains (point);

    if (isCircular)
    {
        // Only the thumb takes the mouse; everything else reaches what lies behind.
        const auto reach = static_cast<float> (juce::jmax (getWidth(), getHeight())) / 2.0f;
        // The hit area is a rectangle, and its corners can stick out past the circle around the
        // pad. On a 200-pixel pad with the thumb on the rim at 45 degrees, the outer corner is
        // about 89 + 17 = 106 pixels from the centre, beyond the reach of 100.
        return onThumb && centre.getDistanceSquaredFrom (point) <= reach * reach;
    }

    // wheelActive keeps the whole pad receptive after a wheel turn: the turn can move the thumb
    // out from under the pointer, and with clickToJump off the next turn would otherwise miss the
    // pad. The next press ends this.
    if (clickToJump || wheelActive || thumbOnlyWhileHovered)
        return juce::Component::hitTest (x, y);

    return onThumb;
}

bool TVKXYPad::isOnThumb (const juce::MouseEvent& e)
{
    return getThumbHitArea().contains (e.position) && isMouseOver (false);
}

//==============================================================================
void TVKXYPad::mouseMove (const juce::MouseEvent& e)
{
    // A default thumbCursor counts as not set and leaves the pad's cursor alone here. During a
    // drag the thumb cursor stays even when the pointer is off the thumb.
    if (thumbCursor != juce::MouseCursor())
        setMouseCursor (isOnThumb (e) || isDragging || isThirdDrag ? thumbCursor : juce::MouseCursor());

    repaint();
}

void TVKXYPad::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void TVKXYPad::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void TVKXYPad::mouseDown (const juce::MouseEvent& e)
{
    wheelActive = false;

    if (! isOnThumb (e))
    {
        // Without jumping, a press off the thumb starts no drag, and the cleared flags make
        // mouseDrag ignore the movement that follows.
        if (! clickToJump)
        {
            isDragging = false;
            isThirdDrag = false;
            return;
        }

        if (isCircular)
        {
            if (xParameter != nullptr && yParameter != nullptr)
            {
                const auto values = circlePointToValues (e.position.x, e.position.y);
                setPlainValueAsGesture (*xParameter, values.x);
                setPlainValueAsGesture (*yParameter, values.y);
            }
        }
        else
        {
            if (xParameter != nullptr)
                setPlainValueAsGesture (*xParameter, xToValue (e.position.x));

            if (yParameter != nullptr)
                setPlainValueAsGesture (*yParameter, yToValue (e.position.y));
        }
    }

    // Comes after the jump, so the start values are the ones the jump has just set and the drag
    // goes on from there.
    beginDrag (e, e.mods.isCommandDown());
}

void TVKXYPad::beginDrag (const juce::MouseEvent& e, bool thirdDrag)
{
    setMouseCursor (thumbCursor);
    isDragging = true;
    isThirdDrag = thirdDrag;
    dragStartPosition = e.position;

    if (xParameter != nullptr)
        dragStartX = xParameter->getValue();

    // Only the vertical start value this drag will use is read. With no third parameter Ctrl makes
    // no difference: y is read here, and mouseDrag decides by the same test.
    if (isThirdDrag && thirdParameter != nullptr)
        dragStartThird = thirdParameter->getValue();
    else if (yParameter != nullptr)
        dragStartY = yParameter->getValue();
}

void TVKXYPad::mouseDrag (const juce::MouseEvent& e)
{
    if (! isDragging && ! isThirdDrag)
        return;

    // Ctrl is read as it is now, not as it was at the press, so that it can
    // be pressed or let go during the drag.
    const auto ctrlHeld = juce::ModifierKeys::currentModifiers.isCommandDown();

    // Starting over resets both the start position and the start values. Otherwise the distance
    // already covered would be applied to the newly chosen parameter at once.
    if (thirdParameter != nullptr && ctrlHeld != isThirdDrag)
        beginDrag (e, ctrlHeld);

    if (isCircular)
    {
        if (xParameter != nullptr && yParameter != nullptr)
        {
            const auto values = circlePointToValues (e.position.x, e.position.y);
            setPlainValueAsGesture (*xParameter, values.x);
            setPlainValueAsGesture (*yParameter, values.y);
        }
    }
    else
    {
        // Both distances are start minus now, so dx is negative to the right and dy positive
        // upwards. Moving 30 pixels right gives dx = -30, and start - dx lies 30 pixels further
        // right.
        const auto dx = dragStartPosition.x - e.position.x;
        const auto dy = dragStartPosition.y - e.position.y;

        if (isThirdDrag && thirdParameter != nullptr)
        {
            const auto height = static_cast<float> (getHeight());
            // The full height covers the whole normalised range: 50 pixels up on a pad 200 high
            // adds 0.25.
            const auto moved = height > 0.0f ? dy / height : 0.0f;
            const auto normalised = juce::jlimit (0.0f, 1.0f, dragStartThird + moved);
            const auto& range = thirdParameter->getCurrentMapping().range;
            setPlainValueAsGesture (*thirdParameter, static_cast<float> (range.convertFrom0to1 (normalised)));
        }
        else if (yParameter != nullptr)
        {
            const auto& range = yParameter->getCurrentMapping().range;
            // The target is computed from the start of the drag, not from the last step, so
            // movements smaller than one snapping step add up instead of being lost.
            const auto start = valueToY (static_cast<float> (range.convertFrom0to1 (dragStartY)));
            setPlainValueAsGesture (*yParameter, yToValue (start - dy));
        }

        // Horizontal movement keeps editing x while the vertical movement goes to the third
        // parameter.
        if (xParameter != nullptr)
        {
            const auto& range = xParameter->getCurrentMapping().range;
            const auto start = valueToX (static_cast<float> (range.convertFrom0to1 (dragStartX)));
            setPlainValueAsGesture (*xParameter, xToValue (start - dx));
        }
    }

    placeThumb();
}

void TVKXYPad::mouseUp (const juce::MouseEvent&)
{
    isDragging = false;
    isThirdDrag = false;
    repaint();
}

void TVKXYPad::mouseDoubleClick (const juce::MouseEvent&)
{
    // Defaults are normalised values, hence the normalised setter. The third parameter keeps its
    // value.
    if (xParameter != nullptr)
        setNormalisedValueAsGesture (*xParameter, xParameter->getDefaultValue());

    if (yParameter != nullptr)
        setNormalisedValueAsGesture (*yParameter, yParameter->getDefaultValue());
}

void TVKXYPad::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel the pad does not use goes on to what holds it, so a list
    // around the pad still scrolls.
    const auto passOn = [&] { juce::Component::mouseWheelMove (e, wheel); };

    if (! wheelEnabled || isDragging || isThirdDrag || isCircular)
        return passOn();

    // Undoes the system's reversed scrolling, so the same turn of the wheel changes the value in
    // the same direction under either setting.
    const auto step = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    TVKParameter* target = nullptr;

    if (thirdParameter != nullptr)
    {
        if (! isOnThumb (e))
            return passOn();

        target = thirdParameter;
    }
    else
    {
        target = yParameter != nullptr ? yParameter : xParameter;
    }

    if (target == nullptr)
        return passOn();

    wheelActive = true;
    // Half the wheel distance is added to the normalised value: a deltaY of 0.2 moves it by 0.1.
    setNormalisedValueAsGesture (*target, target->getValue() + step / 2.0f);
}

//==============================================================================
void TVKXYPad::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState saved (g);

    if (! clipPath.isEmpty())
        g.reduceClipRegion (clipPath);

    // Worked out afresh at each paint, because a value change can move the thumb under or away
    // from a resting pointer without a mouse event.
    const auto hovered = getThumbHitArea().contains (getMouseXYRelative().toFloat()) && isMouseOver (false);
    const auto dragging = isDragging || isThirdDrag;
    auto showThumb = true;

    if (thumbOnlyWhileHovered)
    {
        showThumb = false;

        for (const auto& source : juce::Desktop::getInstance().getMouseSources())
            if (source.getComponentUnderMouse() == this && (source.isDragging() || ! source.isTouch()))
                showThumb = true;
    }

    if (showThumb)
        drawThumb (g, hovered, dragging);

    if ((dragging || hovered) && readoutWidth > 0.0f)
        drawValueReadout (g);
}

void TVKXYPad::drawThumb (juce::Graphics& g, bool hovered, bool dragging)
{
    const auto active = hovered || dragging;
    // The framework keeps the sizes of a reduced rectangle at 0 or above.
    const auto ring = thumbBounds.reduced (innerRingInset);
    const auto core = thumbBounds.reduced (coreInset);

    switch (thumbStyle)
    {
        case 1:
            if (active)
            {
                g.setColour (TVKColours::purple1.withAlpha (haloAlpha));
                g.fillEllipse (thumbBounds);
            }

            g.setColour (TVKColours::violet1);
            g.fillEllipse (ring);
            g.setColour (active ? TVKColours::grey1 : TVKColours::violet2);
            g.fillEllipse (core);
            break;

        case 2:
            if (active)
            {
                g.setColour (TVKColours::violet2.withAlpha (haloAlpha));
                g.fillEllipse (thumbBounds);
                g.setColour (dragging ? TVKColours::violet2 : TVKColours::violet1);
                // Drawn half a pixel further in, so the 1-pixel outline stays inside thumbBounds;
                // style 4 strokes the bounds themselves and reaches half a pixel beyond them.
                g.drawEllipse (thumbBounds.reduced (0.5f), 1.0f);
            }

            g.setColour (TVKColours::grey1);
            g.fillEllipse (ring);
            g.setColour (dragging ? TVKColours::violet2.darker (draggedDarkening) : TVKColours::violet2);
            g.fillEllipse (core);
            break;

        case 3:
            g.setColour (TVKColours::grey1);
            g.drawLine (thumbBounds.getCentreX(), thumbBounds.getY(), thumbBounds.getCentreX(), thumbBounds.getBottom(),
                        lineThumbThickness);
            break;

        case 4:
        {
            if (active)
            {
                const auto colour = dragging ? TVKColours::violet2 : TVKColours::violet1;
                g.setColour (colour.withAlpha (haloAlpha));
                g.fillEllipse (thumbBounds);
                g.setColour (colour);
                g.drawEllipse (thumbBounds, 1.0f);
            }

            g.setColour (TVKColours::grey1);
            g.fillEllipse (ring);
            // The hover colour gives way during a drag: the core returns to its resting colour
            // while halo and outline mark the drag.
            g.setColour (hovered && ! dragging ? TVKColours::violet1 : TVKColours::violet2);
            g.fillEllipse (core);
            break;
        }

        default:
            break;
    }
}

void TVKXYPad::drawValueReadout (juce::Graphics& g)
{
    if (xParameter == nullptr)
        return;

    const juce::Rectangle<float> tab (static_cast<float> (getWidth()) - readoutWidth, readoutTop, readoutWidth,
                                      readoutHeight);
    juce::Path shape;
    // Rounded on the left only: the tab sticks to the pad's right edge.
    shape.addRoundedRectangle (tab.getX(), tab.getY(), tab.getWidth(), tab.getHeight(), readoutCorner, readoutCorner,
                               true, false, true, false);
    g.setColour (TVKColours::grey2);
    g.fillPath (shape);

    const auto& mapping = xParameter->getCurrentMapping();

    // Tested after the tab is filled, so a mapping without a text converter shows an empty tab.
    if (! mapping.valueToText)
        return;

    const auto text = replaceAccidentalGlyphs (mapping.valueToText (xParameter->getPlainValue(), true));
    g.setColour (TVKColours::grey9);
    g.setFont (TVKFonts::inter10());
    // The indent is limited to the tab's width for a very small readoutWidth; text that does not
    // fit ends in an ellipsis.
    g.drawText (text, tab.withTrimmedLeft (juce::jmin (readoutTextIndent, tab.getWidth())),
                juce::Justification::centredLeft, true);
}
