#include "ui/kit/TVKFrameClock.h"

#include <algorithm>

#include "parameters/TVKParameter.h"
#include "ui/kit/TVKEditorInterface.h"
#include "ui/kit/TVKWindowVisibility.h"

namespace
{
// Animating components of a full editor; reserved so subscribing while the
// editor opens does not regrow the list.
constexpr size_t expectedSubscribers = 64;
} // namespace

struct TVKFrameClock::ParameterNotifications
{
    TVKParameter::NotificationDriver driver;
};

TVKFrameClock::TVKFrameClock (juce::Component& shellToUse) : shell (shellToUse)
{
    subscribers.reserve (expectedSubscribers);
}

TVKFrameClock::~TVKFrameClock()
{
    stopTimer();
    stopWatchingWindow();
    attachment.reset();
    parameterNotifications.reset();
}

void TVKFrameClock::subscribe (Subscriber& subscriber)
{
    if (std::find (subscribers.begin(), subscribers.end(), &subscriber) == subscribers.end())
    {
        subscribers.push_back (&subscriber);

        if (! subscriber.runsOnlyOnFrames())
            ++everyRefreshSubscribers;
    }

    updateAttachment();
}

void TVKFrameClock::unsubscribe (Subscriber& subscriber)
{
    const auto found = std::find (subscribers.begin(), subscribers.end(), &subscriber);

    if (found == subscribers.end())
        return;

    if (! subscriber.runsOnlyOnFrames())
        --everyRefreshSubscribers;

    // While ticking the list is being walked: the slot is emptied now and
    // compacted after the walk.
    if (ticking)
    {
        *found = nullptr;
        hasRemovals = true;
    }
    else
    {
        subscribers.erase (found);
    }

    updateAttachment();
}

int TVKFrameClock::getNumSubscribers() const noexcept
{
    return static_cast<int> (
        std::count_if (subscribers.begin(), subscribers.end(), [] (const auto* s) { return s != nullptr; }));
}

bool TVKFrameClock::isFrameDue (double intervalMs, double toleranceMs)
{
    // Outside a refresh there is no cadence to keep.
    if (! ticking)
        return true;

    frameInterval.emplace (intervalMs, toleranceMs);

    if (decidedTick != ticks)
    {
        decidedTick = ticks;
        // A refresh stamped before the last frame (another time base) starts a new cadence.
        frameDue =
            ! lastFrameMs.has_value() || tickMs < *lastFrameMs || tickMs - *lastFrameMs > intervalMs - toleranceMs;

        if (frameDue)
            lastFrameMs = tickMs;
    }

    return frameDue;
}

