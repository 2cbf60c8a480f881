/*
 * Drives knob containers with simulated hovers, clicks and wheel turns, then checks the label's
 * mode, the message names a log caught and the selection kept in the matrix and highlight states.
 * A typical case builds a container, puts the state into its starting condition, clears the log,
 * sends the mouse event, dispatches pending messages and compares. Clearing comes after the set-up
 * so that the log holds just what the event caused. The manager, its states and the editor are
 * shared by the rows of a table, so rows set their starting selection themselves and drop their
 * container at the end.
 */
#include <gtest/gtest.h>

#include "KnobContainerTestSupport.h"
#include "constants/TVKMessageNames.h"

// A knob container used with the mouse through its window: the label's
// modes while hovered, the macro knob's preview messages, Ctrl-click in the
// modulation matrix, the parameter menu and where a wheel turn goes.
namespace
{
using orvia::test::dispatchPendingMessages;
using orvia::test::KnobContainer;
using orvia::test::MessageLog;

constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

// The display mode follows the part under the pointer: 1 over the knob, 2 over the modulation
// slider and 0 outside the container. Going from the slider back to the knob shows that mode 2
// does not stick.
TEST_F (KnobContainer, LabelShowsValueOverTheKnobAndModulationOverTheSlider)
{
    const auto targets = connectableParameters (0, 1);
    ASSERT_EQ (targets.size(), 1u);
    auto& container = addContainer (3, targets[0]);
    connect (targets[0], 0);
    auto& label = *container.parameterLabel;

    hoverCentre (container.knob);
    EXPECT_EQ (label.displayMode, 1);
    EXPECT_EQ (label.getText(), parameterAt (targets[0]).getCurrentValueAsText());

    hoverCentre (*container.modulationSlider);
    EXPECT_EQ (label.displayMode, 2);

    hoverCentre (container.knob);
    EXPECT_EQ (label.displayMode, 1);

    // This point lies off the container, so the label falls back from the value text to the
    // parameter's short name.
    hover (editor, { 700, 450 });
    EXPECT_EQ (label.displayMode, 0);
    EXPECT_EQ (label.getText(), parameterAt (targets[0]).getSpec().shortName);
}

// The preview travels over the message bus: hovering the macro's knob posts a begin message,
// containers react if their slider shows that modulator, and leaving the knob posts the end
// message. Two targets on different modulators tell a preview meant for modulator 0 from one that
// reaches everybody.
TEST_F (KnobContainer, HoveredMacroKnobPreviewsOnEveryContainerShowingTheMacro)
{
    const auto macroParameter = parameterOfNode (TVKModulation::nodeForModulator (0));
    const auto targets = connectableParameters (0, 2);
    ASSERT_GE (macroParameter, 0);
    ASSERT_EQ (targets.size(), 2u);
    auto& macro = addContainer (0, macroParameter, { 150, 120 });
    macro.setMacroNodeID (TVKModulation::nodeForModulator (0));
    auto& showing = addContainer (3, targets[0], { 400, 120 });
    auto& other = addContainer (3, targets[1], { 600, 120 });
    connect (targets[0], 0);
    connect (targets[1], 1);
    dispatchPendingMessages();
    parameterAt (macroParameter).setValue (0.5f);
    dispatchPendingMessages();
    // The preview depends on the modulator a slider shows, so both starting points must hold
    // before the hover means anything.
    ASSERT_EQ (showing.modulationSlider->shownModulator, 0);
    ASSERT_EQ (other.modulationSlider->shownModulator, 1);

    // The log starts after the connections and the value change, which leaves the hover as the
    // source of what it records.
    MessageLog previews (&processor(), { "BEGIN_CUSTOM_MOD_CHANGES", "END_CUSTOM_MOD_CHANGES" });
    hoverCentre (macro.knob);
    dispatchPendingMessages();

    ASSERT_EQ (previews.names(), juce::StringArray { "BEGIN_CUSTOM_MOD_CHANGES" });
    const auto& begin = previews.messages[0];
    // The first argument is the modulator's index, 0, not its node ID, and the second is the macro
    // knob's current value. The void fourth argument names no single parameter, so the preview is
    // open to every container showing the modulator.
    EXPECT_EQ ((int) begin.arg1, 0);
    EXPECT_DOUBLE_EQ ((double) begin.arg2, macro.knob.getValue());
    EXPECT_EQ ((int) begin.arg3, 3);
    EXPECT_TRUE (begin.arg4.isVoid());
    EXPECT_EQ (showing.parameterLabel->displayMode, 3);
    EXPECT_TRUE (showing.modulationPreviewActive);
    EXPECT_EQ (other.parameterLabel->displayMode, 0);

    // Moving to an empty spot ends the preview; the log keeps its first entry, so the names are
    // compared as a begin and end pair in that order.
    hover (editor, { 780, 480 });
    dispatchPendingMessages();

    EXPECT_EQ (previews.names(), (juce::StringArray { "BEGIN_CUSTOM_MOD_CHANGES", "END_CUSTOM_MOD_CHANGES" }));
    EXPECT_EQ (showing.parameterLabel->displayMode, 0);
    EXPECT_FALSE (showing.modulationPreviewActive);
}

// One Ctrl-click: the state before it, the part that is clicked and the message expected from it.
struct CtrlClickCase
{
    const char* name;
    bool matrixAvailable;
    bool modulatable;
    int preselected; // 0 none, 1 this parameter, 2 another
    bool onModulationSlider;
    const char* posted; // empty: nothing
};

// Ctrl-click works as a toggle. It opens the matrix on the container's parameter unless that
// parameter is already selected, in which case it asks for closing. Without an available matrix,
// or on a parameter that cannot be modulated, nothing is posted and the selection stays.
TEST_F (KnobContainer, CtrlClickOpensTheMatrixOnItsParameterOrClosesIt)
{
    const CtrlClickCase cases[] {
        { "matrix unavailable", false, true, 0, false, "" },
        { "not modulatable", true, false, 0, false, "" },
        { "nothing selected", true, true, 0, false, "OPEN_MOD_MATRIX" },
        { "another selected", true, true, 2, false, "OPEN_MOD_MATRIX" },
        { "this selected", true, true, 1, false, "CLOSE_MOD_MATRIX" },
        { "on the modulation slider", true, true, 0, true, "OPEN_MOD_MATRIX" },
    };
    const auto targets = connectableParameters (0, 2);
    const auto fixed = unmodulatableParameter();
    ASSERT_EQ (targets.size(), 2u);
    ASSERT_GE (fixed, 0);
    auto& matrix = *manager().matrixState;

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        const auto p = row.modulatable ? targets[0] : fixed;
        auto& container = addContainer (3, p);
        manager().matrixViewAvailable = row.matrixAvailable;
        // Turns the row's code into a parameter index: 1 gives the clicked parameter, 2 the second
        // target and 0 gives -1, no selection.
        const auto before = row.preselected == 1 ? p : row.preselected == 2 ? targets[1] : -1;
        matrix.setSelectedParameter (before, {}, {});

        if (row.onModulationSlider)
            connect (p, 0);

        // Building the container and connecting it come first, so an expected empty list means
        // that the click itself posted nothing.
        matrixLog.messages.clear();
        juce::Component& target =
            row.onModulationSlider ? (juce::Component&) *container.modulationSlider : (juce::Component&) container.knob;
        mouse.click (target, ctrl);
        dispatchPendingMessages();

        const juce::String posted (row.posted);
        EXPECT_EQ (matrixLog.names(), posted.isEmpty() ? juce::StringArray() : juce::StringArray { posted });
        // Only opening moves the selection. In "this selected" it is p before and p after, since
        // the close message leaves the stored selection alone; in "another selected" it goes from
        // targets[1] to p.
        EXPECT_EQ (matrix.selectedParameter, posted == "OPEN_MOD_MATRIX" ? p : before);

        // Both messages carry no arguments; the parameter to show is read from the matrix state,
        // which must therefore be set by the time they are handled.
        for (const auto& message : matrixLog.messages)
            EXPECT_TRUE (message.arg1.isVoid() && message.arg2.isVoid() && message.arg3.isVoid() &&
                         message.arg4.isVoid());

        // The next row adds its container at the same default place, so this one has to go, and
        // the connection with it, before the parameter is used again.
        containers.clear();
        (void) manager().disconnectModulator (p, 0);
    }
}

