/*
 * Drives the curve editor with synthetic mouse and key events and checks what each gesture does to
 * the curve, the selection, the undo history, the messages on the bus and the wavetable behind it.
 * Positions are in component pixels: the plot starts at 6, 6 and is 200 x 100, so x is (px - 6) /
 * 200 and y is (py - 6) / 100. Since y grows downwards, the height posted or rendered is 1 - y.
 * Each test opens its own editor, and the last one closes editors in the middle of a gesture to
 * check that nothing stays registered.
 */
#include <set>

#include <gtest/gtest.h>

#include "CurveEditorTestSupport.h"
#include "X11Screen.h"
#include "ui/kit/ViewRegistrations.h"
#include "ui/modulation/curve/TVKCurveStepShapes.h"

using namespace orvia::test;

namespace
{
// The selection holds addresses of elements in curves, so the lookup needs getReference:
// operator[] on a juce::Array returns a copy, whose address would never match.
bool isSelected (TVKClickableWavetableComponent& editor, int index)
{
    return editor.selection.isSelected (&editor.curves.getReference (index));
}

// Indices come out in ascending order whatever order the points were selected in, so tests can
// compare them with a literal list.
juce::Array<int> selectedIndices (TVKClickableWavetableComponent& editor)
{
    juce::Array<int> indices;

    for (int i = 0; i < editor.curves.size(); ++i)
        if (isSelected (editor, i))
            indices.add (i);

    return indices;
}

// Five points along the middle at 6, 56, 106, 156 and 206 px.
const std::initializer_list<juce::Point<float>> fivePoints {
    { 0.0f, 0.5f }, { 0.25f, 0.5f }, { 0.5f, 0.5f }, { 0.75f, 0.5f }, { 1.0f, 0.5f }
};
} // namespace

class CurveEditorComponent : public CurveEditorSuite
{
protected:
    // Runs a whole lasso with the same keys held throughout. The start must be clear of points and
    // segments, since a press on one of those begins a move or a bend instead.
    void lassoFrom (juce::Point<float> from, juce::Point<float> to, int keys = 0)
    {
        press (from, keys);
        drag (from, to, keys);
        release (from, to, keys);
    }
};

TEST_F (CurveEditorComponent, ANewEditorLoadsTheCurveWithOneUndoStateAndLoadsStartTheHistoryAfresh)
{
    auto& curveEditor = openEditor();
    ASSERT_EQ (curveEditor.curves.size(), 3);
    EXPECT_EQ (curveEditor.curves[1].endPoint(), juce::Point<float> (0.5f, 0.5f));
    EXPECT_EQ (curveEditor.undoHistory.size(), 1);
    EXPECT_EQ (curveEditor.modulatorIndex, modulatorIndex());

    for (const auto* name : { "PRESET_LOAD_FINISHED", "SUB_PRESET_LOAD_FINISHED" })
    {
        // Puts a state in the history first. The first round leaves it empty, so without this the
        // second message would have nothing to clear.
        curveEditor.pushUndoState();
        busOf (processor()).postMessage (name);
        // Checked with no message-loop turn in between: the history is already empty when
        // postMessage returns.
        EXPECT_TRUE (curveEditor.undoHistory.isEmpty()) << name;
    }

    // The next gesture records the curve it starts from.
    press ({ 30.0f, 10.0f });
    // With an empty history the press itself stores a state, taking the count from 0 to 1.
    EXPECT_EQ (curveEditor.undoHistory.size(), 1);
    release ({ 30.0f, 10.0f }, { 30.0f, 10.0f });
    EXPECT_EQ (curveEditor.undoHistory.size(), 1) << "a lasso records nothing";
}

