#include "ui/kit/TVKTooltipWindow.h"

TVKTooltipWindow::TVKTooltipWindow (juce::Component* editor, int delayMs)
    : juce::TooltipWindow (editor, delayMs),
      isForegroundProcess ([] (juce::Component&) { return juce::Process::isForegroundProcess(); })
{
    // The look-and-feel's box leaves its outer half-pixel edge uncovered.
    setOpaque (false);
}

TVKTooltipWindow::~TVKTooltipWindow() = default;

void TVKTooltipWindow::setTipsEnabled (bool shouldShowTips)
{
    tooltipsEnabled = shouldShowTips;

    if (! tooltipsEnabled)
        hideTip();
}

juce::String TVKTooltipWindow::getTipFor (juce::Component& c)
{
    if (! tooltipsEnabled || ! isForegroundProcess (c))
        return {};

    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return {};

    if (auto* client = dynamic_cast<juce::TooltipClient*> (&c))
        if (! c.isCurrentlyBlockedByAnotherModalComponent())
            return client->getTooltip();

    return {};
}
