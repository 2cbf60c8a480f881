/*
 * Chooses the text for a parameter's label and turns typed text back into a value. All display
 * changes go through setDisplayMode, which picks name, value or modulation preview and adds the
 * lock brackets; the parameter callbacks call it again with the stored mode. Typed text takes the
 * path from editorShown to textWasChanged, which sets the parameter and then refreshes the label.
 */
#include "ui/controls/labels/TVKParameterLabel.h"

#include "constants/TVKMusicalSymbols.h"
#include "constants/TVKParameterIdentifiers.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/modulation/TVKModulationManager.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKCachedComponentImage.h"

TVKParameterLabel::TVKParameterLabel (TVKProcessorInterface* processorToUse)
    : TVKLabel (processorToUse), TVKParameterControlBase (processorToUse)
{
    // A single click opens the editor, a double click adds nothing, and losing focus commits the
    // text instead of discarding it.
    setEditable (true, false, false);
    setJustificationType (juce::Justification::centred);
    setWantsKeyboardFocus (false);
    TVKCachedComponentImage::setBuffered (*this, true);
}

TVKParameterLabel::~TVKParameterLabel() = default;

// A fixed text wins over the parameter's name. Without a bound parameter the result may be empty.
juce::String TVKParameterLabel::getNameText() const
{
    if (fixedText.isNotEmpty() || ! isListening || parameter == nullptr)
        return fixedText;

    return parameter->getSpec().shortName;
}

bool TVKParameterLabel::isBoundParameterLocked() const
{
    if (! isListening || parameter == nullptr)
        return false;

    return processor->getSessionInfo()->isParameterLocked (TVKConstants::getParameterID (parameterIndex));
}

// Needs a bound parameter and a modulator of 0 or more, which setDisplayMode checks.
juce::String TVKParameterLabel::getModulatedValueText (int modulator, float scale) const
{
    auto* modulation = processor->getModulationManager();
    const auto& spec = parameter->getSpec();
    const auto depthChannel = spec.firstModulationChannel + TVKModulation::depthChannelOffset + modulator;

    // With a depth input the connection's reach is its depth range, not its amount.
    const auto hasDepthInput = spec.isModulatable && spec.firstModulationChannel >= 0 &&
                               processor->getGraphFace()->isInputConnected (spec.nodeID, depthChannel);
    const auto offset = hasDepthInput ? modulation->getDepthModulationRange (parameterIndex, modulator)
                                      : modulation->getModulationAmount (parameterIndex, modulator);

    // The sum is held to the normalised range before it is formatted: a value of 0.7 with an
    // offset of 0.5 shows the text for 1.0, not 1.2.
    const auto value = juce::jlimit (0.0f, 1.0f, parameter->getValue() + offset * scale);
    return parameter->getText (value, 0);
}

void TVKParameterLabel::setDisplayMode (int mode, int modulator, float scale)
{
    // Only the mode is remembered, not the modulator or scale. A later refresh passes -1, and with
    // that modes 2 and 3 show the name.
    displayMode = mode;

    const auto bound = isListening && parameter != nullptr;
    auto text = getNameText();
    auto bracketable = true;

    if (bound && mode == 1)
    {
        text = parameter->getText (parameter->getValue(), 0);
    }
    else if (bound && (mode == 2 || mode == 3) && modulator >= 0)
    {
        text = getModulatedValueText (modulator, mode == 3 ? scale : 1.0f);
        // A preview is not the parameter's present value, so it never gets the lock brackets.
        bracketable = false;
    }

    if (bracketable && isBoundParameterLocked())
        text = "[" + text + "]";

    setText (text, juce::dontSendNotification);
}

void TVKParameterLabel::setFixedText (juce::String text)
{
    fixedText = std::move (text);
    setDisplayMode (displayMode, -1, 1.0f);
}

void TVKParameterLabel::textWasChanged()
{
    // setText calls this too, once the editor is gone.
    auto* openEditor = getCurrentTextEditor();

    // This also ends the nested call that setText makes, so the value is not set a second time.
    if (openEditor == nullptr)
        return;

    // Asked first: the open editor covers the label, so the pointer over it
    // counts as over the label, and the value's own refresh closes it.
    const auto pointerOver = isMouseOver (true);

    if (isListening && parameter != nullptr)
    {
        // The text is read before the value is set, because the resulting refresh can close the
        // editor. openEditor must not be used after this call.
        setValueAsCompleteGesture (parameter->getValueForText (openEditor->getText()));
        showParameterValue();
    }

    // The new text closes the editor.
    setDisplayMode (pointerOver ? 1 : 0, -1, 1.0f);
}

void TVKParameterLabel::editorShown (juce::TextEditor* openEditor)
{
    if (openEditor->getJustificationType() != juce::Justification::centred)
        openEditor->setJustification (juce::Justification::centred);

    // setFont governs text added later; applyFontToAllText restyles what is already there.
    openEditor->setFont (getFont());
    openEditor->applyFontToAllText (getFont());
    // Sharp and flat signs cannot be typed; the editor offers the letters.
    openEditor->setText (replaceAccidentalGlyphs (openEditor->getText()), false);

    // Called last, so listeners told of the editor find it with its final font and text.
    juce::Label::editorShown (openEditor);
}

void TVKParameterLabel::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // The framework's commit would store the typed text as the label's text.
    textWasChanged();
}

void TVKParameterLabel::parameterValueChanged (float, float)
{
    setDisplayMode (displayMode, -1, 1.0f);
}

void TVKParameterLabel::parameterMappingChanged()
{
    setDisplayMode (displayMode, -1, 1.0f);
}

void TVKParameterLabel::parameterLockStateChanged()
{
    setDisplayMode (displayMode, -1, 1.0f);
}
