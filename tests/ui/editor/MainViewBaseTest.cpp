/*
 * Posts messages to the main view, or opens whole editors around it, and checks which children are
 * visible, in front and covering the view. The notice and first-start cases need a real editor;
 * the other two build a view directly on the shell. Whether the tour starts by itself depends on a
 * completed flag in the settings, which outlive an editor, so the cases set that flag before
 * relying on it.
 */
#include <memory>

#include <gtest/gtest.h>

#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "ui/editor/ShellTestSupport.h"
#include "ui/editor/TVKMainViewBase.h"
#include "ui/editor/TVKOrviaMainView.h"
#include "ui/editor/panels/TVKFloatingPanelBase.h"

// The base of the main view: the notice popup in front of everything, the
// floating panels over the whole view, the tour started on request and by
// itself in the first editor on a machine.
namespace
{
using orvia::test::pumpUntil;
namespace Names = TVKMessageNames;

// Adds nothing to the base. The view knows it only as a child added from outside, so hiding it
// shows that the view's own panels are not the only ones affected.
class StandInPanel final : public TVKFloatingPanelBase
{
public:
    using TVKFloatingPanelBase::TVKFloatingPanelBase;
};

class MainViewBase : public orvia::test::ShellSuite
{
protected:
    // Callers check the result straight after this returns, without pumping messages, so they rely
    // on listeners having run by then.
    static void post (const juce::String& name, juce::var argument = {})
    {
        shell()->getMessageManager()->postMessage (name, argument);
    }
};

TEST_F (MainViewBase, AnUrgentNoticeIsShownInFrontOfEveryChildOverTheWholeView)
{
    // Queued before any editor exists, so each new view has to pick up the waiting notice when it
    // is built.
    queueIssue ("Urgent", { { "OK" } }, true);

    for (const auto scale : { 0.5, 1.0, 1.75 })
    {
        SCOPED_TRACE (scale);
        // Stored before the editor opens, and each pass opens a new one. The expected bounds stay
        // 1010 x 720 at every scale because they are in the view's own unscaled coordinates.
        orvia::test::storeScaleFactor (processor(), scale);
        auto editor = orvia::test::openEditor (processor());
        ASSERT_NE (editor, nullptr);
        TVKOrviaMainView* mainView = nullptr;

        for (auto* child : editor->getChildren())
            if (auto* view = dynamic_cast<TVKOrviaMainView*> (child))
                mainView = view;

        ASSERT_NE (mainView, nullptr);
        auto& notices = mainView->getActionableIssueView();
        EXPECT_TRUE (notices.isVisible());
        // The last child is painted on top of its siblings, so being last means being in front.
        EXPECT_EQ (mainView->getChildren().getLast(), &notices);
        EXPECT_EQ (notices.getBounds(), juce::Rectangle<int> (0, 0, 1010, 720));
        EXPECT_EQ (mainView->getOnboardingView().getBounds(), juce::Rectangle<int> (0, 0, 1010, 720));
    }

    // The next case should not inherit the 1.75 left by the last pass.
    orvia::test::storeScaleFactor (processor(), 1.0);
}

TEST_F (MainViewBase, BeginOnboardingHidesThePanelsFirstAndStartsAtTheGivenStep)
{
    TVKOrviaMainView view (shell());
    StandInPanel other (shell());
    view.addAndMakeVisible (other);
    auto& flow = view.getOnboardingView().getFlow();

    struct Case
    {
        const char* what;
        juce::var argument;
        int step;
    };

    // The case without an argument runs second, when the flow stands at step 3, so it also shows
    // that a missing argument goes back to step 0.
    for (const auto& testCase : { Case { "step 3", 3, 3 }, Case { "no argument", {}, 0 } })
    {
        SCOPED_TRACE (testCase.what);
        post (Names::SHOW_ACTIONABLE_ISSUE_POPUP);
        other.setVisible (true);
        ASSERT_TRUE (view.getActionableIssueView().isVisible());

        // The tour's start closes the matrix: by then the notices are hidden.
        bool noticesHiddenAtStart = false;
        // Once the request has been handled the notices are hidden whatever the order was. Only a
        // listener called in the middle of it can tell that hiding came before the start.
        TVKMessageListener watcher (shell());
        watcher.callback = [&] (const TVKMessage*)
        { noticesHiddenAtStart = ! view.getActionableIssueView().isVisible(); };
        watcher.subscribe (Names::CLOSE_MOD_MATRIX);

        post (Names::BEGIN_ONBOARDING, testCase.argument);

        EXPECT_TRUE (noticesHiddenAtStart);
        EXPECT_FALSE (view.getActionableIssueView().isVisible());
        EXPECT_FALSE (other.isVisible());
        EXPECT_TRUE (view.getOnboardingView().isVisible());
        EXPECT_EQ (flow.currentStep, testCase.step);
    }

    // The panel is a local that the view does not own, so it is detached before either is
    // destroyed.
    view.removeChildComponent (&other);
}

TEST_F (MainViewBase, WithoutAnOnboardingViewTheRequestIsIgnored)
{
    TVKMainViewBase view (shell());
    view.setSize (1010, 720);
    post (Names::SHOW_ACTIONABLE_ISSUE_POPUP);
    post (Names::BEGIN_ONBOARDING);
    EXPECT_TRUE (view.getActionableIssueView().isVisible()) << "no panel is hidden";

    // With the flag false a tour would be due, so only the absent onboarding view can keep the
    // request from being posted. The recorder is made after the earlier post and does not count
    // it.
    settings().setProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, false);
    orvia::test::MessageRecorder recorder (shell(), { Names::BEGIN_ONBOARDING });
    view.startOnboardingIfNeeded();
    EXPECT_TRUE (recorder.names.isEmpty());
}

TEST_F (MainViewBase, TheFirstEditorOnAMachineStartsTheTourAndLaterOnesDoNot)
{
    // Removes the flag instead of setting it to false, because on a new machine it has never been
    // written.
    settings().getValueTree().removeProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, nullptr);
    settings().saveToFile();

    const auto tourOf = [] (OrviaAudioProcessorEditor& editor) -> TVKOrviaOnboardingView*
    {
        for (auto* child : editor.getChildren())
            if (auto* view = dynamic_cast<TVKOrviaMainView*> (child))
                return &view->getOnboardingView();

        return nullptr;
    };

    {
        auto editor = orvia::test::openEditor (processor());
        auto* tour = tourOf (*editor);
        ASSERT_NE (tour, nullptr);
        EXPECT_FALSE (tour->isVisible()) << "not while the editor is being built";
        ASSERT_TRUE (pumpUntil ([&] { return tour->isVisible(); }));
        EXPECT_EQ (tour->getFlow().currentStep, 0);

        // "Start creating" on the last step ends the first tour.
        tour->getFlow().goToStep (6);
        // triggerClick delivers the click through the message queue, so the result has to be
        // pumped for.
        tour->getFlow().secondaryButton->triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return ! tour->getFlow().isVisible(); }));
        EXPECT_TRUE (static_cast<bool> (settings().getProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, false)));
    }

    auto editor = orvia::test::openEditor (processor());
    // A tour that must not appear gives nothing to wait for. The start is deferred until messages
    // run, so they are pumped for a while before the check.
    orvia::test::pumpMessages (100);
    EXPECT_FALSE (tourOf (*editor)->isVisible());
}
} // namespace
