#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's tooltip window: the framework's, not opaque, with a switch
    for the user's tooltip setting (off when made). While the switch is off
    no tip is offered.

    The kit's further conditions for a tip (the foreground window, a mouse
    button held, a modal component in the way) and its own drawing belong in
    getTipFor and the look-and-feel.

    Threads: message thread only. */
class TVKTooltipWindow : public juce::TooltipWindow
{
public:
    TVKTooltipWindow (juce::Component* parent, int delayMs);
    ~TVKTooltipWindow() override;

    void setTipsEnabled (bool shouldShowTips);
    [[nodiscard]] bool areTipsEnabled() const noexcept { return tipsEnabled; }

    juce::String getTipFor (juce::Component& component) override;

private:
    bool tipsEnabled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKTooltipWindow)
};
