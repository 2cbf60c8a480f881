#pragma once

// Small scalar numerics in float: bisection and one Runge-Kutta step over a
// callback, the vertex of a parabola through three equally spaced values,
// and cubic segments. Abscissae closer than the smallest normal float count
// as equal (the segment is then the mean value).
namespace toolbox
{

// Called with the argument and the caller's two context values unchanged.
using ScalarCallback = float (*) (float x, void* context, int contextValue);

// For functions negative below the root and >= 0 above it, the ends in
// either order: f(lo) is never evaluated, and a function falling through
// zero returns the first midpoint. The tolerance is at least the smallest
// normal float (also for NaN).
[[nodiscard]] float rootBisection (ScalarCallback f, void* context, int contextValue, float lo, float hi, float tol);
// The increment Δy of one classical fourth-order step of y' = f(y).
[[nodiscard]] float rungeKutta4Step (ScalarCallback f, void* context, int contextValue, float y, float h);

struct ParabolicPeak
{
    float offset; // in samples from the centre, strictly inside (-1, 1)
    float value;
};
// {0, centre} when the vertex would lie a sample or more away (or the
// values are collinear).
[[nodiscard]] ParabolicPeak parabolicPeak (float left, float centre, float right) noexcept;

// c0 + c1·x + c2·x² + c3·x³ through (xA, yA) with slope sA and (xB, yB) with
// slope sB, computed in float, stored as doubles.
void cubicHermite (double* out, float xA, float yA, float sA, float xB, float yB, float sB) noexcept;
// The segment between points 1 and 2, with slopes averaged from the
// neighbouring chords (the middle chord alone at a repeated abscissa).
void cubicFromFourPoints (double* out, const float* x, const float* y) noexcept;
// The Catmull-Rom segment from y[1] (t = 0) to y[2] (t = 1).
void cubicCatmullRom (float* out, const float* y) noexcept;

} // namespace toolbox
