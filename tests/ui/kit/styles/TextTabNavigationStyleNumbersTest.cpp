/*
 * Checks what setStyle() installs for style numbers 15 to 40 and what some of those painters do to
 * their button before anything is painted. The table of cases feeds the shared
 * ButtonStyleClassTest, pairing a number and class name with a predicate on the painter's exact
 * type. The other tests build a StyledButton, whose constructor applies the style, and read the
 * shadow, click toggling, image buffer and fixed size straight away; none of them calls paint(),
 * as that could change the state under test.
 */
#include <functional>
#include <typeinfo>

#include <gtest/gtest.h>

#include "../ButtonStyleTables.h"
#include "TextTabNavigationProbes.h"
#include "ui/kit/styles/TVKButtonStylesNavigation.h"
#include "ui/kit/styles/TVKButtonStylesTabs.h"
#include "ui/kit/styles/TVKButtonStylesText.h"

namespace
{
using orvia::test::ButtonStyleClassTest;
using orvia::test::StyleClassCase;
using orvia::test::rows::StyledButton;

// Exactly this class: TextOneLabelled and TextTwo would pass for TextOne in a cast.
template <typename Style>
std::function<bool (TVKButtonStyleBase*)> classIs()
{
    // The null check has to come first, since typeid on a dereferenced null pointer throws. On an
    // object it gives the dynamic type, so a subclass doesn't match.
    return [] (TVKButtonStyleBase* style) { return style != nullptr && typeid (*style) == typeid (Style); };
}

// Only supplies the cases; the test body belongs to ButtonStyleClassTest. The paint lifetime test
// lists the same numbers with their usual sizes, so a new style in this range of painters belongs
// in both tables. The last argument names the cases, and googletest needs those names to be
// unique.
INSTANTIATE_TEST_SUITE_P (
    TextTabNavigation, ButtonStyleClassTest,
    ::testing::Values (
        StyleClassCase { 15, "TVKBS_TextOne", classIs<TVKBS_TextOne>() },
        StyleClassCase { 16, "TVKBS_TextOneLabelled", classIs<TVKBS_TextOneLabelled>() },
        StyleClassCase { 17, "TVKBS_TextTwo", classIs<TVKBS_TextTwo>() },
        StyleClassCase { 18, "TVKBS_MiniRadioWithText", classIs<TVKBS_MiniRadioWithText>() },
        StyleClassCase { 19, "TVKBS_ActionableIssuePanelButton", classIs<TVKBS_ActionableIssuePanelButton>() },
        StyleClassCase { 20, "TVKBS_CheckBox", classIs<TVKBS_CheckBox>() },
        StyleClassCase { 21, "TVKBS_PresetBrowserTag", classIs<TVKBS_PresetBrowserTag>() },
        StyleClassCase { 22, "TVKBS_PresetBrowserRow", classIs<TVKBS_PresetBrowserRow>() },
        StyleClassCase { 23, "TVKBS_PackBrowserRow", classIs<TVKBS_PackBrowserRow>() },
        StyleClassCase { 24, "TVKBS_EngineTabs", classIs<TVKBS_EngineTabs>() },
        StyleClassCase { 25, "TVKBS_VerticalPill", classIs<TVKBS_VerticalPill>() },
        StyleClassCase { 26, "TVKBSKelv_MBWidgetTab", classIs<TVKBSKelv_MBWidgetTab>() },
        StyleClassCase { 27, "TVKBSVantor_InstrumentTabButton", classIs<TVKBSVantor_InstrumentTabButton>() },
        StyleClassCase { 28, "TVKBSVantor_LeftBarNavButton", classIs<TVKBSVantor_LeftBarNavButton>() },
        StyleClassCase { 29, "TVKBSVantor_InstrumentPowerButton", classIs<TVKBSVantor_InstrumentPowerButton>() },
        StyleClassCase { 30, "TVKBSVantor_CurveCursorModeButton", classIs<TVKBSVantor_CurveCursorModeButton>() },
        StyleClassCase { 31, "TVKBSVantor_MBWidgetTab", classIs<TVKBSVantor_MBWidgetTab>() },
        StyleClassCase { 32, "TVKBSVantor_DistortionTabLeft", classIs<TVKBSVantor_DistortionTabLeft>() },
        StyleClassCase { 33, "TVKBSVantor_DistortionTabRight", classIs<TVKBSVantor_DistortionTabRight>() },
        StyleClassCase { 34, "TVKBSVantor_TextAndSVGCentered", classIs<TVKBSVantor_TextAndSVGCentered>() },
        StyleClassCase { 35, "TVKBSVantor_OnlineOfflineButton", classIs<TVKBSVantor_OnlineOfflineButton>() },
        StyleClassCase { 36, "TVKBSVantor_ContentPopupRow", classIs<TVKBSVantor_ContentPopupRow>() },
        StyleClassCase { 37, "TVKBSVantor_TagChoicePresetPopup", classIs<TVKBSVantor_TagChoicePresetPopup>() },
        StyleClassCase { 38, "TVKBS_RVCollabTab", classIs<TVKBS_RVCollabTab>() },
        StyleClassCase { 39, "TVKBS_RVCollabText", classIs<TVKBS_RVCollabText>() },
        StyleClassCase { 40, "TVKBS_RVCollabPrimary", classIs<TVKBS_RVCollabPrimary>() }),
    orvia::test::styleClassCaseName);

// Each value stands for a pair of checks, target component and visibility: none expects neither,
// attached expects only the target, shown expects both.
enum class Shadow
{
    none,     // left unattached
    attached, // attached to the owner, not shown
    shown     // attached and shown
};

TEST (TextTabNavigationStyleNumbers, EachPainterLeavesItsShadowAsItsViewsExpect)
{
    const struct
    {
        int number;
        Shadow shadow;
        // Compared only for shadows that are shown; the 0 in the other rows is a filler.
        int shadowType;
    } cases[] {
        { 23, Shadow::shown, 19 },
        { 30, Shadow::shown, 19 },
        { 34, Shadow::attached, 0 },
        { 35, Shadow::attached, 0 },
        { 36, Shadow::attached, 0 },
        { 37, Shadow::attached, 0 },
        // The left-bar button attaches its shadow at its first paint.
        { 28, Shadow::none, 0 },
        { 15, Shadow::none, 0 },
        { 24, Shadow::none, 0 },
    };

    for (const auto& c : cases)
    {
        StyledButton styled (c.number, 60, 24);
        const auto& shadow = *styled.button.getStyle()->shadow;
        // Comparing both sides as booleans tests each row in both directions: style 15 fails if
        // its shadow gains the button as target, and style 34 fails if it doesn't.
        EXPECT_EQ (shadow.getTargetComponent() == &styled.button, c.shadow != Shadow::none) << c.number;
        EXPECT_EQ (shadow.isShadowShown(), c.shadow == Shadow::shown) << c.number;

        if (c.shadow == Shadow::shown)
        {
            EXPECT_TRUE (shadow.isHiddenWhenDisabled()) << c.number;
            EXPECT_EQ (shadow.getShadowType(), c.shadowType) << c.number;
        }
    }
}

TEST (TextTabNavigationStyleNumbers, StylesThatChangeTheirOwner)
{
    StyledButton issueButton (19, 160, 36);
    // With this off, a click leaves the button's toggle state as it was.
    EXPECT_FALSE (issueButton.button.getClickingTogglesState());

    // The glow reaches past the button, which an image buffer would cut off.
    StyledButton navButton (28, 60, 60);
    // A null cached image means that the button paints straight to its parent's surface. The text
    // button below is the counterpart: it does have a buffer, so the null here is the doing of
    // style 28 and not the state of every button.
    EXPECT_EQ (navButton.button.getCachedComponentImage(), nullptr);
    StyledButton textButton (15, 60, 20);
    EXPECT_NE (textButton.button.getCachedComponentImage(), nullptr);
}

TEST (TextTabNavigationStyleNumbers, TagChoicePopupHasItsFixedSize)
{
    StyledButton styled (37, 124, 30);
    // The size and the flag are separate answers: this painter reports 124 x 30 yet says that it
    // has no fixed size, so neither can be inferred from the other.
    EXPECT_EQ (styled.button.getStyle()->getFixedSize(), juce::Rectangle<int> (0, 0, 124, 30));
    EXPECT_FALSE (styled.button.getStyle()->hasFixedSize());
}

} // namespace
