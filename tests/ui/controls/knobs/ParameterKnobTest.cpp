#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KnobTestSupport.h"
#include "ui/controls/knobs/TVKKnobLayerGroupBase.h"
#include "ui/controls/knobs/TVKParameterKnob.h"

// Knobs in a window of the virtual display, dragged, clicked and turned
// through the window as a user does, bound to the real processor's
// parameters, with what the host hears recorded.
namespace
{
using orvia::test::HostLog;

// Macro 1: a linear 0..1 percent, default 0.5, so host values are proportions.
constexpr int macroParameter = 0;
constexpr float macroDefault = 0.5f;
// LFO 1 rate: a cubic hertz curve 0..40 Hz (mapping 0) and a tempo-synced
// list of 28 divisions, one bar (9) by default (mapping 1).
constexpr int lfoRateParameter = 2;
constexpr int hertzMapping = 0;
constexpr int syncMapping = 1;

constexpr float pixelsForRange = 185.0f;

template <typename Case>
std::string caseName (const ::testing::TestParamInfo<Case>& testCase)
{
    return testCase.param.name;
}

class ParameterKnobTest : public orvia::test::KnobOnScreenSuite
{
protected:
    void TearDown() override
    {
        auto& rate = parameterAt (lfoRateParameter);
        rate.setCurrentMappingSkipModel (rate.getSpec().defaultMapping);
        KnobOnScreenSuite::TearDown();
    }

