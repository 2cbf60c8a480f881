#pragma once

#include <cstddef>

/** The rack's icon artwork as SVG text in constant data. */
namespace TVKEffectIcons
{
struct SvgData
{
    const char* data;
    size_t size;
};

/** 24 x 24 power symbol, filled shapes only (recolours with any mode). */
SvgData power();
} // namespace TVKEffectIcons
