#pragma once

#include <cstddef>

/** The rack's icon artwork as SVG text in constant data, and its row
    pictures as PNG data drawn once on first use. */
namespace TVKEffectIcons
{
struct SvgData
{
    const char* data;
    size_t size;
};

struct ImageData
{
    const void* data;
    int size;
};

/** 24 x 24 power symbol, filled shapes only (recolours with any mode). */
SvgData power();

/** The 44 x 44 icon of an effect node kind (8 to 15); null data for any other kind. */
SvgData effectIcon (int nodeKind);

/** 1988 x 152 PNG (twice a 994 x 76 row): the slot row's plate. */
ImageData slotRowBackground();
/** 1988 x 152 PNG: the selector row's plate. */
ImageData selectorRowBackground();
} // namespace TVKEffectIcons
