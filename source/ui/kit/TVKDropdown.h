#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKDropdownBase.h"
#include "ui/kit/TVKDropdownLookAndFeel.h"
#include "ui/kit/TVKDropdownStyles.h"

/** The kit's dropdown: a TVKDropdownBase between two arrow buttons over a
    face its style paints. The arrows step to the previous or next enabled
    item without opening the list, wrapping at the ends and stepping over the
    box's arrowSkippedItemIds. Views fill comboBox with items, bind it, and
    choose a style (setStyle, or change fields of `style` and applyStyle).

    Threads: message thread only. */
class TVKDropdown final : public TVKComponent
{
public:
    explicit TVKDropdown (TVKProcessorInterface* processorToUse);
    ~TVKDropdown() override;

    /** Makes the combo box, the arrows and the shadow follow `style`. */
    void applyStyle();
    /** Style 3 to 6 (other numbers are not for callers), then applyStyle. */
    void setStyle (int number);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** What the arrow buttons do. */
    void stepToPreviousItem();
    void stepToNextItem();

    /** Presses on the dropdown or its children, but not on the arrows. */
    std::function<void (const juce::MouseEvent&)> onMouseDown;
    std::unique_ptr<TVKDropdownBase> comboBox;
    std::unique_ptr<TVKButton> leftArrowButton;
    std::unique_ptr<TVKButton> rightArrowButton;
    juce::Path outline;
    std::unique_ptr<TVKDD_LookAndFeel> dropdownLookAndFeel;
    std::unique_ptr<TVKDropdownStyleBase> style;

private:
    // Hears presses on the dropdown and on every nested child, each once.
    struct PressListener final : juce::MouseListener
    {
        explicit PressListener (TVKDropdown& ownerToUse) : owner (ownerToUse) {}
        void mouseDown (const juce::MouseEvent& e) override { owner.handlePress (e); }
        TVKDropdown& owner;
    };

    void handlePress (const juce::MouseEvent& e);
    void step (bool forwards);
    void giveArrowIcon (TVKButton& button, TVKSvgData svg, TVKSvgData& given);

    PressListener pressListener { *this };
    TVKSvgData leftIconGiven, rightIconGiven;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKDropdown)
};