TEST_F (CurveEditorComponent, DoubleClicksInsertBetweenNeighboursButNeverRemoveTheEnds)
{
    auto& curveEditor = openEditor();
    setCurve ({ { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.2f } });
    const auto states = curveEditor.undoHistory.size();

    // (56, 30) is x = 50 / 200 = 0.25 and y = 24 / 100 = 0.24, between the first two points.
    curveEditor.mouseDoubleClick (curveEvent (curveEditor, { 56.0f, 30.0f }, {}, 0, 2));
    ASSERT_EQ (curveEditor.curves.size(), 4);
    const auto& added = curveEditor.curves.getReference (1);
    EXPECT_FLOAT_EQ (added.x, 0.25f);
    EXPECT_FLOAT_EQ (added.y, 0.24f);
    // A point carries the control point of the segment that ends at it. Inserting puts both new
    // controls halfway between their ends: (0 + 0.25) / 2 = 0.125 and (0.5 + 0.24) / 2 = 0.37
    // here, and (0.25 + 0.5) / 2 = 0.375 for the segment that follows.
    EXPECT_FLOAT_EQ (added.controlX, 0.125f);
    EXPECT_FLOAT_EQ (added.controlY, 0.37f);
    EXPECT_FLOAT_EQ (curveEditor.curves[2].controlX, 0.375f);
    EXPECT_FLOAT_EQ (curveEditor.curves[2].controlY, 0.37f);
    EXPECT_EQ (wavetable().getPoints().size(), 4);
    EXPECT_EQ (curveEditor.undoHistory.size(), states + 1);

    const auto before = curveEditor.curves;

    // These pixels are the curve's two ends, (0, 0.5) and (1, 0.2).
    for (const auto end : { juce::Point<float> (6.0f, 56.0f), juce::Point<float> (206.0f, 26.0f) })
    {
        curveEditor.mouseDoubleClick (curveEvent (curveEditor, end, {}, 0, 2));
        EXPECT_TRUE (sameCurves (curveEditor.curves, before)) << end.toString();
    }

    // One state came from the insertion and one from each double-click on an end, although those
    // two left the curve as it was.
    EXPECT_EQ (curveEditor.undoHistory.size(), states + 3);

    curveEditor.mouseDoubleClick (curveEvent (curveEditor, { 56.0f, 30.0f }, {}, 0, 2));
    EXPECT_EQ (curveEditor.curves.size(), 3) << "a double-click on an inner point removes it";
}

TEST_F (CurveEditorComponent, PointMovesPostTheCustomModulationOfTheirHeight)
{
    auto& curveEditor = openEditor();
    CurveBusRecorder bus (&processor());

    press ({ 106.0f, 56.0f });
    drag ({ 106.0f, 56.0f }, { 108.0f, 29.0f });
    release ({ 106.0f, 56.0f }, { 108.0f, 29.0f });

    ASSERT_EQ (bus.names,
               (juce::StringArray { "BEGIN_CUSTOM_MOD_CHANGES", "CUSTOM_MOD_CHANGED", "END_CUSTOM_MOD_CHANGES" }));
    // The opening message carries the height before the move, 1 - 0.5. The drag ends at pixel 29,
    // which is y = 0.23; that snaps to 0.25 and is posted as 0.75.
    EXPECT_DOUBLE_EQ (static_cast<double> (bus.values[0]), 0.5);
    EXPECT_DOUBLE_EQ (static_cast<double> (bus.values[1]), 0.75) << "snapped to the line at 0.25";
    EXPECT_EQ (static_cast<int> (bus.kinds[0]), 3);
    EXPECT_EQ (static_cast<int> (bus.kinds[1]), 3);
    EXPECT_EQ (static_cast<int> (bus.modulators[2]), modulatorIndex());
    EXPECT_TRUE (bus.values[2].isVoid());
    EXPECT_FLOAT_EQ (wavetable().getPoints()[1].y, 0.25f);
    // One state from opening the editor and one for the whole move.
    EXPECT_EQ (curveEditor.undoHistory.size(), 2);

    // Held shift moves freely.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    press ({ 106.0f, 31.0f }, juce::ModifierKeys::shiftModifier);
    // Pixel 35 is y = 0.29 and stays there, whereas the drag without shift was pulled from 0.23 to
    // 0.25.
    drag ({ 106.0f, 31.0f }, { 106.0f, 35.0f }, juce::ModifierKeys::shiftModifier);
    EXPECT_FLOAT_EQ (curveEditor.curves[1].y, 0.29f);
}

TEST_F (CurveEditorComponent, AFastDrawingDragIsCutIntoOneCellSteps)
{
    auto& curveEditor = openEditor();
    curveEditor.cursorMode = TVKCurveStepShapes::STEP;
    CurveBusRecorder bus (&processor());

    // Cells of the cut are the component's width over four: 53 px.
    press ({ 10.0f, 56.0f });
    // One event jumps from the first cell to the last. Cut at 53 px it also passes 63 and 116,
    // which are x = 0.285 and 0.55, so the second and third cells get their steps too.
    drag ({ 10.0f, 56.0f }, { 10.0f + 3.0f * 53.0f, 56.0f });
    release ({ 10.0f, 56.0f }, { 169.0f, 56.0f });

    EXPECT_EQ (bus.count ("BEGIN_CUSTOM_MOD_CHANGES"), 1);
    // A drawing opens with 0.0, unlike a point move, which opens with the height of its point.
    EXPECT_DOUBLE_EQ (static_cast<double> (bus.values[0]), 0.0);
    EXPECT_EQ (bus.count ("CUSTOM_MOD_CHANGED"), 5);
    EXPECT_EQ (bus.count ("END_CUSTOM_MOD_CHANGES"), 1);

    for (const auto x : { 0.0f, 0.25f, 0.5f, 0.75f })
        EXPECT_GE (countAtX (curveEditor.curves, x), 1) << "a step in the cell at " << x;

    EXPECT_EQ (curveEditor.undoHistory.size(), 2) << "one state for the whole drawing";
}

