#pragma once

#include <cstddef>

/** The SVG icons of the preset views, drawn in #a6aec0 so that the button
    styles can recolour them.
    Threads: constant data, any thread. */
namespace TVKPresetIcons
{
struct SvgData
{
    const char* data;
    size_t size;
};

/** Chevrons of the selector's arrow buttons, view box 9 x 12, stroked open paths. */
SvgData chevronLeft();
SvgData chevronRight();

/** Hearts, view box 24 x 24: an outline and a filled one. */
SvgData heartOutline();
SvgData heartFilled();

/** Pack icons, view box 44 x 40. */
SvgData packAll();
SvgData packUser();
SvgData packList();
SvgData packFactory();
SvgData packArtist();
SvgData packExpansion();
} // namespace TVKPresetIcons
