/*
 * Runs the product tour in a real shell and compares its steps, settings, messages and exit events
 * with fixed expectations. A loopback server takes the place of the events host, so an exit event
 * ends as a recorded request that exitEvents reads back. Tests start the tour with
 * beginOnboarding, then press the flow's own buttons and dispatch the pending messages. Events
 * arrive some time after the press that causes them, so they are waited for instead of being read
 * at once. The result also depends on the stored completed flag, which the tests about exit events
 * clear before they start.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "services/TVKSessionInfo.h"
#include "services/TVKTextCase.h"
#include "ui/editor/ShellTestSupport.h"
#include "ui/editor/panels/TVKOnboardingView.h"

// The product tour on the real processor: its seven steps, what a first and a
// repeated tour switch and report, and what starting it closes.
namespace
{
using orvia::test::pumpUntil;
namespace Names = TVKMessageNames;

// Lies under the view in a window and counts the presses that the view lets through.
class PressWitness final : public juce::Component
{
public:
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

class OnboardingView : public orvia::test::ShellSuite
{
protected:
    // The events host is set before the view exists, so that exit events go to the loopback
    // server. Launches recorded earlier are taken out, which lets a later count cover this test
    // alone. Setting the bounds causes the first layout, at which the view adds its steps.
    void SetUp() override
    {
        ShellSuite::SetUp();
        server = std::make_unique<orvia::test::LoopbackHttpServer>();
        settings().setProperty (TVKServiceKeys::EVENTS_HOST_PRODUCTION, server->getOrigin());
        settings().setProperty (TVKServiceKeys::TOOLTIP_STATE, true);
        orvia::test::takeRecordedLaunches();
        view = std::make_unique<TVKOrviaOnboardingView> (shell());
        view->setBounds (0, 0, 1010, 720);
    }

    // Runs in the reverse order of SetUp. The view goes first, while the shell and the server it
    // works with still exist; the host setting is then removed and saved, so later tests do not
    // find the address of a stopped server. Messages are pumped once more before the server itself
    // goes.
    void TearDown() override
    {
        view.reset();
        settings().getValueTree().removeProperty (TVKServiceKeys::EVENTS_HOST_PRODUCTION, nullptr);
        settings().saveToFile();
        orvia::test::pumpMessages (50);
        server.reset();
        ShellSuite::TearDown();
    }

    TVKWalkthroughFlow& flow() { return view->getFlow(); }

    static void press (TVKButton& button)
    {
        // triggerClick posts the click as a message and returns, so the queue has to run before a
        // caller can look at the result.
        button.triggerClick();
        orvia::test::dispatchPendingMessages();
    }

    // "Start tour", "Next" five times, then the last step's primary button.
    void walkToTheEnd()
    {
        // From step 0 this takes 1 + 5 + 1 = 7 presses. The loop stops as soon as the flow hides,
        // and the bound stops it if the flow stays open, so a broken tour fails the caller's check
        // instead of hanging the test.
        for (int i = 0; i < 7 && flow().isVisible(); ++i)
            press (*flow().primaryButton);
    }

    std::vector<juce::var> exitEvents() const
    {
        std::vector<juce::var> events;

        // Builds a new list from all requests so far, which lets pumpUntil call it repeatedly.
        // Requests with another event name are skipped, so the count stands for tour exits alone.
        for (const auto& request : server->getRequests())
        {
            const auto body = juce::JSON::parse (request.getBodyText());

            if (body["event_name"].toString() == juce::String (TVKOnboardingViewBase::exitEventName))
                events.push_back (body["event_json"]);
        }

        return events;
    }

    std::unique_ptr<orvia::test::LoopbackHttpServer> server;
    std::unique_ptr<TVKOrviaOnboardingView> view;
};

TEST_F (OnboardingView, SevenStepsInTheirOrder)
{
    struct Expected
    {
        const char* title;
        const char* primary;
        juce::Rectangle<float> highlight;
        int placement;
        int width;
    };

    // A row's position is its step index. Highlights are x, y, width and height within the 1010 x
    // 720 view; the first step has an empty one.
    const Expected steps[] {
        { "Welcome to", "Start tour", {}, 0, 340 },
        { "Scale Settings 1/6", "Next", { 794, 570, 208, 142 }, 1, 340 },
        { "Pitch Range 2/6", "Next", { 112, 570, 104, 142 }, 1, 360 },
        { "Resynth View 3/6", "Next", { 7, 73, 996, 420 }, 0, 405 },
        { "Effects Rack 4/6", "Next", { 197, 39, 184, 32 }, 0, 340 },
        { "Modulation 5/6", "Next", { 7, 495, 996, 72 }, 1, 410 },
        { "Walkthrough Complete", "View manual", { 222, 3, 30, 30 }, 0, 340 },
    };

    ASSERT_EQ (flow().getNumSteps(), 7) << "added at the first layout";
    EXPECT_EQ (view->getComponentID(), "OnboardingView");
    EXPECT_EQ (flow().finalStep, 6);

    for (int index = 0; index < 7; ++index)
    {
        SCOPED_TRACE (index);
        const auto step = flow().getStep (index);
        const auto& expected = steps[index];
        EXPECT_EQ (step.title, expected.title);
        EXPECT_EQ (step.primaryButtonText, expected.primary);
        EXPECT_TRUE (step.showPrimaryButton);
        // The last step names 7, one past the last index, so its button leads to no further step
        // and the tour ends there.
        EXPECT_EQ (step.nextStep, index + 1);
        EXPECT_EQ (step.highlight, expected.highlight);
        EXPECT_EQ (step.calloutPlacement, expected.placement);
        EXPECT_EQ (step.calloutWidth, expected.width);
        // The cross belongs to steps 1 to 5, where it jumps to the last step; the last step offers
        // a secondary button instead.
        EXPECT_EQ (step.showCloseButton, index != 0 && index != 6);
        EXPECT_EQ (step.showSecondaryButton, index == 6);
        EXPECT_TRUE (step.text.contains ("\n\n") || index == 4) << "two paragraphs";
    }

    EXPECT_EQ (flow().getStep (0).headerKind, 1);
    EXPECT_TRUE (flow().getStep (0).dimWithoutCutOut);
    EXPECT_EQ (flow().getStep (6).secondaryButtonText, "Start creating");
    EXPECT_EQ (flow().getStep (6).calloutGap, 0.0f);
}

TEST_F (OnboardingView, TheFirstTourSwitchesTooltipsOffAndOnAndReportsItsExitOnce)
{
    // Makes the next start count as a first tour. The end of that tour sets the flag, so the
    // second start below counts as a repeat without any further preparation.
    settings().setProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, false);
    orvia::test::MessageRecorder recorder (shell(), { Names::TOOLTIP_STATE_CHANGED });

    view->beginOnboarding (0);
    EXPECT_TRUE (view->isVisible());
    EXPECT_TRUE (flow().isVisible());
    // The fallback is the opposite of the expected value, so a missing property fails the check
    // instead of passing by default.
    EXPECT_FALSE (static_cast<bool> (settings().getProperty (TVKServiceKeys::TOOLTIP_STATE, true)));
    EXPECT_EQ (recorder.names.size(), 1);

    walkToTheEnd();
    EXPECT_FALSE (flow().isVisible());
    EXPECT_TRUE (static_cast<bool> (settings().getProperty (TVKServiceKeys::TOOLTIP_STATE, false)));
    EXPECT_EQ (recorder.names.size(), 2);
    EXPECT_TRUE (static_cast<bool> (settings().getProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, false)));

    const auto launches = orvia::test::takeRecordedLaunches();
    ASSERT_EQ (launches.size(), 1u) << "the manual opened from the last step";
    EXPECT_TRUE (launches.front().joinIntoString (" ").contains (getProductManualPage().toString (false)));

    ASSERT_TRUE (pumpUntil ([&] { return exitEvents().size() == 1; }));
    const auto event = exitEvents().front();
    // The walk ended on step 6, yet the event carries step 0: an exit is reported with the step at
    // which the tour started.
    EXPECT_EQ (event["exit_step_name"].toString(), "Welcome");
    EXPECT_EQ (static_cast<int> (event["exit_step"]), 0);
    EXPECT_EQ (static_cast<int> (event["num_steps"]), 7);

    // A repeated tour: tooltips go off and stay off, nothing is reported.
    settings().setProperty (TVKServiceKeys::TOOLTIP_STATE, true);
    view->beginOnboarding (0);
    EXPECT_FALSE (view->isFirstTour());
    walkToTheEnd();
    EXPECT_FALSE (flow().isVisible());
    EXPECT_FALSE (static_cast<bool> (settings().getProperty (TVKServiceKeys::TOOLTIP_STATE, true)));
    // A wrongly sent second event would come in over the network with a delay, so messages run for
    // a while before the count is taken as final.
    orvia::test::pumpMessages (300);
    EXPECT_EQ (exitEvents().size(), 1u);
}

TEST_F (OnboardingView, TheExitReportsTheStepTheTourStartedAt)
{
    settings().setProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, false);
    view->beginOnboarding (3);
    EXPECT_EQ (flow().currentStep, 3);
    EXPECT_EQ (flow().recordedStep, 3);

    // Leaving takes two presses: the cross on step 3 just moves on to step 6, and the secondary
    // button there ends the tour.
    press (*flow().closeButton);
    press (*flow().secondaryButton);
    ASSERT_TRUE (pumpUntil ([&] { return exitEvents().size() == 1; }));
    EXPECT_EQ (exitEvents().front()["exit_step_name"].toString(), "3 - Resynth View");
    EXPECT_EQ (static_cast<int> (exitEvents().front()["exit_step"]), 3);
}

TEST_F (OnboardingView, TheCrossOnStepsOneToFiveShowsTheLastStepFirst)
{
    // No round ends its tour, so from the second start on beginOnboarding also has to restart a
    // flow that is still open on step 6.
    for (int start = 1; start <= 5; ++start)
    {
        SCOPED_TRACE (start);
        view->beginOnboarding (start);
        ASSERT_TRUE (flow().closeButton->isVisible());
        press (*flow().closeButton);
        EXPECT_EQ (flow().currentStep, 6);
        EXPECT_EQ (flow().getStep (flow().currentStep).title, "Walkthrough Complete");
        EXPECT_TRUE (flow().isVisible());
    }
}

TEST_F (OnboardingView, StartingClosesTheMatrixAndThePopupAndForgetsItsModulator)
{
    auto& session = processor().getSessionInfo()->getValueTree();
    session.setProperty (TVKServiceKeys::MOD_POPUP_NODE_ID, 5, nullptr);
    orvia::test::MessageRecorder recorder (shell(), { Names::CLOSE_MOD_MATRIX, Names::CLOSE_MODULATOR_POPUP });

    view->beginOnboarding (0);

    // The id has to be removed, not blanked: hasProperty would still be true for an empty value.
    EXPECT_FALSE (session.hasProperty (TVKServiceKeys::MOD_POPUP_NODE_ID));
    // The order matters as well: the popup's close message goes out before the matrix's.
    EXPECT_EQ (recorder.names, juce::StringArray (Names::CLOSE_MODULATOR_POPUP, Names::CLOSE_MOD_MATRIX));
}

TEST_F (OnboardingView, AfterTheEndTheEmptyViewTakesNoClicks)
{
    orvia::test::QuietWindow window ({ 600, 400 });
    PressWitness below;
    below.setBounds (0, 0, 600, 400);
    window.addAndMakeVisible (below);
    // Replaces the fixture's larger bounds, so the view covers the window and the witness exactly.
    view->setBounds (0, 0, 600, 400);
    window.addAndMakeVisible (*view);

    // Starting at the last step leaves a single press between the running tour and its end.
    view->beginOnboarding (6);
    orvia::test::clickThroughWindow (window, { 20, 20 });
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (below.presses, 0) << "the tour swallows clicks outside its highlight";

    press (*flow().secondaryButton);
    EXPECT_TRUE (view->isVisible()) << "shown, but empty";
    // The same point as before the end. The view is still visible and in front, so the press
    // reaches the witness only if the view itself lets it pass.
    orvia::test::clickThroughWindow (window, { 20, 20 });
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (below.presses, 1);

    // The fixture owns the view, which outlives the local window, so it is taken out before the
    // window is destroyed.
    window.removeChildComponent (view.get());
}
} // namespace
