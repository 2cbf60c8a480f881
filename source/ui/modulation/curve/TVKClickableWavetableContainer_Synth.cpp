/*
 * Builds the panel around one modulator's curve editor and keeps its cursor settings in the
 * session tree. The constructor makes the controls that live as long as the panel; setModulatorID
 * turns a modulator index into a node number and, if that node has an editable curve, replaces the
 * editor and the two bars that point at it. Mode, slope and invert state are read and written
 * under keys ending in the node number, so the number must be set before any of them is touched.
 * Button clicks and invert changes end in applyCursorSettings, which copies mode and slope to the
 * preview and the editor.
 */
#include "ui/modulation/curve/TVKClickableWavetableContainer_Synth.h"

#include <cstring>

#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "parameters/TVKTextToValue.h"
#include "services/TVKSessionInfo.h"
#include "ui/controls/knobs/TVKKnobStyleLayouts.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDropdownStyles.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
// Must stay equal to the literal 10 in the header's signatures: modesOfSet returns these arrays by
// reference as std::array<int, 10>, so another size would not compile.
constexpr int numButtons = 10;
const juce::Colour captionColour { TVKColours::grey4 };
const juce::Colour accentColour { TVKColours::violet2 };

// The two sets are parallel: the same position holds the two directions of one shape, with the
// arrow and the step unchanged at 0 and 1. Inverting therefore keeps the pressed position and
// swaps the mode, as SAW_DOWN at position 2 becomes SAW_UP.
const std::array<int, numButtons> normalSet {
    ARROW,       STEP,          SAW_DOWN,    HALF_STEP_LEFT, HALF_STEP_SMOOTHED_LEFT, SINE, SMOOTH_STEP_DOWN,
    TRIANGLE_UP, SPEED_BUMP_UP, SHARK_FIN_UP
};
// Neither set lists the two QUARTER_STEP modes, so no button selects them, though they have icons
// and a default slope.
const std::array<int, numButtons> invertedSet {
    ARROW,         STEP,           SAW_UP,        HALF_STEP_RIGHT, HALF_STEP_SMOOTHED_RIGHT,
    INVERTED_SINE, SMOOTH_STEP_UP, TRIANGLE_DOWN, SPEED_BUMP_DOWN, SHARK_FIN_DOWN
};

struct Icon
{
    const char* svg;
};

// The arrow is filled; the shapes are white strokes, as the drawing tools draw them.
#define TVK_STROKE_ICON(w, h, d)                                                                                       \
    "<svg width=\"" #w "\" height=\"" #h "\" viewBox=\"0 0 " #w " " #h                                                 \
    "\" fill=\"none\" xmlns=\"http://www.w3.org/2000/svg\"><path d=\"" d                                               \
    "\" stroke=\"#fff\" stroke-width=\"1.5\"/></svg>"

