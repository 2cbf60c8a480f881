#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "services/TVKUpdateIssues.h"
#include "ui/editor/ShellTestSupport.h"
#include "ui/editor/panels/TVKActionableIssueView.h"
#include "ui/kit/TVKFonts.h"

// The notice popup over the real processor's queue: which card shows, its
// buttons and navigator, and how the view follows the queue's messages.
namespace
{
using orvia::test::pressInWindow;
using Button = orvia::test::TestIssue::Button;
using Panel = TVKActionableIssueView::Panel;

class IssueView : public orvia::test::ShellSuite
{
protected:
    std::unique_ptr<TVKActionableIssueView> makeView()
    {
        auto view = std::make_unique<TVKActionableIssueView> (shell());
        view->setBounds (0, 0, 1010, 720);
        return view;
    }

    static void post (const juce::String& name) { shell()->getMessageManager()->postMessage (name); }

    // Presses a child of the view through a window that holds the view.
    static void pressOnView (TVKActionableIssueView& view, juce::Component& child)
    {
        pressInWindow (view, view.getLocalPoint (&child, child.getLocalBounds().getCentre()));
    }
};

TEST_F (IssueView, AnEmptyQueueShowsTheDefaultCardWhoseCloseHidesTheView)
{
    auto view = makeView();
    EXPECT_FALSE (view->isVisible()) << "nothing active is queued";

    post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);
    ASSERT_TRUE (view->isVisible());

    auto* card = view->getShownPanel();
    ASSERT_EQ (card, &view->getDefaultPanel());
    EXPECT_EQ (card->getTitleText(), "Orvia v1.2.0");
    EXPECT_EQ (card->getMessageText(), "You're up to date!");
    EXPECT_EQ (card->getPromptText(), "");
    EXPECT_EQ (card->getBounds(), juce::Rectangle<int> (339, 190, 332, 340));
    ASSERT_EQ (card->actionButtons.size(), 1);
    EXPECT_EQ (card->actionButtons[0]->getButtonText(), "Close");

    pressOnView (*view, *card->actionButtons[0]);
    EXPECT_FALSE (view->isVisible());

    post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);
    post (TVKMessageNames::ACTIONABLE_ISSUE_QUEUE_CHANGED);
    EXPECT_FALSE (view->isVisible()) << "an update that finds no notice hides it";
}

TEST_F (IssueView, TheNavigatorCountsAndWrapsThroughTheQueue)
{
    for (const auto* title : { "First", "Second", "Third" })
        queueIssue (title);

    auto view = makeView();
    post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);

    // Positions count in the queue's own order.
    juce::StringArray order;

    for (const auto& issue : notices().getIssues())
        order.add (issue->getTitle());

    const auto shownTitle = [&] { return view->getShownPanel()->getTitleText(); };
    const auto counter = [&] { return view->getShownPanel()->navigator->getCounterText(); };
    const auto step = [&] (bool next)
    {
        auto& navigator = *view->getShownPanel()->navigator;
        (next ? navigator.nextButton : navigator.previousButton)->triggerClick();
        orvia::test::dispatchPendingMessages();
    };

    ASSERT_EQ (order.size(), 3);
    ASSERT_EQ (shownTitle(), order[notices().getCurrentIssueNumber() - 1]);
    notices().setCurrentIssue (notices().getIssues().front());
    EXPECT_EQ (counter(), "1/3");
    EXPECT_EQ (shownTitle(), order[0]);

    step (true);
    EXPECT_EQ (counter(), "2/3");
    EXPECT_EQ (shownTitle(), order[1]);

    step (false);
    step (false);
    EXPECT_EQ (counter(), "3/3");
    EXPECT_EQ (shownTitle(), order[2]);
    EXPECT_EQ (view->getIssuePanels().size(), 3) << "cards are kept while their notices are queued";
}

TEST_F (IssueView, OneNoticeHasNoNavigatorAndAnUrgentOneNoCloseButton)
{
    struct Case
    {
        const char* what;
        bool urgent;
        bool closeShown;
        bool navigatorShown;
    };

    for (const auto& testCase : { Case { "ordinary", false, true, true }, Case { "urgent", true, false, false } })
    {
        SCOPED_TRACE (testCase.what);
        clearNotices();
        queueIssue ("Only", { { "OK" } }, testCase.urgent);
        auto view = makeView();
        post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);

        auto* card = view->getShownPanel();
        ASSERT_NE (card, nullptr);
        EXPECT_EQ (card->closeButton->isVisible(), testCase.closeShown);
        EXPECT_EQ (card->navigator->isVisible(), testCase.navigatorShown);
        EXPECT_EQ (card->navigator->getCounterText(), "");
        EXPECT_FALSE (card->navigator->previousButton->isVisible()) << "fewer than two notices";
        EXPECT_FALSE (card->navigator->nextButton->isVisible());
    }
}