// A macro knob selects a modulator rather than a parameter. Ctrl-click toggles the matrix as it
// does for other knobs, while a plain click posts nothing: it moves the selection to the macro if
// the matrix already has one, and leaves a matrix without a selection at -1.
TEST_F (KnobContainer, MacroKnobSelectsItsMacroInTheMatrix)
{
    // The matrix selection a row starts from; wholeMatrix is the global view, which is set by a
    // call of its own instead of a modulator index.
    enum Before
    {
        nothing,
        thisMacro,
        anotherModulator,
        wholeMatrix
    };

    const struct
    {
        const char* name;
        Before before;
        int keys;
        const char* posted;
        int selectedAfter;
    } cases[] {
        { "ctrl, nothing selected", nothing, ctrl, "OPEN_MOD_MATRIX", 0 },
        { "ctrl, the macro selected", thisMacro, ctrl, "CLOSE_MOD_MATRIX", 0 },
        { "ctrl, another modulator selected", anotherModulator, ctrl, "OPEN_MOD_MATRIX", 0 },
        { "click, another modulator shown", anotherModulator, 0, "", 0 },
        { "click, the whole matrix shown", wholeMatrix, 0, "", 0 },
        { "click, matrix closed", nothing, 0, "", -1 },
    };
    const auto macroNode = TVKModulation::nodeForModulator (0);
    const auto macroParameter = parameterOfNode (macroNode);
    ASSERT_GE (macroParameter, 0);
    // Stands in the editor as the component to highlight for the macro. The containers that point
    // to it are cleared inside the loop, before this local goes out of scope.
    juce::Component anchor;
    editor.addAndMakeVisible (anchor);
    anchor.setBounds (500, 300, 40, 20);
    auto& matrix = *manager().matrixState;
    manager().matrixViewAvailable = true;

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        // 144 x 108 around (150, 120).
        auto& macro = addContainer (0, macroParameter, { 150, 120 });
        macro.setMacroNodeID (macroNode);
        macro.highlightAnchor = &anchor;
        // Cleared for each row, so that finding 0 after the click proves that this click selected
        // the macro and not an earlier one.
        manager().highlightState->setSelectedModulator (-1);

        if (row.before == thisMacro)
            matrix.setSelectedModulator (0, {}, {});
        else if (row.before == anotherModulator)
            matrix.setSelectedModulator (5, {}, {});
        else if (row.before == wholeMatrix)
            matrix.setGlobalMatrixSelected ({}, {});
        else
            matrix.setSelectedModulator (-1, {}, {});

        matrixLog.messages.clear();
        mouse.click (macro.knob, row.keys);
        dispatchPendingMessages();

        const juce::String posted (row.posted);
        EXPECT_EQ (matrixLog.names(), posted.isEmpty() ? juce::StringArray() : juce::StringArray { posted });
        EXPECT_EQ (matrix.selectedModulator, row.selectedAfter);
        // A press on a macro knob selects its macro for the editors.
        EXPECT_EQ (manager().highlightState->getSelectedModulator(), 0);

        // The row that starts on the macro is left out because its selection was made above with
        // empty bounds and the click only closes the matrix. The last row selects nothing, so it
        // has no bounds either.
        if (row.selectedAfter == 0 && row.before != thisMacro)
        {
            // The bounds are the container's own area in the editor: 150 - 144 / 2 = 78 and 120 -
            // 108 / 2 = 66.
            EXPECT_EQ (matrix.selectedBounds, juce::Rectangle<float> (78, 66, 144, 108));
            // The shape comes from the anchor, not from the knob, so it has the anchor's bounds.
            EXPECT_EQ (matrix.selectedShape.getBounds(), juce::Rectangle<float> (500, 300, 40, 20));
        }

        containers.clear();
    }
}

