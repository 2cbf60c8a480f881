#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKParameterControlBase.h"

/** The right-click menu of a parameter control: opens the modulation matrix
    at the parameter, adds and removes modulators, resets the parameter and
    locks or unlocks it. Built for one right-click and discarded; the menu is
    asynchronous, so a choice re-reads the connection or lock it acts on (the
    matrix or a preset load may have changed it while the menu was open).

    Usage:
        TVKParameterContextMenu menu (*this, true);
        menu.selectInMatrix = [this] { selectParameterInMatrix(); }; // optional
        menu.showAndPerform (this, event);

    Threads: message thread only. */
class TVKParameterContextMenu
{
public:
    /** With `withModulationItems` the control must be bound to a parameter. */
    TVKParameterContextMenu (TVKParameterControlBase& controlToUse, bool withModulationItems);

    /** Shows the menu at the event's position inside `owner` and performs the
        chosen item once the menu closes. `owner` is the component clicked. */
    void showAndPerform (juce::Component* owner, const juce::MouseEvent& event);

    /** Acts on one menu result (0: dismissed, nothing). `owner` may be null. */
    void perform (int result, juce::Component* owner);

    static constexpr int viewInMatrixItemId = 1;
    static constexpr int resetItemId = 2;
    static constexpr int lockItemId = 3;
    /** Adding modulator m is item m + 4, removing it m + 24. */
    static constexpr int firstAddItemId = 4;
    static constexpr int firstRemoveItemId = 24;

    juce::PopupMenu menu;
    int parameterIndex;
    /** Not owned; null once the control is known to be gone. */
    TVKParameterControlBase* control;
    /** Selects the parameter (or a container's macro) in the matrix for "View
        in Mod Matrix"; when empty, the matrix selects the parameter with the
        owner's area in the editor. A knob container sets it. */
    std::function<void()> selectInMatrix;

private:
    void buildItems (bool withModulationItems);
    bool isParameterLocked() const;
    bool isConnected (int modulator) const;
    void toggleLock();
    void resetParameter();
    void viewInMatrix (juce::Component* owner);

    TVKProcessorInterface* processor;
    /** Set when the control is a component, so that an asynchronous choice can
        tell whether it still exists. */
    juce::Component::SafePointer<juce::Component> controlComponent;
    bool controlIsComponent = false;
};
