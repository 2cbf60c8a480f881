/*
 * Checks a button that holds one of two options, A as toggle state false and B as true, and the
 * two looks that can draw it. The fixture places it in a window with the preset-popup look, sets
 * its parameter to 0 and counts onClick calls; tests then click a half, or change the parameter or
 * tree property from outside, and compare selection, count and host record. Layout tests call the
 * looks' area functions directly, without a window. Rendering tests take a fresh snapshot after
 * each change and probe pixels, holding the pointer lock where hover matters.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "X11Screen.h"
#include "services/TVKSessionInfo.h"
#include "ui/controls/buttons/TVKTwoOptionRadioButton.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/KitMouseEvents.h"
#include "ui/kit/KitProcessorForTests.h"
#include "ui/kit/KitTestSupport.h"

// Two-option radio buttons in a window of the virtual display, clicked
// through the window, bound to the real processor's parameters and session
// tree, with what the host hears recorded.
namespace
{
// Macro 1: a linear 0..1 value.
constexpr int switchParameter = 0;

// A property of this test's own in the shared session tree; TearDown removes it, so its absence at
// the start of a test can be relied on.
const juce::Identifier caseProperty { "TwoOptionRadioCaseChoice" };

// The selected pill is filled with a gradient, so this colour is compared with a tolerance of 40
// or 60. The two below are flat and are matched with the helper's default.
const juce::Colour selectedPillTop { 0xFF8D7AFF };
const juce::Colour unselectedPill { 0xFF282C33 };
const juce::Colour buttonBackground { 0xFF1C1F24 };

// Keeps the value as text beside the gesture marks, so one comparison covers order and content: a
// click that selects B reads "begin", "value 1", "end".
class HostRecord final : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged (int, float value) override { entries.push_back ("value " + juce::String (value)); }
    void parameterGestureChanged (int, bool starting) override { entries.push_back (starting ? "begin" : "end"); }

    std::vector<juce::String> entries;
};

class TwoOptionRadioButtonTest : public orvia::test::KitProcessorSuite
{
protected:
    // The parameter is set to 0 before the button exists, so a later bind starts on option A. The
    // look is created after the button because it is handed a pointer to it.
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        parameterAt (switchParameter).setValue (0.0f);
        window = std::make_unique<orvia::test::QuietWindow> (juce::Point<int> { 200, 80 });
        button = std::make_unique<TVKTwoOptionRadioButton> (&processor);
        button->style = std::make_unique<TVKTORB_HorizontalPresetPopup> (button.get());
        button->optionAText = "Packs";
        button->optionBText = "Tags";
        button->setBounds (10, 10, 120, 30);
        window->addAndMakeVisible (*button);
        button->onClick = [this] { ++onClicks; };
        orvia::test::dispatchPendingMessages();
    }

    // Runs after a skipped SetUp and after tests that destroyed the button themselves, so a null
    // button is normal here. The listener leaves before the default is restored, as the record is
    // destroyed with the fixture.
    void TearDown() override
    {
        parameterAt (switchParameter).removeListener (&host);
        parameterAt (switchParameter).setValue (parameterAt (switchParameter).getDefaultValue());
        button.reset();
        window.reset();
        sessionTree().removeProperty (caseProperty, nullptr);
    }

    juce::ValueTree& sessionTree() { return realProcessor().getSessionInfo()->getValueTree(); }

    // The record starts listening after the button is bound, so it holds what later clicks send
    // and nothing from the binding itself.
    void bindToParameter()
    {
        button->setParameter (switchParameter);
        parameterAt (switchParameter).addListener (&host);
    }

    // On the 120 px wide button, x 30 and x 90 are the middles of the two halves. The fixed
    // positions assume that width, so a test that resizes the button should not use this helper.
    void clickHalf (bool right)
    {
        mouse.click (*button, juce::ModifierKeys::leftButtonModifier,
                     juce::Point<int> (right ? 90 : 30, button->getHeight() / 2));
    }

    std::unique_ptr<orvia::test::QuietWindow> window;
    std::unique_ptr<TVKTwoOptionRadioButton> button;
    orvia::test::WindowMouse mouse;
    HostRecord host;
    int onClicks = 0;
};

// Whichever half is clicked, the selected one included, the other option
// becomes selected.
struct HalfCase
{
    // The rows pair both starting options with both halves, because the clicked side must not
    // matter: "BClickB" clicks the half already selected and still ends on A.
    const char* name;
    bool startOnB;
    bool clickRightHalf;
};

class RadioHalves : public TwoOptionRadioButtonTest, public ::testing::WithParamInterface<HalfCase>
{
};

TEST_P (RadioHalves, ClickSelectsTheOtherOption)
{
    const auto& param = GetParam();
    // Set without notification, so that the single onClick counted below comes from the click and
    // not from this preparation.
    button->setToggleState (param.startOnB, juce::dontSendNotification);
    clickHalf (param.clickRightHalf);
    EXPECT_EQ (button->getToggleState(), ! param.startOnB);
    EXPECT_EQ (onClicks, 1);
}

INSTANTIATE_TEST_SUITE_P (Halves, RadioHalves,
                          ::testing::Values (HalfCase { "AClickA", false, false }, HalfCase { "AClickB", false, true },
                                             HalfCase { "BClickA", true, false }, HalfCase { "BClickB", true, true }),
                          [] (const auto& row) { return std::string (row.param.name); });

// Two clicks on the same right half: the first goes from A to B and sends 1, the second goes back
// to A and sends 0. Each has its own gesture.
TEST_F (TwoOptionRadioButtonTest, BoundClickIsOneGestureWithTheOptionsValue)
{
    bindToParameter();
    clickHalf (true);
    EXPECT_EQ (host.entries, (std::vector<juce::String> { "begin", "value 1", "end" }));
    EXPECT_FLOAT_EQ (parameterAt (switchParameter).getValue(), 1.0f);

    host.entries.clear();
    clickHalf (true);
    EXPECT_EQ (host.entries, (std::vector<juce::String> { "begin", "value 0", "end" }));
    EXPECT_FALSE (button->getToggleState());
    EXPECT_EQ (onClicks, 2);
}

// The record listens to the parameter although the button is not bound to it, so its silence shows
// that the click wrote to no host value; the tree check does the same for the property.
TEST_F (TwoOptionRadioButtonTest, UnboundClickOnlyFlipsAndCallsOnClick)
{
    parameterAt (switchParameter).addListener (&host);
    clickHalf (false);
    EXPECT_TRUE (button->getToggleState());
    EXPECT_EQ (onClicks, 1);
    EXPECT_TRUE (host.entries.empty());
    EXPECT_FALSE (sessionTree().hasProperty (caseProperty));
}

// The value 0.3 separates "above zero" from rounding, which would have given A. setValue does not
// notify the host, so an entry in the record could come only from the button writing back.
TEST_F (TwoOptionRadioButtonTest, ValuesFromElsewhereMoveTheSelectionSilently)
{
    bindToParameter();
    auto& parameter = parameterAt (switchParameter);

    parameter.setValue (0.3f);
    // The button takes up a parameter change through the message queue, so the queue is run before
    // the selection is read.
    orvia::test::dispatchPendingMessages();
    EXPECT_TRUE (button->getToggleState()) << "0.3 selects B";

    parameter.setValue (0.0f);
    orvia::test::dispatchPendingMessages();
    EXPECT_FALSE (button->getToggleState()) << "0 selects A";
    EXPECT_EQ (onClicks, 0);
    EXPECT_TRUE (host.entries.empty()) << "the button wrote back";
}

// The starting value is true and the button starts on A, so the first check fails unless attaching
// reads the property.
TEST_F (TwoOptionRadioButtonTest, PropertyBindingWritesABoolAndFollowsTheTree)
{
    sessionTree().setProperty (caseProperty, true, nullptr);
    button->attachToValueTree (button->sessionInfoTreeId, caseProperty);
    EXPECT_TRUE (button->getToggleState()) << "binding shows the value at once";

    clickHalf (false);
    EXPECT_EQ (sessionTree()[caseProperty], juce::var (false));

    // An integer 1 selects B just as true does. Tree listeners are called during setProperty, so
    // no messages need dispatching before the check, and the change does not count as a click.
    sessionTree().setProperty (caseProperty, 1, nullptr);
    EXPECT_TRUE (button->getToggleState());
    EXPECT_EQ (onClicks, 1);
}

// The preset popup's pills: the selected one always, the other only while
// the pointer is anywhere over the button.
TEST_F (TwoOptionRadioButtonTest, PresetPopupShowsTheOtherPillOnlyWhileHovered)
{
    orvia::test::PointerLock pointerLock;
    ASSERT_TRUE (pointerLock.isHeld());
    // Inside each pill, clear of its outline and text.
    const juce::Point<int> pillA { 8, 15 };
    // At a width of 120, pill A covers x 4 to 58 and pill B x 62 to 116, so these points lie 4 and
    // 6 px inside their left edges.
    const juce::Point<int> pillB { 68, 15 };

    // Window point (180, 70) is outside the button, which spans (10, 10) to (130, 40). The pointer
    // is placed there explicitly so that the first picture is surely taken without hover.
    ASSERT_TRUE (orvia::test::movePointerOnto (*window, window->localPointToGlobal (juce::Point<int> (180, 70))));
    auto image = orvia::test::freshSnapshot (*button);
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (pillA.x, pillA.y), selectedPillTop, 40));
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (pillB.x, pillB.y), buttonBackground));

    // Over the selected half too: the whole button counts.
    ASSERT_TRUE (orvia::test::movePointerOnto (*button, button->localPointToGlobal (juce::Point<int> (20, 15))));
    image = orvia::test::freshSnapshot (*button);
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (pillB.x, pillB.y), unselectedPill));
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (pillA.x, pillA.y), selectedPillTop, 40));

    // Leaving the button must hide the other pill again, so a hover flag that is set but never
    // cleared would fail here.
    ASSERT_TRUE (orvia::test::movePointerOnto (*window, window->localPointToGlobal (juce::Point<int> (180, 70))));
    image = orvia::test::freshSnapshot (*button);
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (pillB.x, pillB.y), buttonBackground));
}

// Each pill keeps 4 px to the outer edges and 4 px between them; a button
// narrower than 16 px still gives each one 2 px.
struct PillCase
{
    const char* name;
    int width;
    float widthA;
    float xB;
    float widthB;
};

// The area function is static and needs no button, so these cases do without the fixture and its
// display.
class PresetPopupPills : public ::testing::TestWithParam<PillCase>
{
};

// The expected numbers follow from half the width: a pill is width / 2 - 6 wide, at least 2, and B
// starts at width / 2 + 2. For 15 that is 7.5 - 6 = 1.5, raised to 2, with B at 9.5. At width 0
// the minimum still holds, although the pills no longer fit the area. The height of 30 loses 4 px
// at top and bottom, giving 22.
TEST_P (PresetPopupPills, AreasKeepTheirMargins)
{
    const auto& param = GetParam();
    const auto [a, b] = TVKTORB_HorizontalPresetPopup::getPillAreas ({ 0, 0, param.width, 30 });
    EXPECT_FLOAT_EQ (a.getX(), 4.0f);
    EXPECT_FLOAT_EQ (a.getWidth(), param.widthA);
    EXPECT_FLOAT_EQ (b.getX(), param.xB);
    EXPECT_FLOAT_EQ (b.getWidth(), param.widthB);
    EXPECT_FLOAT_EQ (a.getHeight(), 22.0f);
    EXPECT_GE (a.getWidth(), 2.0f);
    EXPECT_GE (b.getWidth(), 2.0f);
}

INSTANTIATE_TEST_SUITE_P (Widths, PresetPopupPills,
                          ::testing::Values (PillCase { "Wide", 120, 54.0f, 62.0f, 54.0f },
                                             PillCase { "Sixteen", 16, 2.0f, 10.0f, 2.0f },
                                             PillCase { "Odd", 15, 2.0f, 9.5f, 2.0f },
                                             PillCase { "Narrow", 6, 2.0f, 5.0f, 2.0f },
                                             PillCase { "Empty", 0, 2.0f, 2.0f, 2.0f }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (TwoOptionRadioButtonTest, NarrowPresetPopupStillDrawsBothPills)
{
    // Half of 12 less 6 leaves nothing, so this width depends on the 2 px minimum; B then starts
    // at 6 + 2 = 8.
    button->setSize (12, 30);
    button->setToggleState (true, juce::dontSendNotification);
    const auto image = orvia::test::freshSnapshot (*button);
    // The selected pill B at x 8..10 shows its violet.
    EXPECT_GT (orvia::test::countInked (image, { 8, 8, 2, 14 }), 0);
    EXPECT_FALSE (orvia::test::areaOfColour (image, selectedPillTop, 60).isEmpty());
}

// The stacked look: option A takes splitProportion of the height, each area
// inset by `inset`, none below 0.
struct SplitCase
{
    const char* name;
    float proportion;
    float heightA;
    float yB;
    float heightB;
};

class StackedSplit : public ::testing::TestWithParam<SplitCase>
{
};

// Area A is 60 * proportion high less 1 px at both ends. For 0.5 that is 30 - 2 = 28, with B
// starting at 30 + 1 = 31. The proportion is not capped at 1: 1.5 gives A 90 - 2 = 88, beyond the
// 60 px area, while B's negative height is raised to 0.
TEST_P (StackedSplit, OptionAreasFollowTheProportion)
{
    const auto& param = GetParam();
    // A null button is enough here because the areas depend on the rectangle passed in and the
    // proportion alone.
    TVKTORB_Vertical style (nullptr);
    style.splitProportion = param.proportion;
    const auto [a, b] = style.getOptionAreas ({ 0, 0, 40, 60 });
    EXPECT_FLOAT_EQ (a.getHeight(), param.heightA);
    EXPECT_FLOAT_EQ (b.getY(), param.yB);
    EXPECT_FLOAT_EQ (b.getHeight(), param.heightB);
    EXPECT_FLOAT_EQ (a.getWidth(), 38.0f);
}

INSTANTIATE_TEST_SUITE_P (Proportions, StackedSplit,
                          ::testing::Values (SplitCase { "Half", 0.5f, 28.0f, 31.0f, 28.0f },
                                             SplitCase { "NoA", 0.0f, 0.0f, 1.0f, 58.0f },
                                             SplitCase { "AllA", 1.0f, 58.0f, 61.0f, 0.0f },
                                             SplitCase { "Beyond", 1.5f, 88.0f, 91.0f, 0.0f }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (TwoOptionRadioButtonTest, StackedLookDrawsTheThumbOnTheSelectedOption)
{
    // Replacing the pointer destroys the preset-popup look from SetUp; the new one is handed the
    // same button.
    button->style = std::make_unique<TVKTORB_Vertical> (button.get());
    button->setSize (40, 60);
    const auto thumbColour = juce::Colour (0xFF7A6BF4); // between the fill gradient's two ends

    // Searches rows 0 to 29, where option A lies at an even split; an empty result means no thumb
    // there. The tolerance of 30 takes in part of the gradient around the middle colour.
    const auto topHalf = [thumbColour] (const juce::Image& image) {
        return orvia::test::areaOfColour (image.getClippedImage ({ 0, 0, 40, 30 }), thumbColour, 30);
    };
    const auto bottomHalf = [thumbColour] (const juce::Image& image) {
        return orvia::test::areaOfColour (image.getClippedImage ({ 0, 30, 40, 30 }), thumbColour, 30);
    };

    auto image = orvia::test::freshSnapshot (*button);
    EXPECT_FALSE (topHalf (image).isEmpty()) << "A selected: its thumb";
    EXPECT_TRUE (bottomHalf (image).isEmpty());

    button->setToggleState (true, juce::dontSendNotification);
    image = orvia::test::freshSnapshot (*button);
    EXPECT_TRUE (topHalf (image).isEmpty());
    EXPECT_FALSE (bottomHalf (image).isEmpty()) << "B selected: its thumb";

    // With no height for A, B takes the whole height, unselected: no thumb
    // fills any of it.
    button->style->splitProportion = 0.0f;
    // Back to A, whose area now has no height, so neither option has room for or claim to a thumb.
    button->setToggleState (false, juce::dontSendNotification);
    image = orvia::test::freshSnapshot (*button);
    // The top and bottom 4 rows are left out, so the search covers the inside of B's area and not
    // its edges.
    EXPECT_TRUE (orvia::test::areaOfColour (image.getClippedImage ({ 0, 4, 40, 52 }), thumbColour, 30).isEmpty());
}

// A destroyed button has left its parameter: a later change reaches nothing.
TEST_F (TwoOptionRadioButtonTest, LifetimeDestroyedButtonLeavesItsParameter)
{
    button->style = std::make_unique<TVKTORB_Vertical> (button.get());
    bindToParameter();
    button.reset();
    parameterAt (switchParameter).setValue (1.0f);
    orvia::test::dispatchPendingMessages();
}

// The parent is disabled rather than the button, so dimming has to follow the inherited state.
// JUCE passes the change to children within setEnabled, so alpha can be read at once, and enabling
// again must restore it fully.
TEST_F (TwoOptionRadioButtonTest, DisabledButtonDims)
{
    juce::Component parent;
    window->addAndMakeVisible (parent);
    parent.addAndMakeVisible (*button);
    parent.setEnabled (false);
    EXPECT_LT (button->getAlpha(), 1.0f);
    parent.setEnabled (true);
    EXPECT_FLOAT_EQ (button->getAlpha(), 1.0f);
    // The parent goes out of scope before TearDown destroys the button, so the button is taken out
    // of it first.
    parent.removeChildComponent (button.get());
}
} // namespace