    // Press at the centre, move `steps` times by `step`, release where it ends.
    void drag (juce::Point<int> step, int steps, int keys = 0)
    {
        auto at = centre();
        mouse.press (*knob, at, keys);

        for (int i = 0; i < steps; ++i)
        {
            at += step;
            mouse.dragTo (*knob, at, keys);
        }

        mouse.release (*knob, at, keys);
    }
};

TEST_F (ParameterKnobTest, DragIsOneGestureCarryingEveryValueBetween)
{
    bind (macroParameter, 0.0f);
    drag ({ 0, -10 }, 5);

    ASSERT_GE (host.entries.size(), 2u);
    EXPECT_TRUE (host.entries.front().gesture && host.entries.front().begins);
    EXPECT_TRUE (host.entries.back().gesture && ! host.entries.back().begins);
    EXPECT_EQ (host.count (true), 1);
    EXPECT_EQ (host.count (false), 1);

    const auto values = host.values();
    ASSERT_EQ (values.size(), 5u);

    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR (values[i], 10.0f * (float) (i + 1) / pixelsForRange, 1.0e-5f) << "step " << i;

    EXPECT_NEAR (parameterAt (macroParameter).getValue(), 50.0f / pixelsForRange, 1.0e-5f);
}

// 185 px along the style's drag direction sweep the whole range, from
// wherever the drag starts: a click never jumps.
struct SweepCase
{
    const char* name;
    juce::Slider::SliderStyle style;
    juce::Point<int> direction;
};

class KnobSweepTest : public ParameterKnobTest, public ::testing::WithParamInterface<SweepCase>
{
};

TEST_P (KnobSweepTest, PixelsAlongTheDragDirectionCoverTheRange)
{
    const auto param = GetParam();
    knob->setSliderStyle (param.style);
    bind (macroParameter, 0.0f);

    drag (param.direction * 37, 1);
    EXPECT_NEAR (parameterAt (macroParameter).getValue(), 0.2f, 1.0e-5f);
    EXPECT_NEAR (knob->getValue(), 0.2, 1.0e-5);

    // 148 px more reach the end from where the last drag left off; a drag
    // against the direction goes back down.
    drag (param.direction * 148, 1);
    EXPECT_FLOAT_EQ (parameterAt (macroParameter).getValue(), 1.0f);
    drag (param.direction * -74, 1);
    EXPECT_NEAR (parameterAt (macroParameter).getValue(), 0.6f, 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P (Styles, KnobSweepTest,
                          ::testing::Values (SweepCase { "Rotary", juce::Slider::RotaryVerticalDrag, { 0, -1 } },
                                             SweepCase { "Vertical", juce::Slider::LinearVertical, { 0, -1 } },
                                             SweepCase { "Horizontal", juce::Slider::LinearHorizontal, { 1, 0 } }),
                          caseName<SweepCase>);

TEST_F (ParameterKnobTest, HostAutomationWhileHeldWaitsForTheRelease)
{
    auto& macro = bind (macroParameter, 0.0f);
    auto at = centre();
    mouse.press (*knob, at);
    at.y -= 37;
    mouse.dragTo (*knob, at);
    ASSERT_NEAR (knob->getValue(), 0.2, 1.0e-5);

    macro.setValue (0.9f); // what the host's automation calls
    orvia::test::dispatchPendingMessages();
    EXPECT_NEAR (knob->getValue(), 0.2, 1.0e-5) << "the knob followed the host while held";

    mouse.release (*knob, at);
    EXPECT_FLOAT_EQ ((float) knob->getValue(), 0.9f);
    EXPECT_FLOAT_EQ (macro.getValue(), 0.9f) << "the release wrote the knob's value back";

    // Released, the knob follows the host at once and sends nothing back.
    host.entries.clear();
    macro.setValue (0.3f);
    orvia::test::dispatchPendingMessages();
    EXPECT_FLOAT_EQ ((float) knob->getValue(), 0.3f);
    EXPECT_TRUE (host.entries.empty());
}

// Dragged past either end, the host gets exactly 1 and then exactly 0, and
// never anything outside, whatever curve the mapping has.
struct EndCase
{
    const char* name;
    int parameter;
    int mapping;
};

class KnobEndTest : public ParameterKnobTest, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P (KnobEndTest, ValuesReachTheHostClampedToTheUnitRange)
{
    const auto param = GetParam();
    parameterAt (param.parameter).setCurrentMappingSkipModel (param.mapping);
    bind (param.parameter, 0.5f);

    auto at = centre();
    mouse.press (*knob, at);

    for (const auto offset : { -100, -200, -300, 300, 400 })
        mouse.dragTo (*knob, at.translated (0, offset));

    mouse.release (*knob, at.translated (0, 400));

    const auto values = host.values();
    ASSERT_FALSE (values.empty());

    for (const auto value : values)
    {
        EXPECT_GE (value, 0.0f);
        EXPECT_LE (value, 1.0f);
    }

    EXPECT_NE (std::find (values.begin(), values.end(), 1.0f), values.end()) << "the top never reached 1";
    EXPECT_EQ (values.back(), 0.0f);
    EXPECT_EQ (parameterAt (param.parameter).getValue(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Mappings, KnobEndTest,
                          ::testing::Values (EndCase { "LinearPercent", macroParameter, 0 },
                                             EndCase { "HertzCurve", lfoRateParameter, hertzMapping },
                                             EndCase { "SyncSteps", lfoRateParameter, syncMapping }),
                          caseName<EndCase>);

TEST_F (ParameterKnobTest, MappingChangeReplacesRangeAndDefaultSendingNothing)
{
    auto& rate = parameterAt (lfoRateParameter);
    rate.setCurrentMappingSkipModel (hertzMapping);
    rate.setPlainValueNotifyingHost (30.0f);
    bind (lfoRateParameter, rate.getValue());
    ASSERT_NEAR (knob->getValue(), 30.0, 1.0e-3);
    ASSERT_DOUBLE_EQ (knob->getMaximum(), 40.0);
    ASSERT_DOUBLE_EQ (knob->getDoubleClickReturnValue(), 0.25);

    // 30 Hz lies outside 0..27 divisions: the knob clamps it quietly, and the
    // parameter's own new plain value comes back through its listener.
    rate.setCurrentMappingSkipModel (syncMapping);
    const auto expected = rate.getValue();
    EXPECT_DOUBLE_EQ (knob->getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (knob->getMaximum(), 27.0);
    EXPECT_DOUBLE_EQ (knob->getInterval(), 1.0);
    EXPECT_DOUBLE_EQ (knob->getDoubleClickReturnValue(), 9.0);
    EXPECT_FLOAT_EQ ((float) knob->getValue(), rate.getPlainValue());

    EXPECT_EQ (host.count (true), 0);
    EXPECT_EQ (host.count (false), 0);

    for (const auto value : host.values())
        EXPECT_FLOAT_EQ (value, expected) << "something other than the parameter's own value reached the host";
}

// Shift swaps to the framework's velocity dragging: one 40 px move goes
// 0.2 x (1 + sin (pi x (1.5 + 39 / 200))) of the range instead of 40 / 185.
struct VelocityCase
{
    const char* name;
    int keys;
    double expected;
};

double velocityStep (double pixels)
{
    constexpr double maxSpeed = 200.0; // the framework's floor; the knob is smaller
    return 0.2 * (1.0 + std::sin (juce::MathConstants<double>::pi * (1.5 + (pixels - 1.0) / maxSpeed)));
}

class KnobVelocityTest : public ParameterKnobTest, public ::testing::WithParamInterface<VelocityCase>
{
};

TEST_P (KnobVelocityTest, ShiftDragIsVelocityBased)
{
    const auto param = GetParam();
    bind (macroParameter, 0.5f);
    drag ({ 0, -40 }, 1, param.keys);
    EXPECT_NEAR (knob->getValue(), 0.5 + param.expected, 1.0e-4);
}

INSTANTIATE_TEST_SUITE_P (Keys, KnobVelocityTest,
                          ::testing::Values (VelocityCase { "Plain", 0, 40.0 / 185.0 },
                                             VelocityCase { "Shift", juce::ModifierKeys::shiftModifier,
                                                            velocityStep (40.0) }),
                          caseName<VelocityCase>);

// Every way back to the default is one gesture that carries the default.
struct ResetCase
{
    const char* name;
    std::function<void (orvia::test::KnobMouse&, juce::Component&)> act;
};

class KnobResetTest : public ParameterKnobTest, public ::testing::WithParamInterface<ResetCase>
{
};

TEST_P (KnobResetTest, ReturnsToTheDefaultInOneGesture)
{
    bind (macroParameter, 0.9f);
    GetParam().act (mouse, *knob);

    EXPECT_FLOAT_EQ (parameterAt (macroParameter).getValue(), macroDefault);
    EXPECT_FLOAT_EQ ((float) knob->getValue(), macroDefault);
    EXPECT_EQ (host.count (true), host.count (false));

    // The value sits inside exactly one gesture, which nothing nests.
    int depth = 0, deepest = 0, valuesInside = 0;

    for (const auto& entry : host.entries)
    {
        if (entry.gesture)
            depth += entry.begins ? 1 : -1;
        else if (depth == 1 && entry.value == macroDefault)
            ++valuesInside;

        deepest = std::max (deepest, depth);
    }

    EXPECT_EQ (valuesInside, 1);
    EXPECT_EQ (deepest, 1) << "a nested begin reached the host";
}

INSTANTIATE_TEST_SUITE_P (Ways, KnobResetTest,
                          ::testing::Values (ResetCase { "DoubleClick",
                                                         [] (auto& mouse, auto& knob) { mouse.doubleClick (knob); } },
                                             ResetCase { "AltClick", [] (auto& mouse, auto& knob)
                                                         { mouse.click (knob, juce::ModifierKeys::altModifier); } }),
                          caseName<ResetCase>);

TEST_F (ParameterKnobTest, WheelTurnIsOneGesture)
{
    bind (macroParameter, 0.5f);
    mouse.wheel (*knob, 0.5f);

    EXPECT_GT (parameterAt (macroParameter).getValue(), 0.5f);
    ASSERT_EQ (host.entries.size(), 3u);
    EXPECT_TRUE (host.entries[0].gesture && host.entries[0].begins);
    EXPECT_FALSE (host.entries[1].gesture);
    EXPECT_TRUE (host.entries[2].gesture && ! host.entries[2].begins);
}

TEST_F (ParameterKnobTest, UnboundKnobDragsAndTellsNoParameter)
{
    const auto before = parameterAt (macroParameter).getValue();
    parameterAt (macroParameter).addListener (&host);
    bound = &parameterAt (macroParameter);
    drag ({ 0, -37 }, 1);

    EXPECT_NEAR (knob->valueToProportionOfLength (knob->getValue()), 0.2, 1.0e-5);
    EXPECT_TRUE (host.entries.empty());
    EXPECT_EQ (parameterAt (macroParameter).getValue(), before);
}
} // namespace
