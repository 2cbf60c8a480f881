#include "ui/controls/knobs/TVKParameterKnob.h"

namespace
{
constexpr double velocitySensitivity = 1.0;
constexpr int velocityThreshold = 1;
constexpr double velocityOffset = 0.0;
} // namespace

TVKParameterKnob::TVKParameterKnob (TVKProcessorInterface* processorToUse, TVKKnobContainer* ownerToUse)
    : TVKParameterControlBase (processorToUse), owner (ownerToUse)
{
    addListener (this);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // A click never jumps: every style drags from where it started.
    setSliderSnapsToMousePosition (false);
    setMouseDragSensitivity (dragSensitivityPixels);
    // Linear dragging by default; Shift swaps to velocity dragging.
    setVelocityModeParameters (velocitySensitivity, velocityThreshold, velocityOffset, true,
                               juce::ModifierKeys::shiftModifier);
    setRotaryParameters ((float) rotaryStartAngle, (float) rotaryEndAngle, true);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

// The group and its layers go first, then the snapshot, then the binding
// leaves its parameter, then the slider.
TVKParameterKnob::~TVKParameterKnob()
{
    layerGroup.reset();
    removeListener (this);
}

void TVKParameterKnob::resized()
{
    juce::Slider::resized();

    if (layerGroup == nullptr)
        return;

    const auto knobBounds = layerGroup->getKnobBounds();

    if (knobBounds.getWidth() != 0)
        setSize (knobBounds.getWidth(), knobBounds.getHeight());

    layerGroup->setBounds (getLocalBounds());
}

void TVKParameterKnob::sliderValueChanged (juce::Slider*)
{
    if (isListening && parameter != nullptr)
    {
        const auto& range = parameter->getCurrentMapping().range;
        // A mapping's own conversion need not stay inside 0..1; the host only
        // ever sees a normalised value.
        setValueFromControl ((float) juce::jlimit (0.0, 1.0, range.convertTo0to1 (getValue())));
    }

    if (layerGroup != nullptr)
        layerGroup->repaintLayers();
}

void TVKParameterKnob::sliderDragStarted (juce::Slider*)
{
    if (isListening && parameter != nullptr)
        beginGesture();
}

void TVKParameterKnob::sliderDragEnded (juce::Slider*)
{
    if (! isListening || parameter == nullptr)
        return;

    endGesture();
    // Show what the parameter holds, including automation ignored while held.
    showParameterValue();
}

void TVKParameterKnob::parameterValueChanged (float, float plainValue)
{
    // While the mouse is held the slider follows the mouse alone; the
    // parameter's echoes of the drag (and any automation) wait for release.
    if (! isMouseButtonDown())
        setValue (plainValue, juce::dontSendNotification);

    if (layerGroup != nullptr)
        layerGroup->repaintLayers();
}

void TVKParameterKnob::parameterTextChanged()
{
    parameterMappingChanged();
}

void TVKParameterKnob::parameterMappingChanged()
{
    if (parameter == nullptr)
        return;

    const auto& mapping = parameter->getCurrentMapping();
    setName (parameter->name);
    // The slider clamps its value into the new range without telling anyone.
    setNormalisableRange (mapping.range);
    setDoubleClickReturnValue (true, mapping.defaultValue, juce::ModifierKeys::altModifier);
}

void TVKParameterKnob::parameterModulatorConnectionChanged()
{
    if (layerGroup != nullptr)
        layerGroup->repaintLayers();
}
