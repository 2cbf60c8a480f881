#include "ui/kit/TVKTooltipWindow.h"

TVKTooltipWindow::TVKTooltipWindow (juce::Component* parent, int delayMs) : juce::TooltipWindow (parent, delayMs)
{
    setOpaque (false);
}

TVKTooltipWindow::~TVKTooltipWindow() = default;

void TVKTooltipWindow::setTipsEnabled (bool shouldShowTips)
{
    tipsEnabled = shouldShowTips;

    if (! tipsEnabled)
        hideTip();
}

juce::String TVKTooltipWindow::getTipFor (juce::Component& component)
{
    if (! tipsEnabled)
        return {};

    return juce::TooltipWindow::getTipFor (component);
}
