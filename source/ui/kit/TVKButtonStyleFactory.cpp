#include "ui/kit/TVKButtonStyleFactory.h"

#include "ui/kit/TVKBS_NeumorphicText.h"
#include "ui/kit/styles/TVKButtonStylesFlat.h"
#include "ui/kit/styles/TVKButtonStylesNeumorphic.h"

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

        default:
            return nullptr;
    }
}
