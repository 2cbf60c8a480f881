/*
 * Shows and edits one signed number of a connection. The slider's own paint is empty: a child
 * layer draws the bar and a label shows the value as text. Drags and typed text go to the bound
 * property, and a change of that property comes back silently through
 * propertyChangedOnMessageThread, so the two directions do not feed each other. The value stays
 * between -1 and 1; the converter in use decides what the label shows and how typed text is read.
 * The owner supplies the converter, the binding and the two indices that the preview messages
 * carry.
 */
#include "ui/modulation/matrix/TVKModMatrixPropertySlider.h"

#include "constants/TVKMessageNames.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "parameters/TVKTextToValue.h"
#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"

namespace
{
// A linear, unsnapped range: interval 0 and skew 1. The last flag makes a skew act about the
// middle, which changes nothing at skew 1.
juce::NormalisableRange<double> symmetricRange (double start, double end)
{
    juce::NormalisableRange<double> range (start, end, 0.0, 1.0, true);
    return range;
}
} // namespace

//==============================================================================
TVKModMatrixPropertySlider::SliderLayer::SliderLayer (TVKProcessorInterface* processorToUse,
                                                      TVKModMatrixPropertySlider& owner)
    : TVKComponent (processorToUse), slider (owner)
{
    TVKCachedComponentImage::setBuffered (*this, true);
    // Clicks pass through to the slider underneath, which does the dragging.
    setInterceptsMouseClicks (false, false);
    thumbShadow.setShadowType (18);
}

// Unipolar display grows the fill from the centre towards the sign of v; bipolar display spreads
// it both ways and ignores the sign. With the bar at x 7 and 122 wide, v = 0.5 fills 68 to 98.5 in
// the first case and 37.5 to 98.5 in the second.
juce::Rectangle<float> TVKModMatrixPropertySlider::SliderLayer::getFillArea (float v) const
{
    const auto bar = barBounds;

    if (bipolarDisplay)
    {
        const auto e = std::abs (bar.getWidth() * v);
        return { bar.getCentreX() - e / 2.0f, bar.getY(), e, bar.getHeight() };
    }

    const auto e = std::abs (bar.getWidth() / 2.0f * v);
    return v >= 0.0f ? juce::Rectangle<float> (bar.getCentreX(), bar.getY(), e, bar.getHeight())
                     : juce::Rectangle<float> (bar.getCentreX() - e, bar.getY(), e, bar.getHeight());
}

void TVKModMatrixPropertySlider::SliderLayer::paint (juce::Graphics& g)
{
    const auto v = static_cast<float> (slider.getValue());
    const auto corner = barBounds.getHeight() / 2.0f;
    const auto enabled = slider.isEnabled();

    g.setColour (trackColour);
    g.fillRoundedRectangle (barBounds, corner);

    const auto fill = getFillArea (v);
    g.setColour (enabled ? fillColour : disabledFillColour);
    g.fillRoundedRectangle (fill, corner);

    // The thumb is centred on the end of the fill that the sign of v points to, so bipolar display
    // still shows the sign. At v = 0.5 it covers 95.5 to 101.5.
    const auto thumbLeft = (v >= 0.0f ? fill.getRight() : fill.getX()) - 3.0f;
    const juce::Rectangle<float> thumb (thumbLeft, barBounds.getY() + barBounds.getHeight() / 2.0f - 7.0f, 6.0f, 14.0f);

    if (enabled)
    {
        juce::Path thumbPath;
        thumbPath.addRoundedRectangle (thumb, 1.0f);
        if (thumbPath != thumbShadow.lastShape)
            thumbShadow.cacheValid = false;
        thumbShadow.drawShadow (g, getLocalBounds(), thumbPath);
    }

    g.setColour (disabledFillColour);
    g.fillRoundedRectangle (thumb, 1.0f);
    g.setColour (TVKColours::grey8);
    g.fillRect (thumb.withTrimmedLeft (1.0f).withWidth (4.0f));
    g.setColour (disabledFillColour);
    for (const auto dy : { 2.0f, 4.25f, 6.5f, 8.75f, 11.0f })
        g.fillRect (juce::Rectangle<float> (thumb.getX() + 2.5f, thumb.getY() + dy, 1.0f, 1.0f));
}

