#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "StubProcessorInterface.h"
#include "TestEnvironment.h"
#include "X11Screen.h"
#include "base/TVKServiceKeys.h"
#include "services/TVKGlobalInfo.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKEditorInterface.h"
#include "ui/kit/TVKFrameClock.h"

namespace
{
constexpr int fastestFrameRateIndex = 2;
// Far enough apart that every tick is a due frame at any frame rate, and
// that each one that runs a hook asks the window system afresh.
constexpr double tickStepMs = TVKFrameClock::minimisedRecheckMs;

class Hooked final : public TVKComponent
{
public:
    using TVKComponent::TVKComponent;
    void vBlankCallback() override
    {
        ++hooks;

        // A copy: the hook may delete this component.
        if (auto hook = onHook)
            hook();
    }

    int hooks = 0;
    std::function<void()> onHook;
};

// An editor stand-in with a clock of its own, on the desktop.
class ClockEditor final : public juce::Component, public TVKEditorInterface
{
public:
    double getEditorScaleFactor() override { return 1.0; }
    TVKFrameClock* getFrameClock() override { return &clock; }
    TVKFrameClock clock { *this };
};

class FrameClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        processor.globalInfo->setProperty (TVKServiceKeys::FRAME_RATE_INDEX, fastestFrameRateIndex);
        editor.setBounds (0, 0, 200, 100);
        page.setBounds (0, 0, 200, 100);
        editor.addAndMakeVisible (page);
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    Hooked& addHooked (juce::Component& parent)
    {
        auto& hooked = *hookeds.emplace_back (std::make_unique<Hooked> (&processor));
        hooked.setBounds (0, 0, 10, 10);
        parent.addAndMakeVisible (hooked);
        hooked.setCallVBlankCallback (true);
        return hooked;
    }

    void tick() { editor.clock.tick (now += tickStepMs); }

    orvia::test::StubProcessorInterface processor;
    ClockEditor editor;
    juce::Component page;
    std::vector<std::unique_ptr<Hooked>> hookeds;
    double now = 100000.0;
};

TEST_F (FrameClockTest, OneAttachmentWhileAnyoneAnimatesAndNoneAfter)
{
    EXPECT_FALSE (editor.clock.isAttached());
    auto& a = addHooked (page);
    auto& b = addHooked (page);
    EXPECT_EQ (editor.clock.getNumSubscribers(), 2);
    EXPECT_TRUE (editor.clock.isAttached());

    tick();
    EXPECT_EQ (a.hooks, 1);
    EXPECT_EQ (b.hooks, 1);

    a.setCallVBlankCallback (false);
    b.setCallVBlankCallback (false);
    EXPECT_EQ (editor.clock.getNumSubscribers(), 0);
    EXPECT_FALSE (editor.clock.isAttached());
}

// What a hook costs by where it sits: nothing unless it is on screen.
TEST_F (FrameClockTest, OnlyShowingSubscribersRun)
{
    auto& shown = addHooked (page);
    juce::Component hiddenPage;
    hiddenPage.setBounds (page.getBounds());
    editor.addChildComponent (hiddenPage);
    auto& onHiddenPage = addHooked (hiddenPage);
    auto& hiddenItself = addHooked (page);
    hiddenItself.setVisible (false);

    tick();
    EXPECT_EQ (editor.clock.getNumSubscribers(), 3);
    EXPECT_EQ (editor.clock.getNumRunLastTick(), 1);
    EXPECT_EQ (shown.hooks, 1);
    EXPECT_EQ (onHiddenPage.hooks, 0);
    EXPECT_EQ (hiddenItself.hooks, 0);

    // Switching pages swaps who runs, with nothing to re-subscribe.
    page.setVisible (false);
    hiddenPage.setVisible (true);
    tick();
    EXPECT_EQ (shown.hooks, 1);
    EXPECT_EQ (onHiddenPage.hooks, 1);

    editor.setVisible (false);
    tick();
    EXPECT_EQ (editor.clock.getNumRunLastTick(), 0);
    editor.removeChildComponent (&hiddenPage);
}

