#include <typeindex>

#include <gtest/gtest.h>

#include "TextTabNavigationProbes.h"
#include "ui/kit/TVKButtonStyleFactory.h"
#include "ui/kit/styles/TVKButtonStylesNavigation.h"
#include "ui/kit/styles/TVKButtonStylesTabs.h"
#include "ui/kit/styles/TVKButtonStylesText.h"

namespace
{
using orvia::test::rows::StyledButton;

enum class Shadow
{
    none,     // left unattached
    attached, // attached to the owner, not shown
    shown     // attached and shown
};

struct FactoryCase
{
    int number;
    std::type_index type;
    Shadow shadow;
    int shadowType = 10;
};

const FactoryCase factoryCases[] {
    { 15, typeid (TVKBS_TextOne), Shadow::none },
    { 16, typeid (TVKBS_TextOneLabelled), Shadow::none },
    { 17, typeid (TVKBS_TextTwo), Shadow::none },
    { 18, typeid (TVKBS_MiniRadioWithText), Shadow::none },
    { 19, typeid (TVKBS_ActionableIssuePanelButton), Shadow::none },
    { 20, typeid (TVKBS_CheckBox), Shadow::none },
    { 21, typeid (TVKBS_PresetBrowserTag), Shadow::none },
    { 22, typeid (TVKBS_PresetBrowserRow), Shadow::none },
    { 23, typeid (TVKBS_PackBrowserRow), Shadow::shown, 19 },
    { 24, typeid (TVKBS_EngineTabs), Shadow::none },
    { 25, typeid (TVKBS_VerticalPill), Shadow::none },
    { 26, typeid (TVKBSKelv_MBWidgetTab), Shadow::none },
    { 27, typeid (TVKBSVantor_InstrumentTabButton), Shadow::none },
    // Attached at its first paint.
    { 28, typeid (TVKBSVantor_LeftBarNavButton), Shadow::none },
    { 29, typeid (TVKBSVantor_InstrumentPowerButton), Shadow::none },
    { 30, typeid (TVKBSVantor_CurveCursorModeButton), Shadow::shown, 19 },
    { 31, typeid (TVKBSVantor_MBWidgetTab), Shadow::none },
    { 32, typeid (TVKBSVantor_DistortionTabLeft), Shadow::none },
    { 33, typeid (TVKBSVantor_DistortionTabRight), Shadow::none },
    { 34, typeid (TVKBSVantor_TextAndSVGCentered), Shadow::attached },
    { 35, typeid (TVKBSVantor_OnlineOfflineButton), Shadow::attached },
    { 36, typeid (TVKBSVantor_ContentPopupRow), Shadow::attached },
    { 37, typeid (TVKBSVantor_TagChoicePresetPopup), Shadow::attached },
    { 38, typeid (TVKBS_RVCollabTab), Shadow::none },
    { 39, typeid (TVKBS_RVCollabText), Shadow::none },
    { 40, typeid (TVKBS_RVCollabPrimary), Shadow::none },
};

TEST (TextTabNavigationStyleNumbers, TextTabAndNavigationNumbersBuildTheirClassesWithTheirShadows)
{
    for (const auto& c : factoryCases)
    {
        orvia::test::StubProcessorInterface processor;
        TVKButton owner (&processor);
        const auto style = createButtonStyle (c.number, owner);
        ASSERT_NE (style, nullptr) << c.number;
        EXPECT_EQ (std::type_index (typeid (*style)), c.type) << c.number;
        EXPECT_EQ (style->ownerButton, &owner) << c.number;

        const auto& shadow = *style->shadow;
        EXPECT_EQ (shadow.getTargetComponent() == &owner, c.shadow != Shadow::none) << c.number;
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
    EXPECT_FALSE (issueButton.button.getClickingTogglesState());

    // The glow reaches past the button, which an image buffer would cut off.
    StyledButton navButton (28, 60, 60);
    EXPECT_EQ (navButton.button.getCachedComponentImage(), nullptr);
    StyledButton textButton (15, 60, 20);
    EXPECT_NE (textButton.button.getCachedComponentImage(), nullptr);
}

TEST (TextTabNavigationStyleNumbers, TagChoicePopupHasItsFixedSize)
{
    StyledButton styled (37, 124, 30);
    EXPECT_EQ (styled.button.getStyle()->getFixedSize(), juce::Rectangle<int> (0, 0, 124, 30));
    EXPECT_FALSE (styled.button.getStyle()->hasFixedSize());
}

} // namespace
