/*
 * Shows a single value as text that can be dragged, typed over, reset and locked, and writes it to
 * a value-tree property or a parameter. A rotary slider holds the value and its look-and-feel
 * draws it as text; a label takes the slider's place while text is typed. Drags and typed text
 * both pass through sliderValueChanged, which prefers the property when both are bound; the
 * parameter then still supplies range and text converters. Changes from outside set the slider
 * without notification, so they are not written back.
 */
#include "ui/controls/readouts/TVKValueReadoutSlider.h"

#include "constants/TVKMusicalSymbols.h"
#include "constants/TVKParameterIdentifiers.h"
#include "graph/modulation/TVKModulationManager.h"
#include "services/TVKSessionInfo.h"
#include "ui/controls/menus/TVKParameterContextMenu.h"
#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKFonts.h"

namespace
{
constexpr double velocitySensitivity = 1.0;
constexpr int velocityThreshold = 1;
constexpr double velocityOffset = 0.0;

juce::Colour scaledBrightness (juce::Colour colour, float factor)
{
    // Each channel is scaled and cut to a whole number while alpha stays: at a factor of 0.5, a
    // channel of 201 becomes 100.
    return juce::Colour ((juce::uint8) (colour.getRed() * factor), (juce::uint8) (colour.getGreen() * factor),
                         (juce::uint8) (colour.getBlue() * factor), colour.getAlpha());
}
} // namespace

//==============================================================================
TVKValueReadoutSlider::TVKLookAndFeel::TVKLookAndFeel (TVKValueReadoutSlider& ownerToUse)
    : font (TVKFonts::inter10()), owner (ownerToUse)
{
}

juce::String TVKValueReadoutSlider::TVKLookAndFeel::defaultValueToText (float value, bool)
{
    return juce::String ((double) value);
}

float TVKValueReadoutSlider::TVKLookAndFeel::defaultTextToValue (const juce::String& text)
{
    // Reads the number at the start of the text and ignores what follows: "12 dB" gives 12, and
    // text without a number gives 0.
    return (float) text.getDoubleValue();
}

juce::AttributedString TVKValueReadoutSlider::TVKLookAndFeel::createText (float value) const
{
    auto valueText = valueToText (value, true);
    auto captionText = caption;

    // The brackets go around the caption if there is one, else around the value. A locked 5 with
    // the caption Rate shows [Rate] and 5; without a caption it shows [5].
    if (showLockState && owner.isBindingLocked())
    {
        if (captionText.isNotEmpty())
            captionText = "[" + captionText + "]";
        else
            valueText = "[" + valueText + "]";
    }

    if (captionText.isEmpty())
    {
        auto text = createAccidentalAttributedString (valueText, font, textColour);
        text.setJustification (justification);
        return text;
    }

    // A caption in the base text colour follows the value's current colour, so both change on
    // hover; a caption with a colour of its own keeps it.
    const auto shownCaptionColour = captionColour == baseTextColour ? textColour : captionColour;
    auto text = createAccidentalAttributedString (captionText, font, shownCaptionColour);
    // Without attributes of its own the separator takes the caption's.
    text.append (separator);
    text.append (createAccidentalAttributedString (valueText, font, textColour));
    text.setJustification (justification);
    return text;
}

void TVKValueReadoutSlider::TVKLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float,
                                                              float, juce::Slider& drawn)
{
    // The dial's geometry is ignored: the text gets the slider's full bounds, and the rotary style
    // serves for its drag behaviour.
    createText ((float) drawn.getValue())
        .draw (g, juce::Rectangle<float> (0.0f, 0.0f, (float) drawn.getWidth(), (float) drawn.getHeight()));
}

//==============================================================================
TVKValueReadoutSlider::TVKValueReadoutSlider (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), TVKParameterControlBase (processorToUse), TVKValueTreeControlBase (processorToUse)
{
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setLookAndFeel (&readoutLookAndFeel);
    slider.addListener (this);
    // The box resets on its own double click, after closing the editor.
    slider.setDoubleClickReturnValue (false, 0.0);
    // Holding Shift during a drag swaps between the slider's normal and its velocity-based mode.
    slider.setVelocityModeParameters (velocitySensitivity, velocityThreshold, velocityOffset, true,
                                      juce::ModifierKeys::shiftModifier);
    addAndMakeVisible (slider);

    textLabel = std::make_unique<TVKLabel> (processorToUse);
    textLabel->setJustificationType (juce::Justification::centred);
    textLabel->setFont (TVKFonts::inter10());
    textLabel->addListener (this);
    textLabel->labelLookAndFeel.drawEditorBackground = false;
    // Added hidden; openEditor shows it for as long as the value is typed.
    addChildComponent (*textLabel);

    // Created here but not yet added as a child: parameterMappingChanged adds it once a
    // modulatable parameter is bound.
    modulationContainer = std::make_unique<TVKModulationContainer> (processorToUse);
    modulationContainer->openMatrixOnDrop = true;

    // The slider, the label and the container cover the box: it hears their
    // mouse events to hover, edit and reset.
    addMouseListener (this, true);
    setWantsKeyboardFocus (false);
    // Both bases have a member of this name, so each has to be qualified.
    TVKParameterControlBase::isLockable = true;
    TVKValueTreeControlBase::isLockable = true;
    TVKCachedComponentImage::setBuffered (*this, true);
}

