#pragma once

#include "dsp/toolbox/ToolboxTypes.h"

// Least-squares fits through the normal equations, in float with double
// sums. Both leave the residuals in the dependent array. A singular normal
// matrix gives zero coefficients (the residuals are then the input).
namespace toolbox
{

// y ≈ c0 + c1·x1 + ... + ck·xk: X holds the k predictors as rows of n
// values; coef receives k + 1 values. test (may be null) receives the
// overall F test's p-value and F, {0, FLT_MAX} without one (k = 0 or
// n <= k + 1); stdErr (may be null) the coefficients' standard errors, all 0
// for n <= k + 1. cache (may be null, (k + 1)² floats) keeps the normal
// matrix: it is filled when its first value is not > 0 (zero it before the
// first call) and reused otherwise, so keep it only while X and n stay. A
// dependent array without variance gives R² = 1. Returns {R², criterion
// gain -ln(residual/total variance) - 2(k + 1)/n}. Needs n >= 1, k >= 0.
FloatPair statLinearRegression (float* coef, const float* X, float* y, int n, int k, float* test, float* stdErr,
                                float* cache);

// The polynomial of degree d (coef: d + 1 values, constant term first) fitted
// to (x[i], y[i]) with optional weights (null: all 1). The abscissae are
// scaled into [-1, 1] by their largest magnitude while fitting, the
// coefficients scaled back. Needs n >= 1, d >= 0 and a non-zero abscissa.
void statPolynomialFit (float* coef, int d, int n, const float* x, float* y, const float* weights);

} // namespace toolbox
