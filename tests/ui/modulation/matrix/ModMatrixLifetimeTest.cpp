/*
 * Exercises matrix rows, menus and views after the thing they refer to has gone. One case applies
 * menu results to a row whose list record was cleared; the other deletes a whole view with menus
 * open and compares the processor's registrations before and after.
 */
#include <optional>

#include "MatrixTestSupport.h"
#include "ui/kit/ViewRegistrations.h"
#include "ui/modulation/matrix/TVKModMatrixRow.h"
#include "ui/modulation/matrix/TVKModMatrixSetUp.h"
#include "ui/modulation/matrix/TVKModMatrixView.h"

namespace orvia::test
{
// Rows and menus that outlive what they were shown for.
class ModMatrixLifetime : public MatrixSuite
{
};

TEST_F (ModMatrixLifetime, RowPastTheEndOfAShortenedListAppliesWithoutBeingDeleted)
{
    const auto p = findParameter ({ lfo1 });
    ASSERT_GE (p, 0);
    touched.push_back (p);
    TVKModMatrixListBox list (realInterface());
    list.setBounds (0, 0, 803, 300);
    list.listBox.setRowHeight (49);
    list.rows.clear();
    list.refreshRows();
    auto* row = dynamic_cast<TVKModMatrixRow*> (list.listBox.getComponentForRowNumber (0));
    ASSERT_NE (row, nullptr);
    // Menu ids are the index plus 2.
    row->applyMenuResult (TVKModMatrixRow::Chooser::destination, p + 2);

    // A rebuild elsewhere leaves the row's record behind.
    list.rows.clear();
    // The record is gone, so the chosen destination can only come from the connection the row
    // itself holds.
    row->applyMenuResult (TVKModMatrixRow::Chooser::source, lfo1 + 2);
    EXPECT_TRUE (manager().isModulatorConnected (p, lfo1));
    EXPECT_EQ (row->connection.parameter, p) << "the row is still there";
}

// The view and its rows leave no listener behind, and its menus and window close.
TEST_F (ModMatrixLifetime, ViewDeletedWhileItsMenusAreOpen)
{
    // Taken before the view exists, so whatever it registers and fails to remove shows up as a
    // difference at the end.
    const auto before = ViewRegistrations::of (realProcessor());
    auto view = std::make_unique<TVKModMatrixView> (realInterface());
    view->setBounds (0, 0, 1010, 720);
    view->subscribeToMessages();
    TVKModMatrixSetUp::apply (*view, realInterface());
    std::optional<QuietWindow> window;
    window.emplace (juce::Point<int> { 1010, 720 });
    window->addAndMakeVisible (*view);
    realProcessor().getMessageManager()->postMessage (TVKMessageNames::OPEN_MOD_MATRIX);
    view->panel->sourceFilterButton.onClick();
    if (auto* row = dynamic_cast<TVKModMatrixRow*> (view->getListBox().listBox.getComponentForRowNumber (0)))
        row->showMenu (TVKModMatrixRow::Chooser::destination);
    dispatchPendingMessages();

    // The window must let go of the view before it is deleted.
    window->removeChildComponent (view.get());
    view.reset();
    closeOpenMenus();
    // Posted after the deletion, so a listener left behind would still be called.
    realProcessor().getMessageManager()->postMessage (TVKMessageNames::CLOSE_MOD_MATRIX);
    window.reset();
    dispatchPendingMessages();
    ASSERT_TRUE (sameRegistrations (before, ViewRegistrations::of (realProcessor())));
}
} // namespace orvia::test
