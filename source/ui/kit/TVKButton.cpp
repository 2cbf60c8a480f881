#include "ui/kit/TVKButton.h"

#include "ui/kit/TVKBS_NeumorphicText.h"
#include "ui/kit/TVKButtonStyleFactory.h"

TVKButton::TVKButton (TVKProcessorInterface* processorInterface)
    : TVKParameterControlBase (processorInterface), TVKValueTreeControlBase (processorInterface)
{
    setClickingTogglesState (true);
    setTriggeredOnMouseDown (true);
    setWantsKeyboardFocus (false);
    style = std::make_unique<TVKBS_NeumorphicText> (this);
    resized();
    repaint();
    setBufferedToImage (true);
}

TVKButton::~TVKButton()
{
    style.reset();
}

void TVKButton::setStyle (int number)
{
    if (number == styleNumber)
        return;

    styleNumber = number;

    if (auto newStyle = createButtonStyle (number, *this))
        std::swap (style, newStyle);

    resized();
    repaint();
}

void TVKButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
}

void TVKButton::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (onDoubleClick)
        onDoubleClick (e);
}

void TVKButton::resized()
{
    if (style != nullptr)
        style->resized();
}

void TVKButton::clicked() {}

void TVKButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (style != nullptr)
        style->paint (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void TVKButton::buttonStateChanged() {}

void TVKButton::parameterValueChanged (float, float) {}

void TVKButton::parameterTextChanged() {}

void TVKButton::propertyChangedOnMessageThread (const juce::Identifier&) {}
