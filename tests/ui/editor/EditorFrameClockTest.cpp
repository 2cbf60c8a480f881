#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "X11Screen.h"
#include "services/TVKGlobalInfo.h"
#include "ui/editor/OrviaAudioProcessorEditor.h"
#include "ui/kit/TVKFrameClock.h"
#include "ui/resynthesis/TVKLPCFilterResponse.h"

// The whole editor on its one frame clock: every animating component is on
// it, and only the page on screen runs.
namespace
{
template <typename Type>
Type* findInside (juce::Component& root)
{
    if (auto* found = dynamic_cast<Type*> (&root))
        return found;

    for (auto* child : root.getChildren())
        if (auto* found = findInside<Type> (*child))
            return found;

    return nullptr;
}

class EditorFrameClock : public orvia::test::EditorSuite
{
protected:
    void SetUp() override
    {
        EditorSuite::SetUp();
        orvia::test::storeScaleFactor (processor(), 1.0);
        editor = orvia::test::openEditor (processor());
        ASSERT_NE (editor, nullptr);
        ASSERT_TRUE (orvia::test::showOnDesktopAndWaitForPaint (*editor, screen, 1.0));
        clock = editor->getFrameClock();
        ASSERT_NE (clock, nullptr);
    }

    void TearDown() override { editor.reset(); }

    int runOnPage (int view)
    {
        editor->getMainView().viewHandler->setCurrentView (view);
        orvia::test::dispatchPendingMessages();
        clock->tick (now += tickStepMs);
        return clock->getNumRunLastTick();
    }

    // Each tick a frame that asks the window system afresh.
    static constexpr double tickStepMs = TVKFrameClock::minimisedRecheckMs;
    double now = 1.0e6;
    orvia::test::X11Screen screen;
    std::unique_ptr<OrviaAudioProcessorEditor> editor;
    TVKFrameClock* clock = nullptr;
};

TEST_F (EditorFrameClock, AHiddenPageAndAHiddenWindowRunNoHook)
{
    EXPECT_TRUE (clock->isAttached());
    const auto subscribed = clock->getNumSubscribers();
    const auto onResynthesis = runOnPage (TVKOrviaMainView::resynthesisViewId);
    const auto onEffects = runOnPage (TVKOrviaMainView::effectsViewId);

    EXPECT_GT (onResynthesis, 0);
    EXPECT_GT (onEffects, 0);
    // Each page leaves the other's hooks out.
    EXPECT_LT (onResynthesis, subscribed);
    EXPECT_LT (onEffects, subscribed);
    // Hooks whose animation ended meanwhile may have left; none joins.
    EXPECT_LE (clock->getNumSubscribers(), subscribed) << "switching pages subscribes nothing";

    editor->setVisible (false);
    clock->tick (now += tickStepMs);
    EXPECT_EQ (clock->getNumRunLastTick(), 0);
}

// Every animating component of the editor keeps to the clock's frames: a
// refresh between two frames walks none of them, on either page.
TEST_F (EditorFrameClock, ARefreshBetweenFramesWalksNoHook)
{
    const auto halfFrame = processor().getGlobalInfo()->getMsPerFrame() / 2.0;

    for (const auto view : { TVKOrviaMainView::resynthesisViewId, TVKOrviaMainView::effectsViewId })
    {
        SCOPED_TRACE (view);
        runOnPage (view);
        EXPECT_GT (clock->getNumWalkedLastTick(), 0) << "a frame";
        clock->tick (now += halfFrame);
        EXPECT_EQ (clock->getNumWalkedLastTick(), 0) << "between frames";
    }
}

// Iconified as a window manager iconifies it (WM_STATE IconicState, the
// window unmapped), the whole editor runs no hook and the spectrum's
// response stops the timer that takes its curves; shown again, both run.
TEST_F (EditorFrameClock, AnIconifiedWindowRunsNoHookAndItsResponseTakesNoCurve)
{
    editor->getMainView().viewHandler->setCurrentView (TVKOrviaMainView::resynthesisViewId);
    auto* response = findInside<TVKLPCFilterResponse> (*editor);
    ASSERT_NE (response, nullptr);
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return response->isTimerRunning(); }));
    const auto window = reinterpret_cast<unsigned long> (editor->getPeer()->getNativeHandle());

    screen.setWindowManagerState (window, true);
    screen.setMapped (window, false);
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return ! response->isTimerRunning(); }))
        << "the iconified window's response kept its timer";
    clock->tick (now += tickStepMs);
    EXPECT_EQ (clock->getNumRunLastTick(), 0);

    screen.setMapped (window, true);
    screen.setWindowManagerState (window, false);
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return response->isTimerRunning(); }))
        << "the window shown again left its response without a timer";
    clock->tick (now += tickStepMs);
    EXPECT_GT (clock->getNumRunLastTick(), 0);
}
} // namespace