// Checks the two rectangles handed to the matrix with a selection. For style 3 the corner is 200 -
// 55 = 145 and 150 - 44 = 106, and at scale 2 the size doubles to 220 x 178 while the corner
// stays. For style 9 the top is 150 - 24 - 2 = 124 and the height 48 + 4 = 52; the inset leaves
// 189 - 12 = 177 for the track.
TEST_F (KnobContainer, MatrixHighlightAreasFollowTheStyleAndTheEditorScale)
{
    const struct
    {
        int style;
        double scale;
        juce::Rectangle<float> area, knob;
    } cases[] {
        // 110 x 89 centred on (200, 150); the gear knob's face only. The
        // matrix keeps the knob's columns and the area's rows.
        { 3, 2.0, { 145, 106, 220, 178 }, { 169, 106, 62, 178 } },
        // 189 x 48: 2 px more above and below; the track inset 6 px.
        { 9, 1.0, { 106, 124, 189, 52 }, { 112, 124, 177, 52 } },
    };
    const auto targets = connectableParameters (0, 1);
    ASSERT_EQ (targets.size(), 1u);
    manager().matrixViewAvailable = true;

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.style);
        editor.scale = row.scale;
        auto& container = addContainer (row.style, targets[0], { 200, 150 });
        // Both rows use the same parameter. Were it still selected from the first row, the second
        // Ctrl-click would close the matrix instead of giving it new areas.
        manager().matrixState->setSelectedParameter (-1, {}, {});
        mouse.click (container.knob, ctrl);
        dispatchPendingMessages();

        EXPECT_EQ (manager().matrixState->selectedParameter, targets[0]);
        EXPECT_EQ (manager().matrixState->selectedBounds, row.area);
        EXPECT_EQ (manager().matrixState->rowBounds, row.knob);
        containers.clear();
    }
}

