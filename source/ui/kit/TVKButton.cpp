/*
 * Connects a toggle button to its painter and to a parameter or property. A press ends in clicked,
 * which writes the new toggle to the binding; changes coming back set the toggle without
 * notification, so they do not write again. Drawing, layout and icon angle go through the current
 * painter, which the constructor builds, setStyle replaces and the destructor drops before the
 * base classes go.
 */
#include "ui/kit/TVKButton.h"

#include <utility>

#include "ui/kit/TVKBS_NeumorphicText.h"
#include "ui/kit/TVKButtonStyleFactory.h"
#include "ui/kit/TVKCachedComponentImage.h"

TVKButton::TVKButton (TVKProcessorInterface* processorInterface)
    : TVKParameterControlBase (processorInterface), TVKValueTreeControlBase (processorInterface)
{
    setClickingTogglesState (true);
    setTriggeredOnMouseDown (true);
    setWantsKeyboardFocus (false);
    // The painter of number 0, the starting value of styleNumber, so the two agree before the
    // first setStyle.
    style = std::make_unique<TVKBS_NeumorphicText> (this);
    resized();
    repaint();
    TVKCachedComponentImage::setBuffered (*this, true);
}

TVKButton::~TVKButton()
{
    // The painter's shadow still listens to this button: it goes first.
    style.reset();
}

void TVKButton::setStyle (int number)
{
    if (number == styleNumber)
        return;

    // Stored before the lookup: after setStyle (99) the old painter stays, yet setStyle (0) then
    // builds a new one, since 99 is not 0.
    styleNumber = number;

    // Any other number keeps the painter; the old one goes after the new one
    // exists, so the button never paints without one.
    if (auto newStyle = createButtonStyle (number, *this))
        std::swap (style, newStyle);

    resized();
    repaint();
}

void TVKButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && onRightClick)
    {
        onRightClick (e);
        return;
    }

    if (e.mods.isCommandDown() && onCtrlClick)
    {
        onCtrlClick (e);
        return;
    }

    const auto leaveOutOnClick = ignoreMultiClicks && e.getNumberOfClicks() > 1;
    std::function<void()> movedAside;

    // The base class fires the click inside mouseDown, so emptying onClick around that call mutes
    // it alone; clicked still writes the binding.
    if (leaveOutOnClick)
        movedAside = std::exchange (onClick, nullptr);

    juce::TextButton::mouseDown (e);

    if (leaveOutOnClick)
        onClick = std::move (movedAside);
}

void TVKButton::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (onDoubleClick)
        onDoubleClick (e);
}

void TVKButton::resized()
{
    if (style == nullptr)
        return;

    if (style->hasFixedSize())
    {
        // setSize keeps the top-left corner, so the centre is read first: 100 x 40 at (10, 10)
        // with a fixed 20 x 20 ends at (50, 20), still centred on (60, 30).
        const auto oldCentre = getBounds().getCentre();
        const auto fixed = style->getFixedSize();
        setSize (fixed.getWidth(), fixed.getHeight());
        setCentrePosition (oldCentre);
    }

    style->resized();
}

void TVKButton::clicked()
{
    if (fadeOnClick)
        processor->beginChangeWithFadeOut();

    // The toggle has already flipped here. With invertState, on writes 0, and
    // parameterValueChanged turns that 0 back into on.
    const auto value = getToggleState() != invertState;

    if (parameter != nullptr)
    {
        setValueAsCompleteGesture (value ? 1.0f : 0.0f);
        // The panels that follow this button hear its own clicks too.
        showParameterValue();
    }
    else if (! propertyId.isNull())
    {
        setPropertyValue (juce::var (value));
    }

    if (fadeOnClick)
    {
        if (onClickWhileFaded)
            onClickWhileFaded();

        processor->endChangeAndFadeIn();
    }
}

void TVKButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (style != nullptr)
        style->paint (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void TVKButton::buttonStateChanged()
{
    if (style != nullptr)
        style->icon.rotation = getToggleState() ? onIconAngle : offIconAngle;
}

void TVKButton::parameterValueChanged (float, float plainValue)
{
    setToggleState ((plainValue != 0.0f) != invertState, juce::dontSendNotification);

    if (onExternalChange)
        onExternalChange();
}

void TVKButton::parameterTextChanged()
{
    if (parameter == nullptr)
        return;

    const auto& shortName = parameter->getSpec().shortName;

    if (shortName != getButtonText())
    {
        setButtonText (shortName);
        repaint();
    }
}

void TVKButton::propertyChangedOnMessageThread (const juce::Identifier&)
{
    // A stored 2 or more is off, like 0.
    const auto stored = static_cast<int> (getPropertyValue());
    // The bool that clicked stores converts to 1 or 0 here.
    setToggleState ((stored == 1) != invertState, juce::dontSendNotification);

    if (onExternalChange)
        onExternalChange();
}
