#pragma once

#include <cstdlib>
#include <dlfcn.h>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/TestEnvironment.h"

namespace orvia::test
{
// Ignores X protocol errors, as a plug-in host does: without one installed
// Xlib ends the process on the first error, and the framework (which sets
// handlers only in its own applications) asks for window-manager properties
// that a bare virtual display has never heard of.
inline void ignoreXErrorsAsAHostDoes()
{
    static const bool installed = []
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);

        if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY))
            if (auto setHandler = reinterpret_cast<SetHandler> (::dlsym (x11, "XSetErrorHandler")))
                setHandler ([] (void*, void*) { return 0; });

        return true;
    }();
    (void) installed;
}

// Whether windows can be shown: an X display is named and the framework
// found a screen on it. Cases that need a window skip without one (the ui
// area runs under a virtual display in ./orvia test).
inline bool hasDisplay()
{
    const auto* display = std::getenv ("DISPLAY");

    if (display == nullptr || *display == '\0')
        return false;

    ignoreXErrorsAsAHostDoes();
    return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

// A top-level window for a case: on the desktop, shown, in front with the
// keyboard focus (which makes this process the foreground one), removed
// from the desktop when it goes.
class DesktopWindow : public juce::Component
{
public:
    explicit DesktopWindow (juce::Rectangle<int> bounds)
    {
        setBounds (bounds);
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
        toFront (true);
    }

    ~DesktopWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

// Moves the real pointer to a point on the screen and waits until the
// framework has seen it arrive over `target` (true), or the time is up. Xlib
// may keep a motion event that it read while waiting for another request's
// reply until more traffic comes from the server, so the pointer is moved
// again, a pixel aside and back, until the framework has it.
inline bool movePointerOnto (juce::Component& target, juce::Point<int> screenPosition, int timeoutMs = 5000)
{
    const auto isOverTarget = [&target]
    { return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == &target; };
    constexpr int roundMs = 50;

    for (int elapsed = 0; elapsed < timeoutMs; elapsed += roundMs)
    {
        juce::Desktop::setMousePosition (screenPosition + juce::Point<int> (1, 0));
        juce::Desktop::setMousePosition (screenPosition);

        if (pumpUntil (isOverTarget, roundMs))
            return true;
    }

    return false;
}
} // namespace orvia::test

#define ORVIA_SKIP_WITHOUT_DISPLAY()                                                                                   \
    if (! orvia::test::hasDisplay())                                                                                   \
    GTEST_SKIP() << "needs a display: run under a virtual display (xvfb-run -a), as ./orvia test does"
