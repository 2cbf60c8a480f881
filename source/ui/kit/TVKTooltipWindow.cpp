#include "ui/kit/TVKTooltipWindow.h"

TVKTooltipWindow::TVKTooltipWindow (juce::Component* parentComponent, int millisecondsBeforeTipAppears)
    : juce::TooltipWindow (parentComponent, millisecondsBeforeTipAppears)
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
