#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKMessageListener.h"
#include "ui/kit/TVKComponentShadow.h"
#include "ui/kit/TVKFrameClock.h"

/** The base of every editor component that is not a framework control: a
    component that reaches the processor's managers, hears named messages of
    the bus, owns a drop shadow beside itself in its parent (hidden until a
    derived class shows it), dims itself while it or an ancestor is disabled,
    and can run a per-frame hook for animation and metering.

    The hook follows the editor's frame-rate setting, not the display's
    refresh rate: at every display refresh it runs only when more than the
    setting's frame interval less 2 ms has passed since it last ran. Inside
    an editor the refreshes come from the editor's one frame clock, which
    skips the component while it is not showing and keeps one frame cadence
    for all its components (a hook waits for the clock's next frame rather
    than starting one of its own); a component outside any
    editor (a window of its own) keeps its own display-refresh attachment.
    A component that does not animate subscribes to nothing.

    Destruction ends the hook first, then removes the shadow, then leaves the
    bus, then the component goes.

    Threads: message thread only. */
class TVKComponent : public juce::Component, public TVKProcessorAccess, public TVKMessageListener
{
public:
    /** processorToUse must not be null. */
    explicit TVKComponent (TVKProcessorInterface* processorToUse);
    ~TVKComponent() override;

    /** Switches the per-frame hook on or off; the same state again does nothing. */
    void setCallVBlankCallback (bool shouldCall);
    bool isCallingVBlankCallback() const noexcept { return callVBlankCallback; }

    /** isShowing for a component whose per-frame hook runs on an editor's
        frame clock, without asking the window system: on Linux the
        framework's isShowing asks the X server whether the window is
        minimised, a round trip per call, and the clock asks that once per
        refresh. At most one refresh stale. Also false while the component
        lies wholly outside the parents that clip it (a rack row scrolled out
        of view), which the framework's isShowing does not tell. The
        framework's isShowing for any other component. */
    [[nodiscard]] bool isShowingOnDisplay() const;

    /** The per-frame hook: at most once per frame interval while switched on.
        Does nothing by default. */
    virtual void vBlankCallback() {}

    /** Dims the component (alpha 191 / 255) while it or an ancestor is
        disabled, opaque otherwise; repaints only when that changes. */
    void enablementChanged() override;

    /** The component's top-left corner in the enclosing editor's coordinates
        (unscaled) with its width and height times the editor's scale factor;
        empty when no editor encloses it. */
    juce::Rectangle<float> getScaledAreaInEditor() const;

    /** Alpha while disabled: the framework's transparency byte 64. */
    static constexpr float disabledAlpha = 191.0f / 255.0f;
    /** The hook may run this much before a full frame interval has passed, so
        a display refresh that comes a little early still counts. */
    static constexpr double vBlankToleranceMs = 2.0;

protected:
    /** One display refresh at `nowMs` (the framework's high-resolution
        millisecond counter): runs the hook when a frame interval is due. */
    void handleDisplayRefresh (double nowMs);

    std::unique_ptr<TVKComponentShadow> shadow;

private:
    /** Whether a frame interval is due at `nowMs`, on the clock's cadence when on one. */
    [[nodiscard]] bool isHookDue (double nowMs);

    std::unique_ptr<TVKFrameHook> frameHook;
    bool callVBlankCallback = false;
    double lastVBlankTimeMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKComponent)
};
