#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKLabel.h"
#include "ui/kit/TVKValueTreeControlBase.h"

/** A label that shows and edits one string property of a value tree (a
    macro's "MacroName"): a click opens an inline editor, Return or a click
    elsewhere stores the typed text. Shown and stored text both pass through
    the text case `textCase` (0: as typed).

    Threads: message thread only; a change of the property made elsewhere
    arrives there. */
class TVKPropertyLabel : public TVKLabel, public TVKValueTreeControlBase
{
public:
    explicit TVKPropertyLabel (TVKProcessorInterface* processorToUse);
    ~TVKPropertyLabel() override;

    /** Re-shows the bound property in the new case; nothing when unchanged. */
    void setTextCase (int kind);

    void textEditorReturnKeyPressed (juce::TextEditor& openEditor) override;
    void propertyChangedOnMessageThread (const juce::Identifier& property) override;

    /** The kind handed to applyTextCase. */
    int textCase = 0;

protected:
    void textWasChanged() override;
    void editorShown (juce::TextEditor* openEditor) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPropertyLabel)
};
