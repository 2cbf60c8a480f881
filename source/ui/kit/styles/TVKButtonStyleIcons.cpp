/*
 * Stores the SVG sources as compile-time text and hands each out as a pointer with a byte count.
 * Every accessor passes its own constant through one helper, so nothing is copied and there is
 * nothing for a caller to free. The bytes live as long as the program, so an icon built from them
 * may put off parsing.
 */
#include "ui/kit/styles/TVKButtonStyleIcons.h"

#include <string_view>

namespace TVKButtonStyleIcons
{
namespace
{
constexpr std::string_view checkMarkSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="14" viewBox="0 0 16 14" fill="none">)"
    R"(<path d="M3.5 7.5L6.5 10.5L12.5 3.5" stroke="#f2f2f5" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";

// The even-odd rule turns the second subpath, a circle of radius 1.7 around (4.5, 4.5), into a
// hole. Without it the hole would depend on the winding direction.
constexpr std::string_view localPinSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="13" viewBox="0 0 9 13" fill="none">)"
    R"(<path fill-rule="evenodd" d="M4.5 0C2.01 0 0 2.01 0 4.5C0 7.88 4.5 13 4.5 13C4.5 13 9 7.88 9 4.5C9 2.01 6.99 0 4.5 0ZM4.5 6.2C3.56 6.2 2.8 5.44 2.8 4.5C2.8 3.56 3.56 2.8 4.5 2.8C5.44 2.8 6.2 3.56 6.2 4.5C6.2 5.44 5.44 6.2 4.5 6.2Z" fill="#e4e4eb"/>)"
    R"(</svg>)";

constexpr std::string_view cloudSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="17" height="10" viewBox="0 0 17 10" fill="none">)"
    R"(<path d="M4.25 9.25H13C14.8 9.25 16.25 7.9 16.25 6.2C16.25 4.55 14.9 3.2 13.2 3.15C12.6 1.7 11.15 0.75 9.5 0.75C7.45 0.75 5.75 2.2 5.45 4.15C5.05 4.05 4.65 4 4.25 4C2.6 4 0.75 5.1 0.75 6.65C0.75 8.1 2.3 9.25 4.25 9.25Z" stroke="#e4e4eb" stroke-width="1.5" stroke-linejoin="round"/>)"
    R"(</svg>)";

// The outline runs half a unit inside the view box (0.5 to 106.5 across), so its one-unit stroke
// is not cut at the edges.
constexpr std::string_view switchLeftSegmentSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="107" height="22" viewBox="0 0 107 22" fill="none">)"
    R"(<path d="M11 0.5H106.5V21.5H11C5.2 21.5 0.5 16.8 0.5 11C0.5 5.2 5.2 0.5 11 0.5Z" fill="#4e5766" stroke="#6c788c"/>)"
    R"(</svg>)";

constexpr std::string_view switchRightSegmentSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="107" height="22" viewBox="0 0 107 22" fill="none">)"
    R"(<path d="M0.5 0.5H96C101.8 0.5 106.5 5.2 106.5 11C106.5 16.8 101.8 21.5 96 21.5H0.5V0.5Z" fill="#8d7aff" stroke="#655cea"/>)"
    R"(</svg>)";

// A filled outline shape, not a stroked line, so its colour sits in the fill.
constexpr std::string_view chevronDownSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="11" height="7" viewBox="0 0 11 7" fill="none">)"
    R"(<path d="M0.3 1.7L1.7 0.3L5.5 4.1L9.3 0.3L10.7 1.7L5.5 6.9L0.3 1.7Z" fill="#e4e4eb"/>)"
    R"(</svg>)";

// The count leaves out the literal's terminating null.
SvgData toData (std::string_view text)
{
    return { text.data(), text.size() };
}
} // namespace

SvgData checkMark()
{
    return toData (checkMarkSvg);
}

SvgData localPin()
{
    return toData (localPinSvg);
}

SvgData cloud()
{
    return toData (cloudSvg);
}

SvgData switchLeftSegment()
{
    return toData (switchLeftSegmentSvg);
}

SvgData switchRightSegment()
{
    return toData (switchRightSegmentSvg);
}

SvgData chevronDown()
{
    return toData (chevronDownSvg);
}
} // namespace TVKButtonStyleIcons