// Tells the parameter menu from the slider's own menu by counting children, because dismissing
// menus only reports that some menu was open.
TEST_F (KnobContainer, RightClickOpensTheParameterMenuExceptOnTheSliderOrWithAlt)
{
    const auto targets = connectableParameters (0, 1);
    ASSERT_EQ (targets.size(), 1u);
    auto& container = addContainer (3, targets[0]);
    connect (targets[0], 0);
    // Taken after the connection, as the baseline that each row must return to.
    const auto children = container.getNumChildComponents();
    const auto right = juce::ModifierKeys::rightButtonModifier;

    const struct
    {
        const char* name;
        juce::Component* target;
        int keys;
        bool parameterMenu, anyMenu;
    } cases[] {
        { "knob", &container.knob, right, true, true },
        { "label", container.parameterLabel.get(), right, true, true },
        { "modulation slider", container.modulationSlider.get(), right, false, true },
        { "alt on the knob", &container.knob, right | juce::ModifierKeys::altModifier, false, false },
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        mouse.clickWith (*row.target, row.keys);

        // The parameter menu hangs from a child it adds to the container.
        EXPECT_EQ (container.getNumChildComponents(), children + (row.parameterMenu ? 1 : 0));
        // The child count is read before this call, while the menu is still open. The dispatch
        // that follows lets the menu's closing finish, after which the added child must be gone.
        EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), row.anyMenu);
        dispatchPendingMessages();
        EXPECT_EQ (container.getNumChildComponents(), children);
    }
}