// Indexed by cursor mode, so the order must follow the enum. A mode added to the enum without an
// entry here would leave a null pointer at the end, which is later handed to strlen.
const std::array<const char*, numCursorModes> iconSvgs {
    "<svg width=\"15\" height=\"19\" viewBox=\"0 0 15 19\" xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M1 "
    "1v15.5l4-3.8 "
    "2.6 5.8 2.4-1.1-2.6-5.7h5.6z\" fill=\"#fff\"/></svg>",
    TVK_STROKE_ICON (13, 2, "m0 1h13"),
    TVK_STROKE_ICON (15, 15, "m1.136 13.864 12.728-12.728"),
    TVK_STROKE_ICON (14, 14, "m.636.636 12.728 12.728"),
    TVK_STROKE_ICON (14, 14, "m0 1h7v12h7"),
    TVK_STROKE_ICON (14, 14, "m14 1h-7v12h-7"),
    TVK_STROKE_ICON (17, 13, "m0 1h7c.4 3.667 1.04 11 10 11"),
    TVK_STROKE_ICON (17, 13, "m17 1h-7c-.4 3.667-1.04 11-10 11"),
    TVK_STROKE_ICON (19, 15, "M1 7.5C3 -1.5 7 -1.5 9.5 7.5S16 16.5 18 7.5"),
    TVK_STROKE_ICON (19, 15, "M1 7.5C3 16.5 7 16.5 9.5 7.5S16 -1.5 18 7.5"),
    TVK_STROKE_ICON (14, 14, "m14 1h-2a5 5 0 0 0 -5 5v2a5 5 0 0 1 -5 5h-2"),
    TVK_STROKE_ICON (14, 14, "m0 1h2a5 5 0 0 1 5 5v2a5 5 0 0 0 5 5h2"),
    TVK_STROKE_ICON (14, 11, "m1 10.5 6-9.5 6 9.5"),
    TVK_STROKE_ICON (14, 12, "m13 1-6 10-6-10"),
    TVK_STROKE_ICON (17, 14, "M0 13h3c1.5 0 2-12 5.5-12S12.5 13 14 13h3"),
    TVK_STROKE_ICON (17, 15, "M0 1h3c1.5 0 2 13 5.5 13S12.5 1 14 1h3"),
    TVK_STROKE_ICON (17, 13, "m0 1h3.923c.523 3.666 1.36 11 13.077 11"),
    TVK_STROKE_ICON (18, 13, "m18 1h-3.923c-.523 3.666-1.36 11-13.077 11"),
    TVK_STROKE_ICON (18, 12, "m1 11v-3a7 7 0 0 1 7-7h1.13c0 3.664 0 10 8.87 10"),
    TVK_STROKE_ICON (18, 12, "m17 11v-3a7 7 0 0 0 -7-7h-1.13c0 3.664 0 10-8.87 10"),
};

#undef TVK_STROKE_ICON

// Finds the node's parameter by row and gives the knob its catalogue index. If the node has no
// such row the knob keeps its earlier binding.
void bindKnobToRow (TVKKnobContainer& knob, TVKNodeFace& node, int row, bool convertOnMappingChange)
{
    if (auto* parameter = node.getRowParameter (row))
    {
        knob.setParameter (parameter->getCatalogueIndex());

        // False leaves the parameter's flag as it was; it does not switch it off.
        if (convertOnMappingChange)
            parameter->setConvertValueOnMappingChange (true);
    }
}
} // namespace

const std::array<int, 10>& TVKClickableWavetableContainer_Synth::modesOfSet (bool inverted)
{
    return inverted ? invertedSet : normalSet;
}

// The slope a tool starts with when its button is clicked, which also becomes the readout's reset
// value. Saws and triangles fall under the default and start at 0, although hasSlope lets the user
// change them.
float TVKClickableWavetableContainer_Synth::defaultSlopeOf (int mode) noexcept
{
    switch (mode)
    {
        case HALF_STEP_SMOOTHED_LEFT:
        case HALF_STEP_SMOOTHED_RIGHT:
        case SMOOTH_STEP_UP:
        case SMOOTH_STEP_DOWN:
        case SPEED_BUMP_UP:
        case SPEED_BUMP_DOWN:
        case QUARTER_STEP_SMOOTHED_LEFT:
        case QUARTER_STEP_SMOOTHED_RIGHT:
        case SHARK_FIN_UP:
        case SHARK_FIN_DOWN:
            return 1.0f;
        case SINE:
        case INVERTED_SINE:
            return 0.5f;
        default:
            return 0.0f;
    }
}

// Decides whether the slope readout is enabled. It is separate from the default slope: a saw
// starts at 0 and is adjustable, a plain half step is 0 and fixed.
bool TVKClickableWavetableContainer_Synth::hasSlope (int mode) noexcept
{
    return mode != ARROW && mode != STEP && mode != HALF_STEP_LEFT && mode != HALF_STEP_RIGHT;
}

