/*
 * Checks the in-place running sum, derivative and integral of float arrays against exact small
 * results and sampled polynomials. Derivative and integral treat n samples as covering 0 to 1, so
 * the step is 1/(n - 1) and the same numbers give other results at another length. The functions
 * overwrite their input, so the table-driven tests run them on a copy of the case and compare that
 * copy with the expected array.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/vector/VectorCalculus.h"

#include <functional>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// Samples of f at t = i/(n - 1).
std::vector<float> sampled (int n, const std::function<double (double)>& f)
{
    std::vector<float> x;
    // A single point would divide by n - 1 = 0, so it is sampled at t = 0.
    for (int i = 0; i < n; ++i)
        x.push_back (float (f (n > 1 ? double (i) / (n - 1) : 0.0)));
    return x;
}

} // namespace

TEST (VectorCalculus, CumulativeSumKeepsItsTotalInDouble)
{
    std::vector<float> x { 1, 2, 3 };
    vectorCumulativeSum (x.data(), 3);
    EXPECT_EQ (x, (std::vector<float> { 1, 3, 6 }));

    // A float running total of a million tenths drifts by about 1 %.
    std::vector<float> tenths (1000000, 0.1f);
    vectorCumulativeSum (tenths.data(), int (tenths.size()));
    // Floats near 100000 lie 0.0078125 apart, so the tolerance allows one rounding step either way
    // but no accumulated drift.
    EXPECT_NEAR (tenths.back(), 100000.0f, 0.01f);
    EXPECT_NEAR (tenths[499999], 50000.0f, 0.01f);
}

TEST (VectorCalculus, DerivativeIsExactForQuadratics)
{
    struct Case
    {
        const char* name;
        std::vector<float> input, expected;
    };
    const auto square = [] (double t) { return t * t; };
    const auto twice = [] (double t) { return 2 * t; };
    // Five points have step 0.25 and the slope 2t gives 0, 0.5, 1, 1.5, 2, the ends included. Two
    // points have step 1, so { 3, 5 } has slope 2 at both; one point has no slope and gives 0.
    const Case cases[] = {
        { "t² on 5 points", sampled (5, square), { 0, 0.5f, 1, 1.5f, 2 } },
        { "t² on 3 points", sampled (3, square), { 0, 1, 2 } },
        { "t² on 4 points", sampled (4, square), sampled (4, twice) },
        { "t² on 9 points", sampled (9, square), sampled (9, twice) },
        { "two points", { 3, 5 }, { 2, 2 } },
        { "one point", { 7 }, { 0 } },
    };
    for (const auto& testCase : cases)
    {
        auto data = testCase.input;
        vectorDerivative (data.data(), int (data.size()));
        expectNearFloats (data, testCase.expected, 1e-6, testCase.name);
    }
}

TEST (VectorCalculus, IntegralByTrapezoidAndFourPointRules)
{
    struct Case
    {
        const char* name;
        std::vector<float> input;
        bool fourPoint;
        float before, after;
        std::vector<float> expected;
    };
    const auto cube = [] (double t) { return t * t * t; };
    // The outside samples for t³ are its values at -0.25 and 1.25, that is -0.015625 and 1.953125.
    // The expected integral is t⁴/4, for example 0.25⁴/4 = 0.0009765625 at the second point. The
    // first output is 0 in these cases, as the integral starts there.
    const Case cases[] = {
        { "trapezoid of 1", { 1, 1, 1, 1, 1 }, false, 0, 0, { 0, 0.25f, 0.5f, 0.75f, 1 } },
        // Exact for cubics when the outside samples continue the curve.
        { "four-point t³",
          sampled (5, cube),
          true,
          -0.015625f,
          1.953125f,
          { 0, 0.0009765625f, 0.015625f, 0.0791015625f, 0.25f } },
        // Zero outside samples: each end increment is (x + x)·13g - (0 + x)·g.
        { "four-point with zeros outside", { 1, 1, 1 }, true, 0, 0, { 0, 25.0f / 48, 50.0f / 48 } },
        { "four-point, two points", { 1, 1 }, true, 1, 1, { 0, 1 } },
        { "one point", { 4 }, true, 1, 1, { 0 } },
    };
    for (const auto& testCase : cases)
    {
        auto data = testCase.input;
        vectorIntegrate (data.data(), int (data.size()), testCase.fourPoint, testCase.before, testCase.after);
        expectNearFloats (data, testCase.expected, 1e-6, testCase.name);
    }
}
