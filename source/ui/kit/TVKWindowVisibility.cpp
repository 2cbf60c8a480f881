// The framework's X declarations (its display and the Xlib functions it
// loaded) come with its header only when asked for, as in its own modules.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/kit/TVKWindowVisibility.h"

namespace TVKWindowVisibility
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// WM_STATE, made on the server when no window manager has made it yet; kept
// for the display it was asked of.
Atom getStateAtom (::Display* display)
{
    static ::Display* askedDisplay = nullptr;
    static Atom atom = None;

    if (display != askedDisplay)
    {
        atom = juce::X11Symbols::getInstance()->xInternAtom (display, "WM_STATE", False);
        askedDisplay = display;
    }

    return atom;
}

bool isIconic (::Display* display, ::Window window)
{
    const auto atom = getStateAtom (display);

    if (atom == None)
        return false;

    Atom type = None;
    int format = 0;
    unsigned long numItems = 0, bytesAfter = 0;
    unsigned char* data = nullptr;
    // The state and the icon window; the state is all that is read.
    constexpr long stateLength = 2;

    if (juce::X11Symbols::getInstance()->xGetWindowProperty (display, window, atom, 0, stateLength, False, atom, &type,
                                                             &format, &numItems, &bytesAfter, &data) != Success)
        return false;

    const auto iconic = data != nullptr && type == atom && format == 32 && numItems > 0 &&
                        *reinterpret_cast<const long*> (data) == IconicState;

    if (data != nullptr)
        juce::X11Symbols::getInstance()->xFree (data);

    return iconic;
}

bool isViewable (::Display* display, ::Window window)
{
    XWindowAttributes attributes {};

    // A window the server no longer knows is about to go with its peer.
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) == 0)
        return true;

    return attributes.map_state == IsViewable;
}
} // namespace

bool isHidden (juce::ComponentPeer& peer)
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem->isX11Available() ? windowSystem->getDisplay() : nullptr;
    const auto window = reinterpret_cast<::Window> (peer.getNativeHandle());

    if (display == nullptr || window == 0)
        return peer.isMinimised();

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return isIconic (display, window) || ! isViewable (display, window);
}
#else
bool isHidden (juce::ComponentPeer& peer)
{
    return peer.isMinimised();
}
#endif
} // namespace TVKWindowVisibility