// Makes what does not depend on a node. The editor, preset bar and control area need a curve, so
// they stay null until setModulatorID finds one, and the other methods check for that.
TVKClickableWavetableContainer_Synth::TVKClickableWavetableContainer_Synth (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), rateKnob (processorToUse), levelKnob (processorToUse), syncButton (processorToUse),
      triggerModeDropdown (processorToUse), slopeReadout (processorToUse), invertButton (processorToUse)
{
    rateKnob.setStyle (TVKKnobStyles::rotaryDarkSteelMini);
    rateKnob.knob.setTooltip (TVKHelpText::curveRate);
    addAndMakeVisible (rateKnob);

    levelKnob.setStyle (TVKKnobStyles::rotaryDarkSteelMini);
    levelKnob.knob.setTooltip (TVKHelpText::modulatorLevel);
    addAndMakeVisible (levelKnob);

    syncButton.setStyle (TVKButtonStyles::textOne);
    syncButton.setButtonText ("Sync");
    syncButton.setTooltip (TVKHelpText::rateSync);
    addAndMakeVisible (syncButton);

    triggerModeDropdown.setStyle (TVKDropdownStyles::darkMini);
    triggerModeDropdown.comboBox->addItem ("Free", 1);
    triggerModeDropdown.comboBox->addItem ("Trigger", 2);
    triggerModeDropdown.comboBox->addItem ("One-Shot", 3);
    triggerModeDropdown.comboBox->setTooltip (TVKHelpText::triggerMode);
    addAndMakeVisible (triggerModeDropdown);

    slopeReadout.slider.setRange (0.0, 1.0, 0.0);
    {
        // Captured by value below, because the two converters outlive this block.
        const TVKTextToValue_Percent percent ({ 0.0, 1.0 });
        slopeReadout.setTextConverters ([percent] (float value, bool withUnit) { return percent (value, withUnit); },
                                        [percent] (const juce::String& text) { return percent (text); });
    }
    slopeReadout.slider.setValue (0.0, juce::dontSendNotification);
    slopeReadout.readoutLookAndFeel.caption = "Slope";
    slopeReadout.readoutLookAndFeel.captionColour = captionColour;
    slopeReadout.useDefaultTypeface();
    // The initial mode is the arrow, which has no slope; cursorButtonClicked enables the readout
    // when a tool has one.
    slopeReadout.setEnabled (false);
    slopeReadout.resetEnabled = true;
    // Runs for changes that send a notification, such as a drag by the user. Code that sets the
    // slider silently has to store the value and call applyCursorSettings itself.
    slopeReadout.slider.onValueChange = [this]
    {
        applyCursorSettings();
        store (slopeKey, slopeReadout.slider.getValue());
    };
    slopeReadout.slider.setTooltip (TVKHelpText::shapeToolSlope);
    addAndMakeVisible (slopeReadout);

    invertButton.setStyle (TVKButtonStyles::textOne);
    invertButton.setButtonText ("Invert");

    if (auto* style = invertButton.getStyle())
    {
        style->colourOff = TVKColours::grey1;
        style->colourOffHover = TVKColours::grey3;
    }

    // The order matters: setCursorButtons puts the other set's modes on the buttons and may change
    // cursorMode, and applyCursorSettings then passes on the result together with the kept slope.
    invertButton.onClick = [this]
    {
        const auto inverted = invertButton.getToggleState();
        store (invertKey, inverted);
        setCursorButtons (inverted);
        applyCursorSettings();

        for (auto& button : cursorButtons)
            button->repaint();
    };
    invertButton.setTooltip (TVKHelpText::invertShapeTools);
    addAndMakeVisible (invertButton);

    for (int i = 0; i < numButtons; ++i)
    {
        auto button = std::make_unique<TVKButton> (processorToUse);
        button->setStyle (TVKButtonStyles::vantorCurveCursorMode);

        // The arrow is a filled path and the shapes are bare strokes, so recolouring the fill of a
        // shape would close it into a solid area. setCursorButtons carries this mode over when it
        // swaps icons.
        if (auto* style = button->getStyle())
            style->icon.recolourMode = i == 0 ? TVKSVGIcon::fillAndStroke : TVKSVGIcon::strokeOnly;

        button->setTooltip (i == 0 ? "Mouse Tool" : "Shape Tool");
        addAndMakeVisible (*button);
        cursorButtons.push_back (std::move (button));
    }

    // The preview has a small wavetable of its own, one cell wide, so showing a tool never touches
    // the modulator's curve. The wavetable is declared before the display in the class and so
    // outlives the pointer the display gets.
    singleStepWavetable.setHorizontalGridDivisions (1);
    singleStepWavetable.setVerticalGridDivisions (2);
    singleStepDisplay =
        std::make_unique<TVKClickableWavetableSingleStepDisplay_Synth> (processorToUse, &singleStepWavetable);
    addAndMakeVisible (*singleStepDisplay);
}

