#include "ui/kit/TVKButtonStyleFactory.h"

#include "ui/kit/TVKBS_NeumorphicText.h"
#include "ui/kit/styles/TVKButtonStylesFlat.h"
#include "ui/kit/styles/TVKButtonStylesNavigation.h"
#include "ui/kit/styles/TVKButtonStylesNeumorphic.h"
#include "ui/kit/styles/TVKButtonStylesTabs.h"
#include "ui/kit/styles/TVKButtonStylesText.h"

std::unique_ptr<TVKButtonStyleBase> createButtonStyle (int number, TVKButton& owner)
{
    switch (number)
    {
        case 0:
            return std::make_unique<TVKBS_NeumorphicText> (&owner);
        case 1:
            return std::make_unique<TVKBS_NeumorphicTextRed> (&owner);
        case 2:
            return std::make_unique<TVKBS_NeumorphicTextAlt1> (&owner);
        case 3:
            return std::make_unique<TVKBS_NeumorphicTextAlt2> (&owner);
        case 4:
            return std::make_unique<TVKBS_NeumorphicV2> (&owner);
        case 5:
            return std::make_unique<TVKBS_FlatSVG> (&owner);
        case 6:
            return std::make_unique<TVKBS_FlatSVGAlt> (&owner);
        case 7:
            return std::make_unique<TVKBS_FlatSVGFill> (&owner);
        case 8:
            return std::make_unique<TVKBS_FlatSVGBackplate> (&owner);
        case 9:
            return std::make_unique<TVKBS_FlatSVGPrimaryColor> (&owner);
        case 10:
            return std::make_unique<TVKBS_FlatDualSVG> (&owner);
        case 11:
            return std::make_unique<TVKBS_FlatSVGText> (&owner);
        case 12:
            return std::make_unique<TVKBS_FlatStroke> (&owner);
        case 13:
            return std::make_unique<TVKBS_NeumorphicSVG> (&owner);
        case 14:
            return std::make_unique<TVKBS_NeumorphicSVGAlt1> (&owner);

        // Text, tab, navigation and row painters.
        case 15:
            return std::make_unique<TVKBS_TextOne> (&owner);
        case 16:
            return std::make_unique<TVKBS_TextOneLabelled> (&owner);
        case 17:
            return std::make_unique<TVKBS_TextTwo> (&owner);
        case 18:
            return std::make_unique<TVKBS_MiniRadioWithText> (&owner);
        case 19:
            return std::make_unique<TVKBS_ActionableIssuePanelButton> (&owner);
        case 20:
            return std::make_unique<TVKBS_CheckBox> (&owner);
        case 21:
            return std::make_unique<TVKBS_PresetBrowserTag> (&owner);
        case 22:
            return std::make_unique<TVKBS_PresetBrowserRow> (&owner);
        case 23:
            return std::make_unique<TVKBS_PackBrowserRow> (&owner);
        case 24:
            return std::make_unique<TVKBS_EngineTabs> (&owner);
        case 25:
            return std::make_unique<TVKBS_VerticalPill> (&owner);
        case 26:
            return std::make_unique<TVKBSKelv_MBWidgetTab> (&owner);
        case 27:
            return std::make_unique<TVKBSVantor_InstrumentTabButton> (&owner);
        case 28:
            return std::make_unique<TVKBSVantor_LeftBarNavButton> (&owner);
        case 29:
            return std::make_unique<TVKBSVantor_InstrumentPowerButton> (&owner);
        case 30:
            return std::make_unique<TVKBSVantor_CurveCursorModeButton> (&owner);
        case 31:
            return std::make_unique<TVKBSVantor_MBWidgetTab> (&owner);
        case 32:
            return std::make_unique<TVKBSVantor_DistortionTabLeft> (&owner);
        case 33:
            return std::make_unique<TVKBSVantor_DistortionTabRight> (&owner);
        case 34:
            return std::make_unique<TVKBSVantor_TextAndSVGCentered> (&owner);
        case 35:
            return std::make_unique<TVKBSVantor_OnlineOfflineButton> (&owner);
        case 36:
            return std::make_unique<TVKBSVantor_ContentPopupRow> (&owner);
        case 37:
            return std::make_unique<TVKBSVantor_TagChoicePresetPopup> (&owner);
        case 38:
            return std::make_unique<TVKBS_RVCollabTab> (&owner);
        case 39:
            return std::make_unique<TVKBS_RVCollabText> (&owner);
        case 40:
            return std::make_unique<TVKBS_RVCollabPrimary> (&owner);

        default:
            return nullptr;
    }
}
