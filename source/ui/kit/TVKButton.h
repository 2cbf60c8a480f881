#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKParameterControlBase.h"
#include "ui/kit/TVKValueTreeControlBase.h"

/** The kit's button: a text button that toggles on every press (it fires on
    mouse-down), optionally bound to a host parameter or a value-tree
    property, and drawn entirely by its painter (setStyle).

    A press writes the toggle (inverted with invertState) to the binding: a
    parameter inside one change gesture, a property as a bool. The binding's
    echo of that write, and any change from elsewhere, is taken over without
    notification and reported through onExternalChange, never through
    clicked or onClick.

    Threads: message thread only. */
class TVKButton : public juce::TextButton, public TVKParameterControlBase, public TVKValueTreeControlBase
{
public:
    explicit TVKButton (TVKProcessorInterface* processorInterface);
    ~TVKButton() override;

    /** The same number as before does nothing; 0 to 40 build a fresh painter
        of that style; any other number keeps the painter and only remembers
        the number. Then the button lays out and repaints. */
    void setStyle (int number);

    TVKButtonStyleBase* getStyle() const noexcept { return style.get(); }
    int getStyleNumber() const noexcept { return styleNumber; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void resized() override;
    void clicked() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void buttonStateChanged() override;

    void parameterValueChanged (float normalisedValue, float plainValue) override;
    void parameterTextChanged() override;
    void propertyChangedOnMessageThread (const juce::Identifier& property) override;

    std::function<void (const juce::MouseEvent&)> onDoubleClick;
    /** Called instead of a press when the right button goes down. */
    std::function<void (const juce::MouseEvent&)> onRightClick;
    /** Called instead of a press while ctrl (command) is held. */
    std::function<void (const juce::MouseEvent&)> onCtrlClick;
    /** With fadeOnClick: called inside clicked while the output is silent. */
    std::function<void()> onClickWhileFaded;
    std::function<void()> onExternalChange;
    /** Radians of the painter's first icon while on and while off. */
    float onIconAngle = 0.0f;
    float offIconAngle = 0.0f;
    bool fadeOnClick = false;
    bool invertState = false;
    int styleNumber = 0;
    std::unique_ptr<TVKButtonStyleBase> style;
    /** The second and later presses of a multiple click leave out onClick. */
    bool ignoreMultiClicks = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKButton)
};
