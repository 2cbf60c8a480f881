/*
 * Presses a button through its window and checks how its toggle state travels to and from a
 * parameter or a session property. A click goes through the button to the parameter, whose
 * listener logs the gesture; a change from outside comes back as a new toggle state and a call of
 * onExternalChange, without onClick. Fades go to the same log, so one comparison covers their
 * order too. Set-up zeroes the parameter, and tear-down removes the listener and the property, so
 * that tests do not see each other's values.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "KitMouseEvents.h"
#include "KitProcessorForTests.h"
#include "TestEnvironment.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKBS_NeumorphicText.h"
#include "ui/kit/TVKButton.h"

// Buttons in a window of the virtual display, pressed through the window as a
// user presses them, bound to the real processor's parameters and session.
namespace
{
// Macro 1: plain 0 at normalised 0, so on and off are 1 and 0 both ways.
constexpr int toggleParameter = 0;

// The test of the unbound button relies on finding this property absent.
const juce::Identifier caseProperty { "KitButtonCaseToggle" };

// What the host hears of a parameter, in order.
class HostRecord final : public juce::AudioProcessorParameter::Listener
{
public:
    // Keeps a reference, so the log has to exist for as long as this object is registered.
    explicit HostRecord (std::vector<juce::String>& logToUse) : log (logToUse) {}

    void parameterValueChanged (int, float value) override { log.push_back ("value " + juce::String (value)); }
    void parameterGestureChanged (int, bool starting) override { log.push_back (starting ? "begin" : "end"); }

private:
    std::vector<juce::String>& log;
};

class ButtonTest : public orvia::test::KitProcessorSuite
{
protected:
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        parameterAt (toggleParameter).setValue (0.0f);
        window = std::make_unique<orvia::test::DesktopWindow> (juce::Rectangle<int> { 100, 100, 200, 100 });
        button = std::make_unique<TVKButton> (&processor);
        button->setBounds (20, 20, 60, 24);
        window->addAndMakeVisible (*button);
        // A click raises onClicks, a change that arrives through the binding raises
        // externalChanges. Clicking a bound button raises both, as its own write is reported back.
        button->onClick = [this] { ++onClicks; };
        button->onExternalChange = [this] { ++externalChanges; };
        processor.onFade = [this] (const juce::String& what) { log.push_back (what); };
        orvia::test::dispatchPendingMessages();
    }

    void TearDown() override
    {
        // host is null unless bindToParameter ran. The parameter keeps a plain pointer to it, so
        // it has to be removed before the object is destroyed.
        if (host != nullptr)
            parameterAt (toggleParameter).removeListener (host.get());

        // The button goes first, so removing the property below no longer reaches a bound button.
        button.reset();
        window.reset();
        realProcessor().getSessionInfo()->getValueTree().removeProperty (caseProperty, nullptr);
    }

    // Binds the button to the toggle parameter and records what the host hears.
    void bindToParameter()
    {
        // The listener is added after the binding and the counter zeroed last, so what
        // setParameter itself triggers stays out of both records.
        button->setParameter (toggleParameter);
        host = std::make_unique<HostRecord> (log);
        parameterAt (toggleParameter).addListener (host.get());
        externalChanges = 0;
    }

    juce::ValueTree& sessionTree() { return realProcessor().getSessionInfo()->getValueTree(); }

    std::unique_ptr<orvia::test::DesktopWindow> window;
    std::unique_ptr<TVKButton> button;
    std::unique_ptr<HostRecord> host;
    orvia::test::WindowMouse mouse;
    std::vector<juce::String> log;
    int onClicks = 0;
    int externalChanges = 0;
};

TEST_F (ButtonTest, ClickOnBoundParameterIsOneGestureAndReportsBackOnceAfterTheValue)
{
    bindToParameter();
    EXPECT_EQ (button->getButtonText(), parameterAt (toggleParameter).getSpec().shortName);

    // Neither end of the parameter, so it shows if the callback did not run.
    auto valueWhenReported = -1.0f;
    // Replaces the callback from SetUp and therefore counts by itself.
    button->onExternalChange = [&]
    {
        ++externalChanges;
        // Read inside the callback: 1 here means the write was complete before the report.
        valueWhenReported = parameterAt (toggleParameter).getValue();
    };

    mouse.click (*button);
    EXPECT_TRUE (button->getToggleState());
    EXPECT_EQ (log, (std::vector<juce::String> { "begin", "value 1", "end" }));
    EXPECT_EQ (externalChanges, 1);
    EXPECT_FLOAT_EQ (valueWhenReported, 1.0f);
    EXPECT_EQ (onClicks, 1);

    log.clear();
    mouse.click (*button);
    EXPECT_FALSE (button->getToggleState());
    EXPECT_EQ (log, (std::vector<juce::String> { "begin", "value 0", "end" }));
}

TEST_F (ButtonTest, InvertedButtonShowsZeroAsOnAndWritesZeroWhenOn)
{
    // Set before the binding, so the first state taken from the parameter is already inverted.
    button->invertState = true;
    bindToParameter();
    EXPECT_TRUE (button->getToggleState());

    parameterAt (toggleParameter).setValue (1.0f);
    EXPECT_FALSE (button->getToggleState());

    // At parameter 1 the inverted button is off; the click turns it on, and on is written as 0.
    mouse.click (*button);
    EXPECT_TRUE (button->getToggleState());
    EXPECT_FLOAT_EQ (parameterAt (toggleParameter).getValue(), 0.0f);
}

TEST_F (ButtonTest, HostChangeUpdatesToggleAndIconAngleWithoutAClick)
{
    button->onIconAngle = 1.5f;
    button->offIconAngle = 0.25f;
    bindToParameter();
    auto clicks = 0;
    // A second witness beside onClick, since JUCE tells button listeners of a click separately.
    struct ClickCounter final : juce::Button::Listener
    {
        explicit ClickCounter (int& countToUse) : count (countToUse) {}
        void buttonClicked (juce::Button*) override { ++count; }
        int& count;
    } counter (clicks);
    button->addListener (&counter);

    parameterAt (toggleParameter).setValue (1.0f);
    EXPECT_TRUE (button->getToggleState());
    EXPECT_FLOAT_EQ (button->getStyle()->icon.rotation, 1.5f);
    EXPECT_EQ (externalChanges, 1);

    parameterAt (toggleParameter).setValue (0.0f);
    EXPECT_FALSE (button->getToggleState());
    EXPECT_FLOAT_EQ (button->getStyle()->icon.rotation, 0.25f);
    EXPECT_EQ (externalChanges, 2);

    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (onClicks, 0);
    EXPECT_TRUE (log.empty()); // nothing was written back
    // counter is a local and the button lives on until TearDown, so it has to be unregistered
    // here.
    button->removeListener (&counter);
}

TEST_F (ButtonTest, FadeOnClickWritesAndRunsTheFadedCallbackBetweenFadeOutAndFadeIn)
{
    bindToParameter();
    button->fadeOnClick = true;
    // Runs after the gesture has ended and before the fade in, so it finds the new value already
    // written.
    button->onClickWhileFaded = [this] { log.push_back ("while faded"); };

    mouse.click (*button);
    EXPECT_EQ (log, (std::vector<juce::String> { "fade out", "begin", "value 1", "end", "while faded", "fade in" }));
}

TEST_F (ButtonTest, ClickWritesTheToggleToTheBoundPropertyAsABool)
{
    button->attachToValueTree (button->sessionInfoTreeId, caseProperty);
    mouse.click (*button);

    const auto stored = sessionTree()[caseProperty];
    // An integer 1 would convert to true as well, so the type is checked apart from the value.
    EXPECT_TRUE (stored.isBool());
    EXPECT_TRUE (static_cast<bool> (stored));
    EXPECT_TRUE (button->getToggleState());
}

TEST_F (ButtonTest, UnboundButtonOnlyToggles)
{
    mouse.click (*button);
    EXPECT_TRUE (button->getToggleState());
    EXPECT_FALSE (sessionTree().hasProperty (caseProperty));
    EXPECT_EQ (externalChanges, 0);
}

// A stored 1 is on, anything else off, then inverted with invertState.
struct PropertyCase
{
    // An int, so that 2 can show that on means equal to 1 and not merely non-zero.
    int stored;
    bool invert;
    bool on;
};

class ButtonPropertyTest : public ButtonTest, public ::testing::WithParamInterface<PropertyCase>
{
};

TEST_P (ButtonPropertyTest, StoredValueSetsTheToggle)
{
    const auto param = GetParam();
    button->invertState = param.invert;
    // A ValueTree reports a property only when its value changes, so the tree first gets a
    // different one: 0 ahead of a stored 1, and 1 ahead of a stored 0 or 2. Otherwise the later
    // setProperty could pass unnoticed.
    sessionTree().setProperty (caseProperty, param.stored == 1 ? 0 : 1, nullptr);
    button->attachToValueTree (button->sessionInfoTreeId, caseProperty);
    // Drops what attaching itself may have reported, so the 1 expected below belongs to
    // setProperty alone.
    externalChanges = 0;

    sessionTree().setProperty (caseProperty, param.stored, nullptr);
    EXPECT_EQ (button->getToggleState(), param.on);
    EXPECT_EQ (externalChanges, 1);
    EXPECT_EQ (onClicks, 0);
}

// For { 2, true, true } the tree starts at 1, which the inverted button shows as off; the change
// to 2 then turns it on.
INSTANTIATE_TEST_SUITE_P (StoredValues, ButtonPropertyTest,
                          ::testing::Values (PropertyCase { 1, false, true }, PropertyCase { 0, false, false },
                                             PropertyCase { 2, false, false }, PropertyCase { 1, true, false },
                                             PropertyCase { 0, true, true }, PropertyCase { 2, true, true }));

// Right and ctrl presses go to their callbacks instead of toggling, when the
// callbacks are set; otherwise they are ordinary presses.
struct AlternativePressCase
{
    const char* name;
    int modifiers;
    bool withRightClick;
    bool withCtrlClick;
    int rightCalls;
    int ctrlCalls;
    bool toggles;
};

class ButtonAlternativePressTest : public ButtonTest, public ::testing::WithParamInterface<AlternativePressCase>
{
};

TEST_P (ButtonAlternativePressTest, CallsItsCallbackOrPressesNormally)
{
    const auto param = GetParam();
    auto rightCalls = 0, ctrlCalls = 0;
    // Bound so that the log shows whether the press wrote the parameter.
    bindToParameter();

    if (param.withRightClick)
        button->onRightClick = [&] (const juce::MouseEvent& e)
        {
            EXPECT_TRUE (e.mods.isRightButtonDown());
            ++rightCalls;
        };

    if (param.withCtrlClick)
        button->onCtrlClick = [&] (const juce::MouseEvent& e)
        {
            // Outside macOS, JUCE's command modifier is ctrl, so a ctrl press answers true here.
            EXPECT_TRUE (e.mods.isCommandDown());
            ++ctrlCalls;
        };

    mouse.click (*button, param.modifiers);
    EXPECT_EQ (rightCalls, param.rightCalls);
    EXPECT_EQ (ctrlCalls, param.ctrlCalls);
    EXPECT_EQ (button->getToggleState(), param.toggles);
    EXPECT_EQ (onClicks, param.toggles ? 1 : 0);
    // clicked writes the parameter: no toggle, no write.
    EXPECT_EQ (log.empty(), ! param.toggles);
}

constexpr auto left = juce::ModifierKeys::leftButtonModifier;
constexpr auto right = juce::ModifierKeys::rightButtonModifier;
constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;

// The last row holds both modifiers with only the ctrl callback set: the unset right callback does
// not make it an ordinary press, as the ctrl one still takes it.
INSTANTIATE_TEST_SUITE_P (
    Presses, ButtonAlternativePressTest,
    ::testing::Values (AlternativePressCase { "rightWithCallback", right, true, true, 1, 0, false },
                       AlternativePressCase { "rightWithoutCallback", right, false, true, 0, 0, true },
                       AlternativePressCase { "ctrlWithCallback", left | ctrl, true, true, 0, 1, false },
                       AlternativePressCase { "ctrlWithoutCallback", left | ctrl, true, false, 0, 0, true },
                       AlternativePressCase { "rightAndCtrlWithOnlyCtrlCallback", right | ctrl, false, true, 0, 1,
                                              false }),
    [] (const auto& row) { return std::string (row.param.name); });

// A double click toggles twice and reports the double click; ignoreMultiClicks
// keeps onClick to the first press.
struct MultiClickCase
{
    // Limits onClick only; both presses toggle and write the parameter either way.
    bool ignoreMultiClicks;
    int onClicks;
};

class ButtonMultiClickTest : public ButtonTest, public ::testing::WithParamInterface<MultiClickCase>
{
};

TEST_P (ButtonMultiClickTest, DoubleClickTogglesTwice)
{
    const auto param = GetParam();
    bindToParameter();
    button->ignoreMultiClicks = param.ignoreMultiClicks;
    auto doubleClicks = 0;
    button->onDoubleClick = [&] (const juce::MouseEvent& e)
    {
        EXPECT_EQ (e.getNumberOfClicks(), 2);
        ++doubleClicks;
    };

    mouse.doubleClick (*button);
    // Off, on, off: two toggles end where they began, so the log is what proves that both presses
    // wrote.
    EXPECT_FALSE (button->getToggleState());
    EXPECT_EQ (log, (std::vector<juce::String> { "begin", "value 1", "end", "begin", "value 0", "end" }));
    EXPECT_EQ (onClicks, param.onClicks);
    EXPECT_EQ (doubleClicks, 1);

    // onClick is back in place for the next press.
    mouse.click (*button);
    // A single click adds one in both cases, 1 to 2 or 2 to 3, so ignoring does not outlast the
    // double click.
    EXPECT_EQ (onClicks, param.onClicks + 1);
}

INSTANTIATE_TEST_SUITE_P (MultiClicks, ButtonMultiClickTest,
                          ::testing::Values (MultiClickCase { true, 1 }, MultiClickCase { false, 2 }));
} // namespace
