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
      isPointerOver ([] (juce::Component& c) { return TVKPointer::isOver (c); }), editorComponent (editor),
      delayBeforeTipMs (delayMs)
{
    // The look-and-feel's box leaves its outer half-pixel edge uncovered.
    setOpaque (false);

    // The framework's constructor starts its poll and joins the desktop's
    // pointer watch, which polls the X server every 100 ms while anyone is
    // on it; tips start switched off.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    asFrameworkPoll().stopTimer();
    setPolling (tooltipsEnabled);
}

TVKTooltipWindow::~TVKTooltipWindow()
{
    watch.stopTimer();
    rest.stopTimer();

    if (editorComponent != nullptr)
        editorComponent->removeMouseListener (&pointerEvents);
}

int TVKTooltipWindow::getRestAfterMs() const noexcept
{
    return delayBeforeTipMs + 4 * frameworkPollMs;
}

bool TVKTooltipWindow::isPollRunning() const noexcept
{
    return const_cast<TVKTooltipWindow*> (this)->asFrameworkPoll().isTimerRunning();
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

    if (polling)
    {
        if (editorComponent != nullptr)
            editorComponent->addMouseListener (&pointerEvents, true);

        wakePoll();
    }
    else
    {
        if (editorComponent != nullptr)
            editorComponent->removeMouseListener (&pointerEvents);

        asFrameworkPoll().stopTimer();
        rest.stopTimer();
    }
}

void TVKTooltipWindow::wakePoll()
{
    if (! polling)
        return;

    lastPointerEventMs = juce::Time::getMillisecondCounter();

    if (! asFrameworkPoll().isTimerRunning())
        asFrameworkPoll().startTimer (frameworkPollMs);

    if (! rest.isTimerRunning())
        rest.startTimer (getRestAfterMs());
}

void TVKTooltipWindow::restIfStill()
{
    // A resting pointer over a still editor gives the poll nothing to find:
    // the next pointer event wakes it.
    const auto restedMs = juce::Time::getMillisecondCounter() - lastPointerEventMs;

    if (restedMs + 1 >= static_cast<juce::uint32> (getRestAfterMs()))
    {
        asFrameworkPoll().stopTimer();
        rest.stopTimer();
    }
}

void TVKTooltipWindow::PointerEvents::mouseEnter (const juce::MouseEvent& e)
{
    owner.wakePoll();
    window().mouseEnter (e);
}

void TVKTooltipWindow::PointerEvents::mouseDown (const juce::MouseEvent& e)
{
    owner.wakePoll();
    window().mouseDown (e);
}

void TVKTooltipWindow::PointerEvents::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    owner.wakePoll();
    window().mouseWheelMove (e, wheel);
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
