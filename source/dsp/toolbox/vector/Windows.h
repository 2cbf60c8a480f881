#pragma once

// Symmetric windows (w[i] = w[n - 1 - i], end points at t = ±1, not periodic
// ones) computed in double and rounded when stored. Sample i sits at
// t = 2i/(n - 1) - 1; the cosine family uses θ = 2πi/(n - 1). n = 1 writes
// the window's single value, n <= 0 nothing.
namespace toolbox
{

// a0 - a1·cos θ.
void windowCosineSum2 (float* w, int n, double a0, double a1) noexcept;
// a0 - a1·cos θ + a2·cos 2θ - a3·cos 3θ.
void windowCosineSum4 (float* w, int n, double a0, double a1, double a2, double a3) noexcept;
void windowHann (float* w, int n) noexcept;
// 0.53836 - 0.46164·cos θ.
void windowHamming (float* w, int n) noexcept;
void windowBlackman (float* w, int n) noexcept;
void windowBlackmanHarris3 (float* w, int n) noexcept;
void windowBlackmanHarris4 (float* w, int n) noexcept;
// Peaks at exactly 1 and ends at 0.001.
void windowFlatTop (float* w, int n) noexcept;
void windowBartlett (float* w, int n) noexcept;
// sin(π·bandwidth·t)/(π·bandwidth·t): bandwidth counts the zero crossings
// on each side (1 is the Lanczos window).
void windowSinc (float* w, int n, double bandwidth) noexcept;
// exp(-2·d²/(n·sigma)²) for the distance d from the centre.
void windowGaussian (float* w, int n, double sigma) noexcept;
// I0(beta·√(1 - t²))/I0(beta).
void windowKaiser (float* w, int n, double beta) noexcept;

// The modified Bessel function I0 by polynomials over fixed ranges, relative error
// below 2e-15; overflows to infinity beyond about 709.78.
[[nodiscard]] double besselI0D (double x) noexcept;

} // namespace toolbox
