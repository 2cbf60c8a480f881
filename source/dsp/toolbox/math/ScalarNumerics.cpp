/*
 * Evaluates short closed formulas and one loop on plain floats, keeping no state between calls.
 * The root finder and the integration step reach their function only through the callback. The
 * four-point cubic derives two slopes and hands them to the Hermite form, whereas the Catmull-Rom
 * version works directly on unit spacing.
 */
#include "ScalarNumerics.h"

#include <cfloat>
#include <cmath>

namespace toolbox
{

float rootBisection (ScalarCallback f, void* context, int contextValue, float lo, float hi, float tol)
{
    // Negated so that NaN, which fails the comparison, is replaced too.
    if (! (tol >= FLT_MIN))
        tol = FLT_MIN;
    // The sign at hi alone decides which end is which, so swapped ends still bracket a rising
    // function.
    const bool hiNegative = f (hi, context, contextValue) < 0.0f;
    float negative = hiNegative ? hi : lo, positive = hiNegative ? lo : hi;
    float mid = (lo + hi) * 0.5f;
    // Ends at the latest when the ends are adjacent floats.
    while (positive - mid > tol && mid - negative > tol)
    {
        if (f (mid, context, contextValue) < 0.0f)
            negative = mid;
        else
            positive = mid;
        mid = (positive + negative) * 0.5f;
    }
    // Half the bracket is now at most about tol: from 0 to 1 with tol 0.1, three halvings leave
    // 0.0625.
    return mid;
}

float rungeKutta4Step (ScalarCallback f, void* context, int contextValue, float y, float h)
{
    const float k1 = f (y, context, contextValue);
    const float k2 = f (y + (0.5f * h) * k1, context, contextValue);
    const float k3 = f (y + (0.5f * h) * k2, context, contextValue);
    const float k4 = f (y + h * k3, context, contextValue);
    // For y' = y, y = 1 and h = 1 the slopes are 1, 1.5, 1.75 and 2.75, giving about 1.7083. The
    // caller adds this to y.
    return ((k1 + k4) * 0.16666667f + (k2 + k3) * 0.33333334f) * h;
}

ParabolicPeak parabolicPeak (float left, float centre, float right) noexcept
{
    const float d = (right - left) * 0.25f;
    const float a = (left + right) * 0.5f - centre;
    // Also catches a = 0, so the division below never has a zero divisor.
    if (std::fabs (d) >= std::fabs (a))
        return { 0.0f, centre };
    const float offset = -d / a;
    // Values 1, 3, 2 give d = 0.25 and a = -1.5, hence offset 1/6 and value about 3.04.
    return { offset, centre + d * offset };
}

void cubicHermite (double* out, float xA, float yA, float sA, float xB, float yB, float sB) noexcept
{
    const float delta = xA - xB;
    if (std::fabs (delta) < FLT_MIN)
    {
        out[0] = double ((yA + yB) * 0.5f);
        out[1] = out[2] = out[3] = 0.0;
        return;
    }
    const float g = 1.0f / delta;
    const float m = (yA - yB) * g;
    // The highest coefficient comes first because each lower one is corrected by those above it.
    // From (0, 0) to (1, 1) with zero slopes this yields 3x² - 2x³.
    const float c3 = (sB + sA - 2.0f * m) * g * g;
    const float c2 = (sA - m) * g - (2.0f * xA + xB) * c3;
    const float c1 = m - (xA + xB) * c2 - (xB * xA + (xB * xB + xA * xA)) * c3;
    const float c0 = yA - ((c3 * xA + c2) * xA + c1) * xA;
    out[0] = double (c0);
    out[1] = double (c1);
    out[2] = double (c2);
    out[3] = double (c3);
}

void cubicFromFourPoints (double* out, const float* x, const float* y) noexcept
{
    const float width = x[2] - x[1];
    if (std::fabs (width) < FLT_MIN)
    {
        out[0] = double ((y[1] + y[2]) * 0.5f);
        out[1] = out[2] = out[3] = 0.0;
        return;
    }
    const float chord = (y[2] - y[1]) / width;
    const auto slopeWith = [chord] (float x0, float y0, float x1, float y1)
    {
        const float w = x1 - x0;
        return std::fabs (w) < FLT_MIN ? chord : (chord + (y1 - y0) / w) * 0.5f;
    };
    // For y = x² at 0, 1, 2, 3 the chords are 1, 3, 5, so the slopes are 2 and 4, the exact
    // derivatives.
    const float slope1 = slopeWith (x[0], y[0], x[1], y[1]);
    const float slope2 = slopeWith (x[2], y[2], x[3], y[3]);
    cubicHermite (out, x[1], y[1], slope1, x[2], y[2], slope2);
}

void cubicCatmullRom (float* out, const float* y) noexcept
{
    const float c0 = y[1];
    const float c1 = (y[2] - y[0]) * 0.5f;
    const float c3 = (y[3] - y[1]) * 0.5f + c1 - 2.0f * (y[2] - y[1]);
    // Makes the four coefficients sum to y[2], the value at t = 1.
    const float c2 = y[2] - y[1] - c1 - c3;
    out[0] = c0;
    out[1] = c1;
    out[2] = c2;
    out[3] = c3;
}

} // namespace toolbox
