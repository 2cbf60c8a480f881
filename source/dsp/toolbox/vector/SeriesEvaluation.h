#pragma once

#include "dsp/toolbox/ToolboxTypes.h"

// Evaluation of a polynomial (coefficients constant term first, degree d) or
// of a Chebyshev series Σ c[k]·T_k(x) (c[0] at full weight, x unmapped) at
// many points, in place. The D forms take double coefficients and compute in
// double. A degree of 0 or less reads only c[0].
namespace toolbox
{

void polyEval (float* x, int n, const float* c, int d) noexcept;
void polyEvalD (float* x, int n, const double* c, int d) noexcept;
// Real coefficients at complex points, reduced modulo the real quadratic
// with roots z and conj(z) so the arithmetic stays real.
void polyEvalComplex (ComplexFloat* z, int n, const float* c, int d) noexcept;
void polyEvalComplexD (ComplexFloat* z, int n, const double* c, int d) noexcept;
// Clenshaw's recurrence; infinite or NaN points give NaN even at degree 0.
void chebyshevEval (float* x, int n, const float* c, int d) noexcept;
void chebyshevEvalD (float* x, int n, const double* c, int d) noexcept;

} // namespace toolbox
