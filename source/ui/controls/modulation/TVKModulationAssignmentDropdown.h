#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

/** The small down-pointing arrow beside a knob's modulation slider. Its owner
    shows it while the parameter has at least two modulators connected; a click
    lists the connected modulators, and the one picked becomes the highlight
    state's selected modulator, so the slider and the knob's modulation display
    switch to it. A last item opens the modulation matrix while it exists.

    The owner writes `parameterIndex`; the knob container reads `arrowPath` to
    draw a backplate behind it.

    Threads: message thread only. */
class TVKModulationAssignmentDropdown : public TVKComponent, public juce::SettableTooltipClient
{
public:
    /** The menu id of the matrix item; modulator m is m + 1. */
    static constexpr int viewInMatrixId = -1;

    explicit TVKModulationAssignmentDropdown (TVKProcessorInterface* processor);
    ~TVKModulationAssignmentDropdown() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The menu of the connected modulators of `parameterIndex`. */
    [[nodiscard]] juce::PopupMenu createMenu();
    /** Performs a menu choice for parameter p; the chosen modulator is acted on
        only while it is still connected. 0 (dismissed) does nothing. */
    void performMenuItem (int id, int p);

    /** Called when the user picks the matrix item, before the matrix is asked
        to open. */
    std::function<void()> onViewInModMatrix;
    juce::Path arrowPath;
    int parameterIndex = -1;

    static inline const juce::Colour hoverColour { TVKColours::grey6 };
    static inline const juce::Colour arrowColour { TVKColours::grey4 };
    static constexpr juce::uint8 disabledAlpha = 0xBF;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKModulationAssignmentDropdown)
};
