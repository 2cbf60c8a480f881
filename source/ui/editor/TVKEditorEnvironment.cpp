/*
 * Answers each question from a process-wide override when one is set and from JUCE otherwise, so a
 * caller can replace the clock alone and keep the real displays. The overrides sit in one static
 * set that the getters read on every call. A Scope saves that set, merges its own functions in and
 * puts the saved set back when it ends.
 */
#include "ui/editor/TVKEditorEnvironment.h"

#include <limits>

namespace TVKEditorEnvironment
{
namespace
{
Overrides& current()
{
    static Overrides overrides;
    return overrides;
}
} // namespace

std::vector<Display> getDisplays()
{
    if (current().displays)
        return current().displays();

    std::vector<Display> displays;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        displays.push_back ({ display.totalArea, display.userArea });

    return displays;
}

juce::Time getCurrentTime()
{
    if (current().clock)
        return current().clock();

    return juce::Time::getCurrentTime();
}

juce::File getDesktopFolder()
{
    if (current().desktopFolder)
        return current().desktopFolder();

    // XDG_DESKTOP_DIR of ~/.config/user-dirs.dirs, else ~/Desktop.
    return juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
}

std::optional<Display> findDisplayFor (const std::vector<Display>& displays, juce::Point<int> point)
{
    for (const auto& display : displays)
        if (display.totalArea.contains (point))
            return display;

    std::optional<Display> nearest;
    auto nearestDistance = std::numeric_limits<double>::max();

    for (const auto& display : displays)
    {
        const auto distance = display.totalArea.getCentre().toDouble().getDistanceFrom (point.toDouble());

        // With displays spanning x 0 to 1920 and 1920 to 3840, both 1080 high, the point (1920,
        // -10) lies in neither and is equally far from both centres, so <= picks the second.
        if (distance <= nearestDistance)
        {
            nearestDistance = distance;
            nearest = display;
        }
    }

    return nearest;
}

// The member initialiser copies the set before the body merges into it; the destructor restores
// that copy.
Scope::Scope (Overrides overrides) : previous (current())
{
    if (overrides.displays)
        current().displays = std::move (overrides.displays);
    if (overrides.clock)
        current().clock = std::move (overrides.clock);
    if (overrides.desktopFolder)
        current().desktopFolder = std::move (overrides.desktopFolder);
}

Scope::~Scope()
{
    current() = std::move (previous);
}
} // namespace TVKEditorEnvironment
