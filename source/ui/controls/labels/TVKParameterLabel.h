#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKLabel.h"
#include "ui/kit/TVKParameterControlBase.h"

/** The text line of a knob container: the parameter's short name (or a fixed
    title) at rest, its value text while hovered, and a preview of the value
    one modulation connection drives it to. A click opens an inline editor;
    Return or a click elsewhere sets the typed value in one change gesture.
    A locked parameter's name and value show in square brackets.

    Display modes: 0 name, 1 value, 2 value plus the amount (or, with a depth
    input, the depth range) of one modulator, 3 as 2 with that offset scaled;
    any other mode shows the name.

    Threads: message thread only. */
class TVKParameterLabel : public TVKLabel, public TVKParameterControlBase
{
public:
    explicit TVKParameterLabel (TVKProcessorInterface* processorToUse);
    ~TVKParameterLabel() override;

    /** Shows the text of `mode`; `modulator` -1 means none, `scale` applies in
        mode 3 only. */
    void setDisplayMode (int mode, int modulator, float scale);
    /** Replaces the parameter's short name; empty gives the name back. */
    void setFixedText (juce::String text);

    void textEditorReturnKeyPressed (juce::TextEditor& openEditor) override;

    void parameterValueChanged (float normalisedValue, float plainValue) override;
    void parameterMappingChanged() override;
    void parameterLockStateChanged() override;

    /** The mode last given to setDisplayMode. */
    int displayMode = 0;
    juce::String fixedText;

protected:
    void textWasChanged() override;
    void editorShown (juce::TextEditor* openEditor) override;

private:
    juce::String getNameText() const;
    bool isBoundParameterLocked() const;
    juce::String getModulatedValueText (int modulator, float scale) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKParameterLabel)
};