// A display scrolled out of the rack's view costs nothing until it is
// scrolled back; one that paints outside itself, or lies under a transform,
// is never taken for hidden by where it lies.
TEST_F (FrameClockTest, AHookScrolledOutOfViewRestsUntilScrolledBack)
{
    juce::Viewport viewport;
    viewport.setBounds (page.getLocalBounds());
    juce::Component content;
    content.setBounds (0, 0, 200, 400);
    viewport.setViewedComponent (&content, false);
    page.addAndMakeVisible (viewport);

    auto& top = addHooked (content);
    auto& bottom = addHooked (content);
    bottom.setTopLeftPosition (0, 300);
    auto& bottomUnclipped = addHooked (content);
    bottomUnclipped.setPaintingIsUnclipped (true);
    bottomUnclipped.setTopLeftPosition (0, 300);

    tick();
    EXPECT_EQ (top.hooks, 1);
    EXPECT_EQ (bottom.hooks, 0);
    EXPECT_FALSE (bottom.isShowingOnDisplay());
    EXPECT_EQ (bottomUnclipped.hooks, 1);

    viewport.setViewPosition (0, 295);
    tick();
    EXPECT_EQ (top.hooks, 1);
    EXPECT_FALSE (top.isShowingOnDisplay());
    EXPECT_EQ (bottom.hooks, 1);
    EXPECT_TRUE (bottom.isShowingOnDisplay());

    // A row's edge in view is enough.
    viewport.setViewPosition (0, 209);
    tick();
    EXPECT_EQ (bottom.hooks, 2);

    // Under a transform, where it lands is not worked out: it runs.
    viewport.setViewPosition (0, 0);
    juce::Component group;
    group.setBounds (0, 200, 200, 200);
    content.addAndMakeVisible (group);
    auto& underGroup = addHooked (group);
    underGroup.setTopLeftPosition (0, 100);
    tick();
    EXPECT_EQ (underGroup.hooks, 0);
    group.setTransform (juce::AffineTransform::scale (0.5f));
    tick();
    EXPECT_EQ (underGroup.hooks, 1);

    hookeds.clear();
    viewport.setViewedComponent (nullptr, false);
}

// The cheap check a hook makes of itself answers as the framework's does, as
// pages and the window are hidden and shown again, before and after a tick.
TEST_F (FrameClockTest, TheShowingCheckAnswersAsTheFrameworksDoes)
{
    auto& hooked = addHooked (page);
    const auto agrees = [&hooked] (const char* when)
    { EXPECT_EQ (hooked.isShowingOnDisplay(), hooked.isShowing()) << when; };

    agrees ("before any tick");
    tick();
    EXPECT_TRUE (hooked.isShowingOnDisplay());
    page.setVisible (false);
    agrees ("page hidden");
    page.setVisible (true);
    hooked.setVisible (false);
    agrees ("itself hidden");
    hooked.setVisible (true);
    editor.setVisible (false);
    agrees ("window hidden, no tick yet");
    tick();
    agrees ("window hidden");
    editor.setVisible (true);
    agrees ("window shown again, no tick yet");
    tick();
    agrees ("window shown again");
    EXPECT_TRUE (hooked.isShowingOnDisplay());

    // Moved under a hidden group, that group shown, its own parent hidden and
    // shown, and the group deleted from around it.
    auto group = std::make_unique<juce::Component>();
    group->setBounds (page.getLocalBounds());
    page.addChildComponent (*group);
    group->addAndMakeVisible (hooked);
    agrees ("under a hidden group");
    group->setVisible (true);
    agrees ("the group shown");
    page.setVisible (false);
    agrees ("the group's parent hidden");
    page.setVisible (true);
    agrees ("the group's parent shown again");
    EXPECT_TRUE (hooked.isShowingOnDisplay());
    group.reset();
    agrees ("the group deleted");
    page.setVisible (false);
    page.setVisible (true);
    page.addAndMakeVisible (hooked);
    agrees ("back on the page");
    EXPECT_TRUE (hooked.isShowingOnDisplay());
}

