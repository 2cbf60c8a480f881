#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

/** What the editor asks of its surroundings: the displays it may sit on, the
    local time and the desktop folder. By default the framework's desktop,
    clock and the XDG desktop folder answer; tests replace them, process-wide,
    with a Scope.

    Threads: message thread only. */
namespace TVKEditorEnvironment
{
/** One display: its whole area and the part windows may use (without panels
    and docks), in logical pixels. */
struct Display
{
    juce::Rectangle<int> totalArea;
    juce::Rectangle<int> userArea;
};

struct Overrides
{
    std::function<std::vector<Display>()> displays;
    std::function<juce::Time()> clock;
    std::function<juce::File()> desktopFolder;
};

[[nodiscard]] std::vector<Display> getDisplays();
[[nodiscard]] juce::Time getCurrentTime();
[[nodiscard]] juce::File getDesktopFolder();

/** The display whose total area contains the point, else the one whose total
    area's centre is nearest it (the later one when two are as near); none
    without displays. */
[[nodiscard]] std::optional<Display> findDisplayFor (const std::vector<Display>& displays, juce::Point<int> point);

/** Installs overrides for its lifetime (the functions left empty keep the
    ones in place) and restores the previous ones when it ends; scopes must
    end in the reverse order of their start. */
class Scope
{
public:
    explicit Scope (Overrides overrides);
    ~Scope();

private:
    Overrides previous;

    JUCE_DECLARE_NON_COPYABLE (Scope)
};
} // namespace TVKEditorEnvironment
