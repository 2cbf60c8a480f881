#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKParameterControlBase.h"
#include "ui/kit/TVKSVGIcon.h"
#include "ui/kit/TVKValueTreeControlBase.h"

/** A small round button that steps an integer setting 0 -> 1 -> 2 -> 0 on
    every press and shows the state by colour. It is bound to a host
    parameter, to a value-tree property, or to neither (then it keeps the
    state itself), read in that order.

    A state outside 0 and 1 (2, or anything a preset or the host left out of
    range) steps to 0, so a stray value never gets stuck. Such a stray state
    draws no plate and leaves the icon's colour as it was.

    Threads: message thread only (the parameter and the trees deliver there). */
class TVKThreeStateButton : public TVKComponent,
                            public juce::SettableTooltipClient,
                            public TVKParameterControlBase,
                            public TVKValueTreeControlBase
{
public:
    explicit TVKThreeStateButton (TVKProcessorInterface* processorToUse);
    ~TVKThreeStateButton() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void parameterValueChanged (float normalisedValue, float plainValue) override;
    void propertyChangedOnMessageThread (const juce::Identifier& property) override;

    /** The parameter's plain value truncated, else the property as an
        integer, else localState. */
    [[nodiscard]] int getCurrentState();

    /** The state a press moves on to from `state`. */
    [[nodiscard]] static int getNextState (int state) noexcept;

    /** Style 0: a filled round plate with an outline and a white icon. */
    static constexpr int filledStyle = 0;
    static constexpr int numStates = 3;
    static constexpr int defaultSize = 24;
    static constexpr int shadowPreset = 20;

    /** The symbol in the middle; the owner gives it its SVG data. */
    TVKSVGIcon icon;
    juce::Path shapePath;
    /** 0: filled plate; any other value: icon only, recoloured by state. */
    int style = filledStyle;
    /** Each press writes between the processor's fade-out and fade-in. */
    bool fadeAroundChange = false;
    /** Called after every press. */
    std::function<void()> onStateChange;
    /** The state while bound to neither a parameter nor a property. */
    int localState = 0;

private:
    void paintFilled (juce::Graphics& g, int state, bool hovered);
    void paintIconOnly (int state, bool hovered);
    void drawIcon (juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKThreeStateButton)
};
