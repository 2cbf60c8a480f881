/*
 * Holds the preset views' icons as SVG text and hands each out as a pointer with its length. The
 * text consists of string literals, which live as long as the program, so callers neither copy nor
 * free it. Adjacent raw literals are joined into one string at compile time, and make measures
 * that string on each call.
 */
#include "ui/views/presets/TVKPresetIcons.h"

#include <cstring>

namespace
{
// The point at x = 2 and the ends at 6.5 mirror the right chevron's 7 and 2.5 about the middle of
// the 9-wide box, so a change to one needs its mirror in the other.
constexpr const char* chevronLeftSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="12" viewBox="0 0 9 12" fill="none">)"
    R"(<path d="M6.5 1.5L2 6L6.5 10.5" stroke="#a6aec0" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";

constexpr const char* chevronRightSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="12" viewBox="0 0 9 12" fill="none">)"
    R"(<path d="M2.5 1.5L7 6L2.5 10.5" stroke="#a6aec0" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";

// The stroke of width 2 reaches 1 beyond the path, so the tip at 20.5 is drawn down to 21.5, level
// with the filled heart's.
constexpr const char* heartOutlineSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none">)"
    R"(<path d="M12 20.5L3.8 12.6C1.6 10.4 1.6 6.9 3.8 4.8C5.9 2.7 9.3 2.7 11.4 4.8L12 5.4L12.6 4.8C14.7 2.7 18.1 2.7 20.2 4.8C22.4 6.9 22.4 10.4 20.2 12.6Z" stroke="#a6aec0" stroke-width="2" stroke-linejoin="round"/>)"
    R"(</svg>)";

// Filled and without a stroke, so the path itself is the visible edge; this is why its coordinates
// lie further out than the outline's.
constexpr const char* heartFilledSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none">)"
    R"(<path d="M12 21.5L3.1 13.3C0.6 10.8 0.6 6.8 3.1 4.2C5.6 1.7 9.6 1.7 12 4.2C14.4 1.7 18.4 1.7 20.9 4.2C23.4 6.8 23.4 10.8 20.9 13.3Z" fill="#a6aec0"/>)"
    R"(</svg>)";

// Each spoke ends inside its outer circle: (12, 11) is about 1.4 from the centre (11, 10) of a
// circle of radius 3, so no gap shows.
constexpr const char* packAllSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="40" viewBox="0 0 44 40" fill="none">)"
    R"(<path d="M22 20L12 11M22 20L32 11M22 20L12 29M22 20L32 29" stroke="#a6aec0" stroke-width="1.75" stroke-linecap="round"/>)"
    R"(<circle cx="22" cy="20" r="4" fill="#a6aec0"/>)"
    R"(<circle cx="11" cy="10" r="3" fill="#a6aec0"/><circle cx="33" cy="10" r="3" fill="#a6aec0"/>)"
    R"(<circle cx="11" cy="30" r="3" fill="#a6aec0"/><circle cx="33" cy="30" r="3" fill="#a6aec0"/>)"
    R"(</svg>)";

// The head ends at 14 + 6 = 20 and the shoulders begin at 22, which leaves a gap of 2 between the
// shapes.
constexpr const char* packUserSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="40" viewBox="0 0 44 40" fill="none">)"
    R"(<circle cx="22" cy="14" r="6" fill="#a6aec0"/>)"
    R"(<path d="M11 32C11 25.9 15.9 22 22 22C28.1 22 33 25.9 33 32Z" fill="#a6aec0"/>)"
    R"(</svg>)";

// The arcs span 8 to 18, 17 to 27 and 26 to 36, so each is centred under its dot at 13, 22 or 31.
constexpr const char* packListSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="40" viewBox="0 0 44 40" fill="none">)"
    R"(<circle cx="22" cy="9" r="2.5" fill="#a6aec0"/><circle cx="13" cy="24" r="2.5" fill="#a6aec0"/>)"
    R"(<circle cx="22" cy="24" r="2.5" fill="#a6aec0"/><circle cx="31" cy="24" r="2.5" fill="#a6aec0"/>)"
    R"(<path d="M8 29C10 32 16 32 18 29M17 29C19 32 25 32 27 29M26 29C28 32 34 32 36 29" stroke="#a6aec0" stroke-width="1.5" stroke-linecap="round"/>)"
    R"(</svg>)";

// Each tick starts 4 outside a corner of the diamond and is 2 long: the top corner is at 9, its
// tick runs from 5 to 3.
constexpr const char* packFactorySvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="40" viewBox="0 0 44 40" fill="none">)"
    R"(<path d="M22 9L33 20L22 31L11 20Z" stroke="#a6aec0" stroke-width="1.75" stroke-linejoin="round"/>)"
    R"(<path d="M22 5V3M37 20H39M22 35V37M7 20H5" stroke="#a6aec0" stroke-width="1.75" stroke-linecap="round"/>)"
    R"(</svg>)";

// The bottom line runs from 18 to 26, exactly between the edges of the two lower circles (14 + 4
// and 30 - 4).
constexpr const char* packArtistSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="40" viewBox="0 0 44 40" fill="none">)"
    R"(<circle cx="22" cy="11" r="4" fill="#a6aec0"/><circle cx="14" cy="28" r="4" fill="#a6aec0"/>)"
    R"(<circle cx="30" cy="28" r="4" fill="#a6aec0"/>)"
    R"(<path d="M20 15L16 24M24 15L28 24M18 28H26" stroke="#a6aec0" stroke-width="1.5" stroke-linecap="round"/>)"
    R"(</svg>)";

// The two open strokes repeat the lower edge of the top shape, moved down by 6 and by 12; moving
// one layer alone breaks the even spacing.
constexpr const char* packExpansionSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="40" viewBox="0 0 44 40" fill="none">)"
    R"(<path d="M22 8L34 14L22 20L10 14Z" stroke="#a6aec0" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(<path d="M10 20L22 26L34 20" stroke="#a6aec0" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(<path d="M10 26L22 32L34 26" stroke="#a6aec0" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";

// The size leaves out the terminating zero, so it is the length of the SVG text itself.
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
// Used both for the favourites pack and for the lit heart of a preset row, so a change shows in
// both lists.
SvgData heartFilled()
{
    return make (heartFilledSvg);
}
// The pack icons from here on are placed by position in the pack browser's icon array; their order
// here does not matter.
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
