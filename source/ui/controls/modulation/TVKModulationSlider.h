#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graph/modulation/TVKModulationHighlightState.h"
#include "messaging/TVKMessageListener.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKValueTreeControlBase.h"

class TVKModulationManager;
class TVKParameter;

/** The small circular control beside a knob that edits one modulation
    connection: modulator `shownModulator` reaching parameter `parameterIndex`.
    It draws the connection as a ring (a second, inner ring for the depth range
    when the connection's depth is itself modulated), a vertical drag moves the
    amount (or the depth range, unless Shift is held) relative to where the drag
    started, a right-click opens the connection's menu and a modulator dropped
    on it becomes the connection's depth modulator.

    The slider's own value only measures the drag: it rests at 0 and grows with
    the square of the drag distance, 2 x d x |d| with d = upward pixels / 125
    limited to -1..1.

    The owner writes `shownModulator` and `parameterIndex` and binds the
    value-tree part to the connection's amount property in the parameter node's
    state tree; drags write through that tree.

    Threads: message thread only. */
class TVKModulationSlider : public juce::Slider,
                            public TVKValueTreeControlBase,
                            public juce::DragAndDropTarget,
                            public TVKMessageListener,
                            public TVKModulationHighlightState::Listener
{
public:
    /** Menu ids; ids addDepthFirst + i add modulator i as depth modulator. */
    enum MenuId
    {
        setBipolarId = 1,
        setUnipolarId = 2,
        setBypassedId = 3,
        setActiveId = 4,
        viewInMatrixId = 5,
        removeId = 6,
        removeDepthId = 7,
        showModulatorPanelId = 8,
        showDepthPanelId = 9,
        addDepthFirstId = 10
    };

    TVKModulationSlider (TVKProcessorInterface* processor, juce::Component* owner);
    ~TVKModulationSlider() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

    void propertyChangedOnMessageThread (const juce::Identifier& property) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    void modulationHighlightChanged() override;

    /** The modulator the slider stands for in the highlight state: the depth
        source when the connection's depth is modulated, Shift is not held and
        the shown modulator is not the emphasised one; else the shown modulator. */
    [[nodiscard]] int getHighlightModulator();

    /** Whether modulator i may become the depth modulator of the shown
        connection. */
    [[nodiscard]] bool canAddDepthSource (int i);

    /** Strokes a 300-degree track open at the bottom, the value arc for a
        proportion 0..1 of it (from twelve o'clock, or mirrored about it when
        bipolar) and a 1-pixel tick across the track at the value's angle. */
    void drawModulationRing (juce::Graphics& g, juce::Rectangle<float> area, float proportion, float thickness,
                             bool bipolar, juce::Colour trackColour, juce::Colour valueColour, juce::Colour tickColour);

    /** The connection menu for the shown connection, as the right button opens it. */
    [[nodiscard]] juce::PopupMenu createMenu();
    /** Performs a menu choice on connection (p, m), re-reading its state first:
        the matrix or a preset load may have changed it while the menu was open.
        0 (dismissed) does nothing. */
    void performMenuItem (int id, int p, int m);

    /** Called for "View in Mod Matrix" before the matrix is asked to open; the
        owner selects its parameter in the matrix there. */
    std::function<void()> onViewInModMatrix;

    float dragStartValue = 0.0f;
    float dragStartDepthRange = 0.0f;
    float dragStartAmount = 0.0f;
    int shownModulator = -1;
    int parameterIndex = -1;
    bool isDragging = false;
    bool menuOpen = false;
    bool shiftHeld = false;
    bool isEmphasisedModulator = false;
    juce::Component* owner = nullptr;

    /** The 300-degree track, clockwise from twelve o'clock. */
    static constexpr float trackStartAngle = juce::MathConstants<float>::pi * 7.0f / 6.0f;
    static constexpr float trackSweep = juce::MathConstants<float>::pi * 5.0f / 3.0f;
    static inline const juce::Colour emphasisedTickColour { TVKColours::grey1 };
    static inline const juce::Colour tickColour { TVKColours::grey4 };

private:
    struct Shown
    {
        TVKParameter* parameter = nullptr;
        bool modulatable = false;
        bool depthConnected = false;
        int depthSource = -1;
    };

    /** The facts of connection (p, m) read now. */
    [[nodiscard]] Shown readConnection (int p, int m);
    [[nodiscard]] TVKModulationManager& manager();
    [[nodiscard]] float readProperty (int kind, float fallback);
    void writeProperty (int kind, const juce::var& value);
    [[nodiscard]] juce::Identifier propertyFor (int kind, int p, int m);
    void showMenu (juce::Point<int> position);
    void showModulatorPanel (int c);

    std::unique_ptr<juce::Component> menuAnchor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKModulationSlider)
};
