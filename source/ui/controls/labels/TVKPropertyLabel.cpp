/*
 * Shows a string property of a value tree and writes typed text back to it. Both directions pass
 * through applyTextCase, so the label and the stored property carry the same letter case after an
 * edit.
 */
#include "ui/controls/labels/TVKPropertyLabel.h"

#include "constants/TVKMusicalSymbols.h"
#include "services/TVKTextCase.h"
#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKFonts.h"

TVKPropertyLabel::TVKPropertyLabel (TVKProcessorInterface* processorToUse)
    : TVKLabel (processorToUse), TVKValueTreeControlBase (processorToUse)
{
    setEditable (true, false, false);
    setJustificationType (juce::Justification::centred);
    setWantsKeyboardFocus (false);
    TVKCachedComponentImage::setBuffered (*this, true);
}

// The tree binding leaves its trees in its own destructor.
TVKPropertyLabel::~TVKPropertyLabel() = default;

void TVKPropertyLabel::setTextCase (int kind)
{
    if (textCase == kind)
        return;

    textCase = kind;

    // A bound label starts again from the stored property, so the new case is not applied on top
    // of text the old case has already altered.
    if (! propertyId.isNull())
        propertyChangedOnMessageThread (propertyId);
    else
        textWasChanged();
}

void TVKPropertyLabel::propertyChangedOnMessageThread (const juce::Identifier&)
{
    // A missing property reads as 0 from the base; it names nothing.
    const auto value = getPropertyValue();
    const auto text = value.isString() ? value.toString() : juce::String();
    setText (applyTextCase (text, textCase), juce::dontSendNotification);
}

void TVKPropertyLabel::textWasChanged()
{
    auto* openEditor = getCurrentTextEditor();

    // Ends the nested call from setText, which arrives when the editor has gone, and so keeps the
    // property from being written twice.
    if (openEditor == nullptr)
        return;

    // Closes the editor.
    setText (applyTextCase (openEditor->getText(), textCase), juce::dontSendNotification);

    // Reads the label after setText, so the property receives the converted text rather than the
    // raw typing.
    if (! propertyId.isNull())
        setPropertyValue (getTextValue().toString());
}

void TVKPropertyLabel::editorShown (juce::TextEditor* openEditor)
{
    if (openEditor->getJustificationType() != getJustificationType())
        openEditor->setJustification (getJustificationType());

    openEditor->setFont (TVKFonts::inter10());
    openEditor->setText (replaceAccidentalGlyphs (openEditor->getText()), false);

    juce::Label::editorShown (openEditor);
}

void TVKPropertyLabel::textEditorReturnKeyPressed (juce::TextEditor&)
{
    textWasChanged();
}