TEST_F (IssueView, ButtonsShareTheCardsWidth)
{
    struct Case
    {
        std::vector<Button> buttons;
        int width;
        std::vector<int> xs;
    };

    const Case cases[] {
        { { { "One" } }, 330, { 1 } },
        { { { "One" }, { "Two" } }, 164, { 1, 167 } },
        { { { "One" }, { "Two" }, { "Three" } }, 108, { 1, 111, 221 } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.xs.size());
        clearNotices();
        queueIssue ("Buttons", testCase.buttons);
        auto view = makeView();
        auto* card = view->getIssuePanels()[0];
        ASSERT_EQ (card->getWidth(), 332);
        ASSERT_EQ (card->actionButtons.size(), static_cast<int> (testCase.xs.size()));

        for (int i = 0; i < card->actionButtons.size(); ++i)
            EXPECT_EQ (card->actionButtons[i]->getBounds(),
                       juce::Rectangle<int> (testCase.xs[static_cast<size_t> (i)], 300, testCase.width, 39));
    }
}

TEST_F (IssueView, AnActionThatFinishesRemovesItsNotice)
{
    auto issue = queueIssue ("Two ways", { { "Keep", false }, { "Done", true } });
    auto view = makeView();
    post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);
    auto* card = view->getShownPanel();
    ASSERT_EQ (card->getIssue(), issue);

    pressOnView (*view, *card->actionButtons[0]);
    EXPECT_EQ (issue->pressCount, 1);
    EXPECT_TRUE (notices().containsIssue (issue));

    pressOnView (*view, *card->actionButtons[1]);
    EXPECT_EQ (issue->pressCount, 2);
    EXPECT_FALSE (notices().containsIssue (issue));
    EXPECT_EQ (view->getIssuePanels().size(), 1) << "a card lives through its own action";

    post (TVKMessageNames::ACTIONABLE_ISSUE_QUEUE_CHANGED);
    EXPECT_EQ (view->getIssuePanels().size(), 0);
}

TEST_F (IssueView, UpdateNoticesGetTheChangelogCard)
{
    notices().addIssue (std::make_shared<TVKIssues::DownloadNewVersion> (shell(), "1.3.0", false), false, true);
    auto view = makeView();
    auto* card = view->getIssuePanels()[0];
    EXPECT_EQ (card->getLocalBounds(), juce::Rectangle<int> (420, 440)) << "in a view of 720";
    ASSERT_NE (card->changelog, nullptr);
    EXPECT_EQ (card->changelog->getBounds(), juce::Rectangle<int> (8, 170, 404, 214));

    view->setSize (1010, 400);
    EXPECT_EQ (card->getLocalBounds(), juce::Rectangle<int> (420, 376));
    EXPECT_EQ (card->changelog->getBounds(), juce::Rectangle<int> (8, 164, 404, 165));

    queueIssue ("Plain");
    post (TVKMessageNames::ACTIONABLE_ISSUE_QUEUE_CHANGED);
    EXPECT_EQ (view->getIssuePanels()[1]->changelog, nullptr);
}

TEST_F (IssueView, HideMessagesHideTheView)
{
    auto view = makeView();

    for (const auto& name : { TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP, TVKMessageNames::HIDE_ALL_FLOATING_PANELS })
    {
        SCOPED_TRACE (name);
        post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);
        ASSERT_TRUE (view->isVisible());
        post (name);
        EXPECT_FALSE (view->isVisible());
    }
}

TEST_F (IssueView, SmallerFontsForLongerTexts)
{
    EXPECT_EQ (TVKActionableIssueView::chooseFittingFont ("Short", 300.0f).getHeight(),
               TVKFonts::inter12().getHeight());

    const juce::String longer ("A message long enough to need a smaller font");
    const auto at12 = TVKFonts::inter12().getStringWidthFloat (longer);
    const auto at10 = TVKFonts::inter10().getStringWidthFloat (longer);
    EXPECT_EQ (TVKActionableIssueView::chooseFittingFont (longer, at12 - 1.0f).getHeight(),
               TVKFonts::inter10().getHeight());
    EXPECT_EQ (TVKActionableIssueView::chooseFittingFont (longer, at10 - 1.0f).getHeight(),
               TVKFonts::inter8().getHeight());
}
} // namespace
