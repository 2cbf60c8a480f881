#pragma once

#include "dsp/toolbox/ToolboxTypes.h"

#include <cstdint>

// Moves between layouts and sample formats without computing on the samples.
// Strided positions offset + i·stride must lie inside the array (negative
// strides and offsets are fine when they do).
namespace toolbox
{

void vectorGatherStrided (float* dst, const float* src, int n, int stride, int offset) noexcept;
// Writes in increasing i, so with stride 0 the last value stays.
void vectorScatterStrided (float* dst, const float* src, int n, int stride, int offset) noexcept;

// May write into z itself (out = z as floats), front to back.
void complexRealPart (float* out, const ComplexFloat* z, int n) noexcept;
void complexImagPart (float* out, const ComplexFloat* z, int n) noexcept;
// A null re or im reads as zeros (not both). Written from the last value
// down, so z may share storage with re or im.
void complexFromParts (ComplexFloat* z, const float* re, const float* im, int n) noexcept;

// Separate arrays only.
void vectorFloatToDouble (double* dst, const float* src, int n) noexcept;
// May narrow in place (dst in the storage of src).
void vectorDoubleToFloat (float* dst, const double* src, int n) noexcept;
// May run in place.
void vectorIntToFloat (float* dst, const std::int32_t* src, int n) noexcept;
// Rounds half away from zero (the half added in float) and saturates; NaN
// gives INT32_MIN. May run in place.
void vectorFloatToInt (std::int32_t* dst, const float* src, int n) noexcept;

} // namespace toolbox
