/*
 * Draws a text label in one font and styles the editor that opens over it for typing. For each
 * paint, the raw text is turned into the shown text, a colour is picked from the hover state, and
 * both go into an attributed string, behind the prefix if there is one. The nested look-and-feel,
 * a member of the label, supplies the open editor's field background, empty outline and caret.
 */
#include "ui/kit/TVKLabel.h"

#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKDropdownBase.h"
#include "ui/kit/TVKFonts.h"

TVKLabel::TVKLabelLookAndFeel::TVKLabelLookAndFeel (TVKProcessorInterface* processorToUse)
    : TVKProcessorAccess (processorToUse)
{
    setColour (juce::TextEditor::textColourId, defaultTextColour);
    // A transparent highlight, with the same colour for selected and plain text, makes a selection
    // invisible.
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0x00000000));
    setColour (juce::TextEditor::highlightedTextColourId, defaultTextColour);
}

void TVKLabel::TVKLabelLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                              juce::TextEditor&)
{
    if (! drawEditorBackground)
        return;

    g.setColour (fieldColour);
    shadowRenderer.setShadowType (fieldShadowType);
    // Half the height gives fully rounded ends: a field 20 high gets a radius of 10.
    const auto corner =
        useCustomCornerSize ? static_cast<float> (customCornerSize) : static_cast<float> (height) * 0.5f;
    juce::Path field;
    field.addRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), corner, corner,
                               true, true, true, true);
    g.fillPath (field);
    shadowRenderer.drawShadow (g, { 0, 0, width, height }, field);
}

void TVKLabel::TVKLabelLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

juce::CaretComponent* TVKLabel::TVKLabelLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // The text editor that asks for the caret takes ownership of it.
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId, caretColour);
    return caret;
}

TVKLabel::TVKLabel (TVKProcessorInterface* processorToUse)
    : juce::Label (juce::String(), juce::String()), TVKProcessorAccess (processorToUse),
      labelLookAndFeel (processorToUse)
{
    TVKCachedComponentImage::setBuffered (*this, true);

    if (getFont() != TVKFonts::inter10())
    {
        setFont (TVKFonts::inter10());
        repaint();
    }

    if (getJustificationType() != juce::Justification::centred)
    {
        setJustificationType (juce::Justification::centred);
        repaint();
    }

    setLookAndFeel (&labelLookAndFeel);
}

TVKLabel::~TVKLabel()
{
    // Nothing may refer to the member look-and-feel while it goes.
    setLookAndFeel (nullptr);
}

// The order matters: hidden parts are matched against the text's original case, and the lock
// brackets go on after the removal. With "Low " hidden, a locked "Low Pass" in upper case shows as
// "[PASS]".
juce::String TVKLabel::getShownText()
{
    auto text = getText();

    for (const auto& hidden : hiddenTextParts)
        text = text.replace (hidden, juce::String());

    if (auto* box = dynamic_cast<TVKDropdownBase*> (getParentComponent()))
        if (box->lockMenuEnabled && box->isValueLocked())
            text = "[" + text + "]";

    if (upperCase)
    {
        // The stored prefix changes too, and stays so.
        prefixText = prefixText.toUpperCase();
        text = text.toUpperCase();
    }

    return text;
}

juce::Colour TVKLabel::getShownTextColour() const
{
    // isEnabled covers the ancestors as well.
    if (darkenTextOnHover && isMouseOver (false) && isEnabled())
        return textColour.darker (hoverDarkening);

    return textColour;
}

void TVKLabel::paint (juce::Graphics& g)
{
    // Comes before prefixText is read below, because this call may upper-case the prefix.
    const auto text = getShownText();
    const auto colour = getShownTextColour();

    // While the editor is open it shows the text itself, so painting here would draw it twice.
    if (getCurrentTextEditor() != nullptr)
        return;

    const auto area = getLocalBounds().toFloat();

    if (prefixText.isNotEmpty())
    {
        juce::AttributedString shown;
        shown.setJustification (juce::Justification::left);
        shown.setWordWrap (juce::AttributedString::byWord);
        shown.append (createAccidentalAttributedString (prefixText, getFont(), prefixColour));
        shown.append ("  ");
        shown.append (createAccidentalAttributedString (text, getFont(), colour));
        // Replaces the left justification set above, so the label's own setting places prefix and
        // text as one block.
        shown.setJustification (getJustificationType());
        shown.draw (g, area);
        return;
    }

    auto shown = createAccidentalAttributedString (text, getFont(), colour);
    shown.setJustification (getJustificationType());
    shown.setWordWrap (juce::AttributedString::none);
    shown.draw (g, area);
}

// Label also calls this when it opens its editor, so the styling is in place from the start and
// not just after a size change.
void TVKLabel::resized()
{
    auto* openEditor = getCurrentTextEditor();

    if (openEditor == nullptr)
        return;

    openEditor->setColour (juce::TextEditor::textColourId, editorTextColour);
    openEditor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0x00000000));
    openEditor->setColour (juce::TextEditor::highlightedTextColourId, editorTextColour);
    openEditor->setFont (getFont());
    // setFont affects only text entered later; this restyles what is already there and recolours
    // it with the text colour set above.
    openEditor->applyFontToAllText (getFont());

    if (openEditor->getLeftIndent() != 0 || openEditor->getTopIndent() != 0)
        openEditor->setIndents (0, 0);

    openEditor->setBounds (getLocalBounds());
    openEditor->setPopupMenuEnabled (false);
}
