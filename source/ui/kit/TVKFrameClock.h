#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

/** One editor's frame clock: a single display-refresh attachment on the
    editor's own component, shared by every component of that editor that
    animates. Components subscribe while their per-frame hook is on; at each
    display refresh the clock runs the subscribers that are showing, so a
    hidden page or a minimised window runs no hook at all, and with no
    subscriber the clock keeps no attachment. Once a refresh finds the window
    minimised the clock lets go of its attachment too, so the window's
    refreshes can stop: it looks again every hiddenRecheckMs, and at once
    when the window is brought to the front (as it is when mapped again).

    `tick` is the refresh itself, public so tests can pump frames without
    waiting on the display.

    Threads: message thread only. */
class TVKFrameClock final : private juce::Timer, private juce::ComponentListener
{
public:
    class Subscriber
    {
    public:
        virtual ~Subscriber() = default;
        /** One refresh at `nowMs` (the framework's high-resolution
            millisecond counter), given only while the subscriber is showing. */
        virtual void frameClockTick (double nowMs) = 0;
        /** Whether the subscriber's component and all its parents are
            visible and some of it lies within them; the clock itself checks
            the window. */
        [[nodiscard]] virtual bool isShowingForFrameClock() const = 0;
        /** Whether the subscriber has anything to do at the refresh at
            `nowMs`: a refresh where none has asks nothing of the window
            system. Every refresh by default. */
        [[nodiscard]] virtual bool isDueForFrameClock (double nowMs)
        {
            juce::ignoreUnused (nowMs);
            return true;
        }
        /** Whether the subscriber is due only on refreshes the clock keeps as
            frames (isFrameDue): between frames the clock then passes it by
            unasked. Fixed for the subscription's life. */
        [[nodiscard]] virtual bool runsOnlyOnFrames() const { return false; }
    };

    /** `shell` is the editor's component; it must outlive the clock. */
    explicit TVKFrameClock (juce::Component& shell);
    ~TVKFrameClock() override;

    /** Adding one twice keeps one subscription. */
    void subscribe (Subscriber& subscriber);
    void unsubscribe (Subscriber& subscriber);

    /** One display refresh: runs every showing subscriber that is due once,
        nothing while the shell's window is minimised (iconified or unmapped,
        TVKWindowVisibility), which it asks the window system once, when the
        first subscriber is due. Subscribers may subscribe, unsubscribe or
        delete themselves from inside. */
    void tick (double nowMs);

    /** Whether the refresh now running starts a frame of `intervalMs`: the
        first refresh more than `intervalMs - toleranceMs` after the last one
        that did. Decided once per refresh, so every hook on the clock that
        keeps to the frame rate runs on the same refreshes and the window
        paints once per frame, not once per refresh in turns. True outside
        a tick. The last interval asked decides the refreshes after it before
        any subscriber is walked: on one that starts no frame, with every
        subscriber running only on frames, the clock walks none. */
    [[nodiscard]] bool isFrameDue (double intervalMs, double toleranceMs);

    [[nodiscard]] int getNumSubscribers() const noexcept;

    /** How long an answer of the window system about the window's minimised
        state serves (each answer is two X round trips, so asked rarely): a
        minimised window's hooks stop within this time. */
    static constexpr double minimisedRecheckMs = 500.0;
    /** How often a clock stopped for a minimised window asks whether it is
        shown again, for window managers that restore a window without
        mapping it again. */
    static constexpr int hiddenRecheckMs = 250;
    [[nodiscard]] bool isAttached() const noexcept { return attachment != nullptr; }
    /** Whether the clock has stopped for a minimised window. */
    [[nodiscard]] bool isStoppedForHiddenWindow() const noexcept { return stoppedForHiddenWindow; }
    /** Asks the window system whether the stopped clock's window is shown
        again, and if so starts the clock again; what the recheck timer and
        the window's coming to the front run. */
    void recheckHiddenWindow();
    /** How many subscribers the last tick walked over (0 when it walked none). */
    [[nodiscard]] int getNumWalkedLastTick() const noexcept { return walkedLastTick; }
    /** How many hooks the last tick ran. */
    [[nodiscard]] int getNumRunLastTick() const noexcept { return runLastTick; }
    /** Whether the window was minimised when a tick last asked the window
        system (on a refresh where a hook was due, at most every
        minimisedRecheckMs, while the shell is visible); empty before any
        tick has asked. */
    [[nodiscard]] std::optional<bool> wasWindowMinimised() const noexcept { return windowMinimised; }

private:
    void updateAttachment();
    void stopForHiddenWindow();
    void resume();
    void timerCallback() override { recheckHiddenWindow(); }
    void componentBroughtToFront (juce::Component&) override { recheckHiddenWindow(); }
    void componentBeingDeleted (juce::Component&) override;
    void stopWatchingWindow();

