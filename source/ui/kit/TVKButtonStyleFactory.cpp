#include "ui/kit/TVKButtonStyleFactory.h"

#include "ui/kit/TVKBS_NeumorphicText.h"

std::unique_ptr<TVKButtonStyleBase> createButtonStyle (int number, TVKButton& owner)
{
    switch (number)
    {
        case 0:
            return std::make_unique<TVKBS_NeumorphicText> (&owner);

        default:
            return nullptr;
    }
}
