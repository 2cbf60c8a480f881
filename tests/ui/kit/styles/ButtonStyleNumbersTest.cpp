#include <functional>

#include <gtest/gtest.h>

#include "ButtonStyleProbes.h"
#include "ui/kit/TVKButtonStyleFactory.h"
#include "ui/kit/styles/TVKButtonStylesFlat.h"
#include "ui/kit/styles/TVKButtonStylesNeumorphic.h"

namespace
{
using namespace orvia::test;

template <typename Style>
bool isA (TVKButtonStyleBase* style)
{
    return dynamic_cast<Style*> (style) != nullptr;
}

// Each number builds its class; the neumorphic ones cast a shadow along the
// button, the flat ones none.
TEST (ButtonStyleNumbers, EachNumberBuildsItsPainterWithItsShadow)
{
    struct Case
    {
        int number;
        std::function<bool (TVKButtonStyleBase*)> isItsClass;
        int shadowType; // -1: no shadow
    };

    const Case cases[] {
        { 1, isA<TVKBS_NeumorphicTextRed>, 10 },
        { 2, isA<TVKBS_NeumorphicTextAlt1>, 15 },
        { 3, isA<TVKBS_NeumorphicTextAlt2>, 12 },
        { 4, isA<TVKBS_NeumorphicV2>, 20 },
        { 5, isA<TVKBS_FlatSVG>, -1 },
        { 6, isA<TVKBS_FlatSVGAlt>, -1 },
        { 7, isA<TVKBS_FlatSVGFill>, -1 },
        { 8, isA<TVKBS_FlatSVGBackplate>, -1 },
        { 9, isA<TVKBS_FlatSVGPrimaryColor>, -1 },
        { 10, isA<TVKBS_FlatDualSVG>, -1 },
        { 11, isA<TVKBS_FlatSVGText>, -1 },
        { 12, isA<TVKBS_FlatStroke>, -1 },
        { 13, isA<TVKBS_NeumorphicSVG>, 10 },
        { 14, isA<TVKBS_NeumorphicSVGAlt1>, 15 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.number);
        StyledButton b (c.number, 60, 24);
        auto* style = b.button.getStyle();
        ASSERT_TRUE (c.isItsClass (style));

        auto& shadow = *style->shadow;

        if (c.shadowType < 0)
        {
            EXPECT_EQ (shadow.getTargetComponent(), nullptr);
            EXPECT_FALSE (shadow.isShadowShown());
        }
        else
        {
            EXPECT_EQ (shadow.getTargetComponent(), &b.button);
            EXPECT_TRUE (shadow.isShadowShown());
            EXPECT_TRUE (shadow.isHiddenWhenDisabled());
            EXPECT_EQ (shadow.getShadowType(), c.shadowType);
        }

        // The factory alone builds a fresh one of the same class.
        EXPECT_TRUE (c.isItsClass (createButtonStyle (c.number, b.button).get()));
    }
}

// The round icon button names 24 x 24 but, like every painter, asks for no fixed size.
TEST (ButtonStyleNumbers, NeumorphicSVGKeepsTheBoundsItIsGiven)
{
    StyledButton b (13, 30, 18);
    EXPECT_EQ (b.button.getStyle()->getFixedSize(), juce::Rectangle<int> (24, 24));
    EXPECT_FALSE (b.button.getStyle()->hasFixedSize());
    EXPECT_EQ (b.button.getBounds(), juce::Rectangle<int> (30, 18));
}
} // namespace
