#include "ui/kit/TVKButtonStyleFactory.h"

#include "ui/kit/TVKBS_NeumorphicText.h"
#include "ui/kit/styles/TVKButtonStylesNavigation.h"
#include "ui/kit/styles/TVKButtonStylesTabs.h"
#include "ui/kit/styles/TVKButtonStylesText.h"

std::unique_ptr<TVKButtonStyleBase> createButtonStyle (int number, TVKButton& owner)
{
    switch (number)
    {
        case 0:
            return std::make_unique<TVKBS_NeumorphicText> (&owner);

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
