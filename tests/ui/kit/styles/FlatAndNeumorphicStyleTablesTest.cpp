/*
 * Ties the style numbers 1 to 14 to what they should produce. Two parameterised suites feed
 * fixtures from the included headers, one pairing a number with a class predicate, the other with
 * a name and a size. Two plain tests then build buttons directly and read the settings of the
 * style they received. The number is the shared key, so a renumbered style has to change in both
 * suites and in the shadow table together.
 */
#include <gtest/gtest.h>

#include "../ButtonStyleTables.h"
#include "ButtonStyleProbes.h"
#include "ui/kit/styles/TVKButtonStylesFlat.h"
#include "ui/kit/styles/TVKButtonStylesNeumorphic.h"

namespace
{
using namespace orvia::test;
using namespace orvia::test::styles;

// The last argument builds the test names. GoogleTest requires them to be unique within the suite
// and made of letters, digits and underscores, so a new row has to yield such a name.
INSTANTIATE_TEST_SUITE_P (
    FlatAndNeumorphic, ButtonStyleClassTest,
    ::testing::Values (StyleClassCase { 1, "TVKBS_NeumorphicTextRed", classIs<TVKBS_NeumorphicTextRed>() },
                       StyleClassCase { 2, "TVKBS_NeumorphicTextAlt1", classIs<TVKBS_NeumorphicTextAlt1>() },
                       StyleClassCase { 3, "TVKBS_NeumorphicTextAlt2", classIs<TVKBS_NeumorphicTextAlt2>() },
                       StyleClassCase { 4, "TVKBS_NeumorphicV2", classIs<TVKBS_NeumorphicV2>() },
                       StyleClassCase { 5, "TVKBS_FlatSVG", classIs<TVKBS_FlatSVG>() },
                       StyleClassCase { 6, "TVKBS_FlatSVGAlt", classIs<TVKBS_FlatSVGAlt>() },
                       StyleClassCase { 7, "TVKBS_FlatSVGFill", classIs<TVKBS_FlatSVGFill>() },
                       StyleClassCase { 8, "TVKBS_FlatSVGBackplate", classIs<TVKBS_FlatSVGBackplate>() },
                       StyleClassCase { 9, "TVKBS_FlatSVGPrimaryColor", classIs<TVKBS_FlatSVGPrimaryColor>() },
                       StyleClassCase { 10, "TVKBS_FlatDualSVG", classIs<TVKBS_FlatDualSVG>() },
                       StyleClassCase { 11, "TVKBS_FlatSVGText", classIs<TVKBS_FlatSVGText>() },
                       StyleClassCase { 12, "TVKBS_FlatStroke", classIs<TVKBS_FlatStroke>() },
                       StyleClassCase { 13, "TVKBS_NeumorphicSVG", classIs<TVKBS_NeumorphicSVG>() },
                       StyleClassCase { 14, "TVKBS_NeumorphicSVGAlt1", classIs<TVKBS_NeumorphicSVGAlt1>() }),
    styleClassCaseName);

// The prefix can repeat the one above because the fixture differs. Both tables list the same
// fourteen numbers, and a style added to one needs a row here as well to get both checks.
INSTANTIATE_TEST_SUITE_P (
    FlatAndNeumorphic, ButtonStylePaintLifetime,
    ::testing::Values (StylePaintCase { 1, "NeumorphicTextRed", 60, 24 },
                       StylePaintCase { 2, "NeumorphicTextAlt1", 60, 24 },
                       StylePaintCase { 3, "NeumorphicTextAlt2", 60, 24 }, StylePaintCase { 4, "NeumorphicV2", 80, 28 },
                       StylePaintCase { 5, "FlatSVG", 24, 24 }, StylePaintCase { 6, "FlatSVGAlt", 24, 24 },
                       StylePaintCase { 7, "FlatSVGFill", 28, 28 }, StylePaintCase { 8, "FlatSVGBackplate", 28, 28 },
                       StylePaintCase { 9, "FlatSVGPrimaryColor", 24, 24 },
                       StylePaintCase { 10, "FlatDualSVG", 24, 24 }, StylePaintCase { 11, "FlatSVGText", 100, 24 },
                       StylePaintCase { 12, "FlatStroke", 80, 28 }, StylePaintCase { 13, "NeumorphicSVG", 24, 24 },
                       StylePaintCase { 14, "NeumorphicSVGAlt1", 40, 20 }),
    stylePaintCaseName);

// The neumorphic painters cast a shadow along the button, the flat ones none.
TEST (FlatAndNeumorphicStyleSettings, EachNumberAttachesItsShadowType)
{
    // The second number is the expected shadow type, with -1 for no shadow. Styles 1 and 13 share
    // type 10, styles 2 and 14 share type 15.
    const std::pair<int, int> cases[] {
        { 1, 10 }, { 2, 15 }, { 3, 12 },  { 4, 20 },  { 5, -1 },  { 6, -1 },  { 7, -1 },
        { 8, -1 }, { 9, -1 }, { 10, -1 }, { 11, -1 }, { 12, -1 }, { 13, 10 }, { 14, 15 },
    };

    for (const auto& [number, shadowType] : cases)
    {
        SCOPED_TRACE (number);
        StyledButton b (number, 60, 24);
        const auto& shadow = *b.button.getStyle()->shadow;

        if (shadowType < 0)
        {
            // Styles without a shadow still hold a shadow object, which the dereference above
            // relies on; what they lack is its target.
            EXPECT_EQ (shadow.getTargetComponent(), nullptr);
            EXPECT_FALSE (shadow.isShadowShown());
        }
        else
        {
            EXPECT_EQ (shadow.getTargetComponent(), &b.button);
            EXPECT_TRUE (shadow.isShadowShown());
            EXPECT_TRUE (shadow.isHiddenWhenDisabled());
            EXPECT_EQ (shadow.getShadowType(), shadowType);
        }
    }
}

// The round icon button names 24 x 24 but, like every painter, asks for no fixed size.
TEST (FlatAndNeumorphicStyleSettings, NeumorphicSVGKeepsTheBoundsItIsGiven)
{
    // 30 x 18 differs from 24 x 24 on both axes, so a style that imposed its own size would show
    // in the bounds.
    StyledButton b (13, 30, 18);
    EXPECT_EQ (b.button.getStyle()->getFixedSize(), juce::Rectangle<int> (24, 24));
    EXPECT_FALSE (b.button.getStyle()->hasFixedSize());
    EXPECT_EQ (b.button.getBounds(), juce::Rectangle<int> (30, 18));
}
} // namespace
