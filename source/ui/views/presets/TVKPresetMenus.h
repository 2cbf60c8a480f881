#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** The right-click menus of the preset browsers. A menu opens at the mouse
    pointer without a modal loop; the chosen item's id (0 when none) reaches
    onResult once it closes, on the message thread, and the caller re-checks
    there that what it acts on still exists.

    Threads: message thread only. */
namespace TVKPresetMenus
{
using Shower =
    std::function<void (juce::Component& attachTo, const juce::PopupMenu& menu, std::function<void (int)> onResult)>;

void showAtMouse (juce::Component& attachTo, const juce::PopupMenu& menu, std::function<void (int)> onResult);

/** Replaces how menus are shown (tests keep the menu and choose an item);
    an empty function restores the real menus. Returns the one it replaces. */
Shower setShower (Shower showerToUse);
} // namespace TVKPresetMenus
