/*
 * Tests the base component's dimming when disabled, its throttled per-frame hook, its area within
 * an editor, and what it leaves behind when destroyed. A derived probe counts hook runs: the
 * throttle tests hand it made-up refresh times, so they need neither window nor clock, while the
 * last test puts probes on a real window and lets the framework drive them. The frame rate is a
 * property of the stub processor's global info, read by the probes built on that processor.
 * Destruction is judged from outside the destroyed object, by the parent's child count, a
 * surviving witness and a counter the probe only points to.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "KitImageProbes.h"
#include "StubProcessorInterface.h"
#include "TestEnvironment.h"
#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "services/TVKGlobalInfo.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKEditorInterface.h"

namespace
{
// A component that paints itself white and counts its per-frame hooks, also
// into a counter outside itself that outlives it.
class Probe final : public TVKComponent
{
public:
    // The external counter may be null. Otherwise it must outlive the probe, which keeps only the
    // pointer.
    explicit Probe (TVKProcessorInterface* processorToUse, int* externalCount = nullptr)
        : TVKComponent (processorToUse), outsideCount (externalCount)
    {
    }

    using TVKComponent::handleDisplayRefresh;
    using TVKComponent::shadow;

    // Both counts rise together. The outer one can still be read once the probe, and its own count
    // with it, is gone.
    void vBlankCallback() override
    {
        ++hooks;

        if (outsideCount != nullptr)
            ++*outsideCount;
    }

    void paint (juce::Graphics& g) override
    {
        if (paintsWhite)
            g.fillAll (juce::Colours::white);
    }

    int hooks = 0;
    // Switched off for a probe that serves as a container, so that only its children's pixels
    // show.
    bool paintsWhite = true;

private:
    int* outsideCount;
};

class StubEditor final : public juce::Component, public TVKEditorInterface
{
public:
    double getEditorScaleFactor() override { return scale; }
    double scale = 1.0;
};

class ComponentTest : public ::testing::Test
{
protected:
    // Takes effect through the shared global info, so it also reaches probes that already exist.
    void setFrameRateIndex (int index) { processor.globalInfo->setProperty (TVKServiceKeys::FRAME_RATE_INDEX, index); }

    orvia::test::StubProcessorInterface processor;
};

TEST_F (ComponentTest, DisabledComponentsAreDimmedAndNestedOnesTwice)
{
    juce::Component parent;
    parent.setBounds (0, 0, 40, 20);
    // The two probes are nested, the inner one filling the left half of the outer. The outer
    // paints nothing, so the alpha read at x 10 is the inner one's white after both dimmings.
    Probe outer (&processor), inner (&processor);
    outer.paintsWhite = false;
    outer.setBounds (0, 0, 40, 20);
    inner.setBounds (0, 0, 20, 20);
    parent.addAndMakeVisible (outer);
    outer.addAndMakeVisible (inner);

    // A plain framework child beside the inner one shows what the outer
    // component's own dimming does alone.
    struct White final : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    } plain;
    plain.setBounds (20, 0, 20, 20);
    outer.addAndMakeVisible (plain);

    // Takes a fresh snapshot at each call, so it shows the enablement at that moment. At x 10 it
    // reads the inner probe, at x 30 the plain child.
    const auto alphaOf = [&] (int x)
    { return orvia::test::alphaAt (parent.createComponentSnapshot (parent.getLocalBounds(), false), x, 10); };
    EXPECT_EQ (alphaOf (10), 255);

    // Only the plain parent is disabled; the probes have to notice the change through their
    // ancestor.
    parent.setEnabled (false);
    EXPECT_FLOAT_EQ (outer.getAlpha(), 191.0f / 255.0f);
    EXPECT_FLOAT_EQ (inner.getAlpha(), 191.0f / 255.0f);
    EXPECT_NEAR (alphaOf (30), 191, 1);
    // The two alphas multiply: 255 x 0.749 x 0.749 is about 143, against 191 for the plain child,
    // which is dimmed once. The tolerance covers rounding at both steps.
    EXPECT_NEAR (alphaOf (10), 255.0 * 0.749 * 0.749, 4.0); // about 0.56

    parent.setEnabled (true);
    EXPECT_FLOAT_EQ (inner.getAlpha(), 1.0f);
    EXPECT_EQ (alphaOf (10), 255);

    // Disabling the component itself dims it and what it holds.
    outer.setEnabled (false);
    EXPECT_FLOAT_EQ (outer.getAlpha(), 191.0f / 255.0f);
    EXPECT_FLOAT_EQ (inner.getAlpha(), 191.0f / 255.0f);
    outer.setEnabled (true);
    EXPECT_FLOAT_EQ (outer.getAlpha(), 1.0f);
}

// Display refreshes at a steady rate: which of them run the hook, by the
// frame-rate setting (index 0, 1, 2: 15, 30, 60 frames per second).
struct ThrottleCase
{
    int frameRateIndex;
    double refreshHz;
    // The expected distance between two refreshes that run the hook; 1 means that none is left
    // out.
    int everyNthRefresh;
};

class ComponentThrottleTest : public ComponentTest, public ::testing::WithParamInterface<ThrottleCase>
{
};

TEST_P (ComponentThrottleTest, HookRunsOnceAFrameIntervalHasAlmostPassed)
{
    const auto param = GetParam();
    setFrameRateIndex (param.frameRateIndex);
    Probe probe (&processor);

    std::vector<int> refreshesThatRan;
    constexpr double startMs = 100000.0;

    for (int refresh = 0; refresh < 24; ++refresh)
    {
        const auto before = probe.hooks;
        // Each time is computed from the start instead of being added up, so rounding errors do
        // not grow over the run.
        probe.handleDisplayRefresh (startMs + refresh * 1000.0 / param.refreshHz);

        if (probe.hooks != before)
            refreshesThatRan.push_back (refresh);
    }

    // Guards the call to front, which is undefined on an empty vector.
    ASSERT_FALSE (refreshesThatRan.empty());
    // The first refresh runs the hook at once, without waiting for an interval to pass.
    EXPECT_EQ (refreshesThatRan.front(), 0);

    for (size_t i = 1; i < refreshesThatRan.size(); ++i)
        EXPECT_EQ (refreshesThatRan[i] - refreshesThatRan[i - 1], param.everyNthRefresh)
            << "after refresh " << refreshesThatRan[i - 1];
}

// A run is due slightly before the full interval, 2 ms early in the figures below. For index 0
// that is 66.7 - 2 = 64.7 ms: three refreshes at 60 Hz give 50 ms, too few, and the fourth gives
// 66.7. Without that slack, a refresh arriving a hair under the interval would be passed over and
// the hook would run one refresh late.
INSTANTIATE_TEST_SUITE_P (Rates, ComponentThrottleTest,
                          ::testing::Values (ThrottleCase { 1, 60.0, 2 },  // 33.3 ms > 31.3 ms
                                             ThrottleCase { 2, 60.0, 1 },  // 16.7 ms > 14.7 ms
                                             ThrottleCase { 2, 144.0, 3 }, // 20.8 ms, not 13.9 ms
                                             ThrottleCase { 0, 60.0, 4 }));

TEST_F (ComponentTest, FrameRateChangeAppliesAtTheNextRefresh)
{
    setFrameRateIndex (2);
    Probe probe (&processor);
    constexpr double refreshMs = 1000.0 / 60.0;
    double now = 100000.0;

    // The time carries on into the second loop, so the change of rate meets a hook that ran one
    // refresh earlier.
    for (int refresh = 0; refresh < 4; ++refresh, now += refreshMs)
        probe.handleDisplayRefresh (now);

    EXPECT_EQ (probe.hooks, 4);

    setFrameRateIndex (1);

    for (int refresh = 0; refresh < 4; ++refresh, now += refreshMs)
        probe.handleDisplayRefresh (now);

    // At 30 frames per second the next refresh is only 16.7 ms after the last run and is skipped,
    // the second is at 33.3 ms and runs, and so on: two of the four run, and 4 + 2 = 6.
    EXPECT_EQ (probe.hooks, 6);
}

TEST_F (ComponentTest, ScaledAreaIsThePositionInTheEditorWithTheSizeScaled)
{
    Probe probe (&processor);
    probe.setBounds (30, 40, 100, 50);

    juce::Component loose;
    loose.addChildComponent (probe);
    EXPECT_EQ (probe.getScaledAreaInEditor(), juce::Rectangle<float>()) << "no editor above";

    StubEditor editor;
    editor.scale = 1.25;
    juce::Component panel;
    panel.setBounds (10, 10, 300, 300);
    editor.addChildComponent (panel);
    panel.addChildComponent (probe);
    // The position adds up unscaled, 10 + 30 and 10 + 40, while the size is multiplied: 100 x 1.25
    // = 125 and 50 x 1.25 = 62.5.
    EXPECT_EQ (probe.getScaledAreaInEditor(), juce::Rectangle<float> (40.0f, 50.0f, 125.0f, 62.5f));

    // The nearest editor counts, and a component is not its own editor's child.
    StubEditor outerEditor;
    outerEditor.scale = 2.0;
    outerEditor.addChildComponent (editor);
    editor.setTopLeftPosition (5, 5);
    // Unchanged on purpose. Counting up to the outer editor would add the inner one's offset of 5
    // and double the original size instead.
    EXPECT_EQ (probe.getScaledAreaInEditor(), juce::Rectangle<float> (40.0f, 50.0f, 125.0f, 62.5f));
}

TEST_F (ComponentTest, SwitchingTheHookIsIdempotent)
{
    Probe probe (&processor);
    probe.setCallVBlankCallback (false);
    EXPECT_FALSE (probe.isCallingVBlankCallback());
    probe.setCallVBlankCallback (true);
    // The repeated call must not need a second switching off: the single one below has to be
    // enough.
    probe.setCallVBlankCallback (true);
    EXPECT_TRUE (probe.isCallingVBlankCallback());
    probe.setCallVBlankCallback (false);
    EXPECT_FALSE (probe.isCallingVBlankCallback());
}

// Lifetimes (these also run sanitized): what a component leaves behind, and
// callbacks after it is gone.
class ComponentLifetimeTest : public ComponentTest
{
};

TEST_F (ComponentLifetimeTest, OpeningAndClosingAgainLeavesNothingBehind)
{
    juce::Component parent;
    parent.setBounds (0, 0, 200, 200);

    // Several rounds on one parent, so that anything left by one probe would show up in the next
    // round's count.
    for (int round = 0; round < 3; ++round)
    {
        auto probe = std::make_unique<Probe> (&processor);
        parent.addAndMakeVisible (*probe);
        probe->setBounds (20, 20, 50, 50);
        // The shadow, the subscription and the running hook are all active when the probe is
        // destroyed, so its destructor has to undo each of them.
        probe->shadow->setShadowVisible (true);
        probe->subscribe (TVKMessageNames::TOOLTIP_STATE_CHANGED);
        probe->setCallVBlankCallback (true);
        ASSERT_EQ (parent.getNumChildComponents(), 2) << "the component and its shadow";

        probe.reset();
        // A count of 1 would mean that the shadow had stayed in the parent after its component was
        // gone.
        EXPECT_EQ (parent.getNumChildComponents(), 0) << "round " << round;
    }

    // A message to the name the dead components heard reaches the living only.
    Probe witness (&processor);
    int heard = 0;
    witness.callback = [&heard] (const TVKMessage*) { ++heard; };
    witness.subscribe (TVKMessageNames::TOOLTIP_STATE_CHANGED);
    processor.messageManager->postMessage (TVKMessageNames::TOOLTIP_STATE_CHANGED);
    // Messages are pumped until the witness has heard the post, so delivery need not have happened
    // when postMessage returns. A subscription left by a dead probe would be called during this
    // time.
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return heard == 1; }));
}

// On a window, the framework's display refresh drives the hook; a component
// destroyed or switched off meanwhile hears nothing more while a third one
// goes on.
TEST_F (ComponentLifetimeTest, OnScreenDestroyedComponentGetsNoFurtherCallback)
{
    // Comes before the window is created, since that needs a display.
    ORVIA_SKIP_WITHOUT_DISPLAY();
    setFrameRateIndex (2);

    orvia::test::DesktopWindow window ({ 50, 50, 200, 100 });
    // Declared before the probe that points to it, so it is still there when that probe is
    // destroyed.
    int destroyedCount = 0;
    Probe witness (&processor), switchedOff (&processor);
    auto doomed = std::make_unique<Probe> (&processor, &destroyedCount);

    for (auto* probe : { &witness, &switchedOff, doomed.get() })
    {
        probe->setBounds (0, 0, 50, 50);
        window.addAndMakeVisible (*probe);
        probe->setCallVBlankCallback (true);
    }

    // All three hooks must have run first; otherwise the silence checked below could simply mean
    // that they had never started.
    ASSERT_TRUE (
        orvia::test::pumpUntil ([&] { return destroyedCount > 0 && witness.hooks > 0 && switchedOff.hooks > 0; }));

    doomed.reset();
    switchedOff.setCallVBlankCallback (false);
    // Noted only after the destruction and the switching off, so runs up to that point are not
    // held against either probe.
    const auto countAtDestruction = destroyedCount;
    const auto countWhenOff = switchedOff.hooks;
    const auto witnessHooks = witness.hooks;
    // Three further runs of the witness show that refreshes kept coming, so counts that stand
    // still mean the other two were left out.
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return witness.hooks >= witnessHooks + 3; }));
    EXPECT_EQ (destroyedCount, countAtDestruction);
    EXPECT_EQ (switchedOff.hooks, countWhenOff);
}
} // namespace