void TVKFrameClock::tick (double nowMs)
{
    if (parameterNotifications != nullptr)
    {
        // A listener may take the editor, and this clock, down with it.
        const juce::WeakReference<TVKFrameClock> alive (this);
        parameterNotifications->driver.deliver();

        if (alive == nullptr)
            return;
    }

    runLastTick = 0;
    walkedLastTick = 0;

    if (! shell.isVisible())
        return;

    // A window known to be hidden has nothing to run and nothing to ask
    // until its answer is due again: no walk over the subscribers.
    if (windowMinimised.value_or (false) && shell.getPeer() == askedPeer && nowMs >= askedAtMs &&
        nowMs - askedAtMs < minimisedRecheckMs)
        return;

    const juce::WeakReference<TVKFrameClock> self (this);
    ticking = true;
    tickMs = nowMs;
    ++ticks;

    // Between frames only a subscriber that may run on any refresh has
    // anything to do: with none, no walk at all.
    if (everyRefreshSubscribers == 0 && frameInterval.has_value() &&
        ! isFrameDue (frameInterval->first, frameInterval->second))
    {
        ticking = false;
        return;
    }

    // Asked of the window system (round trips on Linux) only on a refresh
    // where some hook is due, and at most every minimisedRecheckMs: between
    // frames nobody asks, and a window's hooks stop within that time of its
    // being iconified or unmapped.
    auto asked = false;

    // By index: a hook may add subscribers (they start with the next tick)
    // or delete itself and others (their slots read null).
    const auto count = subscribers.size();
    walkedLastTick = static_cast<int> (count);

    for (size_t i = 0; i < count && self != nullptr; ++i)
        if (auto* subscriber = subscribers[i];
            subscriber != nullptr && subscriber->isShowingForFrameClock() && subscriber->isDueForFrameClock (nowMs))
        {
            if (! asked)
            {
                asked = true;

                if (auto* peer = shell.getPeer())
                {
                    if (! windowMinimised.has_value() || peer != askedPeer || nowMs < askedAtMs ||
                        nowMs - askedAtMs >= minimisedRecheckMs)
                    {
                        windowMinimised = TVKWindowVisibility::isHidden (*peer);
                        askedPeer = peer;
                        askedAtMs = nowMs;
                    }

                    if (*windowMinimised)
                    {
                        stopForHiddenWindow();
                        break;
                    }

                    if (stoppedForHiddenWindow)
                        resume();
                }
            }

            ++runLastTick;
            subscriber->frameClockTick (nowMs);
        }

    if (self == nullptr)
        return;

    ticking = false;

    if (hasRemovals)
    {
        subscribers.erase (std::remove (subscribers.begin(), subscribers.end(), nullptr), subscribers.end());
        hasRemovals = false;
    }

    updateAttachment();
}

void TVKFrameClock::updateAttachment()
{
    // Not torn down from inside its own callback; the tick's end settles it.
    if (ticking)
        return;

    // With nobody to run there is nothing to look again for.
    if (subscribers.empty() && stoppedForHiddenWindow)
    {
        stoppedForHiddenWindow = false;
        stopTimer();
        stopWatchingWindow();
    }

    if (subscribers.empty() || stoppedForHiddenWindow)
    {
        attachment.reset();
        parameterNotifications.reset();
    }
    else if (attachment == nullptr)
    {
        attachment = std::make_unique<juce::VBlankAttachment> (&shell, [this]
                                                               { tick (juce::Time::getMillisecondCounterHiRes()); });
        parameterNotifications = std::make_unique<ParameterNotifications>();
    }
}

void TVKFrameClock::stopForHiddenWindow()
{
    if (stoppedForHiddenWindow)
        return;

    // The attachment goes at the tick's end (updateAttachment), not from
    // inside its own callback.
    stoppedForHiddenWindow = true;
    startTimer (hiddenRecheckMs);

    if (auto* window = shell.getTopLevelComponent(); window != watchedWindow)
    {
        stopWatchingWindow();
        watchedWindow = window;
        watchedWindow->addComponentListener (this);
    }
}

void TVKFrameClock::recheckHiddenWindow()
{
    if (! stoppedForHiddenWindow)
        return;

    auto* peer = shell.getPeer();

    // Without a window there is nothing to watch: the next one starts afresh.
    if (peer != nullptr && TVKWindowVisibility::isHidden (*peer))
        return;

    // Asked again at the next refresh that has a hook due.
    windowMinimised.reset();
    askedPeer = nullptr;
    resume();
}

void TVKFrameClock::resume()
{
    stoppedForHiddenWindow = false;
    stopTimer();
    stopWatchingWindow();
    updateAttachment();
}

void TVKFrameClock::componentBeingDeleted (juce::Component& component)
{
    if (&component == watchedWindow)
        watchedWindow = nullptr;
}

void TVKFrameClock::stopWatchingWindow()
{
    if (watchedWindow != nullptr)
        watchedWindow->removeComponentListener (this);

    watchedWindow = nullptr;
}

