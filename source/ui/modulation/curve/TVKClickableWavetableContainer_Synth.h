#pragma once

#include <array>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/curves/TVKClickableWavetable.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/modulation/curve/TVKClickableWavetableComponent.h"
#include "ui/modulation/curve/TVKClickableWavetableControlArea.h"
#include "ui/modulation/curve/TVKClickableWavetablePresetBar_Synth.h"
#include "ui/modulation/curve/TVKClickableWavetableSingleStepDisplay.h"

class TVKNodeFace;

/** Shape-tool modes of the curve editor's cursor: 0 the arrow, the others
    draw a shape into the grid cells a drag crosses; 2k and 2k + 1 mirror
    each other. */
enum TVKCurveCursorMode
{
    ARROW = 0,
    STEP,
    SAW_UP,
    SAW_DOWN,
    HALF_STEP_LEFT,
    HALF_STEP_RIGHT,
    HALF_STEP_SMOOTHED_LEFT,
    HALF_STEP_SMOOTHED_RIGHT,
    SINE,
    INVERTED_SINE,
    SMOOTH_STEP_UP,
    SMOOTH_STEP_DOWN,
    TRIANGLE_UP,
    TRIANGLE_DOWN,
    SPEED_BUMP_UP,
    SPEED_BUMP_DOWN,
    QUARTER_STEP_SMOOTHED_LEFT,
    QUARTER_STEP_SMOOTHED_RIGHT,
    SHARK_FIN_UP,
    SHARK_FIN_DOWN,
    numCursorModes
};

/** The editing surface of one curve-envelope modulator: the curve editor,
    its rate, level, sync and trigger controls, the control area, and ten
    cursor buttons with the shape preview, slope and invert. The cursor mode,
    slope and invert switch live per node in the session tree
    ("CURVE_CURSOR_MODE6" and so on for node 6), not in presets.

    Threads: message thread only. */
class TVKClickableWavetableContainer_Synth : public TVKComponent
{
public:
    explicit TVKClickableWavetableContainer_Synth (TVKProcessorInterface* processorToUse);
    ~TVKClickableWavetableContainer_Synth() override;

    /** Binds to modulator `modulatorIndex` (node index + 3): builds the editor
        preset bar and control area on its curve and restores its cursor settings. */
    void setModulatorID (int modulatorIndex);

    void resized() override;

    [[nodiscard]] int getCursorMode() const noexcept { return cursorMode; }
    [[nodiscard]] int getNodeID() const noexcept { return nodeNumber; }

    /** The modes on the buttons for each state of the invert switch. */
    [[nodiscard]] static const std::array<int, 10>& modesOfSet (bool inverted);
    [[nodiscard]] static float defaultSlopeOf (int mode) noexcept;
    [[nodiscard]] static bool hasSlope (int mode) noexcept;

    static inline const juce::String cursorModeKey { "CURVE_CURSOR_MODE" };
    static inline const juce::String slopeKey { "CURVE_SLOPE_AMOUNT" };
    static inline const juce::String invertKey { "CURVE_INVERT_SHAPE" };

    TVKNodeFace* node = nullptr;
    std::unique_ptr<TVKClickableWavetablePresetBar_Synth> presetBar;
    std::unique_ptr<TVKClickableWavetableControlArea_Synth> controlArea;
    TVKKnobContainer rateKnob;
    TVKKnobContainer levelKnob;
    TVKButton syncButton;
    TVKDropdown triggerModeDropdown;
    std::unique_ptr<TVKClickableWavetableComponent> editor;
    std::vector<std::unique_ptr<TVKButton>> cursorButtons;
    TVKClickableWavetable singleStepWavetable;
    std::unique_ptr<TVKClickableWavetableSingleStepDisplay_Synth> singleStepDisplay;
    TVKValueReadoutSlider slopeReadout;
    TVKButton invertButton;

private:
    void setCursorButtons (bool inverted);
    void cursorButtonClicked (const std::array<int, 10>& modes, int position);
    void applyCursorSettings();
    void updateUndoRedo();

    [[nodiscard]] juce::Identifier keyFor (const juce::String& literal) const;
    [[nodiscard]] juce::var stored (const juce::String& literal, const juce::var& absent) const;
    void store (const juce::String& literal, const juce::var& value);

    int cursorMode = ARROW;
    int nodeNumber = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKClickableWavetableContainer_Synth)
};
