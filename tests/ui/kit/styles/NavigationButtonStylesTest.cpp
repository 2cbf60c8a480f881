/*
 * Checks three navigation styles by painting buttons and probing their pixels: a left bar button,
 * a centred icon with text, and a two-segment switch. The button helper comes from the row probes
 * and keeps the on state itself, so tests call setOn first and pass just the highlighted and
 * pressed flags to paint. Typed access to the style is used to change its settings before painting
 * and to read its shadows and colours.
 */
#include <gtest/gtest.h>

#include "TextTabNavigationProbes.h"
#include "ui/kit/styles/TVKButtonStylesNavigation.h"

namespace
{
using orvia::test::countInked;
using orvia::test::rows::closeTo;
using orvia::test::rows::describe;
using orvia::test::rows::StyledButton;

// These numbers select the style when a button is built. The typed access in the tests has to name
// the matching class.
constexpr int leftBarStyle = 28;
constexpr int textAndSvgStyle = 34;
constexpr int onlineOfflineStyle = 35;
constexpr int navW = 60, navH = 60;
const juce::Rectangle<int> markerArea (0, 0, 6, navH);

TEST (LeftBarNavStyle, PlainDrawsOnlyTheMarkerWhenOn)
{
    StyledButton styled (leftBarStyle, navW, navH);
    ASSERT_TRUE (styled.style<TVKBSVantor_LeftBarNavButton>().isPlain());

    EXPECT_EQ (countInked (styled.paint()), 0);

    styled.setOn (true);
    const auto image = styled.paint (true, false);
    EXPECT_TRUE (closeTo (image.getPixelAt (2, navH / 2), juce::Colour (0xFF8D7AFF)));
    // Total ink minus the ink in the marker's strip is the ink elsewhere, so 0 means that nothing
    // is drawn right of x 6, even though the button is painted highlighted.
    EXPECT_EQ (countInked (image) - countInked (image, markerArea), 0);
    EXPECT_FALSE (styled.style<TVKBSVantor_LeftBarNavButton>().shadow->isShadowShown());
}

TEST (LeftBarNavStyle, LineRulesDependOnTheText)
{
    const struct
    {
        const char* text;
        int topAlpha;
        int bottomAlpha;
    } cases[] {
        // A 1 px rule on the edge covers half a pixel row; "Stream"'s 2 px one a whole row.
        { "Edit", 128, 128 },
        { "Stream", 128, 255 },
        { "Play", 0, 128 },
    };

    for (const auto& c : cases)
    {
        StyledButton styled (leftBarStyle, navW, navH, c.text);
        // A plain button that is off draws nothing at all, so the rules can be tested only after
        // leaving plain mode.
        styled.style<TVKBSVantor_LeftBarNavButton>().setPlain (false);
        const auto image = styled.paint();
        EXPECT_NEAR (image.getPixelAt (navW / 2, 0).getAlpha(), c.topAlpha, 3) << c.text;
        const auto bottom = image.getPixelAt (navW / 2, navH - 1);
        EXPECT_NEAR (bottom.getAlpha(), c.bottomAlpha, 3) << c.text;
        // Raising the alpha to full removes the effect of partial coverage, so one expected colour
        // fits both the half-covered and the fully covered rule.
        EXPECT_TRUE (closeTo (bottom.withAlpha (1.0f), juce::Colour (0xFF434C5A), 4))
            << c.text << ": " << describe (bottom);
        EXPECT_FALSE (styled.style<TVKBSVantor_LeftBarNavButton>().shadow->isShadowShown()) << c.text;
    }
}

TEST (LeftBarNavStyle, OnPlayHasARoundedTopRightCornerAndAShadow)
{
    // "Edit" is the counterexample: it gets the same shadow and glow, but its corner pixel stays
    // painted.
    for (const auto* text : { "Play", "Edit" })
    {
        StyledButton styled (leftBarStyle, navW, navH, text);
        auto& style = styled.style<TVKBSVantor_LeftBarNavButton>();
        style.setPlain (false);
        styled.setOn (true);
        const auto image = styled.paint();
        const auto isPlay = juce::String (text) == "Play";

        EXPECT_EQ (image.getPixelAt (navW - 1, 1).getAlpha() == 0, isPlay) << text;
        // (50, 10) has to be painted for both texts. This shows that a clear corner comes from the
        // rounding and not from an empty image.
        EXPECT_GT (image.getPixelAt (navW - 10, navH / 2 - 20).getAlpha(), 0) << text;
        EXPECT_TRUE (style.shadow->isShadowShown()) << text;
        EXPECT_EQ (style.shadow->getShadowType(), 24) << text;
        EXPECT_EQ (style.glow.getShadowType(), 25) << text;
    }
}

TEST (LeftBarNavStyle, LeavingPlainKeepsTheColoursAndGoingBackResetsThem)
{
    StyledButton styled (leftBarStyle, navW, navH);
    auto& style = styled.style<TVKBSVantor_LeftBarNavButton>();
    style.setPlain (false);
    style.colourOn = juce::Colour (0xFF123456);
    // A repeated call in the same mode must not overwrite a colour set in between. Returning to
    // plain does, which the last check shows.
    style.setPlain (false);
    EXPECT_EQ (style.colourOn, juce::Colour (0xFF123456));
    style.setPlain (true);
    EXPECT_EQ (style.colourOn, juce::Colour (0xFFE4E4EB));
}

TEST (TextAndSvgCenteredStyle, WithoutSvgDataNothingIsDrawn)
{
    for (const auto stacked : { false, true })
    {
        StyledButton bare (textAndSvgStyle, 120, 30, "Samples");
        bare.style<TVKBSVantor_TextAndSVGCentered>().stacked = stacked;
        EXPECT_EQ (countInked (bare.paint()), 0) << stacked;
        bare.setOn (true);
        EXPECT_EQ (countInked (bare.paint (true, true)), 0) << stacked;

        // The same button with just an icon added does paint, so the empty images above come from
        // the missing icon and not from the text or the layout.
        StyledButton withIcon (textAndSvgStyle, 120, 30, "Samples");
        auto& style = withIcon.style<TVKBSVantor_TextAndSVGCentered>();
        style.stacked = stacked;
        style.icon = orvia::test::rows::makeSquareIcon();
        EXPECT_GT (countInked (withIcon.paint()), 0) << stacked;
    }
}

TEST (TextAndSvgCenteredStyle, SideBySideGroupIsCentred)
{
    constexpr int w = 120, h = 30;
    StyledButton styled (textAndSvgStyle, w, h, "Samples");
    styled.button.getStyle()->icon = orvia::test::rows::makeSquareIcon();
    const auto image = styled.paint();

    // Starting from opposite ends lets the first inked column replace both values. The right edge
    // is exclusive: ink in columns 20 to 99 gives left 20 and right 100, which is 20 clear columns
    // on either side.
    int left = w, right = 0;

    for (int x = 0; x < w; ++x)
        if (countInked (image, { x, 0, 1, h }) > 0)
        {
            left = juce::jmin (left, x);
            right = juce::jmax (right, x + 1);
        }

    // The icon's left edge and the text's right edge are equally far from the sides.
    EXPECT_NEAR (left, w - right, 2);
    // The icon first: an off, idle icon in 0xFFE4E4EB.
    EXPECT_TRUE (closeTo (image.getPixelAt (left + 2, h / 2), juce::Colour (0xFFE4E4EB)));
}

TEST (OnlineOfflineStyle, SelectedSegmentIsVioletAndHoverDarkensOnlyTheOther)
{
    // Upper parts of the segments, clear of the icons and the words.
    const juce::Point<int> leftProbe (15, 4), rightProbe (195, 4);
    // Off selects the left segment and on the right one. Hovering changes just the unselected
    // colour, from 0xFF353D47 to 0xFF252B32.
    const struct
    {
        const char* name;
        bool on;
        bool highlighted;
        juce::uint32 left;
        juce::uint32 right;
    } cases[] {
        { "off", false, false, 0xFF8D7AFF, 0xFF353D47 },
        { "off, hovered", false, true, 0xFF8D7AFF, 0xFF252B32 },
        { "on", true, false, 0xFF353D47, 0xFF8D7AFF },
        { "on, hovered", true, true, 0xFF252B32, 0xFF8D7AFF },
    };

    for (const auto& c : cases)
    {
        StyledButton styled (onlineOfflineStyle, 212, 22);
        styled.setOn (c.on);
        const auto image = styled.paint (c.highlighted, false);
        const auto left = image.getPixelAt (leftProbe.x, leftProbe.y);
        const auto right = image.getPixelAt (rightProbe.x, rightProbe.y);
        EXPECT_TRUE (closeTo (left, juce::Colour (c.left))) << c.name << ", left: " << describe (left);
        EXPECT_TRUE (closeTo (right, juce::Colour (c.right))) << c.name << ", right: " << describe (right);
    }
}

TEST (OnlineOfflineStyle, EachSegmentKeepsAnOutlineOfItsOwn)
{
    StyledButton styled (onlineOfflineStyle, 212, 22);
    const auto image = styled.paint();
    // The left segment's top edge is its outline: 0xFF6D29D9 when selected.
    const auto edge = image.getPixelAt (50, 0);
    // The alpha is checked first because the next line discards it, and the colour of a fully
    // clear pixel would mean nothing.
    EXPECT_GT (edge.getAlpha(), 0);
    EXPECT_TRUE (closeTo (edge.withAlpha (1.0f), juce::Colour (0xFF6D29D9), 8)) << describe (edge);
}
} // namespace
