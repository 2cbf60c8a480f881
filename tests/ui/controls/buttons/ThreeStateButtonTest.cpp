/*
 * Checks how a three-state button turns a press into a write and how it paints the state it reads.
 * The fixture puts one button in a window, and a test gives it a source of state: a session-tree
 * property, a processor parameter or, with neither bound, the button's own localState. Clicks
 * travel through the window, while one log collects host callbacks, property changes, fades and
 * the owner's callback as strings, so a test can compare a whole sequence. The bind helpers clear
 * that log as their last step, so a test binds first, then clicks, then reads the log.
 */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "X11Screen.h"
#include "services/TVKSessionInfo.h"
#include "ui/controls/buttons/TVKThreeStateButton.h"
#include "ui/kit/KitMouseEvents.h"
#include "ui/kit/KitProcessorForTests.h"
#include "ui/kit/KitTestSupport.h"

// Three-state buttons in a window of the virtual display, pressed through the
// window, bound to the real processor's parameters and session tree, with
// the host's gestures and the processor's fades recorded in one log.
namespace
{
// Voice 1 Octave: whole steps from -2 to 2, so stray states below 0 are real values.
constexpr int octaveParameter = 66;
// Spectrum Scale: continuous 0 to 2.
constexpr int scaleParameter = 87;

const juce::Identifier caseProperty { "ThreeStateButtonCaseState" };

// A square filling its 10 x 10 view box, recoloured through its fill.
constexpr const char* squareIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#000000"/></svg>)";

// What the host and the session tree hear, in one order with the fades.
class ChangeLog final : public juce::AudioProcessorParameter::Listener, public juce::ValueTree::Listener
{
public:
    // The new value is dropped on purpose: the log proves order, and tests read the value from the
    // parameter itself.
    void parameterValueChanged (int, float) override { entries.push_back ("value"); }
    void parameterGestureChanged (int, bool starting) override { entries.push_back (starting ? "begin" : "end"); }

    // The session tree holds other properties too, so changes to those are filtered out; otherwise
    // an unrelated write would break the exact sequences the tests compare.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property == caseProperty)
            entries.push_back ("property");
    }

    std::vector<std::string> entries;
};

// GoogleTest builds test names from this and accepts letters, digits and underscores, without
// duplicates in one suite. That is why the case tables spell out "MinusOne" rather than "-1".
std::string caseName (const std::string& name)
{
    return name;
}

class ThreeStateButtonTest : public orvia::test::KitProcessorSuite
{
protected:
    // The tree listener and the fade hook are in place before a test binds anything, so setup
    // noise can reach the log; the bind helpers clear it. Pending messages are dispatched last so
    // that work queued by showing the window is done before the first click.
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        window = std::make_unique<orvia::test::QuietWindow> (juce::Point<int> { 120, 60 });
        button = std::make_unique<TVKThreeStateButton> (&processor);
        button->icon = TVKSVGIcon (squareIcon, std::strlen (squareIcon));
        button->setTopLeftPosition (20, 18);
        window->addAndMakeVisible (*button);
        button->onStateChange = [this] { log.entries.push_back ("state change"); };
        processor.onFade = [this] (const juce::String& what) { log.entries.push_back (what.toStdString()); };
        sessionTree().addListener (&log);
        orvia::test::dispatchPendingMessages();
    }

    // GoogleTest calls this even after a skipped SetUp, so the button and window may still be
    // null, which reset() accepts.
    void TearDown() override
    {
        // Both parameters are restored whichever one the test bound. The listener goes first,
        // since the log dies with the fixture and must not stay registered; removing a listener
        // that was never added does nothing.
        for (auto index : { octaveParameter, scaleParameter })
        {
            parameterAt (index).removeListener (&log);
            parameterAt (index).setValue (parameterAt (index).getDefaultValue());
        }

        sessionTree().removeListener (&log);
        button.reset();
        window.reset();
        // Removed after the button is gone, so the next test starts without a leftover state and
        // no button reacts to the removal.
        sessionTree().removeProperty (caseProperty, nullptr);
    }

    juce::ValueTree& sessionTree() { return realProcessor().getSessionInfo()->getValueTree(); }

    // The property gets its value before the button attaches, so the button starts from a real
    // state instead of a missing one. The log listens to the tree all along and has just recorded
    // this write, hence the clear at the end.
    void bindToProperty (juce::var value)
    {
        sessionTree().setProperty (caseProperty, value, nullptr);
        button->attachToValueTree (button->sessionInfoTreeId, caseProperty);
        log.entries.clear();
    }

    // The starting value is plain, not normalised: -2 to 2 for the octave, 0 to 2 for the scale.
    // It is set before the log becomes a listener, so the first "value" entry belongs to the
    // click. The returned reference lets the test read back what the button wrote.
    TVKParameter& bindToParameter (int index, float plainValue)
    {
        auto& parameter = parameterAt (index);
        parameter.setPlainValueNotifyingHost (plainValue);
        button->setParameter (index);
        parameter.addListener (&log);
        log.entries.clear();
        return parameter;
    }

    void click() { mouse.click (*button); }

    juce::Image render() { return orvia::test::freshSnapshot (*button); }

    std::unique_ptr<orvia::test::QuietWindow> window;
    std::unique_ptr<TVKThreeStateButton> button;
    orvia::test::WindowMouse mouse;
    ChangeLog log;
};