TVKClickableWavetableContainer_Synth::~TVKClickableWavetableContainer_Synth()
{
    // The bars point at the editor: they go first.
    controlArea.reset();
    presetBar.reset();
    editor.reset();
}

// Node 6 and "CURVE_SLOPE_AMOUNT" give "CURVE_SLOPE_AMOUNT6", so each node has its own settings.
juce::Identifier TVKClickableWavetableContainer_Synth::keyFor (const juce::String& literal) const
{
    return literal + juce::String (nodeNumber);
}

// Returns `absent` when there is no session or the key was never written. With no node bound the
// key ends in -1, which store refuses to write, so the caller's default comes back.
juce::var TVKClickableWavetableContainer_Synth::stored (const juce::String& literal, const juce::var& absent) const
{
    auto* session = processor->getSessionInfo();
    return session != nullptr ? session->getValueTree().getProperty (keyFor (literal), absent) : absent;
}

// Does nothing without a bound node, so clicks made before that are not saved. The nullptr means
// that no UndoManager records the change: cursor settings are not undo steps.
void TVKClickableWavetableContainer_Synth::store (const juce::String& literal, const juce::var& value)
{
    if (nodeNumber < 0)
        return;

    if (auto* session = processor->getSessionInfo())
        session->getValueTree().setProperty (keyFor (literal), value, nullptr);
}

// Rebinds the panel. The node number comes first because the stored settings, the attachments and
// the bars all depend on it, and the editor comes before the bars because they are built on its
// pointer.
void TVKClickableWavetableContainer_Synth::setModulatorID (int modulatorIndex)
{
    // The unsigned cast rejects negative indices with the same comparison, since -1 becomes a huge
    // number. Indices 0 to 19 give nodes 3 to 22, so modulator 3 is node 6; any other index gives
    // -1, meaning no node.
    nodeNumber = static_cast<unsigned int> (modulatorIndex) < 20u ? modulatorIndex + 3 : -1;
    auto* graph = processor->getGraphFace();
    node = graph != nullptr && nodeNumber >= 0 ? graph->getNodeFace (nodeNumber) : nullptr;
    auto* curve = node != nullptr ? node->getEditableCurve() : nullptr;

    if (curve != nullptr)
    {
        controlArea.reset();
        presetBar.reset();
        // The new editor is built and swapped in before the old one is deleted, so `editor`
        // already points at the new one while the old destructor runs.
        auto fresh = std::make_unique<TVKClickableWavetableComponent> (processor, curve, modulatorIndex);
        std::swap (editor, fresh);
        fresh.reset();
        editor->showGrid = true;
        editor->pointSize = 7.0f;
        addAndMakeVisible (*editor);

        syncButton.attachToValueTree (nodeNumber, "RateCurrentMapping");
        // Row 0 is the rate and row 1 the level. The rate alone asks for value conversion, as the
        // Sync button above is attached to that row's mapping property.
        bindKnobToRow (rateKnob, *node, 0, true);
        bindKnobToRow (levelKnob, *node, 1, false);
        triggerModeDropdown.comboBox->attachToValueTree (nodeNumber, "TriggerMode");

        presetBar = std::make_unique<TVKClickableWavetablePresetBar_Synth> (processor, editor.get());
        addAndMakeVisible (*presetBar);
        presetBar->modulatorIndex = modulatorIndex;
        presetBar->nodeId = nodeNumber;
        presetBar->modulatorChanged (modulatorIndex, nodeNumber);

        controlArea = std::make_unique<TVKClickableWavetableControlArea_Synth> (processor, editor.get());
        controlArea->modulatorIndex = modulatorIndex;
        // The control area builds the key of its randomisation type from nodeId, so this has to be
        // set before its menu or random button is used.
        controlArea->nodeId = nodeNumber;
        controlArea->modulatorChanged (modulatorIndex, nodeNumber);
        addAndMakeVisible (*controlArea);
    }

    cursorMode = static_cast<int> (stored (cursorModeKey, 0));
    invertButton.setToggleState (static_cast<bool> (stored (invertKey, false)), juce::sendNotificationSync);
    slopeReadout.slider.setValue (static_cast<double> (stored (slopeKey, 0.0)), juce::sendNotificationAsync);

    // A pressed button takes precedence over the tree in setCursorButtons, so all are released
    // before that call.
    for (auto& button : cursorButtons)
        button->setToggleState (false, juce::dontSendNotification);

    setCursorButtons (invertButton.getToggleState());

    // A new editor starts with an empty callback, so it is set again after each rebuild. Capturing
    // `this` is sound because the container owns the editor.
    if (editor != nullptr)
        editor->onUndoStateChanged = [this] { updateUndoRedo(); };

    updateUndoRedo();
    applyCursorSettings();
    // The children created above have no bounds yet, and the container's own size has not changed,
    // so JUCE would not call this by itself.
    resized();
}