TVKValueReadoutSlider::~TVKValueReadoutSlider()
{
    // The look-and-feel belongs to this box, so the slider must let go of it before the members
    // are destroyed.
    slider.setLookAndFeel (nullptr);
    slider.removeListener (this);
}

void TVKValueReadoutSlider::setTextConverters (std::function<juce::String (float, bool)> valueToText,
                                               std::function<float (const juce::String&)> textToValue)
{
    // Both are required because getEditableText and labelTextChanged call them without a test. A
    // later change of the parameter's mapping replaces them with the mapping's own.
    jassert (valueToText != nullptr && textToValue != nullptr);
    readoutLookAndFeel.valueToText = std::move (valueToText);
    readoutLookAndFeel.textToValue = std::move (textToValue);
}

void TVKValueReadoutSlider::useDefaultTypeface()
{
    readoutLookAndFeel.font = TVKFonts::inter10();

    if (textLabel->getFont() != TVKFonts::inter10())
        textLabel->setFont (TVKFonts::inter10());
}

int TVKValueReadoutSlider::getFirstWatchedTreeId() const
{
    // 0 stands for no watched tree; the lock queries use the result as their tree id.
    return watchedTreeIds.isEmpty() ? 0 : watchedTreeIds.getFirst();
}

bool TVKValueReadoutSlider::isModulatableParameterBound() const
{
    return isParameterBound() && parameter->getSpec().isModulatable;
}

bool TVKValueReadoutSlider::isBindingLocked()
{
    auto* session = parameterProcessor->getSessionInfo();

    if (session == nullptr)
        return false;

    // With both a property and a parameter bound, either lock is enough. A missing session counts
    // as unlocked.
    if (isPropertyBound() && session->isPropertyLocked (getFirstWatchedTreeId(), propertyId))
        return true;

    return isListening && session->isParameterLocked (TVKConstants::getParameterID (parameterIndex));
}

//==============================================================================
void TVKValueReadoutSlider::paint (juce::Graphics& g)
{
    if (! drawBackground)
        return;

    g.setColour (isEnabled() ? backgroundColour : backgroundColour.withAlpha (disabledBackgroundAlpha));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), backgroundCornerSize);
}

void TVKValueReadoutSlider::resized()
{
    slider.setBounds (getLocalBounds());
    textLabel->setBounds (getLocalBounds());
    // The container gets its bounds even while it is not a child, so it already fits when
    // parameterMappingChanged adds it.
    modulationContainer->setBounds (getLocalBounds());
}

//==============================================================================
void TVKValueReadoutSlider::mouseEnter (const juce::MouseEvent&)
{
    if (! isEnabled())
    {
        slider.setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }

    // Computed from the base colour, not the current one, so repeated enter events from the nested
    // components do not change the colour further.
    readoutLookAndFeel.textColour = scaledBrightness (readoutLookAndFeel.baseTextColour, hoverBrightness);
    slider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    slider.repaint();
}

void TVKValueReadoutSlider::mouseExit (const juce::MouseEvent&)
{
    // Done for a disabled box too, so one that was disabled under the pointer does not keep its
    // hover colour.
    readoutLookAndFeel.textColour = readoutLookAndFeel.baseTextColour;
    slider.repaint();
}

void TVKValueReadoutSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    readoutLookAndFeel.textColour = readoutLookAndFeel.baseTextColour;

    if (e.mods.isRightButtonDown())
    {
        // The property comes first here as well: a box bound to both shows the property menu.
        if (isPropertyBound())
            showPropertyMenu (e);
        else if (isParameterBound())
            showParameterMenu (e);
    }

    repaint();
}

void TVKValueReadoutSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled() || e.mouseWasDraggedSinceMouseDown() || e.mods.isRightButtonDown())
        return;

    // The modulation container takes that click to open the matrix.
    if (e.mods.isCommandDown() && isModulatableParameterBound())
        return;

    // A double click passes through both branches: its first release opens the editor, and its
    // second finds the label visible, closes it and resets the value.
    if (e.getNumberOfClicks() == 1 && ! textLabel->isVisible())
        openEditor();
    else if (e.getNumberOfClicks() == 2 && textLabel->isVisible())
        closeEditorAndReset();
}

juce::String TVKValueReadoutSlider::getEditableText() const
{
    return replaceAccidentalGlyphs (readoutLookAndFeel.valueToText ((float) slider.getValue(), true));
}

void TVKValueReadoutSlider::openEditor()
{
    // The label compares what is typed with its own text: with the shown text
    // there, typing what the label held before (the value changed since)
    // still counts as a change.
    textLabel->setText (getEditableText(), juce::dontSendNotification);
    // The label has to be visible before it can take the keyboard focus, so the swap comes before
    // the last two calls.
    slider.setVisible (false);
    textLabel->setVisible (true);
    textLabel->grabKeyboardFocus();
    textLabel->showEditor();
}

void TVKValueReadoutSlider::closeEditorAndReset()
{
    slider.setVisible (true);
    textLabel->setVisible (false);
    textLabel->giveAwayKeyboardFocus();
    textLabel->hideEditor (true);

    if (isPropertyBound())
    {
        // resetEnabled applies to the property alone; a parameter is reset regardless.
        if (resetEnabled)
            resetProperty();
    }
    else if (isParameterBound())
    {
        resetParameter();
    }
}

void TVKValueReadoutSlider::resetParameter()
{
    // The parameter's modulators go with its value, as the parameter menu's
    // reset does; the mapping stays.
    if (auto* modulation = parameterProcessor->getModulationManager();
        modulation != nullptr && parameter->getSpec().isModulatable)
        for (auto modulator : modulation->getConnectedModulators (parameterIndex))
            (void) modulation->disconnectModulator (parameterIndex, modulator);

    // The default is already normalised, so it needs no conversion through the range, unlike the
    // slider's value in sliderValueChanged.
    setValueFromControl (parameter->getDefaultValue());
    showParameterValue();
}

void TVKValueReadoutSlider::resetProperty()
{
    double value = defaultValue;

    // A bound parameter's mapping decides which values are legal even though the result goes to
    // the property: in steps of 0.5 from 0, a default of 0.7 is written as 0.5.
    if (isParameterBound())
    {
        value = parameter->getCurrentMapping().range.snapToLegalValue (value);
    }
    else
    {
        // The framework keeps the slider's range to itself: the slider snaps
        // the value as its range does, custom snapping included.
        slider.setValue (value, juce::dontSendNotification);
        value = slider.getValue();
    }

    setPropertyValue (value);

    // The reset does not notify through the slider, so whoever uses its onValueChange is called by
    // hand.
    if (slider.onValueChange)
        slider.onValueChange();
}

//==============================================================================
juce::PopupMenu TVKValueReadoutSlider::createPropertyMenu()
{
    juce::PopupMenu menu;

    if (resetEnabled)
        menu.addItem (resetItem, "Reset");

    if (TVKValueTreeControlBase::isLockable)
    {
        auto* session = parameterProcessor->getSessionInfo();
        // Without a session the state cannot be read and the item reads "Lock"; choosing it then
        // changes nothing.
        const auto locked = session != nullptr && session->isPropertyLocked (getFirstWatchedTreeId(), propertyId);
        menu.addItem (lockItem, locked ? "Unlock" : "Lock");
    }

    return menu;
}

void TVKValueReadoutSlider::performPropertyMenuResult (int result)
{
    // Closing the menu without a choice gives 0, which matches no item and leads just to the
    // repaint.
    if (result == resetItem)
    {
        resetProperty();
    }
    else if (result == lockItem)
    {
        // Re-read: a preset load may have changed the lock while the menu was open.
        if (auto* session = parameterProcessor->getSessionInfo())
        {
            const auto treeId = getFirstWatchedTreeId();
            session->setPropertyLocked (treeId, propertyId, ! session->isPropertyLocked (treeId, propertyId));
        }
    }

    repaint();
}

void TVKValueReadoutSlider::showPropertyMenu (const juce::MouseEvent& e)
{
    const auto at = e.getScreenPosition();
    // The menu returns at once and reports later, when the box may be gone; the safe pointer is
    // then null and the choice is dropped.
    juce::Component::SafePointer<TVKValueReadoutSlider> safeThis (this);
    createPropertyMenu().showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 1, 1 }),
                                        [safeThis] (int result)
                                        {
                                            if (auto* box = safeThis.getComponent())
                                                box->performPropertyMenuResult (result);
                                        });
}

