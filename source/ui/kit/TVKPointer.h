#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where the pointer really is. The framework's record of the component
    under the pointer follows the mouse events it was handed, and some never
    come: the pointer leaving the window during a drag and drop or between two
    polls, or moving onto another window such as an open menu. The position
    asked of the system answers for those moments.

    Threads: message thread only. */
namespace TVKPointer
{
/** Whether the system's pointer lies inside the component's area on the
    screen while it is showing. */
[[nodiscard]] inline bool isOver (const juce::Component& component)
{
    return component.isShowing() &&
           component.getScreenBounds().contains (juce::Desktop::getInstance().getMousePosition());
}
} // namespace TVKPointer
