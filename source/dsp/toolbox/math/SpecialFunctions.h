#pragma once

// Scalar special functions. The formulas are applied as written, with no
// range reduction: out-of-domain arguments give their IEEE results (NaN for
// arcCosh below 1, ±infinity for arcTanh at ±1 and logGamma at 0). The
// polynomial tables come from make_special_functions.py. All are pure.
namespace toolbox
{

// ln(x + √(x² + 1)), ln(x + √(x² - 1)) and ½·ln((1 + x)/(1 - x)).
[[nodiscard]] float arcSinh (float x) noexcept;
[[nodiscard]] double arcSinhD (double x) noexcept;
[[nodiscard]] float arcCosh (float x) noexcept;
[[nodiscard]] double arcCoshD (double x) noexcept;
[[nodiscard]] float arcTanh (float x) noexcept;
[[nodiscard]] double arcTanhD (double x) noexcept;

// erf by piecewise polynomials: exactly ±1 from |x| = 6.9, and 1 for NaN.
// The float form widens, calls the double one and rounds.
[[nodiscard]] float errorFunction (float x) noexcept;
[[nodiscard]] double errorFunctionD (double x) noexcept;
// erfc by one polynomial in k/(|x| + k) times e^-x²; 2 - erfc(|x|) below 0.
[[nodiscard]] float errorFunctionComplement (float x) noexcept;
[[nodiscard]] double errorFunctionComplementD (double x) noexcept;
// ln Γ(|x|); the float form has a float formula of its own.
[[nodiscard]] float logGamma (float x) noexcept;
[[nodiscard]] double logGammaD (double x) noexcept;
// The x with Φ(x) = p, by rational approximations in double without a
// refinement step; ∓FLT_MAX for p at or beyond 0 and 1, NaN for NaN.
[[nodiscard]] float inverseNormalCdf (float p) noexcept;

// Regularised lower incomplete gamma P(a, x), iterated in double: -1 for
// a <= 0 or when the series or continued fraction does not converge, 0 for
// x <= 0.
[[nodiscard]] float regularizedGammaP (float a, float x) noexcept;
// Regularised incomplete beta I_x(a, b) (x first): -1 for a <= 0, b <= 0 or
// no convergence, 0 for x <= 0, 1 for x >= 1.
[[nodiscard]] float regularizedBetaI (float x, float a, float b) noexcept;
// Bessel functions of the first kind: J0 and J1 by piecewise polynomials and
// an amplitude-phase form from |x| = 12.5; Jn from them by the upward
// recurrence for x > n, else by the normalised backward recurrence.
[[nodiscard]] double besselJ0D (double x) noexcept;
[[nodiscard]] double besselJ1D (double x) noexcept;
[[nodiscard]] float besselJn (float x, int n) noexcept;

} // namespace toolbox