void TVKValueReadoutSlider::showParameterMenu (const juce::MouseEvent& e)
{
    TVKParameterContextMenu menu (*this, true);
    menu.showAndPerform (this, e);
}

//==============================================================================
void TVKValueReadoutSlider::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.setJustification (juce::Justification::centred);
    // Filled again from the slider without a change message, then selected as a whole so that the
    // first key typed replaces it.
    editor.setText (getEditableText(), false);
    editor.selectAll();
}

void TVKValueReadoutSlider::editorHidden (juce::Label*, juce::TextEditor&)
{
    // Undoes openEditor when editing ends, so the slider is shown and can be dragged again.
    textLabel->giveAwayKeyboardFocus();
    textLabel->setVisible (false);
    slider.setVisible (true);
}

void TVKValueReadoutSlider::labelTextChanged (juce::Label*)
{
    const auto start = slider.getMinimum();
    const auto typed = (double) readoutLookAndFeel.textToValue (textLabel->getText());
    // Typed values are held inside the slider's range: with 0..10, 15 becomes 10. The jmax keeps
    // the upper limit from falling below the lower one, which jlimit requires.
    const auto value = juce::jlimit (start, juce::jmax (start, slider.getMaximum()), typed);
    // The notification arrives later as sliderValueChanged, so typed text takes the same way to
    // the property or parameter as a drag.
    slider.setValue (value, juce::sendNotificationAsync);
}

//==============================================================================
void TVKValueReadoutSlider::sliderValueChanged (juce::Slider*)
{
    // With a property bound the value goes there in plain units, and the parameter is not written.
    if (isPropertyBound())
    {
        setPropertyValue (slider.getValue());
        return;
    }

    if (! isParameterBound())
        return;

    // A parameter takes normalised values: on a linear range of 0..10 the slider's 2.5 is sent as
    // 0.25.
    const auto& range = parameter->getCurrentMapping().range;
    // A mapping's own conversion need not stay inside 0..1.
    setValueFromControl ((float) juce::jlimit (0.0, 1.0, range.convertTo0to1 (slider.getValue())));
}

void TVKValueReadoutSlider::sliderDragStarted (juce::Slider*)
{
    // Opens the gesture that sliderDragEnded closes under the same test, so the changes of one
    // drag belong together for the host.
    if (isParameterBound())
        beginGesture();
}

void TVKValueReadoutSlider::sliderDragEnded (juce::Slider*)
{
    if (isParameterBound())
        endGesture();
}

void TVKValueReadoutSlider::parameterValueChanged (float, float plainValue)
{
    // A notification here would run sliderValueChanged and send the value straight back.
    slider.setValue (plainValue, juce::dontSendNotification);
}

void TVKValueReadoutSlider::parameterTextChanged()
{
    // The text comes from the mapping's converters, so taking the mapping over again refreshes it.
    parameterMappingChanged();
}

void TVKValueReadoutSlider::parameterMappingChanged()
{
    if (parameter == nullptr)
        return;

    const auto& mapping = parameter->getCurrentMapping();
    setName (parameter->name);
    // Range and converters are replaced together, so that dragging, typing and drawing agree on
    // the same mapping.
    slider.setNormalisableRange (mapping.range);
    readoutLookAndFeel.textToValue = mapping.textToValue;
    readoutLookAndFeel.valueToText = mapping.valueToText;

    if (parameter->getSpec().isModulatable)
    {
        modulationContainer->setParameterID (parameterIndex);

        // A container that is already a child keeps its place and its visibility.
        if (modulationContainer->getParentComponent() != this)
            addAndMakeVisible (*modulationContainer);
    }
    else
    {
        // -1 detaches the container from the previous parameter before it is taken out; removing
        // it when it is not a child has no effect.
        modulationContainer->setParameterID (-1);
        removeChildComponent (modulationContainer.get());
    }

    repaint();
}

void TVKValueReadoutSlider::parameterLockStateChanged()
{
    // Enough on its own, because createText asks for the lock state each time the text is drawn.
    repaint();
}

void TVKValueReadoutSlider::propertyChangedOnMessageThread (const juce::Identifier&)
{
    // Set silently, as in parameterValueChanged: otherwise the value just read would be written to
    // the property again.
    slider.setValue ((float) (double) getPropertyValue(), juce::dontSendNotification);
}
