/*
 * Turns a style number into a newly built painter for one button. TVKButton::setStyle calls it,
 * swaps the result in and then lays out and repaints the button; a null result tells it to keep
 * the painter it has. Nothing is cached or shared between calls, so two buttons of the same style
 * hold separate painters whose colours, icons and fonts can be changed independently.
 */
#include "ui/kit/TVKButtonStyleFactory.h"

#include "ui/kit/TVKBS_NeumorphicText.h"
#include "ui/kit/styles/TVKButtonStylesFlat.h"
#include "ui/kit/styles/TVKButtonStylesNavigation.h"
#include "ui/kit/styles/TVKButtonStylesNeumorphic.h"
#include "ui/kit/styles/TVKButtonStylesTabs.h"
#include "ui/kit/styles/TVKButtonStylesText.h"

// The caller owns the result, while the painter keeps only the plain address of `owner`, so it
// must be destroyed before the button is. Fields that a view changed on an earlier painter are not
// carried over: they have to be set again after each change of style.
std::unique_ptr<TVKButtonStyleBase> createButtonStyle (int number, TVKButton& owner)
{
    // A new style needs both a constant and a case here. With the constant alone the number falls
    // to the default, and the button reports the new number while still drawing with its old
    // painter.
    switch (number)
    {
        // The button's constructor makes this painter directly, so setStyle reaches this case only
        // once styleNumber has moved off 0.
        case TVKButtonStyles::neumorphicText:
            return std::make_unique<TVKBS_NeumorphicText> (&owner);
        case TVKButtonStyles::neumorphicTextRed:
            return std::make_unique<TVKBS_NeumorphicTextRed> (&owner);
        case TVKButtonStyles::neumorphicTextAlt1:
            return std::make_unique<TVKBS_NeumorphicTextAlt1> (&owner);
        case TVKButtonStyles::neumorphicTextAlt2:
            return std::make_unique<TVKBS_NeumorphicTextAlt2> (&owner);
        case TVKButtonStyles::neumorphicV2:
            return std::make_unique<TVKBS_NeumorphicV2> (&owner);
        case TVKButtonStyles::flatSvg:
            return std::make_unique<TVKBS_FlatSVG> (&owner);
        case TVKButtonStyles::flatSvgAlt:
            return std::make_unique<TVKBS_FlatSVGAlt> (&owner);
        case TVKButtonStyles::flatSvgFill:
            return std::make_unique<TVKBS_FlatSVGFill> (&owner);
        case TVKButtonStyles::flatSvgBackplate:
            return std::make_unique<TVKBS_FlatSVGBackplate> (&owner);
        case TVKButtonStyles::flatSvgPrimaryColour:
            return std::make_unique<TVKBS_FlatSVGPrimaryColor> (&owner);
        case TVKButtonStyles::flatDualSvg:
            return std::make_unique<TVKBS_FlatDualSVG> (&owner);
        case TVKButtonStyles::flatSvgText:
            return std::make_unique<TVKBS_FlatSVGText> (&owner);
        case TVKButtonStyles::flatStroke:
            return std::make_unique<TVKBS_FlatStroke> (&owner);
        case TVKButtonStyles::neumorphicSvg:
            return std::make_unique<TVKBS_NeumorphicSVG> (&owner);
        case TVKButtonStyles::neumorphicSvgAlt1:
            return std::make_unique<TVKBS_NeumorphicSVGAlt1> (&owner);

        // Text, tab, navigation and row painters.
        case TVKButtonStyles::textOne:
            return std::make_unique<TVKBS_TextOne> (&owner);
        case TVKButtonStyles::textOneLabelled:
            return std::make_unique<TVKBS_TextOneLabelled> (&owner);
        case TVKButtonStyles::textTwo:
            return std::make_unique<TVKBS_TextTwo> (&owner);
        case TVKButtonStyles::miniRadioWithText:
            return std::make_unique<TVKBS_MiniRadioWithText> (&owner);
        case TVKButtonStyles::actionableIssuePanelButton:
            return std::make_unique<TVKBS_ActionableIssuePanelButton> (&owner);
        case TVKButtonStyles::checkBox:
            return std::make_unique<TVKBS_CheckBox> (&owner);
        case TVKButtonStyles::presetBrowserTag:
            return std::make_unique<TVKBS_PresetBrowserTag> (&owner);
        case TVKButtonStyles::presetBrowserRow:
            return std::make_unique<TVKBS_PresetBrowserRow> (&owner);
        case TVKButtonStyles::packBrowserRow:
            return std::make_unique<TVKBS_PackBrowserRow> (&owner);
        case TVKButtonStyles::engineTabs:
            return std::make_unique<TVKBS_EngineTabs> (&owner);
        case TVKButtonStyles::verticalPill:
            return std::make_unique<TVKBS_VerticalPill> (&owner);
        // Two classes end in MBWidgetTab: 26 builds the Kelv one here and 31 the Vantor one below,
        // so check the prefix when changing either.
        case TVKButtonStyles::kelvMBWidgetTab:
            return std::make_unique<TVKBSKelv_MBWidgetTab> (&owner);
        case TVKButtonStyles::vantorInstrumentTab:
            return std::make_unique<TVKBSVantor_InstrumentTabButton> (&owner);
        case TVKButtonStyles::vantorLeftBarNav:
            return std::make_unique<TVKBSVantor_LeftBarNavButton> (&owner);
        case TVKButtonStyles::vantorInstrumentPower:
            return std::make_unique<TVKBSVantor_InstrumentPowerButton> (&owner);
        case TVKButtonStyles::vantorCurveCursorMode:
            return std::make_unique<TVKBSVantor_CurveCursorModeButton> (&owner);
        case TVKButtonStyles::vantorMBWidgetTab:
            return std::make_unique<TVKBSVantor_MBWidgetTab> (&owner);
        // Left and right are separate classes with numbers of their own, 32 and 33; a pair of
        // buttons needs one of each.
        case TVKButtonStyles::vantorDistortionTabLeft:
            return std::make_unique<TVKBSVantor_DistortionTabLeft> (&owner);
        case TVKButtonStyles::vantorDistortionTabRight:
            return std::make_unique<TVKBSVantor_DistortionTabRight> (&owner);
        case TVKButtonStyles::vantorTextAndSvgCentered:
            return std::make_unique<TVKBSVantor_TextAndSVGCentered> (&owner);
        case TVKButtonStyles::vantorOnlineOffline:
            return std::make_unique<TVKBSVantor_OnlineOfflineButton> (&owner);
        case TVKButtonStyles::vantorContentPopupRow:
            return std::make_unique<TVKBSVantor_ContentPopupRow> (&owner);
        case TVKButtonStyles::vantorTagChoicePresetPopup:
            return std::make_unique<TVKBSVantor_TagChoicePresetPopup> (&owner);
        // The classes behind the three collab constants carry RV in their names. The last of them,
        // 40, ends the unbroken run from 0.
        case TVKButtonStyles::collabTab:
            return std::make_unique<TVKBS_RVCollabTab> (&owner);
        case TVKButtonStyles::collabText:
            return std::make_unique<TVKBS_RVCollabText> (&owner);
        case TVKButtonStyles::collabPrimary:
            return std::make_unique<TVKBS_RVCollabPrimary> (&owner);

        // Reached by negative numbers and by 41 upwards. Null is an ordinary answer here, so a
        // caller has to test it before use.
        default:
            return nullptr;
    }
}
