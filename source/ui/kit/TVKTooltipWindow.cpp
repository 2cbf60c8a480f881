#include "ui/kit/TVKTooltipWindow.h"

#include "ui/kit/TVKPointer.h"

namespace
{
// The framework's pop-up menus are modal components of this name while open.
bool isPopupMenuOpen()
{
    auto* modal = juce::ModalComponentManager::getInstance();

    for (int i = 0; i < modal->getNumModalComponents(); ++i)
        if (auto* component = modal->getModalComponent (i); component != nullptr && component->getName() == "menu")
            return true;

    return false;
}

// The framework's own poll interval.
constexpr int frameworkPollMs = 123;
} // namespace

TVKTooltipWindow::TVKTooltipWindow (juce::Component* editor, int delayMs)
    : juce::TooltipWindow (editor, delayMs),
      isForegroundProcess ([] (juce::Component&) { return juce::Process::isForegroundProcess(); }),
      isPointerOver ([] (juce::Component& c) { return TVKPointer::isOver (c); })
{
    // The look-and-feel's box leaves its outer half-pixel edge uncovered.
    setOpaque (false);

    // The framework's constructor starts its poll; tips start switched off.
    polling = asFrameworkPoll().isTimerRunning();
    setPolling (tooltipsEnabled);
}

TVKTooltipWindow::~TVKTooltipWindow()
{
    watch.stopTimer();
}

void TVKTooltipWindow::setTipsEnabled (bool shouldShowTips)
{
    tooltipsEnabled = shouldShowTips;

    if (! tooltipsEnabled)
        hideTip();

    setPolling (tooltipsEnabled);
}

void TVKTooltipWindow::setPolling (bool shouldPoll)
{
    // A pointer that cannot hover has nothing to poll (the framework's rule).
    shouldPoll = shouldPoll && juce::Desktop::getInstance().getMainMouseSource().canHover();

    if (shouldPoll == polling)
        return;

    polling = shouldPoll;
    auto& desktop = juce::Desktop::getInstance();

    if (polling)
    {
        desktop.addGlobalMouseListener (this);
        asFrameworkPoll().startTimer (frameworkPollMs);
    }
    else
    {
        // The desktop's pointer watch asks the X server every 100 ms while
        // any listener is on it.
        desktop.removeGlobalMouseListener (this);
        asFrameworkPoll().stopTimer();
    }
}

bool TVKTooltipWindow::mayShowFor (juce::Component& c)
{
    // A menu lies over the controls; a tip would cover the list it opened.
    return tooltipsEnabled && ! isPopupMenuOpen() && isForegroundProcess (c) &&
           ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() && isPointerOver (c);
}

juce::String TVKTooltipWindow::getTipFor (juce::Component& c)
{
    if (! mayShowFor (c))
        return {};

    if (auto* client = dynamic_cast<juce::TooltipClient*> (&c))
        if (! c.isCurrentlyBlockedByAnotherModalComponent())
        {
            auto tip = client->getTooltip();

            if (tip.isNotEmpty())
                tipOwner = &c;

            return tip;
        }

    return {};
}

void TVKTooltipWindow::visibilityChanged()
{
    juce::TooltipWindow::visibilityChanged();

    if (isVisible())
        watch.startTimer (watchIntervalMs);
    else
        watch.stopTimer();
}

void TVKTooltipWindow::checkShownTip()
{
    if (! isVisible())
    {
        watch.stopTimer();
        return;
    }

    auto* owner = tipOwner.getComponent();

    if (owner == nullptr || ! mayShowFor (*owner))
        hideTip();
}