    juce::Component& shell;
    std::unique_ptr<juce::VBlankAttachment> attachment;
    /** While attached, the parameters' value notifications go out at each
        refresh, so their poll does not wake the thread at a phase of its own. */
    struct ParameterNotifications;
    std::unique_ptr<ParameterNotifications> parameterNotifications;
    std::vector<Subscriber*> subscribers;
    bool ticking = false;
    bool hasRemovals = false;
    std::optional<bool> windowMinimised;
    bool stoppedForHiddenWindow = false;
    /** The top-level component watched for coming to the front while stopped. */
    juce::Component* watchedWindow = nullptr;
    const juce::ComponentPeer* askedPeer = nullptr;
    double askedAtMs = 0.0;
    int runLastTick = 0;
    int walkedLastTick = 0;
    /** Subscribers that may be due between frames. */
    int everyRefreshSubscribers = 0;
    /** The frame interval and tolerance last asked of isFrameDue. */
    std::optional<std::pair<double, double>> frameInterval;
    double tickMs = 0.0;
    /** Refreshes counted, and the one whose frame decision `frameDue` holds. */
    juce::uint64 ticks = 0;
    juce::uint64 decidedTick = 0;
    bool frameDue = false;
    std::optional<double> lastFrameMs;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TVKFrameClock)
    JUCE_DECLARE_NON_COPYABLE (TVKFrameClock)
};

/** A component's subscription to the frame clock of the editor that encloses
    it, followed as the component moves between parents; with no editor
    around it, the component refreshes on a display-refresh attachment of its
    own. `onFrame` gets the refresh time (the framework's high-resolution
    millisecond counter).

    Threads: message thread only. */
class TVKFrameHook final : private juce::ComponentListener, private TVKFrameClock::Subscriber
{
public:
    /** `isDue`, when given, says whether `onFrame` has anything to do at a
        refresh (the clock's isDueForFrameClock); without it every refresh is.
        `onlyOnFrames` says `isDue` is true only where the clock's isFrameDue
        is (the clock's runsOnlyOnFrames). */
    TVKFrameHook (juce::Component& owner, std::function<void (double)> onFrame, std::function<bool (double)> isDue = {},
                  bool onlyOnFrames = false);
    ~TVKFrameHook() override;

    /** Whether the hook runs on an editor's clock (not on its own attachment). */
    [[nodiscard]] bool isOnFrameClock() const noexcept { return clock != nullptr; }
    /** The framework's isShowing, with the window's minimised state as the
        clock last asked it, when on a clock that has asked; false while the
        owner lies wholly outside the parents that clip it. */
    [[nodiscard]] bool isOwnerShowing() const;
    /** The clock's isFrameDue; true on an attachment of the hook's own. */
    [[nodiscard]] bool isFrameDue (double intervalMs, double toleranceMs);

private:
    void follow();
    /** Listens to every parent, so that a parent shown or hidden updates
        `shown` instead of every refresh climbing to the top. */
    void watchParents();
    void stopWatchingParents();
    void updateShown();
    void componentParentHierarchyChanged (juce::Component& component) override;
    void componentVisibilityChanged (juce::Component&) override { updateShown(); }
    void componentMovedOrResized (juce::Component&, bool, bool) override { updateShown(); }
    /** Whether none of the owner lies within the parents that clip it: a
        display scrolled out of the rack's view, say. */
    [[nodiscard]] bool isClippedAway() const;
    void frameClockTick (double nowMs) override { onFrame (nowMs); }
    [[nodiscard]] bool isShowingForFrameClock() const override;
    [[nodiscard]] bool isDueForFrameClock (double nowMs) override;
    [[nodiscard]] bool runsOnlyOnFrames() const override { return onlyOnFrames; }

    juce::Component& owner;
    std::function<void (double)> onFrame;
    std::function<bool (double)> isDue;
    bool onlyOnFrames = false;
    juce::WeakReference<TVKFrameClock> clock;
    std::unique_ptr<juce::VBlankAttachment> ownAttachment;
    std::vector<juce::WeakReference<juce::Component>> watchedParents;
    /** The owner and all its parents are visible, and some of the owner lies
        within them. */
    bool shown = false;
    /** The owner's outermost parent (the owner itself without one). */
    juce::Component* topLevel = nullptr;

    JUCE_DECLARE_NON_COPYABLE (TVKFrameHook)
};
