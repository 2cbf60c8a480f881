#include <functional>

#include <gtest/gtest.h>

#include "ButtonStyleProbes.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/styles/TVKButtonStylesFlat.h"

// Cheap enough to run in the sanitized build too (suite named for lifetimes):
// every painter in every look, at the size its views give it and at 2 x 2.
namespace
{
using namespace orvia::test;
using namespace orvia::test::styles;

struct PaintCase
{
    int style;
    int width, height;
    const char* text;
    std::function<void (StyledButton&)> setUp;
};

void giveIcon (StyledButton& b)
{
    b.button.getStyle()->icon = makeIcon (squareIconSvg);
}

void giveBothIcons (StyledButton& b)
{
    giveIcon (b);
    b.button.getStyle()->secondIcon = makeIcon (barIconSvg);
}

const PaintCase paintCases[] {
    { 1, 60, 24, "Pitch", {} },
    { 2, 60, 24, "Key", {} },
    { 3, 60, 24, "Mode", {} },
    { 4, 80, 28, "Open", giveIcon },
    { 5, 24, 24, "", giveIcon },
    { 6, 24, 24, "", giveIcon },
    { 7, 28, 28, "", giveIcon },
    { 8, 28, 28, "",
      [] (StyledButton& b)
      {
          giveIcon (b);
          b.button.getStyle()->icon.setColour (TVKColours::grey2);
      } },
    { 9, 24, 24, "", giveIcon },
    { 10, 24, 24, "", giveBothIcons },
    { 11, 100, 24, "Presets",
      [] (StyledButton& b)
      {
          giveIcon (b);
          auto& style = b.styleAs<TVKBS_FlatSVGText>();
          style.drawOutline = true;
          style.outlineColour = TVKColours::grey5;
      } },
    { 12, 80, 28, "Save", giveIcon },
    { 13, 24, 24, "", giveIcon },
    { 14, 40, 20, "", giveIcon },
};

TEST (ButtonStyleLooksLifetime, EveryLookPaintsAtItsSizeAndAtTwoByTwo)
{
    for (const auto& c : paintCases)
    {
        StyledButton typical (c.style, c.width, c.height, c.text);
        StyledButton tiny (c.style, 2, 2, c.text);

        if (c.setUp)
        {
            c.setUp (typical);
            c.setUp (tiny);
        }

        for (auto look : allLooks)
        {
            SCOPED_TRACE (testing::Message() << "style " << c.style << ", " << lookName (look));
            const auto image = typical.paint (look);
            EXPECT_GT (countInked (image), 0);
            // Nothing to see at 2 x 2; the painter must only get through it.
            EXPECT_EQ (tiny.paint (look).getBounds(), juce::Rectangle<int> (2, 2));
        }

        SCOPED_TRACE (testing::Message() << "style " << c.style);
        const auto off = typical.paint (Look::off);
        EXPECT_FALSE (samePixels (off, typical.paint (Look::hovered)));
        EXPECT_FALSE (samePixels (off, typical.paint (Look::on)));
    }
}

// Painters replaced while their button sits in a parent, and the button
// destroyed there, leave no shadow behind.
TEST (ButtonStyleLooksLifetime, PaintersAndShadowsGoWithTheirButton)
{
    juce::Component parent;
    parent.setSize (200, 100);

    {
        StyledButton b (1, 60, 24, "Pitch");
        parent.addAndMakeVisible (b.button);

        for (int style = 1; style <= 14; ++style)
        {
            b.button.setStyle (style);
            b.paint (Look::onHovered);
        }

        EXPECT_LE (parent.getNumChildComponents(), 2);
    }

    EXPECT_EQ (parent.getNumChildComponents(), 0);
}
} // namespace
