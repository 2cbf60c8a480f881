#pragma once

#include <cstddef>

/** The icons of the editor shell (top-bar buttons, notice cards, the guided
    tour), drawn for this product at their natural sizes. Each colour sits in
    a fill or stroke attribute of a child or grandchild of the root, so
    TVKSVGIcon can recolour it; a stroke-only icon says "none" for its fill on
    the root, which recolouring leaves alone.

    Threads: constant data, any thread. */
namespace TVKShellIcons
{
struct SvgData
{
    const char* data;
    size_t size;
};

/** A question mark in a rounded frame, 28 x 18, filled #fafafc. */
SvgData questionMark();
/** A bell, 12 x 14, filled white. */
SvgData bell();
/** A floppy-disk outline, 14 x 14, stroked white. */
SvgData floppyDisk();
/** A gear, 14 x 14, filled white. */
SvgData settings();
/** Two crossing arrows, 24 x 24, filled #e4e4eb. */
SvgData shuffle();
/** The product's wordmark, 330 x 70. */
SvgData productLogo();
/** Two crossing diagonals, 12 x 12, stroked #e4e4eb. */
SvgData cross();
/** A chevron pointing left, 20 x 20, stroked #a6aec0. */
SvgData chevronLeft();
/** The mirrored chevron, pointing right. */
SvgData chevronRight();
/** A waveform between two lines, 28 x 28, stroked #e4e4eb. */
SvgData resynthesisTab();
/** Three stacked rack units, 15 x 12, stroked #e4e4eb. */
SvgData effectsTab();
} // namespace TVKShellIcons
