#pragma once

#include "dsp/toolbox/ToolboxTypes.h"

// Arithmetic over ComplexFloat arrays with textbook single-precision
// formulas. Counts are complex values; 0 or less changes nothing and makes
// the reductions return (0, 0). Arrays may overlap (except for complexCopy):
// each routine gives the result of one pass in increasing index order.
namespace toolbox
{

void complexFill (ComplexFloat* z, ComplexFloat value, int n) noexcept;
void complexCopy (ComplexFloat* dst, const ComplexFloat* src, int n) noexcept;
void complexSwap (ComplexFloat* a, ComplexFloat* b, int n) noexcept;
void complexAdd (ComplexFloat* a, const ComplexFloat* b, int n) noexcept;
void complexSubtract (ComplexFloat* a, const ComplexFloat* b, int n) noexcept;
void complexAddScalar (ComplexFloat* a, ComplexFloat value, int n) noexcept;
void complexSubtractScalar (ComplexFloat* a, ComplexFloat value, int n) noexcept;
void complexMultiply (ComplexFloat* a, const ComplexFloat* b, int n) noexcept;
void complexMultiplyScalar (ComplexFloat* a, ComplexFloat value, int n) noexcept;
void complexAddScaled (ComplexFloat* a, const ComplexFloat* b, ComplexFloat value, int n) noexcept;
// 1/z; values whose squared magnitude is below the smallest normal float are
// done in double, so tiny values still get an accurate reciprocal and 0
// gives (NaN, NaN).
void complexReciprocal (ComplexFloat* z, int n) noexcept;
// (replacement, 0) wherever |z|² <= threshold².
void complexReplaceSmall (ComplexFloat* z, float threshold, float replacement, int n) noexcept;
// Blocks of 8 values (sum) and 4 products (dot), block sums added in double.
[[nodiscard]] ComplexFloat complexSum (const ComplexFloat* z, int n) noexcept;
// Σ a[i]·b[i], neither side conjugated.
[[nodiscard]] ComplexFloat complexDot (const ComplexFloat* a, const ComplexFloat* b, int n) noexcept;

} // namespace toolbox
