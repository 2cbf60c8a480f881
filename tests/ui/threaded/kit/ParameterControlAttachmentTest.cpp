/*
 * Hand-built mouse events drive controls bound to one macro parameter, and a recorder listening on
 * the assembled processor notes the gestures and values that reach the host side. The fixture
 * attaches that recorder once the macro is back at zero and detaches it before putting the macro
 * back, so neither reset shows up in the events. One case steps two bare controls through a drag
 * and compares what each is shown. The parametrised cases each build their own control, run a
 * single edit on it, and share one check on the recorded events.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "orvia_test/WrapperRecorder.h"
#include "ui/controls/knobs/TVKParameterKnob.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/kit/KitProcessorForTests.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKParameterControlBase.h"

// The controls' edits as the plug-in's wrapper hears them, off screen: every
// drag, click, wheel turn and reset goes through the control's one attachment
// as one gesture, and no control is handed back its own edit while the other
// controls of the same parameter follow it. Needs no display.
namespace
{
using orvia::test::WrapperRecorder;

constexpr int macroIndex = 0;

// A bare control: the values it is shown.
class Probe final : public TVKParameterControlBase
{
public:
    using TVKParameterControlBase::TVKParameterControlBase;

    // Keeps the normalised value and drops the second argument, so the expected lists are all in
    // the range 0 to 1.
    void parameterValueChanged (float normalisedValue, float) override { shown.push_back (normalisedValue); }

    std::vector<float> shown;
};

// Builds an event without a real mouse. The target is both event component and originator, so
// positions are in its own coordinates, and down is the point that drag distances are measured
// from. Press and event time are the same, the click count is 1, and the last argument reports
// that the mouse has not been dragged since the press.
juce::MouseEvent eventAt (juce::Component& target, juce::Point<float> down, juce::Point<float> at,
                          juce::ModifierKeys modifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, down, now, 1, false);
}

void dragUp (juce::Component& target)
{
    const juce::Point<float> start { 10.0f, 10.0f };
    target.mouseDown (eventAt (target, start, start));

    // Y grows downwards, so from a press at y 10 the drag visits 0, -10 and -20. It leaves the
    // component at the top, which does not matter because the handlers are called directly and no
    // hit test is involved.
    for (const auto dy : { 10.0f, 20.0f, 30.0f })
        target.mouseDrag (eventAt (target, start, start.translated (0.0f, -dy)));

    // The release is at the last drag position, so it adds no movement of its own.
    target.mouseUp (eventAt (target, start, start.translated (0.0f, -30.0f)));
}

class ParameterControlAttachment : public orvia::test::KitProcessorSuite
{
protected:
    void SetUp() override
    {
        // Zeroed before the recorder is attached, so this change is not among the recorded events.
        macro().setValueNotifyingHost (0.0f);
        realProcessor().addListener (&wrapper);
    }

    void TearDown() override
    {
        // The processor keeps a raw pointer to the listener, and the recorder is a member of the
        // fixture, so it has to be removed before the fixture is destroyed.
        realProcessor().removeListener (&wrapper);
        macro().setValueNotifyingHost (0.0f);
    }

    TVKParameter& macro() { return parameterAt (macroIndex); }

    // Takes the index the parameter reports to JUCE, which is asked for here and not assumed to
    // equal macroIndex.
    WrapperRecorder wrapper { parameterAt (macroIndex).getParameterIndex() };
};

TEST_F (ParameterControlAttachment, AControlIsNotHandedBackItsOwnEditWhileOthersFollowIt)
{
    Probe mover (&processor);
    Probe follower (&processor);
    mover.setParameter (macroIndex);
    follower.setParameter (macroIndex);
    // Binding may already have shown the controls a value; after clearing, the lists hold just
    // what the edits below cause.
    mover.shown.clear();
    follower.shown.clear();

    mover.beginGesture();
    mover.setValueFromControl (0.25f);
    mover.setValueFromControl (0.5f);
    macro().setValue (0.75f); // automation meanwhile: the mover hears it when its drag ends
    EXPECT_TRUE (mover.shown.empty());
    mover.endGesture();

    // The 0.75 set in mid-drag is absent here because setValue does not notify the host. The
    // follower gets it at once as its third value, while the mover gets it alone, after its
    // gesture has ended.
    EXPECT_EQ (wrapper.events, (std::vector<juce::String> { "begin", "0.25", "0.50", "end" }));
    EXPECT_EQ (mover.shown, (std::vector<float> { 0.75f }));
    EXPECT_EQ (follower.shown, (std::vector<float> { 0.25f, 0.5f, 0.75f }));

    // A click is a whole gesture; a value outside a drag (typed, reset) has none.
    wrapper.events.clear();
    mover.setValueAsCompleteGesture (0.5f);
    mover.setValueFromControl (0.25f);
    EXPECT_EQ (wrapper.events, (std::vector<juce::String> { "begin", "0.50", "end", "0.25" }));
    // Still the single 0.75 from the drag: neither the click's 0.5 nor the loose 0.25 came back to
    // the control that made it.
    EXPECT_EQ (mover.shown.size(), 1u);
}

struct EditCase
{
    // Used as the test name's suffix, so it must be unique in the suite and made of letters,
    // digits or underscores.
    const char* name;
    std::function<void (TVKProcessorInterface&)> edit;
};

class ControlEdits : public ParameterControlAttachment, public ::testing::WithParamInterface<EditCase>
{
};

// One begin, the edit's values, one end: whatever the control and the edit.
TEST_P (ControlEdits, AreOneGestureEach)
{
    // The control lives inside the edit and is gone when this returns, so the events checked below
    // include whatever its destruction sent.
    GetParam().edit (processor);

    // Fatal because front() and back() need a non-empty list. Three is the least a gesture can
    // have: begin, one value, end.
    ASSERT_GE (wrapper.events.size(), 3u) << "the edit reached no host";
    EXPECT_EQ (wrapper.events.front(), "begin");
    EXPECT_EQ (wrapper.events.back(), "end");
    // The first and last event alone would also accept begin, value, end, begin, value, end; the
    // counts rule out such a split edit.
    EXPECT_EQ (std::count (wrapper.events.begin(), wrapper.events.end(), "begin"), 1);
    EXPECT_EQ (std::count (wrapper.events.begin(), wrapper.events.end(), "end"), 1);
}

// The knob is owned by the caller's pointer and the returned reference is valid only as long as
// that pointer holds it, which is why each edit declares its own before calling this.
TVKParameterKnob& boundKnob (std::unique_ptr<TVKParameterKnob>& knob, TVKProcessorInterface& processor)
{
    knob = std::make_unique<TVKParameterKnob> (&processor, nullptr);
    knob->setBounds (0, 0, 40, 40);
    knob->setParameter (macroIndex);
    return *knob;
}

INSTANTIATE_TEST_SUITE_P (
    Controls, ControlEdits,
    ::testing::Values (EditCase { "KnobDrag",
                                  [] (TVKProcessorInterface& processor)
                                  {
                                      std::unique_ptr<TVKParameterKnob> knob;
                                      dragUp (boundKnob (knob, processor));
                                  } },
                       EditCase { "KnobDoubleClickReset",
                                  [] (TVKProcessorInterface& processor)
                                  {
                                      std::unique_ptr<TVKParameterKnob> knob;
                                      auto& k = boundKnob (knob, processor);
                                      // Moves the knob away from the macro's zero without a
                                      // notification, so the reset has something to change and
                                      // this preparation is not taken for an edit.
                                      k.setValue (k.getMaximum(), juce::dontSendNotification);
                                      k.mouseDoubleClick (eventAt (k, { 10.0f, 10.0f }, { 10.0f, 10.0f }));
                                  } },
                       EditCase { "KnobWheel",
                                  [] (TVKProcessorInterface& processor)
                                  {
                                      std::unique_ptr<TVKParameterKnob> knob;
                                      auto& k = boundKnob (knob, processor);
                                      juce::MouseWheelDetails wheel {};
                                      wheel.deltaY = 0.5f;
                                      // The empty modifiers replace the default left button, so
                                      // the wheel turns with no button held.
                                      k.mouseWheelMove (eventAt (k, { 10.0f, 10.0f }, { 10.0f, 10.0f }, {}), wheel);
                                  } },
                       EditCase { "ReadoutSliderDrag",
                                  [] (TVKProcessorInterface& processor)
                                  {
                                      TVKValueReadoutSlider readout (&processor);
                                      readout.setBounds (0, 0, 120, 20);
                                      readout.setParameter (macroIndex);
                                      // The drag goes to the inner slider, since a handler called
                                      // directly is not passed on from the readout to its child.
                                      dragUp (readout.slider);
                                  } },
                       EditCase { "ButtonClick",
                                  [] (TVKProcessorInterface& processor)
                                  {
                                      TVKButton button (&processor);
                                      button.setBounds (0, 0, 40, 20);
                                      button.setParameter (macroIndex);
                                      // Calling clicked() directly does not flip the toggle state
                                      // as a real click would, so the state is switched on first,
                                      // silently, for clicked() to find.
                                      button.setToggleState (true, juce::dontSendNotification);
                                      button.clicked();
                                  } }),
    [] (const auto& row) { return std::string (row.param.name); });
} // namespace
