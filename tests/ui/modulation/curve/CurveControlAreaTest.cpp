/*
 * Drives the control column beside the curve editor and checks that its actions reach the right
 * owner. The editor holds the curves and their undo history, the wavetable holds the points and
 * grid counts, and the session tree holds the randomisation type for the node. Undo, redo, clear
 * and randomise change the editor's curves, and undo is checked to reach the wavetable as well.
 * Loads and saves are announced by bus messages, on which the column refreshes its dropdowns and
 * the history starts again.
 */
#include <set>

#include <gtest/gtest.h>

#include "CurveEditorTestSupport.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/modulation/curve/TVKClickableWavetableControlArea.h"
#include "ui/modulation/curve/TVKCurveRandomiser.h"

using namespace orvia::test;

// Sets up an editor and a control area for one node. The stored randomisation type is removed on
// both sides of a test, so each begins with the default type, and tests that need the column call
// openArea() themselves.
class CurveControlArea : public CurveEditorSuite
{
protected:
    void SetUp() override
    {
        CurveEditorSuite::SetUp();
        session().removeProperty (typeKey(), nullptr);
    }

    void TearDown() override
    {
        // A menu still open is closed while the area that opened it exists. The area then goes
        // before the base tears down, since it was given a plain pointer to the editor.
        closeMenus();
        area.reset();
        session().removeProperty (typeKey(), nullptr);
        CurveEditorSuite::TearDown();
    }

    TVKClickableWavetableControlArea_Synth& openArea()
    {
        // The editor must exist before the area, which is constructed with a pointer to it.
        openEditor();
        area = std::make_unique<TVKClickableWavetableControlArea_Synth> (&processor(), editor.get());
        area->modulatorIndex = modulatorIndex();
        area->nodeId = nodeId;
        // The indices are set as fields and then announced through modulatorChanged(), so the area
        // is bound to its node before it gets a size. The returned reference holds until the next
        // openArea() or the teardown.
        area->modulatorChanged (modulatorIndex(), nodeId);
        area->setSize (95, 141);
        return *area;
    }

    juce::ValueTree& session() { return processor().getSessionInfo()->getValueTree(); }
    juce::Identifier typeKey() const { return TVKCurveRandomiser::makeRandomizationTypeKey (nodeId); }

    std::unique_ptr<TVKClickableWavetableControlArea_Synth> area;
};

TEST_F (CurveControlArea, ShowsTheGridCountsAndSetsThemAtOnce)
{
    // Set before the area opens, so the dropdowns have to read these counts from the wavetable.
    wavetable().setHorizontalGridDivisions (16);
    wavetable().setVerticalGridDivisions (8);
    auto& controls = openArea();

    auto& horizontal = *controls.horizontalGridDropdown.comboBox;
    // An item's id is the grid count itself, which is why the tests below can select 12 or 24
    // directly.
    EXPECT_EQ (horizontal.getSelectedId(), 16);
    EXPECT_EQ (horizontal.getText(), "16");
    EXPECT_EQ (controls.verticalGridDropdown.comboBox->getText(), "8");

    std::map<juce::String, juce::Array<int>> families;

    // The outer iterator does not descend into submenus; they are walked by hand so that each item
    // can be filed under its family's heading.
    for (juce::PopupMenu::MenuItemIterator top (*horizontal.getRootMenu(), false); top.next();)
        if (auto* sub = top.getItem().subMenu.get())
            for (juce::PopupMenu::MenuItemIterator item (*sub, false); item.next();)
                families[top.getItem().text].add (item.getItem().itemID);

    EXPECT_TRUE (families["Standard"].contains (16));
    // Comparing whole arrays fixes the order as well as the members, whereas the standard family
    // is checked for one count only.
    EXPECT_EQ (families["Triplet"], (juce::Array<int> { 3, 6, 12, 24 }));
    EXPECT_EQ (families["Odd"], (juce::Array<int> { 5, 7, 9, 10, 11, 13 }));

    horizontal.setSelectedId (12, juce::sendNotificationSync);
    EXPECT_EQ (wavetable().getHorizontalGridDivisions(), 12);
    controls.verticalGridDropdown.comboBox->setSelectedId (24, juce::sendNotificationSync);
    EXPECT_EQ (wavetable().getVerticalGridDivisions(), 24);

    // A load shows the counts it brought without writing them back.
    wavetable().setHorizontalGridDivisions (5);
    busOf (processor()).postMessage ("SUB_PRESET_LOAD_FINISHED");
    EXPECT_EQ (horizontal.getSelectedId(), 5);
}

