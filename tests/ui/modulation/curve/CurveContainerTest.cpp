/*
 * Opens the curve view for a modulator, works its buttons, slope, invert, sync and trigger
 * controls, and checks where each change lands: in the container, its editor, the session tree or
 * the node's state. The session keys are a literal followed by the node number, so modulator 3 is
 * checked under 6 and modulator 6 under 9. The fixture removes those keys before a view opens and
 * again after it closes, because a view takes its settings from them on opening. Tool buttons are
 * worked by calling their handlers, invert and sync by window mouse clicks, after which pending
 * messages are dispatched before the results are read.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "dsp/TVKTempoSync.h"
#include "graph/TVKNodeHandler_Parameters.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/KitMouseEvents.h"
#include "ui/modulation/ModulatorViewTestSupport.h"
#include "ui/modulation/TVKSingleCurveView.h"

// The curve container and view on the assembled processor's slot-1 curve
// (modulator 3, node 6) and slot-2 curve (modulator 6, node 9): cursor
// buttons, slope, invert and their per-node session keys.
namespace
{
using Container = TVKClickableWavetableContainer_Synth;
// These are modulator indices, not nodes; the node number is three higher.
constexpr int slotOneCurve = 3;
constexpr int slotTwoCurve = 6;

class CurveContainerTest : public orvia::test::ModulatorViewSuite
{
protected:
    void SetUp() override
    {
        ModulatorViewSuite::SetUp();
        // Wiping must come before opening, or the view would start with settings an earlier run
        // left behind.
        forgetKeys();
        open (slotOneCurve);
    }

    void TearDown() override
    {
        // The view goes before its keys do, and before the base closes the window that shows it.
        view.reset();
        forgetKeys();
        ModulatorViewSuite::TearDown();
    }

    void forgetKeys()
    {
        auto& session = realProcessor().getSessionInfo()->getValueTree();

        // Nodes 6 and 9 are the two curves opened here. Node 3 is modulator 0 by the same offset
        // of three, which one test selects as a modulator without a curve.
        for (const auto node : { 3, 6, 9 })
            for (const auto& key : { Container::cursorModeKey, Container::slopeKey, Container::invertKey })
                session.removeProperty (key + juce::String (node), nullptr);
    }

    void open (int modulator)
    {
        // On reopening, the new view is built before the assignment destroys the old one. It can
        // therefore show only what was stored when each setting changed, not something saved on
        // closing.
        view = std::make_unique<TVKSingleCurveView> (interface(), modulator);
        show (*view);
    }

    juce::var key (const juce::String& literal, int node)
    {
        // A property that was never stored comes back as a void var, which lets a test tell "not
        // stored" from a stored 0 or false.
        return realProcessor().getSessionInfo()->getValueTree()[juce::Identifier (literal + juce::String (node))];
    }

    // Fetched anew at each call, because open() replaces the view and a reference kept across it
    // would dangle.
    Container& container() { return view->container; }
    TVKButton& button (int i) { return *container().cursorButtons[static_cast<size_t> (i)]; }
    // Calls the handler directly, past the button's own click handling, so the toggle states read
    // afterwards are those the container has set.
    void clickButton (int i) { button (i).onClick(); }
    double slope() { return container().slopeReadout.slider.getValue(); }

    // Returns -1 when no button is on. Should two be on, the test fails and the higher index is
    // returned.
    int pressedButton()
    {
        auto pressed = -1;

        for (int i = 0; i < 10; ++i)
            if (button (i).getToggleState())
            {
                EXPECT_EQ (pressed, -1) << "two buttons on";
                pressed = i;
            }

        return pressed;
    }

    void mouseInvert()
    {
        orvia::test::WindowMouse mouse;
        mouse.click (container().invertButton);
        orvia::test::dispatchPendingMessages();
    }

    std::unique_ptr<TVKSingleCurveView> view;
};

TEST_F (CurveContainerTest, FirstOpeningShowsTheArrowWithoutSlopeOrInvert)
{
    EXPECT_EQ (view->getComponentID(), "Curve");
    EXPECT_EQ (view->getNodeID(), 6);
    // With no keys stored, opening falls back to button 0, the arrow, with a slope of 0 that
    // cannot be edited.
    EXPECT_EQ (pressedButton(), 0);
    EXPECT_EQ (container().getCursorMode(), ARROW);
    EXPECT_EQ (slope(), 0.0);
    EXPECT_FALSE (container().slopeReadout.isEnabled());
    EXPECT_FALSE (container().invertButton.getToggleState());
    EXPECT_EQ (button (0).getTooltip(), "Mouse Tool");
    EXPECT_EQ (button (1).getTooltip(), "Shape Tool");
    // The arrow is a filled shape, the tools are strokes.
    EXPECT_EQ (button (0).getStyle()->icon.recolourMode, TVKSVGIcon::fillAndStroke);
    EXPECT_EQ (button (1).getStyle()->icon.recolourMode, TVKSVGIcon::strokeOnly);
    ASSERT_NE (container().editor, nullptr);
    EXPECT_EQ (container().editor->cursorMode, ARROW);

    // The normal set, button by button.
    const std::array<int, 10> expected { 0, 1, 3, 4, 6, 8, 11, 12, 14, 18 };

    // A button's index is not its mode: button 2 stores 3 and button 9 stores 18. After each click
    // the container, the session key and the editor must agree on the mode.
    for (int i = 0; i < 10; ++i)
    {
        clickButton (i);
        EXPECT_EQ (container().getCursorMode(), expected[static_cast<size_t> (i)]) << i;
        EXPECT_EQ (static_cast<int> (key (Container::cursorModeKey, 6)), expected[static_cast<size_t> (i)]);
        EXPECT_EQ (container().editor->cursorMode, expected[static_cast<size_t> (i)]);
    }
}

// One button with the mode it selects and the slope that goes with it. The last two fields are
// independent: the saw starts at 0 and can be edited, while the step is also 0 but locked.
struct ToolCase
{
    std::string name;
    int button;
    int mode;
    double slope;
    bool slopeEnabled;
};

// Joins the fixture with a parameter, so every case gets freshly wiped keys and a newly opened
// view.
class CurveTools : public CurveContainerTest, public ::testing::WithParamInterface<ToolCase>
{
};

TEST_P (CurveTools, AClickSelectsTheModeWithItsDefaultSlope)
{
    // No case expects 0.3, so the click itself has to write the default. Without this line the
    // cases expecting 0 would pass on the opening value.
    container().slopeReadout.slider.setValue (0.3, juce::sendNotificationSync);
    clickButton (GetParam().button);
    EXPECT_EQ (container().getCursorMode(), GetParam().mode);
    EXPECT_EQ (pressedButton(), GetParam().button);
    EXPECT_DOUBLE_EQ (slope(), GetParam().slope);
    EXPECT_EQ (container().slopeReadout.isEnabled(), GetParam().slopeEnabled);
    EXPECT_DOUBLE_EQ (static_cast<double> (key (Container::slopeKey, 6)), GetParam().slope);
    EXPECT_FLOAT_EQ (container().editor->slopeAmount, static_cast<float> (GetParam().slope));
    // Another curve's keys stay untouched.
    EXPECT_TRUE (key (Container::slopeKey, 9).isVoid());
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P (Buttons, CurveTools,
                          ::testing::Values (ToolCase { "SineHalfSlope", 5, SINE, 0.5, true },
                                             ToolCase { "StepNoSlope", 1, STEP, 0.0, false },
                                             ToolCase { "SmoothedFullSlope", 4, HALF_STEP_SMOOTHED_LEFT, 1.0, true },
                                             ToolCase { "HalfStepNoSlope", 3, HALF_STEP_LEFT, 0.0, false },
                                             ToolCase { "SawZeroButEditable", 2, SAW_DOWN, 0.0, true }),
                          [] (const auto& testCase) { return testCase.param.name; });

TEST_F (CurveContainerTest, InvertSwapsToTheMirrorAndKeepsAHandSetSlope)
{
    clickButton (5);
    // The sine button has just set 0.5; moving to 0.7 makes a kept slope distinguishable from a
    // reset one.
    container().slopeReadout.slider.setValue (0.7, juce::sendNotificationSync);
    orvia::test::WindowMouse mouse;
    mouse.click (container().invertButton);
    orvia::test::dispatchPendingMessages();

    EXPECT_TRUE (container().invertButton.getToggleState());
    EXPECT_TRUE (static_cast<bool> (key (Container::invertKey, 6)));
    EXPECT_EQ (container().getCursorMode(), INVERTED_SINE);
    EXPECT_EQ (static_cast<int> (key (Container::cursorModeKey, 6)), INVERTED_SINE);
    // The button stands for a place in the set, not for a mode: button 5 means mode 8 with invert
    // off and its mirror, mode 9, with invert on.
    EXPECT_EQ (pressedButton(), 5);
    EXPECT_NEAR (slope(), 0.7, 1e-6);
    EXPECT_NEAR (static_cast<double> (key (Container::slopeKey, 6)), 0.7, 1e-6);
    // The readout's default is still the mode's 0.5, although the value shown is 0.7.
    EXPECT_FLOAT_EQ (container().slopeReadout.defaultValue, 0.5f);

    // Off again, then on from the left half step: the right one, no slope.
    mouse.click (container().invertButton);
    clickButton (3);
    mouse.click (container().invertButton);
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (container().getCursorMode(), HALF_STEP_RIGHT);
    EXPECT_FALSE (container().slopeReadout.isEnabled());
}

TEST_F (CurveContainerTest, SettingsLivePerNodeAndComeBackOnReopening)
{
    clickButton (5);
    container().slopeReadout.slider.setValue (0.7, juce::sendNotificationSync);

    // Nothing is stored for node 9, so this view must open on the defaults even though node 6
    // holds a sine at 0.7.
    open (slotTwoCurve);
    EXPECT_EQ (view->getNodeID(), 9);
    EXPECT_EQ (container().getCursorMode(), ARROW);
    EXPECT_EQ (slope(), 0.0);
    // Stores a step for node 9, which must not disturb node 6 when the first curve is opened
    // again.
    clickButton (1);

    open (slotOneCurve);
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (container().getCursorMode(), SINE);
    EXPECT_EQ (pressedButton(), 5);
    EXPECT_NEAR (slope(), 0.7, 1e-6);
    EXPECT_TRUE (container().slopeReadout.isEnabled());
    EXPECT_EQ (static_cast<int> (key (Container::cursorModeKey, 9)), STEP);
}

TEST_F (CurveContainerTest, SettingsSurviveAStateRoundTrip)
{
    // Invert is switched on first, so button 7 then picks from the mirrored set.
    mouseInvert();
    clickButton (7);
    container().slopeReadout.slider.setValue (0.25, juce::sendNotificationSync);
    // With the view closed, the session tree alone carries the settings into the saved state.
    view.reset();

    juce::MemoryBlock state;
    realProcessor().getStateInformation (state);
    // Without this wipe the old keys would still be there and the checks below would pass even if
    // nothing had been restored.
    forgetKeys();
    realProcessor().setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // Waits for the mode key to reappear, in case the restore finishes through posted messages. If
    // it never does, the next expectation fails.
    orvia::test::pumpUntil ([&] { return ! key (Container::cursorModeKey, 6).isVoid(); });

    EXPECT_EQ (static_cast<int> (key (Container::cursorModeKey, 6)), TRIANGLE_DOWN);
    open (slotOneCurve);
    orvia::test::dispatchPendingMessages();
    EXPECT_TRUE (container().invertButton.getToggleState());
    EXPECT_EQ (container().getCursorMode(), TRIANGLE_DOWN);
    EXPECT_NEAR (slope(), 0.25, 1e-6);
}

TEST_F (CurveContainerTest, AStoredModeOutsideTheSetSelectsTheArrow)
{
    // A stored mode is looked at on opening, so each value is written first and a new view is
    // built after it.
    view.reset();
    // Mode 9 belongs to the inverted set, but invert is stored off; 16 is in no set.
    for (const auto mode : { INVERTED_SINE, QUARTER_STEP_SMOOTHED_LEFT })
    {
        realProcessor().getSessionInfo()->getValueTree().setProperty (Container::cursorModeKey + "6", mode, nullptr);
        open (slotOneCurve);
        EXPECT_EQ (pressedButton(), 0) << mode;
        EXPECT_EQ (container().getCursorMode(), ARROW) << mode;
    }

    // A modulator without a curve (macro 1) gets no editor and the arrow.
    Container noCurve (interface());
    // Without a curve there is nothing to edit, so the container has to manage with a null editor.
    noCurve.setModulatorID (0);
    EXPECT_EQ (noCurve.editor, nullptr);
    EXPECT_EQ (noCurve.getCursorMode(), ARROW);
    EXPECT_TRUE (noCurve.cursorButtons[0]->getToggleState());
}

TEST_F (CurveContainerTest, ChildrenSitAtTheirPlacesAndBindTheNode)
{
    // Two columns of five, filled row by row: button 3 is in the right column at y = 7 + 27 = 34,
    // button 8 in the left at y = 7 + 108 = 115.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (button (i).getBounds(), juce::Rectangle<int> (i % 2 == 0 ? 807 : 854, 7 + 27 * (i / 2), 39, 21));

    auto& c = container();
    // The column and the editor adjoin: the control area runs from 222 to 317, the editor from
    // there to 793, and the buttons begin at 807.
    EXPECT_EQ (c.editor->getBounds(), juce::Rectangle<int> (317, 0, 476, 142));
    EXPECT_EQ (c.controlArea->getBounds(), juce::Rectangle<int> (222, 0, 95, 142));
    EXPECT_EQ (c.singleStepDisplay->getBounds(), juce::Rectangle<int> (907, 25, 80, 69));
    EXPECT_EQ (c.slopeReadout.getBounds(), juce::Rectangle<int> (910, 99, 75, 14));
    EXPECT_EQ (c.invertButton.getBounds(), juce::Rectangle<int> (927, 121, 40, 14));
    EXPECT_EQ (c.syncButton.getBounds(), juce::Rectangle<int> (79, 124, 63, 14));
    EXPECT_EQ (c.triggerModeDropdown.getBounds(), juce::Rectangle<int> (66, 36, 87, 17));
    EXPECT_EQ (c.rateKnob.getPosition(), juce::Point<int> (3, 50));
    EXPECT_EQ (c.levelKnob.getPosition(), juce::Point<int> (133, 50));

    // Slot 1's curve: rate and level are catalogue parameters 6 and 7, and
    // switching the rate between Hz and sync converts it.
    EXPECT_EQ (c.rateKnob.parameterIndex, 6);
    EXPECT_EQ (c.levelKnob.parameterIndex, 7);
    EXPECT_TRUE (parameterAt (6).getConvertValueOnMappingChange());
}

TEST_F (CurveContainerTest, SyncAndTriggerWriteTheNode)
{
    // A ValueTree is a handle on shared data, so this one copy shows the writes made by the clicks
    // below.
    auto state = nodeState (6);
    container().triggerModeDropdown.comboBox->setSelectedId (3, juce::sendNotificationSync);
    // Item ids start at 1, since 0 means no selection in a combo box, while the node stores from
    // 0: id 3 is stored as 2.
    EXPECT_EQ (static_cast<int> (state["TriggerMode"]), 2);
    container().triggerModeDropdown.comboBox->setSelectedId (1, juce::sendNotificationSync);

    // The mapping is compared with what it was rather than with a fixed value, so the test holds
    // whichever one the node starts in.
    const auto before = static_cast<bool> (state["RateCurrentMapping"]);
    orvia::test::WindowMouse mouse;
    mouse.click (container().syncButton);
    orvia::test::dispatchPendingMessages();
    EXPECT_NE (static_cast<bool> (state["RateCurrentMapping"]), before);
    mouse.click (container().syncButton);
    orvia::test::dispatchPendingMessages();
}
TEST_F (CurveContainerTest, SwitchingTheRateToSyncConvertsItsValue)
{
    auto state = nodeState (6);
    // Starts from Hz whatever the node held before; the dispatch lets the parameter take up the
    // mapping before its index is read.
    state.setProperty ("RateCurrentMapping", false, nullptr);
    orvia::test::dispatchPendingMessages();
    auto& rate = parameterAt (6);
    ASSERT_EQ (rate.getCurrentMappingIndex(), 0);
    rate.setPlainValueNotifyingHost (2.0f);
    const auto* node = realProcessor().getAudioGraphManager()->getNodeProcessor (6);
    const auto bpm = static_cast<double> (const_cast<TVKProcessorNodeBase*> (node)->getEffectiveBpm());
    // Both periods go through the same function at the same tempo, so the two can be compared in
    // seconds.
    const auto hzPeriod = syncValueToSeconds (rate.getPlainValue(), rate.getCurrentMapping().kind, bpm);

    orvia::test::WindowMouse mouse;
    mouse.click (container().syncButton);
    orvia::test::dispatchPendingMessages();
    // This has to be fatal: had the mapping stayed at Hz, the period would be unchanged and would
    // pass both bounds with nothing converted. For 2 Hz, a period of 0.5 s, the bounds are 0.25 s
    // and 1 s.
    ASSERT_EQ (rate.getCurrentMappingIndex(), 1);
    const auto syncPeriod = syncValueToSeconds (rate.getPlainValue(), rate.getCurrentMapping().kind, bpm);

    // The nearest division: within a factor of two of the period it had.
    EXPECT_GT (syncPeriod, hzPeriod / 2.0);
    EXPECT_LT (syncPeriod, hzPeriod * 2.0);

    mouse.click (container().syncButton);
    orvia::test::dispatchPendingMessages();
}
} // namespace