TEST_F (CurveEditorComponent, LassoReplacesAddsWithShiftAndTogglesWithCtrlOrAlt)
{
    auto& curveEditor = openEditor();
    setCurve (fivePoints);

    // Of the points at 6, 56, 106, 156 and 206 px, only the one at 56 lies between 30 and 70.
    lassoFrom ({ 30.0f, 10.0f }, { 70.0f, 100.0f });
    EXPECT_EQ (selectedIndices (curveEditor), (juce::Array<int> { 1 }));
    EXPECT_FALSE (curveEditor.lasso.isVisible());

    lassoFrom ({ 130.0f, 10.0f }, { 170.0f, 100.0f }, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (selectedIndices (curveEditor), (juce::Array<int> { 1, 3 }));

    for (const auto toggleKey : { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
    {
        // Dragged from bottom right to top left, so a lasso must work in either direction. Without
        // keys it replaces the old selection with points 1 and 2.
        lassoFrom ({ 130.0f, 100.0f }, { 40.0f, 10.0f }, 0);
        lassoFrom ({ 130.0f, 10.0f }, { 170.0f, 100.0f }, juce::ModifierKeys::shiftModifier);
        ASSERT_EQ (selectedIndices (curveEditor), (juce::Array<int> { 1, 2, 3 }));
        // Covers points 1 and 2, both selected, so toggling drops them and leaves point 3, which
        // lies outside the lasso.
        lassoFrom ({ 40.0f, 10.0f }, { 120.0f, 100.0f }, toggleKey);
        EXPECT_EQ (selectedIndices (curveEditor), (juce::Array<int> { 3 })) << toggleKey;
    }

    // The flags follow the selection one message-loop turn later.
    dispatchPendingMessages();
    EXPECT_TRUE (curveEditor.curves[3].selected);
    EXPECT_FALSE (curveEditor.curves[1].selected);
}

TEST_F (CurveEditorComponent, ShiftClickOnASelectedSegmentStraightensTheSelectionWithoutABegin)
{
    auto& curveEditor = openEditor();
    setCurve (fivePoints);

    // Starts at 1 because point 0 has no segment leading to it. The controls are lifted off the
    // straight line at 0.5 so that straightening shows.
    for (int j = 1; j < 5; ++j)
        curveEditor.curves.getReference (j).controlY = 0.45f;

    // Writing to curves changes only the editor's copy; this passes the bent curve on to the
    // wavetable.
    curveEditor.applyCurves();
    lassoFrom ({ 90.0f, 10.0f }, { 170.0f, 100.0f });
    ASSERT_EQ (selectedIndices (curveEditor), (juce::Array<int> { 2, 3 }));

    CurveBusRecorder bus (&processor());
    // x = 81 is 0.375, the middle of the segment that ends at point 2. That point is selected, so
    // the click acts on every selected segment.
    press ({ 81.0f, 54.0f }, juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE (bus.names.isEmpty());
    release ({ 81.0f, 54.0f }, { 81.0f, 54.0f }, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (bus.names, (juce::StringArray { "END_CUSTOM_MOD_CHANGES" }));

    // Straight means that the control lies halfway between the ends, here (0.5 + 0.5) / 2.
    // Segments 1 and 4 end at unselected points and keep their bend.
    EXPECT_FLOAT_EQ (curveEditor.curves[2].controlY, 0.5f);
    EXPECT_FLOAT_EQ (curveEditor.curves[3].controlY, 0.5f);
    EXPECT_FLOAT_EQ (curveEditor.curves[1].controlY, 0.45f);
    EXPECT_FLOAT_EQ (curveEditor.curves[4].controlY, 0.45f);
}

TEST_F (CurveEditorComponent, DeleteAndBackspaceRemoveTheSelectionOtherKeysPassOn)
{
    auto& curveEditor = openEditor();

    for (const auto key : { juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey })
    {
        setCurve (fivePoints);
        lassoFrom ({ 30.0f, 10.0f }, { 120.0f, 100.0f });
        // Lets the points' selected flags catch up with the selection before the key arrives.
        dispatchPendingMessages();
        const auto states = curveEditor.undoHistory.size();

        EXPECT_TRUE (curveEditor.keyPressed (juce::KeyPress (key)));
        ASSERT_EQ (curveEditor.curves.size(), 3) << key;
        // Points 1 and 2 are gone, so the former point 3 at 0.75 is now between the two ends.
        EXPECT_FLOAT_EQ (curveEditor.curves[1].x, 0.75f);
        EXPECT_EQ (wavetable().getPoints().size(), 3);
        EXPECT_EQ (curveEditor.undoHistory.size(), states + 1);

        // The key still counts as handled when there is nothing to remove.
        EXPECT_TRUE (curveEditor.keyPressed (juce::KeyPress (key)));
        EXPECT_EQ (curveEditor.undoHistory.size(), states + 1) << "nothing selected: no new state";
    }

    // Returning false leaves the key to the parent components, so the editor must not claim keys
    // it has no use for.
    EXPECT_FALSE (curveEditor.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (curveEditor.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
}

TEST_F (CurveEditorComponent, SegmentBendsAndMovesFollowTheMouse)
{
    auto& curveEditor = openEditor();
    setCurve (fivePoints);
    CurveBusRecorder bus (&processor());

    // A plain press on a segment bends it and posts nothing.
    press ({ 81.0f, 56.0f });
    drag ({ 81.0f, 56.0f }, { 81.0f, 36.0f });
    // The mouse stops at pixel 36, which is y = 0.3, and the control point goes with it.
    EXPECT_FLOAT_EQ (curveEditor.curves[2].controlY, 0.3f);
    release ({ 81.0f, 56.0f }, { 81.0f, 36.0f });
    EXPECT_EQ (bus.names, (juce::StringArray { "END_CUSTOM_MOD_CHANGES" }));

    // Ctrl moves the segment's ends and control point together.
    bus.names.clear();
    press ({ 131.0f, 56.0f }, juce::ModifierKeys::ctrlModifier);
    // The mouse moves up 25 px, a quarter of the plot's height, so both ends and the control go
    // from 0.5 to 0.25. The button is not released here, hence no closing message in the list
    // below.
    drag ({ 131.0f, 56.0f }, { 131.0f, 31.0f }, juce::ModifierKeys::ctrlModifier);
    EXPECT_FLOAT_EQ (curveEditor.curves[2].y, 0.25f);
    EXPECT_FLOAT_EQ (curveEditor.curves[3].y, 0.25f);
    EXPECT_FLOAT_EQ (curveEditor.curves[3].controlY, 0.25f);
    EXPECT_EQ (bus.names, (juce::StringArray { "BEGIN_CUSTOM_MOD_CHANGES", "CUSTOM_MOD_CHANGED" }));
}

TEST_F (CurveEditorComponent, AnEditReachesTheRenderedTable)
{
    auto& curveEditor = openEditor();
    setCurve ({ { 0.0f, 0.0f }, { 1.0f, 0.0f } });
    // Setting a curve only marks the table as out of date; the new shape is there to read after
    // generateLiveWavetable.
    EXPECT_TRUE (wavetable().needsGeneration());
    wavetable().generateLiveWavetable();
    EXPECT_NEAR (wavetable().getNextValue (0), 1.0f, 1.0e-4f);

    // (106, 106) is x = 0.5 and y = 1, the bottom of the plot, so the middle of the table must
    // fall to 0.
    curveEditor.mouseDoubleClick (curveEvent (curveEditor, { 106.0f, 106.0f }, {}, 0, 2));
    wavetable().generateLiveWavetable();
    const auto table = wavetable().getTable();
    EXPECT_NEAR (table[static_cast<size_t> (TVKClickableWavetable::tableLength / 2)], 0.0f, 0.02f);
}

TEST_F (CurveEditorComponent, HoverNamesWhatTheMouseIsOver)
{
    using Hover = TVKClickableWavetableComponent::HoverKind;
    auto& curveEditor = openEditor();
    setCurve (fivePoints);
    lassoFrom ({ 130.0f, 10.0f }, { 170.0f, 100.0f });
    ASSERT_EQ (selectedIndices (curveEditor), (juce::Array<int> { 3 }));

    struct Case
    {
        juce::Point<float> at;
        int keys;
        Hover kind;
        int index;
    };

    // A selected point or segment is reported as a group, with index -1 because no single one is
    // meant. The segment at x = 131 belongs to the group because it ends at point 3, the selected
    // one. y = 58 is 2 px below the line and still counts as over it.
    for (const auto& c : { Case { { 56, 56 }, 0, Hover::point, 1 }, Case { { 156, 58 }, 0, Hover::selectedPoints, -1 },
                           Case { { 81, 58 }, 0, Hover::segmentCurve, 2 },
                           Case { { 81, 58 }, juce::ModifierKeys::ctrlModifier, Hover::segment, 2 },
                           Case { { 131, 58 }, 0, Hover::selectedSegmentCurves, -1 },
                           Case { { 131, 58 }, juce::ModifierKeys::ctrlModifier, Hover::selectedSegments, -1 },
                           Case { { 30, 10 }, 0, Hover::none, -1 } })
    {
        curveEditor.mouseMove (curveEvent (curveEditor, c.at, {}, c.keys));
        EXPECT_EQ (curveEditor.hoverKind, c.kind) << c.at.toString() << " keys " << c.keys;
        EXPECT_EQ (curveEditor.hoverIndex, c.index) << c.at.toString() << " keys " << c.keys;
        // Every hover state paints.
        EXPECT_TRUE (curveEditor.createComponentSnapshot (curveEditor.getLocalBounds()).isValid());
    }

    // Over a segment's line the points stay on top; with ctrl the segment and its ends cover them.
    const juce::Colour pointColour (0xff8d7aff), highlightColour (0xff0dcbe0);

    for (const auto& [keys, expected] :
         { std::pair { 0, pointColour }, std::pair { (int) juce::ModifierKeys::ctrlModifier, highlightColour } })
    {
        curveEditor.mouseMove (curveEvent (curveEditor, { 81.0f, 58.0f }, {}, keys));
        const auto picture = curveEditor.createComponentSnapshot (curveEditor.getLocalBounds());
        // (56, 56) is the centre of point 1, which is also the left end of the segment under the
        // mouse.
        EXPECT_TRUE (coloursMatch (picture.getPixelAt (56, 56), expected, 8))
            << keys << ": " << picture.getPixelAt (56, 56).toDisplayString (true);
    }

    // Hovers over a point first, so that leaving has something to clear.
    curveEditor.mouseMove (curveEvent (curveEditor, { 56.0f, 56.0f }));
    curveEditor.mouseExit (curveEvent (curveEditor, { 56.0f, 56.0f }));
    EXPECT_EQ (curveEditor.hoverKind, Hover::none);

    // With a drawing tool chosen, the position that named point 1 before names nothing.
    curveEditor.cursorMode = TVKCurveStepShapes::SINE;
    curveEditor.mouseMove (curveEvent (curveEditor, { 56.0f, 56.0f }));
    EXPECT_EQ (curveEditor.hoverKind, Hover::none);
    EXPECT_EQ (curveEditor.hoverIndex, -1);
}

class CurveEditorLifetime : public CurveEditorSuite
{
};

TEST_F (CurveEditorLifetime, TheWavetableOutlivesItsEditorsAndTellsNoneThatIsGone)
{
    // Both baselines are taken before any editor is open, so they hold only what exists without
    // one.
    const auto wavetableListeners = wavetable().getNumListeners();
    const auto before = ViewRegistrations::of (processor());

    // The second round opens an editor on a wavetable that has already outlived one.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        auto& curveEditor = openEditor();
        curveEditor.mouseDown (curveEvent (curveEditor, { 30.0f, 10.0f }));
        curveEditor.mouseDrag (curveEvent (curveEditor, { 90.0f, 90.0f }, juce::Point<float> (30.0f, 10.0f)));
        // Closed mid-lasso, with a selection change still on its way.
        editor.reset();
        // This must stop the test on failure: the notifications below would otherwise call into a
        // destroyed editor.
        ASSERT_EQ (wavetable().getNumListeners(), wavetableListeners) << "an editor that went still listens";
        wavetable().setHorizontalGridDivisions (8);
        wavetable().generateLiveWavetable();
        // Sends out the changes made since the editor closed, then the message loop runs whatever
        // the interrupted lasso had queued.
        wavetable().dispatchPendingNotifications();
        dispatchPendingMessages();
        ASSERT_TRUE (sameRegistrations (before, ViewRegistrations::of (processor())));
    }

    // An open editor clears its history on this message; with none left it must pass without
    // effect.
    busOf (processor()).postMessage ("PRESET_LOAD_FINISHED");
    dispatchPendingMessages();
    EXPECT_EQ (wavetable().getNumListeners(), wavetableListeners);
}
