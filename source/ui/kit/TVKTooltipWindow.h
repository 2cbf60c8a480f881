#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's one tooltip window: the framework's, a child of the editor,
    with a switch and a stricter rule for when a tip may show. The look (box
    beside the pointer, colours, font) is the look-and-feel's.

    A tip shows only while tooltipsEnabled is set, this process is in the
    foreground (a plug-in's editor lives in the host's process, so the host's
    windows count), no mouse button is held, no modal component blocks
    the component under the pointer, no pop-up menu is open and the pointer
    really lies over the component. The framework's timer polls the
    component under the pointer, so a change of any of these applies at the
    next poll.

    The framework's poll looks only at its own window: a shown tip is also
    watched on a timer of its own, and goes as soon as a menu opens or the
    pointer is no longer over the component it belongs to, wherever the
    pointer went.

    The poll (an X round trip each on Linux) runs only from a pointer event
    in the editor until the pointer has rested long enough for any tip to
    have shown; a pointer resting over the window costs nothing. The
    framework's desktop-wide pointer watch is not used: the editor's own
    mouse events reach the window instead, so the desktop polls nothing.

    Threads: message thread only. */
class TVKTooltipWindow : public juce::TooltipWindow
{
public:
    explicit TVKTooltipWindow (juce::Component* editor, int delayMs = defaultDelayMs);
    ~TVKTooltipWindow() override;

    /** The tip for `c`, empty while none may show. */
    juce::String getTipFor (juce::Component& c) override;

    /** Tips may be shown at all; the editor follows the tooltip setting with it. */
    bool tooltipsEnabled = false;

    /** Sets tooltipsEnabled; switching off also hides a tip shown now rather
        than at the next poll. The framework's poll and the watch on the
        editor's pointer events run only while tips are switched on here: an
        idle editor with tips off asks the window system nothing. Switching
        on starts the poll as a pointer event would. */
    void setTipsEnabled (bool shouldShowTips);
    [[nodiscard]] bool areTipsEnabled() const noexcept { return tooltipsEnabled; }
    /** Whether the editor's pointer events are watched, so that the
        framework's poll may run. */
    [[nodiscard]] bool isPolling() const noexcept { return polling; }
    /** Whether the framework's poll runs now: from a pointer event until
        the pointer has rested for restAfterMs. */
    [[nodiscard]] bool isPollRunning() const noexcept;

    /** Whether this process is in the foreground for `c`; by default the
        framework's own test. Tests replace it. */
    std::function<bool (juce::Component& c)> isForegroundProcess;

    /** Whether the pointer lies over `c`; by default the system's pointer
        position. Tests replace it. */
    std::function<bool (juce::Component& c)> isPointerOver;

    /** How often a shown tip checks that it may stay. */
    static constexpr int watchIntervalMs = 40;

    static constexpr int defaultDelayMs = 750;

    /** How long the pointer rests before the poll stops: past the delay by
        a few polls, so a tip due for a resting pointer has shown. */
    [[nodiscard]] int getRestAfterMs() const noexcept;

    void visibilityChanged() override;

private:
    [[nodiscard]] bool mayShowFor (juce::Component& c);
    void checkShownTip();
    void setPolling (bool shouldPoll);
    /** A pointer event in the editor (or tips switched on): the poll runs
        until the pointer has rested again. */
    void wakePoll();
    void restIfStill();
    /** The framework's poll timer: a private base of its window, reached
        through the one cast that may name an inaccessible base. */
    juce::Timer& asFrameworkPoll() noexcept { return *(juce::Timer*) this; } // NOLINT

    struct Watch final : juce::Timer
    {
        explicit Watch (TVKTooltipWindow& ownerToUse) : owner (ownerToUse) {}
        void timerCallback() override { owner.checkShownTip(); }
        TVKTooltipWindow& owner;
    };

    // The editor's pointer events wake the poll; the three the framework's
    // window handles are handed to it, as the desktop's watch handed them.
    struct PointerEvents final : juce::MouseListener
    {
        explicit PointerEvents (TVKTooltipWindow& ownerToUse) : owner (ownerToUse) {}
        juce::MouseListener& window() noexcept { return owner; }
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
        void mouseExit (const juce::MouseEvent&) override { owner.wakePoll(); }
        void mouseMove (const juce::MouseEvent&) override { owner.wakePoll(); }
        void mouseDrag (const juce::MouseEvent&) override { owner.wakePoll(); }
        void mouseUp (const juce::MouseEvent&) override { owner.wakePoll(); }
        TVKTooltipWindow& owner;
    };

    struct Rest final : juce::Timer
    {
        explicit Rest (TVKTooltipWindow& ownerToUse) : owner (ownerToUse) {}
        void timerCallback() override { owner.restIfStill(); }
        TVKTooltipWindow& owner;
    };

    juce::Component::SafePointer<juce::Component> tipOwner;
    juce::Component::SafePointer<juce::Component> editorComponent;
    Watch watch { *this };
    PointerEvents pointerEvents { *this };
    Rest rest { *this };
    juce::uint32 lastPointerEventMs = 0;
    int delayBeforeTipMs;
    bool polling = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKTooltipWindow)
};
