#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKComponent.h"

/** The kit's one-line text field: a framework text editor filling a pill
    with a shadow. The inner editor takes the keyboard only after a click
    into it, so tabbing through the window never lands in it; return,
    escape, losing focus or a click anywhere else give the keyboard back.

    While editing, the field listens to every press on the desktop (a global
    mouse listener); the next press elsewhere or the destructor removes it.

    Views read and write the text and add their own callbacks through
    `editor` directly.

    Threads: message thread only. */
class TVKTextEditor : public TVKComponent, public juce::TextEditor::Listener
{
public:
    explicit TVKTextEditor (TVKProcessorInterface* processorToUse);
    ~TVKTextEditor() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    juce::TextEditor editor;

private:
    void stopTakingKeyboard();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKTextEditor)
};
