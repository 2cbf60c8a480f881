#include "ui/kit/TVKTextEditor.h"

#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"

TVKTextEditor::TVKTextEditor (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    TVKCachedComponentImage::setBuffered (*this, true);
    shadow->setShadowVisible (true, false);

    editor.setColour (juce::TextEditor::textColourId, TVKColours::grey5);
    editor.setSelectAllWhenFocused (true);
    editor.setJustification (juce::Justification::centred);
    editor.setFont (TVKFonts::inter10());
    editor.setWantsKeyboardFocus (false);
    editor.setMultiLine (false);
    editor.addListener (this);
    editor.setIndents (0, 0);
    addAndMakeVisible (editor);

    // Presses on the inner editor reach mouseDown too.
    addMouseListener (this, true);
}

TVKTextEditor::~TVKTextEditor()
{
    editor.removeListener (this);
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void TVKTextEditor::mouseDown (const juce::MouseEvent& e)
{
    auto& desktop = juce::Desktop::getInstance();

    if (e.originalComponent == &editor)
    {
        desktop.addGlobalMouseListener (this);
        editor.setWantsKeyboardFocus (true);
        editor.grabKeyboardFocus();
        return;
    }

    desktop.removeGlobalMouseListener (this);
    editor.setWantsKeyboardFocus (false);
    editor.giveAwayKeyboardFocus();
}

void TVKTextEditor::resized()
{
    editor.setBounds (getLocalBounds());

    juce::Path pill;
    const auto area = getLocalBounds().toFloat();
    pill.addRoundedRectangle (area, area.getHeight() * 0.5f);
    shadow->setShadowPath (pill);
}

void TVKTextEditor::stopTakingKeyboard()
{
    editor.setWantsKeyboardFocus (false);

    if (editor.hasKeyboardFocus (false))
        editor.giveAwayKeyboardFocus();
}

void TVKTextEditor::textEditorReturnKeyPressed (juce::TextEditor&)
{
    stopTakingKeyboard();
}

void TVKTextEditor::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    stopTakingKeyboard();
}

void TVKTextEditor::textEditorFocusLost (juce::TextEditor&)
{
    stopTakingKeyboard();
}
