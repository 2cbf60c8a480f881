/*
 * Checks which painter a button gets for a style number and what the painter of style 0 draws. The
 * parameterised cases take rows from the shared tables: one builds a style through the factory and
 * tests its class, the other paints it into an image with a margin and looks for ink outside the
 * button. The default painter is then compared at sample pixels with colours from a small gradient
 * model, and last observed in a real window, where presses come from the mouse.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "ButtonStyleTables.h"
#include "DisplayForTests.h"
#include "KitImageProbes.h"
#include "KitMouseEvents.h"
#include "StubProcessorInterface.h"
#include "TestEnvironment.h"
#include "X11Screen.h"
#include "ui/kit/TVKBS_NeumorphicText.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKButtonStyleFactory.h"
#include "ui/kit/TVKColours.h"

// Which painter a button has after each setStyle, and what the default
// painter draws.
namespace
{
class ButtonStyleTest : public ::testing::Test
{
protected:
    // Comes before the button, which is built with its address and has to be destroyed first.
    orvia::test::StubProcessorInterface processor;
    TVKButton button { &processor };
};

TEST_F (ButtonStyleTest, NewButtonHasTheDefaultPainterAndStyleZeroKeepsIt)
{
    auto* first = button.getStyle();
    ASSERT_NE (dynamic_cast<TVKBS_NeumorphicText*> (first), nullptr);
    EXPECT_EQ (button.getStyleNumber(), 0);

    // Number 0 is already current, so asking for it again must not rebuild the painter; the
    // pointer comparison shows that.
    button.setStyle (0);
    EXPECT_EQ (button.getStyle(), first);
}

TEST_F (ButtonStyleTest, UnknownNumberKeepsThePainterAndTheKnownOneAgainBuildsAFreshOne)
{
    auto* first = button.getStyle();
    // Red marks this painter; a newly built one shows its default colour instead.
    first->colourOn = juce::Colours::red;

    button.setStyle (41);
    EXPECT_EQ (button.getStyle(), first);
    // The number is stored although it has no painter. With 41 current, setStyle (0) below is a
    // change and builds again, unlike in the test above.
    EXPECT_EQ (button.getStyleNumber(), 41);

    button.setStyle (41);
    EXPECT_EQ (button.getStyle(), first);

    button.setStyle (0);
    auto* fresh = button.getStyle();
    ASSERT_NE (dynamic_cast<TVKBS_NeumorphicText*> (fresh), nullptr);
    EXPECT_NE (fresh, first);
    EXPECT_EQ (fresh->colourOn, juce::Colour (0xFF8D7AFF));
}

TEST (ButtonStyleFactory, NumbersOutsideTheTableBuildNothing)
{
    orvia::test::StubProcessorInterface processor;
    TVKButton button (&processor);

    for (auto number : { -1, 41, 1000 })
        EXPECT_EQ (createButtonStyle (number, button), nullptr) << number;
}

using orvia::test::ButtonStyleClassTest;
using orvia::test::ButtonStylePaintLifetime;

// Each number of the table builds its class, for its owner.
TEST_P (ButtonStyleClassTest, NumberBuildsItsClass)
{
    const auto& param = GetParam();
    orvia::test::StubProcessorInterface processor;
    TVKButton button (&processor);

    // Declared after the button, so the style is destroyed while its owner still exists.
    const auto style = createButtonStyle (param.number, button);
    ASSERT_NE (style, nullptr);
    // The check is a dynamic_cast, so a class derived from the expected one would pass too.
    EXPECT_TRUE (param.isOfClass (style.get())) << param.className;
    EXPECT_EQ (style->ownerButton, &button);
}

// The class name becomes part of the test's name, so it has to be unique in the suite and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Default, ButtonStyleClassTest,
                          ::testing::Values (orvia::test::StyleClassCase {
                              0, "TVKBS_NeumorphicText", orvia::test::classIs<TVKBS_NeumorphicText>() }),
                          orvia::test::styleClassCaseName);

// Off, hovered, on, on and hovered, pressed and disabled, each at the size
// views give the style and at 2 x 2: painting stays inside the button (a
// margin around it stays clear) and trips no assertion.
TEST_P (ButtonStylePaintLifetime, PaintsEveryStateInsideItsBounds)
{
    const auto& param = GetParam();
    // Eight pixels on each side catch paint that spills over: a 60 x 24 button gets a 76 x 40
    // image.
    constexpr int margin = 8;
    struct State
    {
        const char* name;
        bool on, highlighted, down, enabled;
    };
    // on and enabled are set on the button, while highlighted and down go to paint as arguments,
    // so no mouse is needed.
    const State states[] = { { "off", false, false, false, true },   { "hovered", false, true, false, true },
                             { "on", true, false, false, true },     { "onHovered", true, true, false, true },
                             { "pressed", false, true, true, true }, { "disabled", false, false, false, false } };

    for (const auto& size : { juce::Point<int> (param.typicalWidth, param.typicalHeight), juce::Point<int> (2, 2) })
    {
        orvia::test::StubProcessorInterface processor;
        juce::Component parent;
        TVKButton button (&processor);
        parent.addAndMakeVisible (button);
        button.setButtonText ("Text");
        button.setStyle (param.number);
        button.setBounds (0, 0, size.x, size.y);

        for (const auto& state : states)
        {
            button.setToggleState (state.on, juce::dontSendNotification);
            button.setEnabled (state.enabled);
            const auto image =
                orvia::test::renderImage (size.x + 2 * margin, size.y + 2 * margin,
                                          [&] (juce::Graphics& g)
                                          {
                                              // The painter draws from (0, 0), which this moves to
                                              // (8, 8). No clip is set to the button, so an
                                              // overflow lands in the margin and is counted.
                                              g.setOrigin (margin, margin);
                                              button.getStyle()->paint (g, state.highlighted, state.down);
                                          });
            const auto inside = juce::Rectangle<int> (margin, margin, size.x, size.y);
            EXPECT_EQ (orvia::test::countInked (image), orvia::test::countInked (image, inside))
                << state.name << " at " << size.x << " x " << size.y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Default, ButtonStylePaintLifetime,
                          ::testing::Values (orvia::test::StylePaintCase { 0, "NeumorphicText", 60, 24 }),
                          orvia::test::stylePaintCaseName);

// The default painter's colours: a gradient between two points of the
// button, or one colour.
struct Fill
{
    // Equal colours make a flat fill, where the position along the line no longer matters.
    juce::Colour from, to;
    bool diagonal;

    // The colour at a pixel's centre, by projection onto the gradient's line.
    juce::Colour at (int x, int y, int w, int h) const
    {
        // For 60 x 24 the diagonal runs from (2, 2) to (56, 20), the other line from (30, 0) to
        // (30, 24). The integer w / 2 may drop a half, but x has no weight on a vertical line.
        const auto start = diagonal ? juce::Point<float> (2.0f, 2.0f) : juce::Point<float> (w / 2, 0.0f);
        const auto end = diagonal ? juce::Point<float> (w - 4.0f, h - 4.0f) : juce::Point<float> (w / 2, h);
        const auto line = end - start;
        const auto p = juce::Point<float> (x + 0.5f, y + 0.5f) - start;
        // Pixel (30, 12) on the 60 x 24 diagonal: p = (28.5, 10.5) and line = (54, 18), so t =
        // 1728 / 3240, about 0.53. The clamp gives pixels past either end the end colour. The line
        // needs a length above zero, as its square is the divisor.
        const auto t = juce::jlimit (0.0f, 1.0f, (p.x * line.x + p.y * line.y) / (line.x * line.x + line.y * line.y));
        return from.interpolatedWith (to, t);
    }
};

Fill flat (juce::uint32 colour)
{
    return { juce::Colour (colour), juce::Colour (colour), false };
}
Fill vertical (juce::uint32 from, juce::uint32 to)
{
    return { juce::Colour (from), juce::Colour (to), false };
}
Fill diagonal (juce::uint32 from, juce::uint32 to)
{
    return { juce::Colour (from), juce::Colour (to), true };
}

struct DefaultPaintCase
{
    const char* name;
    bool on, highlighted, down;
    // body is expected at the centre pixel, rim at both the top and the bottom edge. A vertical
    // rim is thus sampled near both ends, at t of about 0.02 and 0.98.
    Fill body, rim;
};

class DefaultStylePaintTest : public ::testing::TestWithParam<DefaultPaintCase>
{
};

TEST_P (DefaultStylePaintTest, BodyAndRimFollowTheState)
{
    const auto& param = GetParam();
    constexpr int w = 60, h = 24;
    orvia::test::StubProcessorInterface processor;
    TVKButton button (&processor);
    button.setSize (w, h);
    button.setToggleState (param.on, juce::dontSendNotification);

    const auto image = orvia::test::renderImage (
        w, h, [&] (juce::Graphics& g) { button.getStyle()->paint (g, param.highlighted, param.down); });

    // The middle of the body, and the middle of the top and bottom rim,
    // where the 1-pixel rim covers whole pixels.
    for (const auto& [x, y, fill] :
         { std::tuple { 30, 12, param.body }, std::tuple { 30, 0, param.rim }, std::tuple { 30, h - 1, param.rim } })
    {
        const auto expected = fill.at (x, y, w, h);
        EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (x, y), expected, 3))
            << "at " << x << ", " << y << ": " << image.getPixelAt (x, y).toDisplayString (true) << " not "
            << expected.toDisplayString (true);
    }
}

// The rows also fix the precedence: down wins over on and highlighted, as downOff and downOn
// expect the same colours. Hovering changes the rim and leaves the body alone, and the on body is
// the down gradient reversed.
INSTANTIATE_TEST_SUITE_P (
    States, DefaultStylePaintTest,
    ::testing::Values (
        DefaultPaintCase { "downOff", false, false, true, diagonal (0xFF8D7AFF, 0xFF665CEA), flat (0xFFA68BFA) },
        DefaultPaintCase { "downOn", true, true, true, diagonal (0xFF8D7AFF, 0xFF665CEA), flat (0xFFA68BFA) },
        DefaultPaintCase { "hoveredOff", false, true, false, vertical (0xFF434C5A, 0xFF353D47), flat (0xFF8D7AFF) },
        DefaultPaintCase { "off", false, false, false, vertical (0xFF434C5A, 0xFF353D47),
                           vertical (0xFF6F788A, 0xFF434C5A) },
        DefaultPaintCase { "hoveredOn", true, true, false, diagonal (0xFF665CEA, 0xFF8D7AFF), flat (0xFFF2F2F5) },
        DefaultPaintCase { "on", true, false, false, diagonal (0xFF665CEA, 0xFF8D7AFF),
                           diagonal (0xFF8D7AFF, 0xFF541DAA) }),
    [] (const auto& row) { return std::string (row.param.name); });

// On screen: a 60 x 24 button in a window, as it paints there.
class DefaultStyleOnScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        window = std::make_unique<orvia::test::DesktopWindow> (juce::Rectangle<int> { 100, 100, 200, 100 });
        button = std::make_unique<TVKButton> (&processor);
        button->setBounds (20, 20, 60, 24);
        window->addAndMakeVisible (*button);
        orvia::test::dispatchPendingMessages();
    }

    // Goes through the component's own painting, so the image shows the button's actual hover and
    // press state instead of flags passed in.
    juce::Image snapshot() { return button->createComponentSnapshot (button->getLocalBounds()); }

    // Members are destroyed in reverse order: the button goes before the window it sits in, and
    // both before the processor.
    orvia::test::StubProcessorInterface processor;
    std::unique_ptr<orvia::test::DesktopWindow> window;
    std::unique_ptr<TVKButton> button;
    orvia::test::WindowMouse mouse;
};

TEST_F (DefaultStyleOnScreenTest, PaintsAPillWithHalfTheInnerHeightAsCorner)
{
    auto* style = dynamic_cast<TVKBS_NeumorphicText*> (button->getStyle());
    ASSERT_NE (style, nullptr);
    // Half a pixel in on each side lets a 1-pixel rim centred on the path cover whole pixels: 60 -
    // 1 = 59 wide, 24 - 1 = 23 high.
    EXPECT_EQ (style->buttonPath.getBounds(), juce::Rectangle<float> (0.5f, 0.5f, 59.0f, 23.0f));

    const auto image = snapshot();
    // Corner 11.5 about (12, 12): the corner pixel and one 13 px from the
    // corner's centre lie outside, one 9 px from it inside; the rim is
    // inked to the component's edge.
    EXPECT_EQ (orvia::test::alphaAt (image, 0, 0), 0);
    EXPECT_EQ (orvia::test::alphaAt (image, 2, 2), 0);
    EXPECT_EQ (orvia::test::alphaAt (image, 5, 5), 255);
    EXPECT_EQ (orvia::test::alphaAt (image, 59, 23), 0);
    // The rim is curved at the two ends, so the edge pixel is not quite fully covered. Along the
    // straight top and bottom it is, hence 255 there.
    EXPECT_GT (orvia::test::alphaAt (image, 0, 12), 240);
    EXPECT_GT (orvia::test::alphaAt (image, 59, 12), 240);
    EXPECT_EQ (orvia::test::alphaAt (image, 30, 0), 255);
    EXPECT_EQ (orvia::test::alphaAt (image, 30, 23), 255);
    EXPECT_EQ (style->shadow->getTargetComponent(), button.get());
    EXPECT_TRUE (style->shadow->isShadowShown());
    EXPECT_EQ (style->shadow->getShadowType(), 10);
}

class DefaultStylePressTest : public DefaultStyleOnScreenTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P (DefaultStylePressTest, PressedRimIsLightPurpleWhateverTheToggle)
{
    // A press toggles: start from the other state so the button ends in this one.
    button->setToggleState (! GetParam(), juce::dontSendNotification);
    // The toggle changes on the press, not on the release, as the ASSERTs confirm while the button
    // is held.
    mouse.press (*button, juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE (button->isDown());
    ASSERT_EQ (button->getToggleState(), GetParam());

    const auto image = snapshot();
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (30, 0), juce::Colour (0xFFA68BFA), 1));
    // Released after the snapshot, since the pressed look lasts no longer than the press.
    mouse.release (*button, juce::ModifierKeys::leftButtonModifier);
    mouse.pause();
}

INSTANTIATE_TEST_SUITE_P (Toggle, DefaultStylePressTest, ::testing::Bool());
} // namespace
