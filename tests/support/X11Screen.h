#pragma once

#include <functional>
#include <optional>

#include <juce_graphics/juce_graphics.h>

namespace orvia::test
{
// Reads what the X display ($DISPLAY, the tests' virtual one) shows, through
// a connection of its own: the windows by name and their pixels as the
// server holds them, so a test sees a window as a user would.
class X11Screen
{
public:
    X11Screen();
    ~X11Screen();

    [[nodiscard]] bool isOpen() const noexcept { return display != nullptr; }

    // A viewable window (at any depth below the root) whose name is the text
    // exactly; 0 when there is none.
    [[nodiscard]] unsigned long findWindow (const juce::String& name);

    // The window's content (opaque ARGB); invalid when it is not viewable.
    [[nodiscard]] juce::Image capture (unsigned long window);

    // Where the window's top left corner is on the screen (the root
    // window's coordinates); nullopt when the server does not know it.
    [[nodiscard]] std::optional<juce::Point<int>> windowOrigin (unsigned long window);

    // What a window manager does to a top-level window (ICCCM 4.1.4): sets
    // its WM_STATE to IconicState or NormalState, and unmaps or maps it. Each
    // returns once the server has done it.
    void setWindowManagerState (unsigned long window, bool iconic);
    void setMapped (unsigned long window, bool mapped);

    // Runs until the condition holds (true) or the time is up (false),
    // waking on the server's events (windows made, mapped, moved) and
    // otherwise checking again every few milliseconds.
    bool waitUntil (const std::function<bool()>& condition, int timeoutMs);

private:
    unsigned long findWindowBelow (unsigned long parent, const juce::String& name);

    void* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (X11Screen)
};

// Makes an error the X server reports to this process (JUCE asks for window
// properties that only a window manager names, and the virtual display has
// none) pass instead of ending the process. Xlib's default handler
// exits, and JUCE installs its own only in an application of its own; a
// host's handler does this for a plug-in. Called once by the test main.
void tolerateXErrors();

// Whether two colours differ by at most the tolerance in each of red, green
// and blue.
[[nodiscard]] bool coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 2);
} // namespace orvia::test