TEST_F (CurveControlArea, UndoAndRedoAreEnabledByTheHistoryPosition)
{
    auto& controls = openArea();

    struct Case
    {
        int snapshots, undos;
        bool undo, redo;
    };

    for (const auto c : { Case { 1, 0, false, false }, Case { 3, 0, true, false }, Case { 3, 1, true, true },
                          Case { 3, 2, false, true } })
    {
        // The editor is shared by all four cases, so each one needs an empty history.
        editor->clearUndoHistory();

        for (int i = 0; i < c.snapshots; ++i)
        {
            // Each snapshot differs in its left height: 0, 0.1 and 0.2 for three of them. The
            // height then tells which state was restored.
            setCurve ({ { 0.0f, 0.1f * static_cast<float> (i) }, { 1.0f, 0.5f } });
            editor->pushUndoState();
        }

        for (int i = 0; i < c.undos; ++i)
            controls.undo();

        // The snapshots went straight into the editor, so the buttons are brought up to date by
        // hand.
        controls.updateUndoRedoEnabling();
        SCOPED_TRACE (juce::String (c.snapshots) + " at " + juce::String (c.undos));
        EXPECT_EQ (controls.undoButton.isEnabled(), c.undo);
        EXPECT_EQ (controls.redoButton.isEnabled(), c.redo);
    }

    // Two steps back from the newest restore the oldest, in the editor and the wavetable.
    EXPECT_FLOAT_EQ (editor->curves[0].y, 0.0f);
    EXPECT_FLOAT_EQ (wavetable().getPoints()[0].y, 0.0f);
    // The last case stopped at the oldest of its three states. One redo leads to the middle one at
    // 0.1, not back to the newest at 0.2.
    controls.redo();
    EXPECT_FLOAT_EQ (editor->curves[0].y, 0.1f);
}

TEST_F (CurveControlArea, LoadsAndSavesStartTheHistoryAfreshAndClearStaysUndoable)
{
    auto& controls = openArea();

    for (const auto* name : { "PRESET_LOAD_FINISHED", "SUB_PRESET_LOAD_FINISHED", "SUB_PRESET_SAVED" })
    {
        // Two states are needed, since a single one has nothing older to go back to.
        editor->pushUndoState();
        editor->pushUndoState();
        controls.updateUndoRedoEnabling();
        // Makes sure the button was on, so that finding it off below is the message's doing.
        ASSERT_TRUE (controls.undoButton.isEnabled());

        // An effect slot's load carries its slot; the editor's history goes all the same.
        busOf (processor()).postMessage (name, 7);
        EXPECT_TRUE (editor->undoHistory.isEmpty()) << name;
        EXPECT_FALSE (controls.undoButton.isEnabled()) << name;
        EXPECT_FALSE (controls.redoButton.isEnabled()) << name;
    }

    // A preset brings its curve, then Clear, then Undo brings it back.
    const auto loaded = straightCurve ({ { 0.0f, 0.2f }, { 0.3f, 0.9f }, { 1.0f, 0.2f } });
    // The curve is written to the wavetable alone; the editor has to pick it up when the message
    // arrives.
    wavetable().setPoints (pointsFromCurves (loaded));
    busOf (processor()).postMessage ("PRESET_LOAD_FINISHED");

    controls.clear();
    ASSERT_EQ (editor->curves.size(), 2);
    EXPECT_FLOAT_EQ (wavetable().getPoints()[1].y, 0.5f);
    // The load left the history empty and one state cannot be undone, so clearing must leave both
    // the loaded curve and the flat one in it.
    EXPECT_TRUE (controls.undoButton.isEnabled());

    controls.undo();
    EXPECT_TRUE (sameCurves (editor->curves, loaded));
    EXPECT_TRUE (sameCurves (curvesFromPoints (wavetable().getPoints()), loaded));
    EXPECT_TRUE (controls.redoButton.isEnabled());
}

