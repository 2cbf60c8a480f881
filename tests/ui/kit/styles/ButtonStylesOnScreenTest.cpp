/*
 * Holds a toggle button down with the mouse in a desktop window, takes its picture, then releases
 * it and takes another with the hover state forced. Each row names a style, a starting toggle
 * state and whether the two pictures should match, so both a missing and an unexpected press look
 * fail.
 */
#include <memory>

#include <gtest/gtest.h>

#include "../KitMouseEvents.h"
#include "ButtonStyleProbes.h"
#include "DisplayForTests.h"
#include "TestEnvironment.h"

// Painters in a window, pressed through it: the framework's own hover and
// press flags reach them.
namespace
{
using namespace orvia::test;
using namespace orvia::test::styles;

struct PressCase
{
    // Becomes the test's name suffix, so it must be unique among the rows and hold no spaces.
    const char* name;
    int style;
    bool startsOn; // a press toggles
    bool pressedLooksHovered;
};

class PressedOnScreen : public ::testing::TestWithParam<PressCase>
{
protected:
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        window = std::make_unique<DesktopWindow> (juce::Rectangle<int> { 340, 100, 200, 100 });
        button = std::make_unique<TVKButton> (&processor);
        button->setButtonText ("Go");
        button->setStyle (GetParam().style);
        // The icon lives in the style object, so it is set once setStyle has put that object in
        // place.
        button->getStyle()->icon = makeIcon (squareIconSvg);
        button->setBounds (20, 20, 60, 24);
        window->addAndMakeVisible (*button);
        dispatchPendingMessages();
    }

    juce::Image snapshot() { return button->createComponentSnapshot (button->getLocalBounds()); }

    // Declared before the button that keeps its address, so it is destroyed after it.
    StubProcessorInterface processor;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<TVKButton> button;
    WindowMouse mouse;
};

TEST_P (PressedOnScreen, PressedLooksHoveredUnlessThePainterReadsThePress)
{
    button->setToggleState (GetParam().startsOn, juce::dontSendNotification);
    mouse.press (*button, juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE (button->isDown());
    // Taken while the button is still down, since the release ends the press look.
    const auto pressed = snapshot();

    // Released, then shown hovered in the state the press toggled it to.
    mouse.release (*button, juce::ModifierKeys::leftButtonModifier);
    mouse.pause();
    ASSERT_FALSE (button->isDown());
    ASSERT_NE (button->getToggleState(), GetParam().startsOn);
    button->setState (juce::Button::buttonOver);
    // For FlatSVGAltTurningOff the pictures differ, so false equals the row's false and the test
    // passes.
    EXPECT_EQ (samePixels (pressed, snapshot()), GetParam().pressedLooksHovered);
}

INSTANTIATE_TEST_SUITE_P (
    Styles, PressedOnScreen,
    ::testing::Values (PressCase { "FlatSVGTurningOn", 5, false, true },
                       PressCase { "FlatSVGTurningOff", 5, true, true },
                       PressCase { "NeumorphicTextAlt2", 3, false, true }, PressCase { "NeumorphicV2", 4, true, true },
                       // The press rule: pressed takes the on-hover colour, hovered off the off-hover one.
                       PressCase { "FlatSVGAltTurningOff", 6, true, false }),
    [] (const auto& row) { return std::string (row.param.name); });
} // namespace
