/*
 * Builds parameter menus over a real processor, flattens their items to text lines, and makes most
 * choices by handing an item id to perform() instead of clicking. The base fixture looks up one
 * parameter that can be modulated and one that cannot. Connections, locks, values and the matrix
 * selection live in the processor and outlast a menu, so TearDown undoes them for these two and
 * for whatever is listed in `touched`. Only the dismissal and lifetime tests really show a menu.
 * Messages have to be dispatched before a posted "OPEN_MOD_MATRIX" can be checked.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "constants/TVKParameterIdentifiers.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "messaging/TVKMessageListener.h"
#include "services/TVKSessionInfo.h"
#include "ui/controls/knobs/KnobTestSupport.h"
#include "ui/controls/menus/TVKParameterContextMenu.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKEditorInterface.h"

// The parameter menu on the real processor: its items from the modulation
// state, and what each choice does to connections, value, lock and matrix.
namespace
{
// A control as the menu sees one: a component bound to a parameter, which
// counts its paints.
class CountingControl : public juce::Component, public TVKParameterControlBase
{
public:
    explicit CountingControl (TVKProcessorInterface* processorToUse) : TVKParameterControlBase (processorToUse) {}

    void parameterValueChanged (float, float) override {}
    void paint (juce::Graphics&) override { ++paints; }

    // Tests compare this before and after an action; a repaint arrives only when messages are
    // pumped.
    int paints = 0;
};

// An editor window's stand-in at a scale of its own.
class ScaledEditor : public juce::Component, public TVKEditorInterface
{
public:
    // Any value but 1 shows whether the scale was applied: an owner 50 wide has to be reported as
    // 100.
    double getEditorScaleFactor() override { return 2.0; }
};

// One menu line: "id:text" (a trailing "(off)" when disabled), "-" for a
// separator, ">" + name for a submenu.
juce::StringArray linesOf (const juce::PopupMenu& menu)
{
    juce::StringArray lines;

    // False keeps the iterator out of submenus, so a submenu gives one line here and its items
    // need a linesOf() call of their own.
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            lines.add ("-");
        else if (item.subMenu != nullptr)
            lines.add (">" + item.text);
        else
            lines.add (juce::String (item.itemID) + ":" + item.text + (item.isEnabled ? "" : "(off)"));
    }

    return lines;
}

// Searches the top level only and gives null when no submenu has that name. The result belongs to
// `menu` and must not be used after it is gone.
const juce::PopupMenu* subMenuOf (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == name)
            return it.getItem().subMenu.get();

    return nullptr;
}

class ParameterContextMenuTest : public orvia::test::KitSuite
{
protected:
    void SetUp() override
    {
        KitSuite::SetUp();
        // The parameter has to accept modulators 0, 1 and 2, because the tests connect 0 and 2 and
        // expect 1 to be on offer.
        modulatable = findParameter (
            [] (int p, const TVKParameterSpec& spec)
            {
                return spec.isModulatable && spec.nodeID > 22 && manager().canConnect (p, 0) &&
                       manager().canConnect (p, 1) && manager().canConnect (p, 2);
            });
        fixed = findParameter ([] (int, const TVKParameterSpec& spec) { return ! spec.isModulatable; });
        // findParameter() gives -1 when nothing fits; stopping here keeps that out of the tests as
        // an index.
        ASSERT_GE (modulatable, 0);
        ASSERT_GE (fixed, 0);
        opened.subscribe ("OPEN_MOD_MATRIX");
        opened.callback = [this] (const TVKMessage* message) { openMessages.add (message->name); };
        control.isLockable = true;
        // The default binding; a test that needs another parameter rebinds the control before it
        // builds its menu.
        control.setParameter (modulatable);
    }

    void TearDown() override
    {
        // Menus are closed first, so none is still open while the state it refers to is being
        // reset.
        orvia::test::closeMenus();

        for (int p = 0; p < TVKConstants::numHostParameters; ++p)
            if (touched.contains (p) || p == modulatable || p == fixed)
            {
                for (const auto m : manager().getConnectedModulators (p))
                    (void) manager().disconnectModulator (p, m);

                processor().getSessionInfo()->setParameterLocked (TVKConstants::getParameterID (p), false);
                auto& parameter = *processor().getParameterManager()->getParameter (p);
                parameter.setValueNotifyingHost (parameter.getDefaultValue());
            }

        // The matrix flag and both selections sit in the manager, where the next test would find
        // them. The matrix test relies on -1 as "nothing selected".
        manager().matrixViewAvailable = false;
        manager().matrixState->selectedParameter = -1;
        manager().highlightState->resetSelectedModulator();
        // Delivers whatever the resets posted while the listener and the control still exist.
        orvia::test::dispatchPendingMessages();
        KitSuite::TearDown();
    }

    static TVKModulationManager& manager() { return *processor().getModulationManager(); }

    // Returns the lowest index whose spec satisfies `wanted`, or -1. Indices without a parameter
    // are skipped, so the predicate always gets a real spec.
    template <typename Predicate>
    static int findParameter (Predicate&& wanted)
    {
        for (int p = 0; p < TVKConstants::numHostParameters; ++p)
            if (auto* parameter = processor().getParameterManager()->getParameter (p))
                if (wanted (p, parameter->getSpec()))
                    return p;

        return -1;
    }

    static juce::String nameOf (int modulator)
    {
        // A modulator's node id is its index plus 3, so modulator 2 is node 5.
        return processor().getAudioGraphManager()->getNodeProcessor (modulator + 3)->getDisplayName();
    }

    static bool isLocked (int p)
    {
        return processor().getSessionInfo()->isParameterLocked (TVKConstants::getParameterID (p));
    }

    void connect (int p, int m)
    {
        // Noted before connecting, so TearDown cleans the parameter even if the assertion below
        // fails.
        touched.add (p);
        manager().connectModulator (p, m, false);
        ASSERT_TRUE (manager().isModulatorConnected (p, m));
    }

    int modulatable = -1;
    int fixed = -1;
    // Parameters for TearDown to reset; duplicates do no harm, as it is only asked whether it
    // contains an index.
    juce::Array<int> touched;
    CountingControl control { &processor() };
    TVKMessageListener opened { &processor() };
    juce::StringArray openMessages;
};

// The top level of the menu by parameter, request, matrix and lock.
struct LayoutCase
{
    const char* name;
    bool modulatableParameter;
    bool withModulationItems;
    bool matrixAvailable;
    bool lockable;
    bool locked;
    const char* expected; // lines joined by "|"
};

// Holds nothing itself; it joins the fixture to GetParam() so that each row gets a fresh SetUp and
// TearDown.
class ParameterContextMenuLayout : public ParameterContextMenuTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P (ParameterContextMenuLayout, ListsTheItemsThatApply)
{
    const auto row = GetParam();
    const auto p = row.modulatableParameter ? modulatable : fixed;
    // The row changes the lock of `p`, so it is listed for clean-up.
    touched.add (p);
    control.setParameter (p);
    control.isLockable = row.lockable;
    manager().matrixViewAvailable = row.matrixAvailable;
    processor().getSessionInfo()->setParameterLocked (TVKConstants::getParameterID (p), row.locked);

    // The items are read straight after construction, so parameter, lockability, matrix flag and
    // lock all have to be set above this line.
    TVKParameterContextMenu menu (control, row.withModulationItems);

    EXPECT_EQ (menu.parameterIndex, p);
    EXPECT_EQ (menu.control, &control);
    EXPECT_EQ (linesOf (menu.menu).joinIntoString ("|"), row.expected);
}

// Modulation items need both a modulatable parameter and the caller's request; if either is
// missing, an available matrix adds nothing and the menu starts at "2:Reset". Without the matrix
// its line goes together with the separator after it. Lock or Unlock depends on lockability alone,
// also for a parameter that cannot be modulated.
INSTANTIATE_TEST_SUITE_P (
    Cases, ParameterContextMenuLayout,
    ::testing::Values (
        LayoutCase { "everything", true, true, true, true, false,
                     "1:View in Mod Matrix|-|>Add modulator|-|2:Reset|3:Lock" },
        LayoutCase { "matrixUnavailable", true, true, false, true, false, ">Add modulator|-|2:Reset|3:Lock" },
        LayoutCase { "lockedOffersUnlock", true, true, false, true, true, ">Add modulator|-|2:Reset|3:Unlock" },
        LayoutCase { "notLockable", true, true, true, false, false, "1:View in Mod Matrix|-|>Add modulator|-|2:Reset" },
        LayoutCase { "withoutModulationItems", true, false, true, true, false, "2:Reset|3:Lock" },
        LayoutCase { "notModulatable", false, true, true, true, true, "2:Reset|3:Unlock" },
        LayoutCase { "notModulatableNotLockable", false, true, true, false, false, "2:Reset" }),
    [] (const auto& row) { return std::string (row.param.name); });

TEST_F (ParameterContextMenuTest, ConnectedModulatorsAreGreyedInAddAndListedInRemove)
{
    connect (modulatable, 0);
    connect (modulatable, 2);

    TVKParameterContextMenu menu (control, true);
    const auto* add = subMenuOf (menu.menu, "Add modulator");
    const auto* remove = subMenuOf (menu.menu, "Remove modulator");
    ASSERT_NE (add, nullptr);
    ASSERT_NE (remove, nullptr);

    const auto addLines = linesOf (*add);
    // Add ids are 4 plus the modulator index, so 0 and 2 become 4 and 6. contains() compares whole
    // lines, so finding modulator 1 without "(off)" also proves that it is enabled.
    EXPECT_TRUE (addLines.contains ("4:" + nameOf (0) + "(off)")) << addLines.joinIntoString ("|");
    EXPECT_TRUE (addLines.contains ("6:" + nameOf (2) + "(off)")) << addLines.joinIntoString ("|");
    EXPECT_TRUE (addLines.contains ("5:" + nameOf (1))) << addLines.joinIntoString ("|");
    // Remove ids are 24 plus the index. This list is compared whole, because nothing but the
    // connected modulators may be in it.
    EXPECT_EQ (linesOf (*remove).joinIntoString ("|"), "24:" + nameOf (0) + "|26:" + nameOf (2));
    // With the matrix unavailable there is no "View" line, and no separator stands between the two
    // submenus.
    EXPECT_EQ (linesOf (menu.menu).joinIntoString ("|"), ">Add modulator|>Remove modulator|-|2:Reset|3:Lock");
}

// A modulator cannot take its own output, nor one that would feed back: it
// is left out of "Add modulator" altogether.
TEST_F (ParameterContextMenuTest, ModulatorsThatCannotConnectAreMissing)
{
    // Parameters of two modulator nodes that take each other's output.
    int ownP = -1, ownM = -1, otherP = -1, otherM = -1;

    // Looks for two modulators whose nodes each have a modulatable parameter. The first hit
    // becomes "own"; a later one becomes "other" only if each can drive the other's parameter
    // while nothing is connected. Without that, a missing item could not be put down to the
    // feedback.
    for (int m = 2; m < TVKModulation::numModulators && otherP < 0; ++m)
    {
        // Node m + 3 is modulator m's own node, the same offset as in nameOf().
        const auto p = findParameter ([m] (int index, const TVKParameterSpec& spec)
                                      { return spec.isModulatable && spec.nodeID == m + 3 && index >= 0; });

        if (p < 0)
            continue;

        if (ownP < 0)
        {
            ownP = p;
            ownM = m;
        }
        else if (manager().canConnect (ownP, m) && manager().canConnect (p, ownM))
        {
            otherP = p;
            otherM = m;
        }
    }

    // Also covers "own": otherP is set only after ownP was found.
    ASSERT_GE (otherP, 0);
    const auto addIds = [this] (int p)
    {
        // Each call builds a new menu, so the ids reflect the connections at that moment. Without
        // an "Add modulator" submenu the list is empty.
        control.setParameter (p);
        TVKParameterContextMenu menu (control, true);
        juce::Array<int> ids;

        if (const auto* add = subMenuOf (menu.menu, "Add modulator"))
            for (juce::PopupMenu::MenuItemIterator it (*add); it.next();)
                ids.add (it.getItem().itemID);

        return ids;
    };

    {
        SCOPED_TRACE ("own node");
        EXPECT_FALSE (addIds (ownP).contains (4 + ownM));
        // Shows that only the node's own modulator is left out, not the whole submenu.
        EXPECT_TRUE (addIds (ownP).contains (4 + otherM));
    }

    {
        SCOPED_TRACE ("feedback");
        // otherM drives ownM's node: ownM may no longer drive otherM's.
        connect (ownP, otherM);
        EXPECT_FALSE (addIds (otherP).contains (4 + ownM));
        EXPECT_TRUE (addIds (ownP).contains (4 + otherM)); // connected: greyed, still listed
    }
}

TEST_F (ParameterContextMenuTest, AddAndRemoveItemsConnectAndDisconnect)
{
    TVKParameterContextMenu menu (control, true);

    // Id 4 + 2 = 6. perform() is called directly, so no menu has to be shown, and null stands for
    // having no owner component.
    menu.perform (TVKParameterContextMenu::firstAddItemId + 2, nullptr);
    touched.add (modulatable);
    EXPECT_TRUE (manager().isModulatorConnected (modulatable, 2));
    // Adding also makes the new modulator the selected one.
    EXPECT_EQ (manager().highlightState->getSelectedModulator(), 2);

    menu.perform (TVKParameterContextMenu::firstRemoveItemId + 2, nullptr);
    EXPECT_FALSE (manager().isModulatorConnected (modulatable, 2));
}

// The menu is asynchronous: a choice acts on the connection as it is then.
TEST_F (ParameterContextMenuTest, ChoicesRereadConnectionsChangedWhileTheMenuWasOpen)
{
    // Built before the connection exists, so its items are out of date by the time a choice is
    // made.
    TVKParameterContextMenu menu (control, true);
    connect (modulatable, 2);
    // The amount is a marker: adding modulator 2 again must leave the existing connection and its
    // 0.7 alone.
    manager().setModulationAmount (modulatable, 2, 0.7f);

    menu.perform (TVKParameterContextMenu::firstAddItemId + 2, nullptr);
    EXPECT_TRUE (manager().isModulatorConnected (modulatable, 2));
    EXPECT_FLOAT_EQ (manager().getModulationAmount (modulatable, 2), 0.7f);

    (void) manager().disconnectModulator (modulatable, 2);
    // The connection has already gone, so this removal has nothing to do and must leave it that
    // way.
    menu.perform (TVKParameterContextMenu::firstRemoveItemId + 2, nullptr);
    EXPECT_FALSE (manager().isModulatorConnected (modulatable, 2));
}

TEST_F (ParameterContextMenuTest, ResetRemovesEveryConnectionAndTellsTheHostTheDefault)
{
    connect (modulatable, 0);
    connect (modulatable, 2);
    auto& parameter = *processor().getParameterManager()->getParameter (modulatable);
    // Moves the value well away from the default, so that a reset has something to change: a
    // default of 0.6 goes to 0.1, one of 0.2 or exactly 0.5 to 0.9.
    parameter.setValueNotifyingHost (parameter.getDefaultValue() > 0.5f ? 0.1f : 0.9f);
    orvia::test::HostLog host;
    // Attached after the value was moved, so the log holds only what the reset sends.
    parameter.addListener (&host);

    TVKParameterContextMenu (control, true).perform (TVKParameterContextMenu::resetItemId, nullptr);
    // The log is a local object and has to be detached before it goes out of scope.
    parameter.removeListener (&host);

    EXPECT_TRUE (manager().getConnectedModulators (modulatable).empty());
    EXPECT_FLOAT_EQ (parameter.getValue(), parameter.getDefaultValue());
    EXPECT_EQ (host.count (true), 0);
    // The whole list is compared, so a second notification would fail even if it carried the same
    // value.
    EXPECT_EQ (host.values(), std::vector<float> { parameter.getDefaultValue() });
}

TEST_F (ParameterContextMenuTest, LockThenUnlockTogglesTheLockAndRepaintsTheControl)
{
    orvia::test::QuietWindow window ({ 60, 30 });
    control.setBounds (0, 0, 60, 30);
    window.addAndMakeVisible (control);
    // Waits for the first paint, so that it is not mistaken for the repaint a lock causes.
    ASSERT_TRUE (orvia::test::pumpUntil ([this] { return control.paints > 0; }));

    // The order matters: the second pass unlocks what the first one locked.
    for (const auto expectLocked : { true, false })
    {
        // A new menu for each pass, because the item's text comes from the lock state when the
        // menu is built.
        TVKParameterContextMenu menu (control, false);
        // Without modulation items the lines are Reset and then Lock, so the lock line is at index
        // 1.
        EXPECT_EQ (linesOf (menu.menu)[1], expectLocked ? "3:Lock" : "3:Unlock");
        const auto paintsBefore = control.paints;

        menu.perform (TVKParameterContextMenu::lockItemId, nullptr);

        EXPECT_EQ (isLocked (modulatable), expectLocked);
        // The repaint is only requested by the choice; the paint itself comes while messages are
        // pumped.
        EXPECT_TRUE (orvia::test::pumpUntil ([&] { return control.paints > paintsBefore; }));
    }
}

// "View in Mod Matrix" selects the parameter with the owner's area in the
// editor (its top-left there, its size times the editor's scale), or lets the
// container select it, then opens the matrix.
struct MatrixCase
{
    const char* name;
    bool kitComponentOwner;
    bool containerHook;
};

class ParameterContextMenuMatrix : public ParameterContextMenuTest, public ::testing::WithParamInterface<MatrixCase>
{
};

TEST_P (ParameterContextMenuMatrix, SelectsTheParameterAndOpensTheMatrix)
{
    const auto row = GetParam();
    manager().matrixViewAvailable = true;
    ScaledEditor editor;
    editor.setBounds (0, 0, 300, 200);
    juce::Component panel;
    // The extra parent makes the position a real conversion: the owner's (30, 40) inside a panel
    // at (10, 20) is (40, 60) in the editor.
    panel.setBounds (10, 20, 200, 100);
    editor.addAndMakeVisible (panel);
    juce::Component plainOwner;
    TVKComponent kitOwner (&processor());
    auto& owner = row.kitComponentOwner ? static_cast<juce::Component&> (kitOwner) : plainOwner;
    owner.setBounds (30, 40, 50, 20);
    panel.addAndMakeVisible (owner);

    TVKParameterContextMenu menu (control, true);
    auto hookCalls = 0;

    if (row.containerHook)
        menu.selectInMatrix = [&hookCalls] { ++hookCalls; };

    menu.perform (TVKParameterContextMenu::viewInMatrixItemId, &owner);
    // The request to open the matrix travels as a message, so openMessages is checked only after
    // this.
    orvia::test::dispatchPendingMessages();

    if (row.containerHook)
    {
        EXPECT_EQ (hookCalls, 1);
        EXPECT_EQ (manager().matrixState->selectedParameter, -1);
    }
    else
    {
        EXPECT_EQ (manager().matrixState->selectedParameter, modulatable);
        // Only the size is scaled: 50 x 20 becomes 100 x 40 at scale 2, while the position stays
        // (40, 60).
        EXPECT_EQ (manager().matrixState->selectedBounds, juce::Rectangle<float> (40.0f, 60.0f, 100.0f, 40.0f));
        // Without a container the row is the same area as the control.
        EXPECT_EQ (manager().matrixState->rowBounds, juce::Rectangle<float> (40.0f, 60.0f, 100.0f, 40.0f));
    }

    // Sent exactly once, whoever made the selection.
    EXPECT_EQ (openMessages, juce::StringArray { "OPEN_MOD_MATRIX" });
}

INSTANTIATE_TEST_SUITE_P (Cases, ParameterContextMenuMatrix,
                          ::testing::Values (MatrixCase { "plainOwner", false, false },
                                             MatrixCase { "kitComponentOwner", true, false },
                                             MatrixCase { "containerSelects", false, true }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (ParameterContextMenuTest, DismissingPerformsNothing)
{
    // Makes the matrix item available, so the empty message list at the end means that it was not
    // chosen.
    manager().matrixViewAvailable = true;
    orvia::test::QuietWindow window ({ 60, 30 });
    control.setBounds (0, 0, 60, 30);
    window.addAndMakeVisible (control);
    const auto value = processor().getParameterManager()->getParameter (modulatable)->getValue();

    TVKParameterContextMenu menu (control, true);
    menu.showAndPerform (&control, orvia::test::rightPressOn (control, { 20.0f, 10.0f }));
    orvia::test::dispatchPendingMessages();
    // The menu hangs from an empty component at the click.
    ASSERT_EQ (control.getNumChildComponents(), 1);
    EXPECT_EQ (control.getChildComponent (0)->getBounds(), juce::Rectangle<int> (20, 10, 0, 0));

    // True confirms that a menu was really open, without which the checks below would prove
    // little.
    EXPECT_TRUE (orvia::test::closeMenus());

    // The anchor component goes away with the menu.
    EXPECT_EQ (control.getNumChildComponents(), 0);
    EXPECT_TRUE (manager().getConnectedModulators (modulatable).empty());
    EXPECT_FALSE (isLocked (modulatable));
    EXPECT_EQ (processor().getParameterManager()->getParameter (modulatable)->getValue(), value);
    EXPECT_TRUE (openMessages.isEmpty());
}

// The control may go while its menu is open; the dismissed menu then
// touches nothing of it (the sanitized run sees that).
TEST_F (ParameterContextMenuTest, ParameterContextMenuLifetimeControlGoneWhileOpen)
{
    orvia::test::QuietWindow window ({ 60, 30 });
    auto owner = std::make_unique<CountingControl> (&processor());
    owner->isLockable = true;
    owner->setParameter (modulatable);
    owner->setBounds (0, 0, 60, 30);
    window.addAndMakeVisible (*owner);

    {
        TVKParameterContextMenu menu (*owner, true);
        menu.selectInMatrix = [&owner] { owner->repaint(); };
        // The menu object dies at the end of this block while its popup is still up, so the popup
        // cannot depend on it.
        menu.showAndPerform (owner.get(), orvia::test::rightPressOn (*owner, { 5.0f, 5.0f }));
    }

    orvia::test::dispatchPendingMessages();
    // The new control is created before the old one is deleted, and the first popup is still open
    // when its control goes.
    owner = std::make_unique<CountingControl> (&processor());
    owner->setParameter (modulatable);
    TVKParameterContextMenu late (*owner, true);
    // The hook reaches the control through `owner`, which is empty after the reset() below, so a
    // late choice must not run it.
    late.selectInMatrix = [&owner] { owner->repaint(); };
    owner.reset();
    orvia::test::closeMenus();
    // Dismissing the first popup did not change the lock, so the locked state at the end comes
    // from the last choice alone.
    EXPECT_FALSE (isLocked (modulatable));

    // A choice made after the control went acts on the parameter alone.
    late.perform (TVKParameterContextMenu::viewInMatrixItemId, nullptr);
    late.perform (TVKParameterContextMenu::resetItemId, nullptr);
    late.perform (TVKParameterContextMenu::lockItemId, nullptr);
    EXPECT_TRUE (isLocked (modulatable));
}
} // namespace
