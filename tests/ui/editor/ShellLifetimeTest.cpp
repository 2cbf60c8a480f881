/*
 * Destroys views and drops a notice's issue while messages are still on their way, then pumps or
 * paints so that a late use of something gone would show up here.
 */
#include <memory>

#include <gtest/gtest.h>

#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "ui/editor/ShellTestSupport.h"
#include "ui/editor/TVKOrviaMainView.h"
#include "ui/editor/panels/TVKActionableIssueView.h"

// The shell's objects going away while work they started is still pending.
namespace
{
namespace Names = TVKMessageNames;

class ShellLifetime : public orvia::test::ShellSuite
{
};

TEST_F (ShellLifetime, AMainViewGoneBeforeItsFirstRunCheckAsksForNothing)
{
    // An unfinished tour gives the first-run check a reason to ask; otherwise an empty recorder
    // would prove nothing.
    settings().setProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, false);
    orvia::test::MessageRecorder recorder (shell(), { Names::BEGIN_ONBOARDING });

    auto view = std::make_unique<TVKOrviaMainView> (shell());
    // Nothing is dispatched between construction and this, so the check is still pending.
    view.reset();
    orvia::test::pumpMessages (50);

    EXPECT_TRUE (recorder.names.isEmpty());
}

TEST_F (ShellLifetime, ACardOutlivesTheActionThatRemovesItsNoticeAndGoesAtTheNextUpdate)
{
    auto issue = queueIssue ("Finishes", { { "Done", true } });
    auto view = std::make_unique<TVKActionableIssueView> (shell());
    view->setBounds (0, 0, 1010, 720);
    shell()->getMessageManager()->postMessage (Names::SHOW_ACTIONABLE_ISSUE_POPUP);

    auto* card = view->getShownPanel();
    ASSERT_EQ (card->getIssue(), issue);
    card->actionButtons[0]->triggerClick();
    orvia::test::dispatchPendingMessages();

    ASSERT_FALSE (notices().containsIssue (issue));
    // Gives up the test's own reference, so the snapshot paints the card without the test's help.
    issue.reset();
    view->createComponentSnapshot (view->getLocalBounds());

    shell()->getMessageManager()->postMessage (Names::ACTIONABLE_ISSUE_QUEUE_CHANGED);
    // No dispatch comes in between: the card must be gone when postMessage returns.
    EXPECT_TRUE (view->getIssuePanels().isEmpty());
    view->createComponentSnapshot (view->getLocalBounds());
    view.reset();
    orvia::test::dispatchPendingMessages();
}
} // namespace
