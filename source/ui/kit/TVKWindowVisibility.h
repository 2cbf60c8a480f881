#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Whether a window is out of sight: iconified, or not on the screen at all.

    On Linux the framework's isMinimised reads the window's WM_STATE only
    when that atom existed as the framework started (on a display where no
    window manager ran yet it never does), and it does not count an unmapped
    window. This reads WM_STATE itself (IconicState, as ICCCM has a window
    manager set it) and counts a window that is not viewable (unmapped, or
    inside an unmapped window, as an iconified host's plug-in window is) as
    hidden too. Each call is up to three round trips to the X server.
    Elsewhere it is the framework's isMinimised.

    Threads: message thread only. */
namespace TVKWindowVisibility
{
[[nodiscard]] bool isHidden (juce::ComponentPeer& peer);
} // namespace TVKWindowVisibility
