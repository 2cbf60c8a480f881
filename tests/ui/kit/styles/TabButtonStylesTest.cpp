#include <gtest/gtest.h>

#include "TextTabNavigationProbes.h"
#include "ui/kit/styles/TVKButtonStylesTabs.h"

namespace
{
using orvia::test::countInked;
using orvia::test::rows::closeTo;
using orvia::test::rows::describe;
using orvia::test::rows::findColour;
using orvia::test::rows::StyledButton;

constexpr int engineTabsStyle = 24;
constexpr int verticalPillStyle = 25;
constexpr int widgetTabStyle = 26;
constexpr int distortionLeftStyle = 32;

TEST (EngineTabsStyle, IconWithoutTextSitsFifteenPixelsLeftOfTheCentre)
{
    constexpr int w = 100, h = 30;
    StyledButton styled (engineTabsStyle, w, h);
    styled.button.getStyle()->icon = orvia::test::rows::makeSquareIcon();

    // Off and idle, the icon takes the content colour 0xFFA6AEC0; the rim is darker.
    const auto icon = findColour (styled.paint(), juce::Colour (0xFFA6AEC0), { 2, 2, w - 4, h - 4 });
    ASSERT_GT (icon.count, 0);
    EXPECT_NEAR (icon.centre.x, w * 0.5 - 15.0, 0.5);
    EXPECT_NEAR (icon.centre.y, h * 0.5, 0.5);
}

TEST (EngineTabsStyle, IconStaysLeftOfItsText)
{
    constexpr int w = 120, h = 30;
    StyledButton styled (engineTabsStyle, w, h, "Engine");
    styled.button.getStyle()->icon = orvia::test::rows::makeSquareIcon();
    const auto image = styled.paint();
    // The text shares the icon's colour: look for the icon well left of the middle only.
    const auto icon = findColour (image, juce::Colour (0xFFA6AEC0), { 2, 2, w / 2 - 20, h - 4 });
    ASSERT_GT (icon.count, 80);

    // Ten pixels from the icon's right edge to where the text starts, then the
    // text. The icon sits between pixels, its smoothed edge one column beyond.
    const auto iconRight = juce::roundToInt (icon.centre.x + 5.0);
    EXPECT_EQ (countInked (image, { iconRight + 1, 8, 7, h - 16 }), 0);
    EXPECT_GT (countInked (image, { iconRight + 8, 2, w / 2, h - 4 }), 0);
}

TEST (VerticalPillStyle, OutlineColourFollowsTheStateAClickWillGive)
{
    const struct
    {
        const char* name;
        bool togglesOnClick;
        bool on;
        bool highlighted;
        bool down;
        juce::uint32 outline;
    } cases[] {
        { "off", true, false, false, false, 0xFF4E5765 },
        { "on", true, true, false, false, 0xFF8D7AFF },
        { "off, hovered", true, false, true, false, 0xFF353D47 },
        { "on, hovered", true, true, true, false, 0xFFA68BFA },
        { "off, pressed", true, false, true, true, 0xFFA68BFA },
        { "on, pressed", true, true, true, true, 0xFF353D47 },
        { "not toggling, hovered", false, false, true, false, 0xFF8D7AFF },
    };

    for (const auto& c : cases)
    {
        StyledButton styled (verticalPillStyle, 20, 80, "Pill");
        styled.button.setClickingTogglesState (c.togglesOnClick);
        styled.setOn (c.on);
        // The middle of the left side, where the 1 px outline covers one whole pixel.
        const auto pixel = styled.paint (c.highlighted, c.down).getPixelAt (0, 40);
        EXPECT_TRUE (closeTo (pixel, juce::Colour (c.outline))) << c.name << ": " << describe (pixel);
    }
}

TEST (VerticalPillStyle, TextRunsUpTheButton)
{
    StyledButton styled (verticalPillStyle, 20, 80, "Vertical");
    const auto image = styled.paint();
    // Ink spans far more of the height than of the width.
    int top = 80, bottom = 0;

    for (int y = 2; y < 78; ++y)
        if (countInked (image, { 2, y, 16, 1 }) > 0)
        {
            top = juce::jmin (top, y);
            bottom = juce::jmax (bottom, y);
        }

    EXPECT_GT (bottom - top, 30);
}

TEST (KelvWidgetTabStyle, KindsOutsideTheTableDrawOnlyText)
{
    const struct
    {
        int kind;
        bool filled;
    } cases[] {
        { 1, true }, { 6, true }, { 7, false }, { 9, false }, { -1, false },
    };

    for (const auto& c : cases)
    {
        StyledButton styled (widgetTabStyle, 80, 30, "Band");
        auto& style = styled.style<TVKBSKelv_MBWidgetTab>();
        style.tabKind = c.kind;
        style.icon = orvia::test::rows::makeSquareIcon();
        styled.setOn (true);
        const auto image = styled.paint (true, false);

        const auto corner = image.getPixelAt (1, 1);
        if (c.filled)
            EXPECT_TRUE (closeTo (corner, juce::Colour (0xBF8D7AFF))) << c.kind << ": " << describe (corner);
        else
            EXPECT_EQ (corner.getAlpha(), 0) << c.kind;

        // The text, and for the kinds without a shape no icon either: only text-coloured ink.
        EXPECT_GT (countInked (image, { 20, 8, 40, 14 }), 0) << c.kind;

        if (! c.filled)
            EXPECT_EQ (countInked (image) - countInked (image, { 20, 0, 40, 30 }), 0) << c.kind;
    }
}

TEST (DistortionTabLeftStyle, OnlyHoveringAnOffTabDimsIt)
{
    const struct
    {
        bool on;
        bool highlighted;
        juce::uint32 colour;
    } cases[] {
        { false, false, 0xFF8D7AFF },
        { true, false, 0xFF8D7AFF },
        { true, true, 0xFF8D7AFF },
        { false, true, 0xFF6F788A },
    };

    for (const auto& c : cases)
    {
        StyledButton styled (distortionLeftStyle, 80, 24);
        styled.setOn (c.on);
        const auto pixel = styled.paint (c.highlighted, false).getPixelAt (70, 12);
        EXPECT_TRUE (closeTo (pixel, juce::Colour (c.colour)))
            << "on " << c.on << ", hovered " << c.highlighted << ": " << describe (pixel);
    }
}
} // namespace
