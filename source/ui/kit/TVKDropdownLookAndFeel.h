#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "interface/TVKProcessorInterface.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKLookAndFeel.h"

class TVKDropdownStyleBase;

/** The look of a dropdown's combo box, built from its style whenever the
    style is applied: the box draws nothing of its own, its text is a
    TVKLabel in the style's font, colour and placement (with the style's
    label text as prefix), and its list opens where the style says.
    Everything else is the kit's look-and-feel.

    Threads: message thread only. */
class TVKDD_LookAndFeel final : public TVKLookAndFeel, public TVKProcessorAccess
{
public:
    explicit TVKDD_LookAndFeel (TVKProcessorInterface* processorToUse);

    /** Copies the fields the look-and-feel reads from the style. */
    void takeSettingsFrom (const TVKDropdownStyleBase& style);

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    juce::String labelText;
    juce::Colour labelColour { 0x00000000 };
    juce::Point<int> popupOffset;
    int popupDirection = 1;
    juce::Font font;
    juce::Justification justification { juce::Justification::centred };
    juce::Colour textColour { TVKColours::grey1 };
};
