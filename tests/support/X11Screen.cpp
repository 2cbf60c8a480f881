/*
 * Looks at windows over a separate Xlib connection, which the constructor opens and the destructor
 * closes. The other methods share it as an untyped pointer, and while it is null they return an
 * empty result or do nothing. A test would typically find a window id by name, then pass it on to
 * be captured, located, or mapped and unmapped. The root window's event selection made at
 * construction is what lets the waiting loop wake early.
 */
#include "support/X11Screen.h"

#include <cstdlib>
#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvia::test
{
namespace
{
Display* asDisplay (void* display)
{
    return static_cast<Display*> (display);
}

constexpr int eventWaitMs = 5;

// WM_NAME in whatever text type the window set it (JUCE: UTF-8).
juce::String readWindowName (Display* connection, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long numItems = 0, bytesLeft = 0;
    unsigned char* data = nullptr;
    // Counted in 32-bit units, so up to 4096 bytes of the name are read.
    constexpr long maxNameLength = 1024;

    if (XGetWindowProperty (connection, window, XA_WM_NAME, 0, maxNameLength, False, AnyPropertyType, &type, &format,
                            &numItems, &bytesLeft, &data) != Success ||
        data == nullptr)
        return {};

    // In format 8 the item count is a byte count. Other formats give an empty name, but the data
    // still has to be freed below.
    const auto name = format == 8
                          ? juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (numItems))
                          : juce::String();
    XFree (data);
    return name;
}

int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

// The handler is process-wide, so it covers other connections too. With it, a window that vanishes
// in the middle of a search makes the call on it fail instead of ending the process.
void tolerateXErrors()
{
    XSetErrorHandler (ignoreXError);
}

X11Screen::X11Screen()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    if (auto* opened = XOpenDisplay (nullptr))
    {
        display = opened;
        // Reports changes to the root's direct children only; changes deeper down are noticed by
        // the timed recheck in waitUntil.
        XSelectInput (opened, DefaultRootWindow (opened), SubstructureNotifyMask);
    }
}

X11Screen::~X11Screen()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

unsigned long X11Screen::findWindow (const juce::String& name)
{
    if (display == nullptr)
        return 0;

    return findWindowBelow (DefaultRootWindow (asDisplay (display)), name);
}

// Depth first: each child is tested before its own descendants, and the parent itself is not
// tested. An unnamed window reads as an empty name, so an empty search text matches it.
unsigned long X11Screen::findWindowBelow (unsigned long parent, const juce::String& name)
{
    auto* connection = asDisplay (display);
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;

    if (XQueryTree (connection, parent, &root, &parentOfParent, &children, &numChildren) == 0)
        return 0;

    unsigned long found = 0;

    for (unsigned int i = 0; i < numChildren && found == 0; ++i)
    {
        XWindowAttributes attributes {};

        if (readWindowName (connection, children[i]) == name &&
            XGetWindowAttributes (connection, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            found = children[i];

        if (found == 0)
            found = findWindowBelow (children[i], name);
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

juce::Image X11Screen::capture (unsigned long window)
{
    if (display == nullptr || window == 0)
        return {};

    auto* connection = asDisplay (display);
    XWindowAttributes attributes {};

    if (XGetWindowAttributes (connection, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    auto* image = XGetImage (connection, window, 0, 0, static_cast<unsigned int> (attributes.width),
                             static_cast<unsigned int> (attributes.height), AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    // Left uncleared because the loop below writes every pixel.
    juce::Image result (juce::Image::ARGB, attributes.width, attributes.height, false);
    const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
        {
            // The shifts fit 8-bit channels with red at bit 16 and green at bit 8: 0x336699 gives
            // red 0x33, green 0x66, blue 0x99.
            const auto value = XGetPixel (image, x, y);
            const auto red = static_cast<juce::uint8> ((value & image->red_mask) >> 16);
            const auto green = static_cast<juce::uint8> ((value & image->green_mask) >> 8);
            const auto blue = static_cast<juce::uint8> (value & image->blue_mask);
            pixels.setPixelColour (x, y, juce::Colour (red, green, blue));
        }

    XDestroyImage (image);
    return result;
}

std::optional<juce::Point<int>> X11Screen::windowOrigin (unsigned long window)
{
    if (display == nullptr || window == 0)
        return std::nullopt;

    auto* connection = asDisplay (display);
    int x = 0, y = 0;
    Window child = 0;

    if (XTranslateCoordinates (connection, window, DefaultRootWindow (connection), 0, 0, &x, &y, &child) == 0)
        return std::nullopt;

    return juce::Point<int> { x, y };
}

void X11Screen::setWindowManagerState (unsigned long window, bool iconic)
{
    if (display == nullptr || window == 0)
        return;

    auto* connection = asDisplay (display);
    const auto wmState = XInternAtom (connection, "WM_STATE", False);
    // The state and the icon window (none).
    const long state[] { iconic ? IconicState : NormalState, None };
    // Xlib takes format 32 data as an array of long, even where long has 64 bits; the 2 counts
    // items, not bytes.
    XChangeProperty (connection, window, wmState, wmState, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (state), 2);
    XSync (connection, False);
}

void X11Screen::setMapped (unsigned long window, bool mapped)
{
    if (display == nullptr || window == 0)
        return;

    auto* connection = asDisplay (display);

    if (mapped)
        XMapWindow (connection, window);
    else
        XUnmapWindow (connection, window);

    XSync (connection, False);
}

bool X11Screen::waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    // The condition is tested before the clock, so it runs at least once, even with a zero timeout
    // or no display.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        if (display == nullptr)
            return false;

        auto* connection = asDisplay (display);
        XFlush (connection);
        pollfd server { ConnectionNumber (connection), POLLIN, 0 };

        // Events already in Xlib's queue do not make the socket readable, so polling without this
        // check could sleep past them.
        if (XPending (connection) == 0)
            (void) poll (&server, 1, eventWaitMs);

        // Events serve only as a wake-up and are discarded. Left queued, they would keep the loop
        // spinning without a pause.
        while (XPending (connection) > 0)
        {
            XEvent event;
            XNextEvent (connection, &event);
        }
    }

    return true;
}

// Channels widen to int before subtracting, so differences may be negative: 10 against 12 passes
// at tolerance 2, 10 against 13 does not. Alpha is ignored.
bool coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance &&
           std::abs (actual.getGreen() - expected.getGreen()) <= tolerance &&
           std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}
} // namespace orvia::test