//==============================================================================
TVKFrameHook::TVKFrameHook (juce::Component& ownerToUse, std::function<void (double)> onFrameToUse,
                            std::function<bool (double)> isDueToUse, bool onlyOnFramesToUse)
    : owner (ownerToUse), onFrame (std::move (onFrameToUse)), isDue (std::move (isDueToUse)),
      onlyOnFrames (onlyOnFramesToUse && isDue != nullptr)
{
    owner.addComponentListener (this);
    watchParents();
    follow();
}

TVKFrameHook::~TVKFrameHook()
{
    owner.removeComponentListener (this);
    stopWatchingParents();

    if (clock != nullptr)
        clock->unsubscribe (*this);
}

void TVKFrameHook::follow()
{
    const auto enclosing = TVKEditorInterface::findEnclosing (owner);
    auto* found = enclosing.editor != nullptr ? enclosing.editor->getFrameClock() : nullptr;

    if (clock != nullptr && found != clock.get())
        clock->unsubscribe (*this);

    clock = found;

    if (found != nullptr)
    {
        ownAttachment.reset();
        found->subscribe (*this);
    }
    else if (ownAttachment == nullptr)
    {
        ownAttachment = std::make_unique<juce::VBlankAttachment> (
            &owner, [this] { onFrame (juce::Time::getMillisecondCounterHiRes()); });
    }
}

bool TVKFrameHook::isOwnerShowing() const
{
    const auto minimised = clock != nullptr ? clock->wasWindowMinimised() : std::nullopt;

    if (! minimised.has_value())
        return shown && owner.isShowing();

    if (*minimised || ! isShowingForFrameClock())
        return false;

    return topLevel->getPeer() != nullptr;
}

bool TVKFrameHook::isDueForFrameClock (double nowMs)
{
    return ! isDue || isDue (nowMs);
}

bool TVKFrameHook::isFrameDue (double intervalMs, double toleranceMs)
{
    return clock == nullptr || clock->isFrameDue (intervalMs, toleranceMs);
}

bool TVKFrameHook::isShowingForFrameClock() const
{
    return shown;
}

void TVKFrameHook::componentParentHierarchyChanged (juce::Component& component)
{
    // The owner hears of every change above it, after the parent it came from.
    if (&component != &owner)
        return;

    watchParents();
    follow();
}

void TVKFrameHook::watchParents()
{
    stopWatchingParents();
    topLevel = &owner;

    for (auto* c = owner.getParentComponent(); c != nullptr; c = c->getParentComponent())
    {
        c->addComponentListener (this);
        watchedParents.emplace_back (c);
        topLevel = c;
    }

    updateShown();
}

void TVKFrameHook::stopWatchingParents()
{
    // A parent already gone took its listeners with it.
    for (auto& parent : watchedParents)
        if (auto* c = parent.get())
            c->removeComponentListener (this);

    watchedParents.clear();
}

void TVKFrameHook::updateShown()
{
    // Not Component::isShowing: that asks the window system whether the
    // window is minimised, once per component; the clock asks once per tick.
    shown = true;

    for (const auto* c = &owner; c != nullptr && shown; c = c->getParentComponent())
        shown = c->isVisible();

    shown = shown && ! isClippedAway();
}

bool TVKFrameHook::isClippedAway() const
{
    // A component with no area, or one that paints outside itself, is not
    // taken for hidden by where it lies: some hold a hook for others.
    if (owner.getLocalBounds().isEmpty() || owner.isPaintingUnclipped())
        return false;

    auto area = owner.getLocalBounds();

    for (const auto* c = &owner;;)
    {
        // Where a transform moves it is not worked out here.
        if (c->isTransformed())
            return false;

        // A component's paint is cut to its bounds unless it paints unclipped.
        if (! c->isPaintingUnclipped())
            area = area.getIntersection (c->getLocalBounds());

        if (area.isEmpty())
            return true;

        const auto* parent = c->getParentComponent();

        if (parent == nullptr)
            return false;

        area += c->getPosition();
        c = parent;
    }
}
