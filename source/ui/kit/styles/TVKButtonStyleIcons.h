#pragma once

#include <cstddef>

/** The SVG icons that some button painters load themselves. Each colour sits
    in a fill or stroke attribute of a child or grandchild of the root, so
    TVKSVGIcon can recolour it.

    Threads: constant data, any thread. */
namespace TVKButtonStyleIcons
{
struct SvgData
{
    const char* data;
    size_t size;
};

/** A light check mark, view box 16 x 14. */
SvgData checkMark();
/** A location pin, view box 9 x 13. */
SvgData localPin();
/** A cloud outline (stroke only), view box 17 x 10. */
SvgData cloud();
/** The left half of a two-way switch, rounded on the left, grey, view box 107 x 22. */
SvgData switchLeftSegment();
/** The right half, rounded on the right, violet, view box 107 x 22. */
SvgData switchRightSegment();
/** A down-pointing chevron, view box 11 x 7. */
SvgData chevronDown();
} // namespace TVKButtonStyleIcons