// A component follows its editor: on the enclosing clock inside one, on its
// own refresh outside any, and onto the other clock when it moves.
TEST_F (FrameClockTest, SubscriptionFollowsTheComponentBetweenEditors)
{
    juce::Component loose;
    auto& hooked = addHooked (loose);
    EXPECT_EQ (editor.clock.getNumSubscribers(), 0);

    page.addAndMakeVisible (hooked);
    EXPECT_EQ (editor.clock.getNumSubscribers(), 1);

    ClockEditor other;
    other.setBounds (editor.getBounds());
    other.addToDesktop (0);
    other.setVisible (true);
    other.addAndMakeVisible (hooked);
    EXPECT_EQ (editor.clock.getNumSubscribers(), 0);
    EXPECT_EQ (other.clock.getNumSubscribers(), 1);

    other.clock.tick (now += tickStepMs);
    EXPECT_EQ (hooked.hooks, 1);
    hookeds.clear();
    EXPECT_EQ (other.clock.getNumSubscribers(), 0);
}

TEST_F (FrameClockTest, HooksMayDeleteThemselvesAndOthersAndSubscribeNewOnes)
{
    auto& first = addHooked (page);
    auto& second = addHooked (page);
    auto& third = addHooked (page);
    Hooked* added = nullptr;

    // The first deletes the second before its turn and adds a newcomer.
    first.onHook = [&]
    {
        hookeds[1].reset();
        added = &addHooked (page);
    };
    third.onHook = [&] { hookeds[2].reset(); };
    (void) second;

    tick();
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (first.hooks, 1);
    EXPECT_EQ (added->hooks, 0) << "a newcomer starts with the next frame";
    EXPECT_EQ (editor.clock.getNumSubscribers(), 2);

    first.onHook = nullptr;
    tick();
    EXPECT_EQ (first.hooks, 2);
    EXPECT_EQ (added->hooks, 1);
}

TEST_F (FrameClockTest, TheFrameIntervalStillThrottlesEachHook)
{
    auto& hooked = addHooked (page);
    const auto interval = processor.globalInfo->getMsPerFrame();
    editor.clock.tick (now);
    editor.clock.tick (now + interval / 2.0);
    EXPECT_EQ (hooked.hooks, 1);
    editor.clock.tick (now + interval);
    EXPECT_EQ (hooked.hooks, 2);
}
// Refreshes twice a frame, as a 100 Hz display at 50 frames a second: a hook
// switched on between two frames waits for the next one, so the window
// paints once per frame rather than on every refresh in turns.
TEST_F (FrameClockTest, HooksStartedOnDifferentRefreshesRunOnTheSameOnes)
{
    const auto halfFrame = processor.globalInfo->getMsPerFrame() / 2.0;
    auto& first = addHooked (page);
    std::vector<int> ranFirst, ranSecond;
    first.onHook = [&] { ranFirst.push_back ((int) std::lround ((now - 100000.0) / halfFrame)); };
    editor.clock.tick (now);
    now += halfFrame;
    auto& second = addHooked (page);
    second.onHook = [&] { ranSecond.push_back ((int) std::lround ((now - 100000.0) / halfFrame)); };

    for (int refresh = 1; refresh <= 8; ++refresh, now += halfFrame)
        editor.clock.tick (now);

    EXPECT_EQ (ranFirst, (std::vector<int> { 0, 2, 4, 6, 8 }));
    EXPECT_EQ (ranSecond, (std::vector<int> { 2, 4, 6, 8 }));
}