// Reached from the editor's callback, so edits made with the mouse or keyboard also refresh the
// two buttons that sit in the control area.
void TVKClickableWavetableContainer_Synth::updateUndoRedo()
{
    if (editor == nullptr || controlArea == nullptr)
        return;

    controlArea->undoButton.setEnabled (editor->undoHistory.canUndo());
    controlArea->redoButton.setEnabled (editor->undoHistory.canRedo());
}

// Gives the buttons the icons, modes and click handlers of one set and selects one of them. A
// caller must follow it with applyCursorSettings, since the slope is put back silently at the end.
void TVKClickableWavetableContainer_Synth::setCursorButtons (bool inverted)
{
    const auto& modes = modesOfSet (inverted);
    auto pressed = -1;

    for (int i = 0; i < numButtons && pressed < 0; ++i)
        if (cursorButtons[static_cast<size_t> (i)]->getToggleState())
            pressed = i;

    // A pressed button keeps its position across sets: with position 2 pressed, changing to the
    // inverted set turns mode 3 (SAW_DOWN) into mode 2 (SAW_UP).
    cursorMode = pressed >= 0 ? modes[static_cast<size_t> (pressed)] : static_cast<int> (stored (cursorModeKey, 0));
    // A stored mode outside this set (or no curve node) falls back to the arrow.
    auto selected = 0;

    for (int i = 0; i < numButtons; ++i)
    {
        auto& button = *cursorButtons[static_cast<size_t> (i)];
        const auto mode = modes[static_cast<size_t> (i)];

        if (auto* style = button.getStyle())
        {
            const auto* svg = iconSvgs[static_cast<size_t> (mode)];
            // Replacing the icon replaces its recolour mode too, so the mode is saved first and
            // written back.
            const auto recolour = style->icon.recolourMode;
            style->icon = TVKSVGIcon (svg, std::strlen (svg));
            style->icon.recolourMode = recolour;
        }

        if (cursorMode == mode)
        {
            button.setToggleState (true, juce::dontSendNotification);
            selected = i;
        }

        // `modes` is captured as a copy of the array, so each handler keeps the set it was built
        // with until the next rebuild replaces it.
        button.onClick = [this, modes, i] { cursorButtonClicked (modes, i); };
    }

    store (cursorModeKey, cursorMode);
    // Read before the call below, which overwrites the key with the tool's default. A shark fin
    // with slope 0.3 would otherwise come back as 1.0.
    const auto keptSlope = static_cast<double> (stored (slopeKey, 0.0));

    // Stores the mode of the selected position again. A stored 16, which is on no button, selects
    // position 0 and ends up as 0 in the tree.
    cursorButtonClicked (modes, selected);

    // Rebuilding the buttons keeps a hand-set slope; only a real click resets it.
    slopeReadout.slider.setValue (static_cast<float> (keptSlope), juce::dontSendNotification);
    store (slopeKey, keptSlope);
}