//==============================================================================
TVKModMatrixPropertySlider::TVKModMatrixPropertySlider (TVKProcessorInterface* processorToUse)
    : TVKValueTreeControlBase (processorToUse), layer (processorToUse, *this), valueLabel (processorToUse),
      amountRange (symmetricRange (-1.0, 1.0))
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setMouseDragSensitivity (dragPixelsForFullRange);
    // A press does not make the value jump; a drag moves it from where it stood, 185 pixels
    // covering the whole span from -1 to 1.
    setSliderSnapsToMousePosition (false);
    setScrollWheelEnabled (false);
    setDoubleClickReturnValue (true, 0.0);
    setVelocityBasedMode (false);
    setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
    setNormalisableRange (amountRange);
    setSize (defaultWidth, defaultHeight);
    addListener (this);

    addAndMakeVisible (layer);

    valueLabel.setFont (TVKFonts::inter14());
    valueLabel.textColour = TVKColours::grey2;
    valueLabel.setJustificationType (juce::Justification::centred);
    // A single click opens the editor, and losing the focus keeps the typed text instead of
    // discarding it.
    valueLabel.setEditable (true, false, false);
    valueLabel.onTextChange = [this] { applyTypedText (valueLabel.getText()); };
    valueLabel.onEditorShow = [this]
    {
        if (auto* editor = valueLabel.getCurrentTextEditor())
            editor->setJustification (valueLabel.getJustificationType());
    };
    addAndMakeVisible (valueLabel);

    setDefaultConverter();
}

TVKModMatrixPropertySlider::~TVKModMatrixPropertySlider()
{
    removeListener (this);
    detachFromValueTrees();
}

bool TVKModMatrixPropertySlider::isConverterSupported (int mappingIndex,
                                                       const juce::Array<TVKParameterMapping>& mappings)
{
    if (! juce::isPositiveAndBelow (mappingIndex, mappings.size()))
        return false;

    const auto& mapping = mappings.getReference (mappingIndex);
    // An amount stands for the same distance everywhere only on a linear mapping, so a skewed one
    // cannot be shown in its own unit.
    if (mapping.range.skew != 1.0)
        return false;

    const auto& kind = mapping.kind;
    return kind == TVKConverterKinds::generic || kind == TVKConverterKinds::genericSigned ||
           kind == TVKConverterKinds::decibel || kind == TVKConverterKinds::decibelNoSilence ||
           kind == TVKConverterKinds::degrees;
}

// Does not look at the skew, so isConverterSupported has to be asked first. An index out of range
// or a kind without a signed converter falls back to percent.
void TVKModMatrixPropertySlider::setConverterFromMapping (int mappingIndex,
                                                          const juce::Array<TVKParameterMapping>& mappings)
{
    if (! juce::isPositiveAndBelow (mappingIndex, mappings.size()))
    {
        setDefaultConverter();
        return;
    }

    const auto& mapping = mappings.getReference (mappingIndex);
    // The amount is a distance, so full scale is the parameter's whole span in either direction: a
    // mapping from -60 to 12 gives d = 72, and an amount of 0.5 reads as 36.
    const auto d = mapping.range.end - mapping.range.start;
    const auto range = symmetricRange (-d, d);
    const auto& kind = mapping.kind;

    if (kind == TVKConverterKinds::generic || kind == TVKConverterKinds::genericSigned)
        applyConverter<TVKTextToValue_GenericSigned> (range);
    else if (kind == TVKConverterKinds::decibel || kind == TVKConverterKinds::decibelNoSilence)
        applyConverter<TVKTextToValue_DecibelNoSilence> (range);
    else if (kind == TVKConverterKinds::degrees)
        applyConverter<TVKTextToValue_Degrees> (range);
    else
        setDefaultConverter();
}