TEST_F (CurveControlArea, TheTypeMenuTicksTheStoredTypeAndOnlyStoresTheChoice)
{
    auto& controls = openArea();
    // Type 1 is what an absent key yields, and the menu must tick it although nothing is stored.
    EXPECT_EQ (controls.getRandomizationType(), 1);

    const auto menu = controls.buildRandomizationTypeMenu();
    juce::StringArray texts;
    juce::Array<int> ticked;
    int separators = 0;

    // Separators are counted and skipped, so the texts line up with the entries that can be
    // chosen.
    for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
    {
        if (item.getItem().isSeparator)
        {
            ++separators;
            continue;
        }

        texts.add (item.getItem().text);

        if (item.getItem().isTicked)
            ticked.add (item.getItem().itemID);
    }

    EXPECT_EQ (texts, (juce::StringArray { "Random shape", "Smooth", "Linear", "Chaos", "Steps", "Segments", "Gates",
                                           "Ramp Down", "Ramp Up" }));
    EXPECT_EQ (ticked, (juce::Array<int> { 1 }));
    EXPECT_EQ (separators, 3);

    // The right button opens the menu without waiting for it.
    controls.randomizeButton.onRightClick (rightPressOn (controls.randomizeButton, { 5.0f, 5.0f }));
    // The handler has already returned at this point, and a true result means that there really
    // was a menu to close.
    EXPECT_TRUE (closeMenus());

    const auto before = editor->curves;
    controls.randomizationTypeChosen (9);
    EXPECT_EQ (static_cast<int> (session()[typeKey()]), 9);
    // Choosing a type leaves the curve alone; a new one is drawn only by randomise().
    EXPECT_TRUE (sameCurves (editor->curves, before));

    controls.randomizationTypeChosen (0);
    EXPECT_EQ (static_cast<int> (session()[typeKey()]), 9) << "a dismissed menu stores nothing";
}

TEST_F (CurveControlArea, RandomiseDrawsEveryKindUnderRandomShapeAndStaysUndoable)
{
    auto& controls = openArea();
    // A fixed seed makes the 300 draws the same on every run, so the result cannot vary by chance.
    controls.random.setSeed (11);
    std::set<int> kinds;

    // For twelve kinds this is 25 draws each on average if they are drawn evenly, which makes a
    // missing kind very unlikely.
    for (int i = 0; i < 300; ++i)
    {
        controls.randomise();
        kinds.insert (controls.lastGeneratedKind);
    }

    EXPECT_EQ (kinds, (std::set<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
    EXPECT_FLOAT_EQ (editor->curves.getFirst().x, 0.0f);
    EXPECT_FLOAT_EQ (editor->curves.getLast().x, 1.0f);

    // Right after a save the replaced curve is still one undo away.
    setCurve ({ { 0.0f, 0.3f }, { 1.0f, 0.3f } });
    busOf (processor()).postMessage ("SUB_PRESET_SAVED");
    controls.setRandomizationType (7);
    // The save emptied the history, so randomise() itself has to record the curve it replaces. The
    // type and the kind are numbered separately: type 7 yields kind 10 here.
    controls.randomise();
    EXPECT_EQ (controls.lastGeneratedKind, 10);
    controls.undo();
    EXPECT_FLOAT_EQ (editor->curves[0].y, 0.3f);
}

TEST_F (CurveControlArea, TheSnapSwitchDrivesTheEditorAndTheColumnIsLaidOut)
{
    auto& controls = openArea();
    EXPECT_TRUE (controls.snapButton.getToggleState());
    EXPECT_TRUE (controls.snapButton.getClickingTogglesState());
    // JUCE delivers a triggered click through the message queue, so the switch changes only once
    // messages are dispatched.
    controls.snapButton.triggerClick();
    dispatchPendingMessages();
    EXPECT_FALSE (editor->snapToGrid);

    // The column is 95 wide and balanced: the undo and redo pair leaves 15 pixels on either side,
    // the dropdowns 13.
    EXPECT_EQ (controls.undoButton.getBounds(), juce::Rectangle<int> (15, 1, 25, 25));
    EXPECT_EQ (controls.redoButton.getBounds(), juce::Rectangle<int> (55, 1, 25, 25));
    EXPECT_EQ (controls.horizontalGridDropdown.getBounds(), juce::Rectangle<int> (13, 47, 69, 24));
    EXPECT_EQ (controls.verticalGridDropdown.getBounds(), juce::Rectangle<int> (13, 89, 69, 24));
    EXPECT_EQ (controls.snapButton.getX(), 1);
    EXPECT_EQ (controls.clearButton.getX(), 32);
    EXPECT_EQ (controls.randomizeButton.getX(), 62);
    EXPECT_EQ (controls.randomizeButton.getWidth(), 31);
}
