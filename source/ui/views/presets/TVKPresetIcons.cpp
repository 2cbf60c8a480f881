#include "ui/views/presets/TVKPresetIcons.h"

#include <cstring>

namespace
{
constexpr const char* chevronLeftSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="12" viewBox="0 0 9 12" fill="none">)"
    R"(<path d="M6.5 1.5L2 6L6.5 10.5" stroke="#a6aec0" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";

constexpr const char* chevronRightSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="12" viewBox="0 0 9 12" fill="none">)"
    R"(<path d="M2.5 1.5L7 6L2.5 10.5" stroke="#a6aec0" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";

// The hearts keep to the middle 15 x 13 of their 24 x 24 box: the heart
// button draws them at natural size, centred in its 15 x 13 bounds.
constexpr const char* heartOutlineSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none">)"
    R"(<path d="M12 17.9L6.6 12.7C5.2 11.3 5.2 9 6.6 7.6C8 6.2 10.3 6.2 11.6 7.6L12 8L12.4 7.6C13.7 6.2 16 6.2 17.4 7.6C18.8 9 18.8 11.3 17.4 12.7Z" stroke="#a6aec0" stroke-width="1.5" stroke-linejoin="round"/>)"
    R"(</svg>)";

constexpr const char* heartFilledSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none">)"
    R"(<path d="M12 18L6.2 12.6C4.6 11 4.6 8.4 6.2 6.8C7.8 5.2 10.4 5.2 12 6.8C13.6 5.2 16.2 5.2 17.8 6.8C19.4 8.4 19.4 11 17.8 12.6Z" fill="#a6aec0"/>)"
    R"(</svg>)";

constexpr const char* packAllSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="40" viewBox="0 0 44 40" fill="none">)"
    R"(<path d="M22 20L12 11M22 20L32 11M22 20L12 29M22 20L32 29" stroke="#a6aec0" stroke-width="1.75" stroke-linecap="round"/>)"
    R"(<circle cx="22" cy="20" r="4" fill="#a6aec0"/>)"
    R"(<circle cx="11" cy="10" r="3" fill="#a6aec0"/><circle cx="33" cy="10" r="3" fill="#a6aec0"/>)"
    R"(<circle cx="11" cy="30" r="3" fill="#a6aec0"/><circle cx="33" cy="30" r="3" fill="#a6aec0"/>)"
    R"(</svg>)";

constexpr const char* packUserSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="40" viewBox="0 0 44 40" fill="none">)"
    R"(<circle cx="22" cy="14" r="6" fill="#a6aec0"/>)"
    R"(<path d="M11 32C11 25.9 15.9 22 22 22C28.1 22 33 25.9 33 32Z" fill="#a6aec0"/>)"
    R"(</svg>)";

constexpr const char* packListSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="40" viewBox="0 0 44 40" fill="none">)"
    R"(<circle cx="22" cy="9" r="2.5" fill="#a6aec0"/><circle cx="13" cy="24" r="2.5" fill="#a6aec0"/>)"
    R"(<circle cx="22" cy="24" r="2.5" fill="#a6aec0"/><circle cx="31" cy="24" r="2.5" fill="#a6aec0"/>)"
    R"(<path d="M8 29C10 32 16 32 18 29M17 29C19 32 25 32 27 29M26 29C28 32 34 32 36 29" stroke="#a6aec0" stroke-width="1.5" stroke-linecap="round"/>)"
    R"(</svg>)";

constexpr const char* packFactorySvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="40" viewBox="0 0 44 40" fill="none">)"
    R"(<path d="M22 9L33 20L22 31L11 20Z" stroke="#a6aec0" stroke-width="1.75" stroke-linejoin="round"/>)"
    R"(<path d="M22 5V3M37 20H39M22 35V37M7 20H5" stroke="#a6aec0" stroke-width="1.75" stroke-linecap="round"/>)"
    R"(</svg>)";

constexpr const char* packArtistSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="40" viewBox="0 0 44 40" fill="none">)"
    R"(<circle cx="22" cy="11" r="4" fill="#a6aec0"/><circle cx="14" cy="28" r="4" fill="#a6aec0"/>)"
    R"(<circle cx="30" cy="28" r="4" fill="#a6aec0"/>)"
    R"(<path d="M20 15L16 24M24 15L28 24M18 28H26" stroke="#a6aec0" stroke-width="1.5" stroke-linecap="round"/>)"
    R"(</svg>)";

constexpr const char* packExpansionSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="40" viewBox="0 0 44 40" fill="none">)"
    R"(<path d="M22 8L34 14L22 20L10 14Z" stroke="#a6aec0" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(<path d="M10 20L22 26L34 20" stroke="#a6aec0" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(<path d="M10 26L22 32L34 26" stroke="#a6aec0" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";

TVKPresetIcons::SvgData make (const char* text)
{
    return { text, std::strlen (text) };
}
} // namespace

namespace TVKPresetIcons
{
SvgData chevronLeft()
{
    return make (chevronLeftSvg);
}
SvgData chevronRight()
{
    return make (chevronRightSvg);
}
SvgData heartOutline()
{
    return make (heartOutlineSvg);
}
SvgData heartFilled()
{
    return make (heartFilledSvg);
}
SvgData packAll()
{
    return make (packAllSvg);
}
SvgData packUser()
{
    return make (packUserSvg);
}
SvgData packList()
{
    return make (packListSvg);
}
SvgData packFactory()
{
    return make (packFactorySvg);
}
SvgData packArtist()
{
    return make (packArtistSvg);
}
SvgData packExpansion()
{
    return make (packExpansionSvg);
}
} // namespace TVKPresetIcons