// Every state outside 0 and 1 starts over at 0: a stored 2 wraps, and a
// stray value (above or below the range) never gets stuck.
struct StepCase
{
    const char* name;
    // The state held before the press, then the one expected after it.
    int state;
    int next;
};

const StepCase stepCases[] {
    { "Zero", 0, 1 }, { "One", 1, 2 }, { "Two", 2, 0 }, { "Three", 3, 0 }, { "MinusOne", -1, 0 }, { "MinusTwo", -2, 0 },
};

class ThreeStateSteps : public ThreeStateButtonTest, public ::testing::WithParamInterface<StepCase>
{
};

// One row runs through the three places a state can live. For "Two", the property goes from 2 to
// 0, then the octave parameter from 2 to 0, then localState from 2 to 0. The sources are released
// in between, so that each click has one target.
TEST_P (ThreeStateSteps, PressStepsPropertyParameterAndLocalState)
{
    const auto& step = GetParam();

    bindToProperty (step.state);
    click();
    EXPECT_EQ (static_cast<int> (sessionTree()[caseProperty]), step.next) << "property";
    // Without this the button would hold two sources at once in the parameter step below.
    button->detachFromValueTrees();

    // The octave parameter holds -2 to 2 itself.
    if (step.state >= -2 && step.state <= 2)
    {
        // State 3 does not get here: it lies above the octave's range, so the parameter could not
        // hold it. The property and local steps still cover it.
        auto& octave = bindToParameter (octaveParameter, static_cast<float> (step.state));
        click();
        EXPECT_FLOAT_EQ (octave.getPlainValue(), static_cast<float> (step.next)) << "parameter";
        // An index of -1 unbinds the button from its parameter.
        button->setParameter (-1);
    }

    // A second button with nothing attached, so the press has to land in localState. It is a local
    // object and is destroyed while the window still exists; the JUCE component destructor takes
    // it out of its parent.
    TVKThreeStateButton unbound (&processor);
    unbound.localState = step.state;
    window->addAndMakeVisible (unbound);
    mouse.click (unbound);
    EXPECT_EQ (unbound.localState, step.next) << "local";
}

INSTANTIATE_TEST_SUITE_P (States, ThreeStateSteps, ::testing::ValuesIn (stepCases),
                          [] (const auto& row) { return caseName (row.param.name); });

// The continuous parameter can rest between states. 1.9 cuts down to state 1, so a click moves on
// to 2; rounding would have read it as 2 and wrapped the click to 0.
TEST_F (ThreeStateButtonTest, PlainValueIsTruncatedToItsState)
{
    auto& scale = bindToParameter (scaleParameter, 1.9f);
    EXPECT_EQ (button->getCurrentState(), 1);

    click();
    EXPECT_FLOAT_EQ (scale.getPlainValue(), 2.0f) << "1.9 stepped as 1, to 2";
    // The same result in normalised form: plain 2 is the top of the 0 to 2 range, so it reads 1.0.
    EXPECT_FLOAT_EQ (scale.getValue(), 1.0f);
    EXPECT_EQ (button->getCurrentState(), 2);
}

// The comparison covers the whole log, so a second gesture, a repeated value or an owner callback
// inside the gesture would all fail it.
TEST_F (ThreeStateButtonTest, OneClickIsOneGestureWithTheValueInside)
{
    bindToParameter (octaveParameter, 0.0f);
    click();
    EXPECT_EQ (log.entries, (std::vector<std::string> { "begin", "value", "end", "state change" }));
}

