#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TVKFrameClock;

/** What the kit's components need of the editor window they sit in. The
    editor base implements it; kit code, which sits below the editor, finds
    the editor as the nearest ancestor component that is one of these.

    Threads: message thread only. */
class TVKEditorInterface
{
public:
    virtual ~TVKEditorInterface() = default;

    /** The editor's present scale factor (1.0 at 100 %). */
    [[nodiscard]] virtual double getEditorScaleFactor() = 0;

    /** The one frame clock of the editor's animating components; none when
        the editor keeps no clock (they then refresh on their own). */
    [[nodiscard]] virtual TVKFrameClock* getFrameClock() { return nullptr; }

    /** The nearest ancestor of `component` (itself excluded) that is an
        editor, with the editor's component; nulls when there is none. */
    struct Enclosing
    {
        TVKEditorInterface* editor = nullptr;
        juce::Component* component = nullptr;
    };
    static Enclosing findEnclosing (const juce::Component& component)
    {
        for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if (auto* editor = dynamic_cast<TVKEditorInterface*> (parent))
                return { editor, parent };

        return {};
    }
};
