#pragma once

// Running sum, derivative and integral in place. The derivative and integral
// take the samples as covering the unit interval (sample i at t = i/(n - 1));
// callers with another spacing scale the result. Every output is computed
// from the input samples, never from results already stored.
namespace toolbox
{

// Total kept in double, so rounding does not build up through stored values.
void vectorCumulativeSum (float* x, int n) noexcept;
// Second-order one-sided differences at the ends, central next to them and
// five-point central differences inside.
void vectorDerivative (float* x, int n) noexcept;
// Trapezoid rule, or with fourPoint the four-point rule (exact for cubics),
// which reads `before` and `after` as the samples at index -1 and n.
void vectorIntegrate (float* x, int n, bool fourPoint, float before, float after) noexcept;

} // namespace toolbox