// Radio behaviour done by hand: all buttons are released and one is pressed. A position outside 0
// to 9 selects the arrow with no button pressed.
void TVKClickableWavetableContainer_Synth::cursorButtonClicked (const std::array<int, 10>& modes, int position)
{
    for (auto& button : cursorButtons)
        button->setToggleState (false, juce::dontSendNotification);

    cursorMode = position >= 0 && position < numButtons ? modes[static_cast<size_t> (position)] : ARROW;
    store (cursorModeKey, cursorMode);

    if (position >= 0 && position < numButtons)
        cursorButtons[static_cast<size_t> (position)]->setToggleState (true, juce::dontSendNotification);

    const auto slope = defaultSlopeOf (cursorMode);
    slopeReadout.defaultValue = slope;
    // Silent, so onValueChange does not run halfway through; storing and applying follow
    // explicitly.
    slopeReadout.slider.setValue (slope, juce::dontSendNotification);
    store (slopeKey, static_cast<double> (slope));
    slopeReadout.setEnabled (hasSlope (cursorMode));

    repaint();
    // Comes last because it reads the slope back from the slider set above.
    applyCursorSettings();
}

// Copies one way, from cursorMode and the slope slider to the preview and the editor. Neither is
// read back, so this must run after each change of mode or slope.
void TVKClickableWavetableContainer_Synth::applyCursorSettings()
{
    const auto slope = static_cast<float> (slopeReadout.slider.getValue());

    if (singleStepDisplay != nullptr)
    {
        singleStepDisplay->displayedMode = cursorMode;
        singleStepDisplay->displaySlopeAmount = slope;

        // For other modes the icon keeps its last value.
        if (cursorMode == ARROW)
        {
            const auto* svg = iconSvgs[ARROW];
            singleStepDisplay->pointerIcon = TVKSVGIcon (svg, std::strlen (svg));
            singleStepDisplay->pointerIcon.setColour (accentColour, true);
        }

        singleStepDisplay->repaint();
    }

    if (editor != nullptr)
    {
        editor->cursorMode = cursorMode;
        editor->slopeAmount = slope;
    }

    slopeReadout.repaint();
}

// Positions are fixed; just the control area and the editor take their height from the container.
// Parts that exist only with a curve are checked for null.
void TVKClickableWavetableContainer_Synth::resized()
{
    if (presetBar != nullptr)
        presetBar->setBounds (5, 3, 211, 20);

    rateKnob.setTopLeftPosition (3, 50);
    levelKnob.setTopLeftPosition (133, 50);
    syncButton.setBounds (79, 124, 63, 14);
    triggerModeDropdown.setBounds (66, 36, 87, 17);

    if (controlArea != nullptr)
        controlArea->setBounds (222, 0, 95, getHeight());

    if (editor != nullptr)
        editor->setBounds (317, 0, 476, getHeight());

    singleStepDisplay->setBounds (907, 25, 80, 69);

    // Two columns, filled row by row: button 5 is in column 1, row 2, at x = 807 + 47 = 854 and y
    // = 7 + 54 = 61.
    for (int i = 0; i < numButtons; ++i)
        cursorButtons[static_cast<size_t> (i)]->setBounds (807 + 47 * (i % 2), 7 + 27 * (i / 2), 39, 21);

    slopeReadout.setBounds (910, 99, 75, 14);
    invertButton.setBounds (927, 121, 40, 14);
}
