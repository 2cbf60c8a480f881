/*
 * Tests scalar routines: bisection, a Runge-Kutta step, parabolic peak refinement and cubic
 * coefficients. The first two take a function pointer with an opaque context and an integer, which
 * the helpers here use to count calls and flip a slope. Expected values are closed forms, and
 * degenerate inputs have defined fallbacks that are checked as well.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/math/ScalarNumerics.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// f(x) = sign·(x - 2), counting its calls in the context; the integer
// context must arrive unchanged.
float shiftedLine (float x, void* context, int sign)
{
    ++*static_cast<int*> (context);
    return float (sign) * (x - 2.0f);
}

float identity (float y, void*, int)
{
    return y;
}

} // namespace

TEST (Bisection, RootsEndsAndFallingFunctions)
{
    for (const auto& [lo, hi] : { std::pair { 0.0f, 8.0f }, std::pair { 8.0f, 0.0f } })
    {
        int calls = 0;
        // The ends may come in either order. Halving a width of 8 down to 1e-6 takes about 23
        // steps, hence more than 20 calls.
        EXPECT_NEAR (rootBisection (shiftedLine, &calls, 1, lo, hi, 1e-6f), 2.0f, 1e-6f) << lo << " " << hi;
        EXPECT_GT (calls, 20);
    }
    // Falling through zero: the first midpoint, after evaluating f(hi) only.
    int calls = 0;
    // f(8) = -6 is negative at the upper end, so the search stops with (0 + 8) / 2 = 4, which is
    // not a root; callers need a function that rises through zero.
    EXPECT_EQ (rootBisection (shiftedLine, &calls, -1, 0.0f, 8.0f, 1e-6f), 4.0f);
    EXPECT_EQ (calls, 1);
    // A tolerance of 0 or NaN still ends, at adjacent floats.
    for (const float tol : { 0.0f, quietNaN })
    {
        calls = 0;
        // Floats just above 2 are about 2.4e-7 apart, so 3e-7 admits the neighbour of the root.
        EXPECT_NEAR (rootBisection (shiftedLine, &calls, 1, 0.0f, 8.0f, tol), 2.0f, 3e-7f);
        EXPECT_LT (calls, 200);
    }
}

TEST (RungeKutta, OneStepOfExponentialGrowth)
{
    // The result is the increment, not the new y: for y' = y it is 0.1 + 0.1²/2 + 0.1³/6 + 0.1⁴/24
    // = 0.10517083.
    EXPECT_NEAR (rungeKutta4Step (identity, nullptr, 0, 1.0f, 0.1f), 0.10517083f, 1e-7f);
}

TEST (ParabolicPeak, VertexOrCentre)
{
    struct Case
    {
        float left, centre, right, offset, value;
    };
    // For { 0, 1, 0.5 } the offset is 0.5·(0 - 0.5) / (0 - 2 + 0.5) = 0.1667 and the value 1 +
    // 0.25·0.5·0.1667 = 1.02083. Level or straight triples have no vertex and give the centre.
    const Case cases[] = {
        { 1, 2, 1, 0, 2 }, { 0, 1, 0.5f, 0.16666667f, 1.0208334f }, { 1, 1, 1, 0, 1 }, { 0, 1, 2, 0, 1 },
        { 3, 1, 3, 0, 1 },
    };
    for (const auto& c : cases)
    {
        const auto peak = parabolicPeak (c.left, c.centre, c.right);
        EXPECT_NEAR (peak.offset, c.offset, 1e-7f) << c.left << " " << c.centre << " " << c.right;
        EXPECT_NEAR (peak.value, c.value, 1e-7f) << c.left << " " << c.centre << " " << c.right;
    }
}

TEST (Cubics, Coefficients)
{
    std::vector<double> out (4);
    // The arguments are two points as x, y, slope. Coefficients come in rising powers of x itself:
    // 1 - x + 4.5x² - 2.5x³ is 2 with slope 0.5 at x = 1, and 1 with slope -1 at x = 0.
    cubicHermite (out.data(), 1, 2, 0.5f, 0, 1, -1);
    EXPECT_EQ (out, (std::vector<double> { 1, -1, 4.5, -2.5 }));
    cubicHermite (out.data(), 3, -2, 1.5f, 5, 4, 0.25f);
    expectNearFloats (std::vector<float> (out.begin(), out.end()),
                      std::vector<double> { 48.0625, -44.4375, 12.4375, -1.0625 }, 1e-6, "Hermite");
    // Both points share x = 2, so no cubic fits; the result is the constant mean of 1 and 3.
    cubicHermite (out.data(), 2, 1, 5, 2, 3, -5);
    EXPECT_EQ (out, (std::vector<double> { 2, 0, 0, 0 }));

    const float x[] = { -1, 0.5f, 2, 6 }, y[] = { -1, 2, 5, 13 };
    cubicFromFourPoints (out.data(), x, y);
    expectNearFloats (std::vector<float> (out.begin(), out.end()), std::vector<double> { 1, 2, 0, 0 }, 1e-6, "line");
    const float repeated[] = { 0.5f, 0.5f, 2, 2 };
    const float values[] = { 7, 2, 5, 9 };
    // Only the points (0.5, 2) and (2, 5) count: slope 3 / 1.5 = 2, intercept 1.
    cubicFromFourPoints (out.data(), repeated, values);
    expectNearFloats (std::vector<float> (out.begin(), out.end()), std::vector<double> { 1, 2, 0, 0 }, 1e-6,
                      "repeated ends: the middle chord");

    float segment[4];
    const float ramp[] = { 0, 1, 2, 3 };
    cubicCatmullRom (segment, ramp);
    EXPECT_EQ (std::vector<float> (segment, segment + 4), (std::vector<float> { 1, 1, 0, 0 }));
    const float bumpy[] = { 4, -1, 3, 0.5f };
    cubicCatmullRom (segment, bumpy);
    // The segment runs from the second point at t = 0 to the third at t = 1, where the value is
    // the sum of the coefficients.
    EXPECT_EQ (segment[0], -1.0f);
    EXPECT_FLOAT_EQ (segment[0] + segment[1] + segment[2] + segment[3], 3.0f);
}
