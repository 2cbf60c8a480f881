#pragma once

#include <cstdlib>
#include <dlfcn.h>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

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

// Moves the real pointer to a point on the screen over `target` and hands
// the framework that motion through the target's window, as its X event
// handler would; true when the framework then has `target` under the
// pointer. The motion event the server sends is not waited for: Xlib reads
// it into its queue during any other request's reply (the tooltip window asks
// for the pointer's position every few polls), and there it can wait until
// more traffic comes. What the framework asks the server itself (the pointer's
// position) is the real one.
inline bool movePointerOnto (juce::Component& target, juce::Point<int> screenPosition)
{
    juce::Desktop::setMousePosition (screenPosition);
    auto* peer = target.getPeer();

    if (peer == nullptr)
        return false;

    peer->handleMouseEvent (
        juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screenPosition.toFloat()),
        juce::ModifierKeys::currentModifiers.withoutMouseButtons(), juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == &target;
}
} // namespace orvia::test

#define ORVIA_SKIP_WITHOUT_DISPLAY()                                                                                   \
    if (! orvia::test::hasDisplay())                                                                                   \
    GTEST_SKIP() << "needs a display: run under a virtual display (xvfb-run -a), as ./orvia test does"