void TVKModMatrixPropertySlider::setDefaultConverter()
{
    applyConverter<TVKTextToValue_Percent> (amountRange);
}

double TVKModMatrixPropertySlider::getDisplayScale() const noexcept
{
    return juce::jmax (displayRange.start, displayRange.end);
}

void TVKModMatrixPropertySlider::updateText()
{
    // Set silently, because a notification would run applyTypedText and write the rounded text
    // back as the value.
    if (valueToText)
        valueLabel.setText (valueToText (static_cast<float> (getValue() * getDisplayScale()), true),
                            juce::dontSendNotification);
}

void TVKModMatrixPropertySlider::applyTypedText (const juce::String& text)
{
    if (! textToValue)
        return;

    const auto scale = getDisplayScale();
    // Typed text is in the shown unit: 36 at a scale of 72 becomes 0.5, and 100 is clamped to 1. A
    // mapping whose start equals its end has scale 0 and gives 0 instead of a division by zero.
    auto v = scale != 0.0 ? textToValue (text) / scale : 0.0;
    v = juce::jlimit (getMinimum(), getMaximum(), v);

    if (isBound())
        setPropertyValue (v);
    else
        setValue (v, juce::sendNotificationAsync);

    // Text the converter could not read must not stay on show.
    updateText();
}

// Runs for drags and for setValue calls that notify. Unbound, the value stays in the slider alone,
// where the row collects it once a connection is made.
void TVKModMatrixPropertySlider::sliderValueChanged (juce::Slider*)
{
    if (isBound())
    {
        setPropertyValue (getValue());

        if (modulatorIndex >= 0)
            processor->getMessageManager()->postMessage (TVKMessageNames::CUSTOM_MOD_CHANGED, modulatorIndex,
                                                         getValue(), previewKind, parameterIndex);
    }

    layer.repaint();
    updateText();
}

void TVKModMatrixPropertySlider::propertyChangedOnMessageThread (const juce::Identifier& property)
{
    if (property != propertyId)
        return;

    const auto upper = juce::jmax (amountRange.start, amountRange.end);
    const auto v = juce::jlimit (amountRange.start, upper, static_cast<double> (getPropertyValue()));
    // A notification here would run sliderValueChanged, which writes the property again and posts
    // a preview change. Being silent, this path has to refresh the text and the layer itself.
    setValue (v, juce::dontSendNotification);
    updateText();
    layer.repaint();
}

bool TVKModMatrixPropertySlider::canPreview() const
{
    return isEnabled() && modulatorIndex >= 0;
}

void TVKModMatrixPropertySlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);

    if (! canPreview())
        return;

    // Highlight and preview begin together here and end together in mouseExit.
    processor->getModulationManager()->highlightState->setHighlightedModulator (modulatorIndex);
    processor->getMessageManager()->postMessage (TVKMessageNames::BEGIN_CUSTOM_MOD_CHANGES, modulatorIndex, getValue(),
                                                 previewKind, parameterIndex);
}

void TVKModMatrixPropertySlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);

    if (! canPreview())
        return;

    processor->getModulationManager()->highlightState->unhighlightModulator (modulatorIndex);
    processor->getMessageManager()->postMessage (TVKMessageNames::END_CUSTOM_MOD_CHANGES);
}

void TVKModMatrixPropertySlider::resized()
{
    // barBounds is fixed and does not follow the size: 7 + 122 + 7 makes the default width of 136.
    // The label starts at y 18, just below the thumb, which ends at 17.
    layer.setBounds (getLocalBounds());
    valueLabel.setBounds (getWidth() / 4, 18, getWidth() / 2, 12);
}