// Refreshes twice a frame: between frames, with every subscriber running
// only on frames (as every animating component does), the clock walks none of
// them; a subscriber that may run on any refresh has it walk them all again.
TEST_F (FrameClockTest, BetweenFramesTheClockWalksNoSubscriberThatRunsOnlyOnFrames)
{
    struct AnyRefresh final : TVKFrameClock::Subscriber
    {
        void frameClockTick (double) override { ++ticks; }
        bool isShowingForFrameClock() const override { return true; }
        int ticks = 0;
    };

    const auto halfFrame = processor.globalInfo->getMsPerFrame() / 2.0;
    std::vector<int> walked, ran;
    const auto refreshes = [&] (int count)
    {
        walked.clear();
        ran.clear();

        for (int refresh = 0; refresh < count; ++refresh)
        {
            editor.clock.tick (now += halfFrame);
            walked.push_back (editor.clock.getNumWalkedLastTick());
            ran.push_back (editor.clock.getNumRunLastTick());
        }
    };

    auto& first = addHooked (page);
    auto& second = addHooked (page);
    editor.clock.tick (now);
    ASSERT_EQ (first.hooks, 1);
    ASSERT_EQ (second.hooks, 1);

    refreshes (4);
    EXPECT_EQ (walked, (std::vector<int> { 0, 2, 0, 2 }));
    EXPECT_EQ (ran, (std::vector<int> { 0, 2, 0, 2 }));
    EXPECT_EQ (first.hooks, 3);

    AnyRefresh any;
    editor.clock.subscribe (any);
    refreshes (4);
    EXPECT_EQ (walked, (std::vector<int> { 3, 3, 3, 3 }));
    EXPECT_EQ (ran, (std::vector<int> { 1, 3, 1, 3 }));
    EXPECT_EQ (any.ticks, 4);
    EXPECT_EQ (first.hooks, 5) << "the hooks kept their frames";

    editor.clock.unsubscribe (any);
    refreshes (2);
    EXPECT_EQ (walked, (std::vector<int> { 0, 2 }));
}

// Between frames nothing is due, and the clock asks nothing of the window
// system (on Linux a round trip to the X server per ask).
TEST_F (FrameClockTest, ARefreshWithNothingDueAsksNotWhetherTheWindowIsMinimised)
{
    struct NeverDue final : TVKFrameClock::Subscriber
    {
        void frameClockTick (double) override { ++ticks; }
        bool isShowingForFrameClock() const override { return true; }
        bool isDueForFrameClock (double) override { return due; }
        int ticks = 0;
        bool due = false;
    } subscriber;

    ClockEditor fresh;
    fresh.setBounds (0, 0, 50, 50);
    fresh.addToDesktop (0);
    fresh.setVisible (true);
    fresh.clock.subscribe (subscriber);
    fresh.clock.tick (now += tickStepMs);
    EXPECT_EQ (subscriber.ticks, 0);
    EXPECT_FALSE (fresh.clock.wasWindowMinimised().has_value());

    subscriber.due = true;
    fresh.clock.tick (now += tickStepMs);
    EXPECT_EQ (subscriber.ticks, 1);
    EXPECT_EQ (fresh.clock.wasWindowMinimised(), std::optional<bool> (false));
    fresh.clock.unsubscribe (subscriber);
}