// With the fade flag the write, whatever it goes to, sits between the
// processor's fade-out and fade-in; the owner hears of it afterwards.
TEST_F (ThreeStateButtonTest, FadeFlagBracketsTheWrite)
{
    button->fadeAroundChange = true;

    bindToParameter (octaveParameter, 1.0f);
    click();
    EXPECT_EQ (log.entries,
               (std::vector<std::string> { "fade out", "begin", "value", "end", "fade in", "state change" }));
    button->setParameter (-1);

    bindToProperty (1);
    click();
    EXPECT_EQ (log.entries, (std::vector<std::string> { "fade out", "property", "fade in", "state change" }));
    button->detachFromValueTrees();

    // Drops the entries of the bound click, leaving the unbound one to be judged alone. With no
    // parameter or property there is no gesture or property entry between the two fades.
    log.entries.clear();
    click();
    EXPECT_EQ (log.entries, (std::vector<std::string> { "fade out", "fade in", "state change" }));
    // Reaching 1 means localState stood at 0 before this click. The two bound clicks therefore
    // left it alone; had they stepped it as well, it would not end at 1.
    EXPECT_EQ (button->localState, 1);
}

// Disabled, itself or through its parent: a press through the window or
// straight to the handler changes nothing, fades nothing, tells nobody.
struct DisabledCase
{
    const char* name;
    bool buttonEnabled;
    bool parentEnabled;
};

class ThreeStateDisabled : public ThreeStateButtonTest, public ::testing::WithParamInterface<DisabledCase>
{
};

// Both a parameter and a property are bound at state 0, where an accepted press would write 1, so
// a leak to either one shows. The fade flag is on so that a fade without a write would be noticed
// too.
TEST_P (ThreeStateDisabled, PressChangesNothingAndRunsNoFade)
{
    const auto& param = GetParam();
    juce::Component parent;
    parent.setBounds (0, 0, 120, 60);
    window->addAndMakeVisible (parent);
    parent.addAndMakeVisible (*button);
    button->fadeAroundChange = true;
    auto& octave = bindToParameter (octaveParameter, 0.0f);
    bindToProperty (0);
    button->setEnabled (param.buttonEnabled);
    parent.setEnabled (param.parentEnabled);

    click();
    // Calls the handler directly, bypassing the window's own routing of mouse events, so the
    // button itself has to refuse the press.
    button->mouseDown (orvia::test::pressOn (*button, { 12.0f, 12.0f }));

    // The streamed front() is evaluated only when the assertion fails, which is when the log has
    // an entry to show.
    EXPECT_TRUE (log.entries.empty()) << log.entries.front();
    EXPECT_FLOAT_EQ (octave.getPlainValue(), 0.0f);
    EXPECT_EQ (static_cast<int> (sessionTree()[caseProperty]), 0);
    // The parent is a local object and does not own the button, so the two are separated while
    // both exist; the fixture destroys the button later.
    parent.removeChildComponent (button.get());
}

INSTANTIATE_TEST_SUITE_P (Enablement, ThreeStateDisabled,
                          ::testing::Values (DisabledCase { "ButtonDisabled", false, true },
                                             DisabledCase { "ParentDisabled", true, false },
                                             DisabledCase { "BothDisabled", false, false }),
                          [] (const auto& row) { return caseName (row.param.name); });