// Counts the wheel events that children pass up. It does not call the base class, so a turn ends
// here and does not travel on to the editor.
class WheelCounter final : public juce::Component
{
public:
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++turns; }
    int turns = 0;
};

// A turn must have exactly one effect: the knob's value, the connection's amount, or the parent
// when the label has no use for it.
TEST_F (KnobContainer, AWheelTurnReachesTheKnobTheSliderOrTheParentOnly)
{
    const auto targets = connectableParameters (0, 1);
    ASSERT_EQ (targets.size(), 1u);
    const auto p = targets[0];
    WheelCounter parent;
    editor.addAndMakeVisible (parent);
    parent.setBounds (editor.getLocalBounds());
    auto& container = addContainer (3, p);
    // Moves the container under the counter, which covers the whole editor, so the container keeps
    // its place on screen and its unhandled events pass through the counter.
    parent.addAndMakeVisible (container);
    connect (p, 0);
    manager().setModulationAmount (p, 0, 0.2f);
    // Starts in the middle of the range, where a turn can change the value in either direction.
    parameterAt (p).setValue (0.5f);
    dispatchPendingMessages();

    const struct
    {
        const char* name;
        juce::Component* target;
        bool knobMoves, amountMoves;
        int parentTurns;
    } cases[] {
        { "knob", &container.knob, true, false, 0 },
        { "modulation slider", container.modulationSlider.get(), false, true, 0 },
        { "label", container.parameterLabel.get(), false, false, 1 },
    };

    // Values are read afresh for each row because the earlier rows have already moved them.
    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        parent.turns = 0;
        const auto value = container.knob.getValue();
        const auto amount = manager().getModulationAmount (p, 0);
        mouse.wheel (*row.target, -0.25f);
        dispatchPendingMessages();

        EXPECT_EQ (container.knob.getValue() != value, row.knobMoves);
        EXPECT_EQ (manager().getModulationAmount (p, 0) != amount, row.amountMoves);
        EXPECT_EQ (parent.turns, row.parentTurns);
    }

    // The containers belong to the fixture and would outlast the local parent, so they go first.
    containers.clear();
}

// Calls the menu handlers directly with the item's ID, without opening a menu, and expects both
// ways to select the parameter with the container's scaled area and to post one open message.
TEST_F (KnobContainer, MatrixItemsOfTheSliderAndTheArrowSelectTheParameter)
{
    const auto targets = connectableParameters (0, 1);
    ASSERT_EQ (targets.size(), 1u);
    const auto p = targets[0];
    manager().matrixViewAvailable = true;

    for (const bool fromArrow : { false, true })
    {
        SCOPED_TRACE (fromArrow ? "arrow" : "modulation slider");
        auto& container = addContainer (3, p);
        connect (p, 0);
        // The second connection gives the container its arrow, which appears from two modulators
        // on.
        connect (p, 1);
        // Clears what the first round selected, so the arrow's round has to select the parameter
        // itself.
        manager().matrixState->setSelectedParameter (-1, {}, {});
        matrixLog.messages.clear();

        if (fromArrow)
            container.modulationDropdown->performMenuItem (TVKModulationAssignmentDropdown::viewInMatrixId, p);
        else
            container.modulationSlider->performMenuItem (TVKModulationSlider::viewInMatrixId, p,
                                                         container.modulationSlider->shownModulator);

        dispatchPendingMessages();
        EXPECT_EQ (manager().matrixState->selectedParameter, p);
        EXPECT_EQ (manager().matrixState->selectedBounds, container.getScaledAreaInEditor());
        EXPECT_EQ (matrixLog.names(), juce::StringArray { "OPEN_MOD_MATRIX" });
        containers.clear();
        (void) manager().disconnectModulator (p, 0);
        (void) manager().disconnectModulator (p, 1);
    }
}
} // namespace