// Iconified as a window manager iconifies it (WM_STATE IconicState, the
// window unmapped), the window runs no hook from the first refresh a recheck
// time after the clock last asked, and shown again (mapped, NormalState) it
// runs them again within that time. In between, the clock asks only once
// per recheck time.
TEST_F (FrameClockTest, AnIconifiedWindowRunsNoHookUntilItIsShownAgain)
{
    orvia::test::X11Screen screen;
    ASSERT_TRUE (screen.isOpen());
    auto& hooked = addHooked (page);
    const auto window = reinterpret_cast<unsigned long> (editor.getPeer()->getNativeHandle());
    const auto recheck = TVKFrameClock::minimisedRecheckMs;
    const auto frame = processor.globalInfo->getMsPerFrame();

    editor.clock.tick (now);
    ASSERT_EQ (hooked.hooks, 1);
    EXPECT_EQ (editor.clock.wasWindowMinimised(), std::optional<bool> (false));

    screen.setWindowManagerState (window, true);
    screen.setMapped (window, false);
    // Until the recheck time the clock goes by its last answer.
    editor.clock.tick (now + recheck - frame);
    EXPECT_EQ (editor.clock.wasWindowMinimised(), std::optional<bool> (false));

    const auto ranBefore = hooked.hooks;
    for (int refresh = 0; refresh < 4; ++refresh)
        editor.clock.tick (now += recheck);
    EXPECT_EQ (hooked.hooks, ranBefore) << "the iconified window still ran its hooks";
    EXPECT_EQ (editor.clock.getNumRunLastTick(), 0);
    EXPECT_EQ (editor.clock.wasWindowMinimised(), std::optional<bool> (true));
    EXPECT_FALSE (hooked.isShowingOnDisplay());

    screen.setMapped (window, true);
    screen.setWindowManagerState (window, false);
    editor.clock.tick (now += recheck);
    EXPECT_EQ (hooked.hooks, ranBefore + 1) << "the window shown again ran no hook";
    EXPECT_EQ (editor.clock.wasWindowMinimised(), std::optional<bool> (false));
    EXPECT_TRUE (hooked.isShowingOnDisplay());
}
// A refresh that finds the window iconified stops the clock: no attachment,
// so the window's refreshes can stop too, and only a slow recheck timer runs.
// The clock starts again when a recheck finds the window shown, or at once
// when the window comes to the front (as a window that is mapped again does).
TEST_F (FrameClockTest, AnIconifiedWindowStopsTheClockUntilItIsShownAgain)
{
    orvia::test::X11Screen screen;
    ASSERT_TRUE (screen.isOpen());
    auto& hooked = addHooked (page);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto window = reinterpret_cast<unsigned long> (peer->getNativeHandle());

    struct Case
    {
        const char* name;
        std::function<void()> show;
    };

    const Case cases[] {
        { "a recheck", [this] { editor.clock.recheckHiddenWindow(); } },
        { "brought to the front", [peer] { peer->handleBroughtToFront(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        tick();
        ASSERT_TRUE (editor.clock.isAttached());

        screen.setWindowManagerState (window, true);
        screen.setMapped (window, false);
        tick();
        EXPECT_TRUE (editor.clock.isStoppedForHiddenWindow());
        EXPECT_FALSE (editor.clock.isAttached()) << "the hidden window kept the clock's attachment";

        editor.clock.recheckHiddenWindow();
        EXPECT_TRUE (editor.clock.isStoppedForHiddenWindow()) << "still hidden";
        peer->handleBroughtToFront();
        EXPECT_TRUE (editor.clock.isStoppedForHiddenWindow()) << "in front, but still hidden";

        screen.setMapped (window, true);
        screen.setWindowManagerState (window, false);
        c.show();
        EXPECT_FALSE (editor.clock.isStoppedForHiddenWindow());
        EXPECT_TRUE (editor.clock.isAttached());

        const auto ranBefore = hooked.hooks;
        tick();
        EXPECT_EQ (hooked.hooks, ranBefore + 1) << "the window shown again ran no hook";
    }

    // With nobody subscribed a stopped clock stops looking.
    screen.setWindowManagerState (window, true);
    screen.setMapped (window, false);
    tick();
    ASSERT_TRUE (editor.clock.isStoppedForHiddenWindow());
    hooked.setCallVBlankCallback (false);
    EXPECT_FALSE (editor.clock.isStoppedForHiddenWindow());
    screen.setMapped (window, true);
    screen.setWindowManagerState (window, false);
}
} // namespace