// The plate of the filled style: a stray state draws none and leaves the
// icon's colour; the three states fill it and whiten the icon.
TEST_F (ThreeStateButtonTest, StrayStateDrawsNoPlateAndKeepsTheIconColour)
{
    // Both points share the middle row: (12, 12) is the centre, covered by the icon, while (4, 12)
    // lies left of the icon but inside the round plate. Alpha at the second point tells whether a
    // plate was drawn.
    const juce::Point<int> onPlate { 4, 12 };
    const juce::Point<int> onIcon { 12, 12 };
    button->icon.setColour (juce::Colour (0xFF00FF00));

    bindToProperty (3);
    auto image = render();
    EXPECT_EQ (image.getPixelAt (onPlate.x, onPlate.y).getAlpha(), 0);
    EXPECT_EQ (button->icon.getColour(), juce::Colour (0xFF00FF00));
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (onIcon.x, onIcon.y), juce::Colour (0xFF00FF00)));

    sessionTree().setProperty (caseProperty, 1, nullptr);
    image = render();
    EXPECT_EQ (image.getPixelAt (onPlate.x, onPlate.y).getAlpha(), 255);
    EXPECT_EQ (button->icon.getColour(), juce::Colour (0xFFF2F2F5));
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (onIcon.x, onIcon.y), juce::Colour (0xFFF2F2F5)));

    // Back to a stray state: the plate goes and the icon stays white.
    sessionTree().setProperty (caseProperty, -1, nullptr);
    image = render();
    EXPECT_EQ (image.getPixelAt (onPlate.x, onPlate.y).getAlpha(), 0);
    // Painting stores the white in the icon itself, so a stray state that leaves the colour alone
    // does not bring the earlier green back.
    EXPECT_EQ (button->icon.getColour(), juce::Colour (0xFFF2F2F5));
}

// The icon-only style recolours by state, darker while the pointer is over
// the button; a stray state keeps the colour.
struct IconCase
{
    const char* name;
    int state;
    bool hovered;
    // Expected icon colour as ARGB. The stray row expects the green the test sets beforehand, even
    // while hovered.
    juce::uint32 colour;
};

const IconCase iconCases[] {
    { "ZeroPlain", 0, false, 0xFFF2F2F5 },   { "ZeroHovered", 0, true, 0xFFC9C9D2 },
    { "OnePlain", 1, false, 0xFF57A7E1 },    { "OneHovered", 1, true, 0xFF3E77A0 },
    { "TwoPlain", 2, false, 0xFFFFA42E },    { "TwoHovered", 2, true, 0xFFB67520 },
    { "StrayHovered", 5, true, 0xFF00FF00 },
};

class ThreeStateIcon : public ThreeStateButtonTest, public ::testing::WithParamInterface<IconCase>
{
};

TEST_P (ThreeStateIcon, IconTakesTheStateColour)
{
    const auto& param = GetParam();
    // Hover depends on the display's real pointer, so the lock is taken before the pointer moves
    // and held until the test ends.
    orvia::test::PointerLock pointerLock;
    ASSERT_TRUE (pointerLock.isHeld());
    button->style = 1;
    button->icon.setColour (juce::Colour (0xFF00FF00));
    bindToProperty (param.state);

    // Without hover the pointer is parked at (100, 50) in the window, clear of the button, which
    // starts at (20, 18), rather than left wherever it last was.
    const auto target = param.hovered ? button->localPointToGlobal (juce::Point<int> (12, 12))
                                      : window->localPointToGlobal (juce::Point<int> (100, 50));
    // The cast gives both branches of the conditional one type, since a button and a window have
    // only the component base in common.
    ASSERT_TRUE (
        orvia::test::movePointerOnto (param.hovered ? static_cast<juce::Component&> (*button) : *window, target));

    const auto image = render();
    EXPECT_EQ (button->icon.getColour(), juce::Colour (param.colour));
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (12, 12), juce::Colour (param.colour)));
    EXPECT_EQ (image.getPixelAt (4, 12).getAlpha(), 0) << "the icon-only style drew a plate";
}

INSTANTIATE_TEST_SUITE_P (States, ThreeStateIcon, ::testing::ValuesIn (iconCases),
                          [] (const auto& row) { return caseName (row.param.name); });

// The outline sits half a pixel inside the bounds on each side, making it one pixel smaller both
// ways: a 10 x 6 button gets a 9 x 5 path. The second size shows that the path is rebuilt on
// resize and follows a shape that is not square.
TEST_F (ThreeStateButtonTest, LaysOutAsARoundShadowedButton)
{
    EXPECT_EQ (button->getBounds().getWidth(), TVKThreeStateButton::defaultSize);
    EXPECT_EQ (button->getBounds().getHeight(), TVKThreeStateButton::defaultSize);
    EXPECT_EQ (button->shapePath.getBounds(), juce::Rectangle<float> (0.5f, 0.5f, 23.0f, 23.0f));

    button->setSize (10, 6);
    EXPECT_EQ (button->shapePath.getBounds(), juce::Rectangle<float> (0.5f, 0.5f, 9.0f, 5.0f));
    EXPECT_FALSE (button->isOpaque());
}
} // namespace
