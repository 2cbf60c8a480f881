/*
 * Holds the special functions to tabulated reference values, to known constants and to the
 * standard library. Tables go through one helper whose floor argument chooses between relative and
 * absolute error, and float versions are wrapped in lambdas so that they can share the double
 * tables. Around the tables, single checks pin what happens at domain edges, at NaN, for negative
 * arguments and where an implementation changes from one approximation to the next.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/math/SpecialFunctions.h"
#include "reference/ToolboxReference.h"

#include <cfloat>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

namespace ref = toolbox::reference;

// Compares f at every point with the expected values, relative to
// max(|expected|, floor) (floor 0: relative, infinity: absolute).
template <typename Function, size_t count>
void expectAtPoints (Function f, const double (&points)[count], const double (&expected)[count], double tolerance,
                     double floor, const char* name)
{
    for (size_t i = 0; i < count; ++i)
    {
        // Infinity needs its own case, since scaling the tolerance by it would accept any result.
        // With a finite floor of 1e-3 and a tolerance of 2e-7, an expected 1e-4 may be off by
        // 2e-10. With floor 0 an expected zero must be met exactly.
        const double scale = std::isinf (floor) ? 1.0 : std::max (std::fabs (expected[i]), floor);
        EXPECT_NEAR (f (points[i]), expected[i], tolerance * scale) << name << " at " << points[i];
    }
}

constexpr double absolute = std::numeric_limits<double>::infinity();

} // namespace

TEST (ErrorFunction, MatchesMpmath)
{
    expectAtPoints (errorFunctionD, ref::erfPoints, ref::erfValues, 1e-15, 0, "errorFunctionD");
    // The point is narrowed to float while the expected value belongs to the double, so 2e-7 also
    // has to cover the rounding of the argument. Below 1e-30 the allowed error stays at 2e-37.
    expectAtPoints ([] (double x) { return double (errorFunction (float (x))); }, ref::erfPoints, ref::erfValues, 2e-7,
                    1e-30, "errorFunction");
    expectAtPoints (errorFunctionComplementD, ref::erfcPoints, ref::erfcValues, 1e-14, 0, "errorFunctionComplementD");

    EXPECT_NEAR (errorFunctionD (0.5), 0.5204998778130465, 1e-16);
    EXPECT_NEAR (errorFunctionD (-1), -0.8427007929497148, 2e-16);
    // Dividing by the reference makes this a relative check; with an absolute tolerance of 1e-13 a
    // result of 0 would pass.
    EXPECT_NEAR (errorFunctionComplementD (10) / 2.0884875837625446e-45, 1.0, 1e-13);
    EXPECT_EQ (errorFunctionD (0), 0.0);
    EXPECT_EQ (errorFunctionD (7), 1.0);
    EXPECT_EQ (errorFunctionD (-7), -1.0);
    // NaN does not propagate here: it gives the same 1 as a large positive argument, so a caller
    // cannot recognise it from the result.
    EXPECT_EQ (errorFunctionD (std::nan ("")), 1.0);
    EXPECT_NEAR (errorFunctionComplementD (0), 1.0, 1e-16);
    // Rows switch at w = t² = 1 without a step.
    EXPECT_NEAR (errorFunctionD (1 - 1e-12), errorFunctionD (1), 3e-16 + 1e-12 * 0.4151074974205947);
    // Exact equality ties negative arguments to the reflection 2 - erfc(x), for x on both sides of
    // the switch at 1.
    for (const double x : { 0.1, 0.9, 2.5 })
        EXPECT_EQ (errorFunctionComplementD (-x), 2.0 - errorFunctionComplementD (x)) << x;
}

TEST (LogGamma, MatchesMpmath)
{
    // ln Γ is zero at 1 and 2, where a relative error has no meaning, so the floor of 1 makes the
    // tolerance absolute for small values.
    expectAtPoints (logGammaD, ref::gammaPoints, ref::gammaValues, 1e-15, 1, "logGammaD");
    expectAtPoints ([] (double x) { return double (logGamma (float (x))); }, ref::gammaPoints, ref::gammaValues, 2e-6,
                    1, "logGamma");
    EXPECT_NEAR (logGammaD (0.1), 2.252712651734206, 1e-15);
    EXPECT_NEAR (logGammaD (10.5), 13.940625219403763, 1e-14);
    EXPECT_NEAR (logGammaD (1), 0.0, 1e-15);
    EXPECT_NEAR (logGammaD (2), 0.0, 1e-15);
    // The sign of the argument is dropped. This is not ln |Γ(-3.5)|, which is about -1.31, but ln
    // Γ(3.5), about 1.20.
    EXPECT_EQ (logGammaD (-3.5), logGammaD (3.5));
    EXPECT_EQ (logGammaD (0), std::numeric_limits<double>::infinity());
    EXPECT_EQ (logGamma (0), infinity);
    EXPECT_NEAR (logGamma (0.5f), 0.5723649f, 1e-6);
    EXPECT_NEAR (logGamma (6), 4.787492f, 1e-6);

    // The middle segment agrees with ln Γ on both sides of every row edge of
    // y = t - 4.5/(t + 0.5) (edges at y = -3 .. 2).
    for (int edge = -3; edge <= 2; ++edge)
    {
        // Solving y = t - 4.5/(t + 0.5) for t gives t² + (0.5 - y)t - (4.5 + 0.5y) = 0, and this
        // is its positive root. Edge 2 gives (1.5 + √24.25)/2 = 3.212, and edge -3 gives 0.712.
        const double t = ((edge - 0.5) + std::sqrt ((0.5 - edge) * (0.5 - edge) + 4 * (4.5 + 0.5 * edge))) / 2;
        // One representable step below t lands on the other side of the edge, while ln Γ changes
        // by far less than the tolerance, so lgamma (t) serves both checks.
        EXPECT_NEAR (logGammaD (std::nextafter (t, 0.0)), std::lgamma (t), 1e-14) << t;
        EXPECT_NEAR (logGammaD (t), std::lgamma (t), 1e-14) << t;
    }
}

TEST (InverseNormal, MatchesScipy)
{
    // The result crosses zero at p = 0.5, hence the small floor.
    expectAtPoints ([] (double p) { return double (inverseNormalCdf (float (p))); }, ref::inverseNormalPoints,
                    ref::inverseNormalValues, 2e-7, 1e-3, "inverseNormalCdf");
    EXPECT_NEAR (inverseNormalCdf (0.975f), 1.9599644f, 1e-6);
    EXPECT_EQ (inverseNormalCdf (0.5f), 0.0f);
    // The ends saturate at the largest finite float instead of infinity, and p below 0 is treated
    // like 0. NaN is still passed through.
    EXPECT_EQ (inverseNormalCdf (0), -FLT_MAX);
    EXPECT_EQ (inverseNormalCdf (-1), -FLT_MAX);
    EXPECT_EQ (inverseNormalCdf (1), FLT_MAX);
    EXPECT_TRUE (std::isnan (inverseNormalCdf (quietNaN)));
}

TEST (InverseHyperbolic, FormulasAsWritten)
{
    for (const double x : { -3.0, -0.5, 0.0, 0.25, 2.0, 40.0 })
    {
        EXPECT_NEAR (arcSinhD (x), std::asinh (x), 1e-15 * std::max (1.0, std::fabs (x))) << x;
        EXPECT_NEAR (arcSinh (float (x)), std::asinh (float (x)), 1e-6f * std::max (1.0f, std::fabs (float (x)))) << x;
    }
    for (const double x : { 1.0, 1.5, 10.0 })
    {
        EXPECT_NEAR (arcCoshD (x), std::acosh (x), 1e-15 * x) << x;
        EXPECT_NEAR (arcCosh (float (x)), std::acosh (float (x)), 1e-6f * float (x)) << x;
    }
    for (const double x : { -0.9, 0.0, 0.3, 0.99 })
    {
        EXPECT_NEAR (arcTanhD (x), std::atanh (x), 1e-15 * std::max (1.0, std::fabs (std::atanh (x)))) << x;
        // The reference also takes the narrowed argument. Near 0.99 the slope of atanh is about
        // 50, so a rounding of 3e-8 in the argument alone would shift the result by 1.5e-6.
        EXPECT_NEAR (arcTanh (float (x)), std::atanh (float (x)),
                     1e-6f * std::max (1.0f, std::fabs (std::atanh (float (x)))))
            << x;
    }
    EXPECT_TRUE (std::isnan (arcCosh (0.5f)));
    EXPECT_TRUE (std::isnan (arcCoshD (0.5)));
    EXPECT_EQ (arcTanh (1), infinity);
    EXPECT_EQ (arcTanhD (-1), -std::numeric_limits<double>::infinity());
}

TEST (IncompleteGammaAndBeta, MatchScipy)
{
    for (size_t i = 0; i < std::size (ref::gammaPValues); ++i)
    {
        // The cases are flattened pairs of a and x. The beta cases below are triples that start
        // with x, matching the argument order of each function.
        const float a = float (ref::gammaPCases[2 * i]), x = float (ref::gammaPCases[2 * i + 1]);
        EXPECT_NEAR (regularizedGammaP (a, x), ref::gammaPValues[i], 1e-6) << a << ", " << x;
    }
    for (size_t i = 0; i < std::size (ref::betaValues); ++i)
    {
        const float x = float (ref::betaCases[3 * i]), a = float (ref::betaCases[3 * i + 1]),
                    b = float (ref::betaCases[3 * i + 2]);
        EXPECT_NEAR (regularizedBetaI (x, a, b), ref::betaValues[i], 1e-6) << x << ", " << a << ", " << b;
    }
    EXPECT_NEAR (regularizedGammaP (2.5f, 3), 0.6937811f, 1e-6);
    EXPECT_NEAR (regularizedBetaI (0.3f, 2, 5), 0.579825f, 1e-6);

    // Failure is reported as -1, which cannot be mistaken for a result because both functions lie
    // in 0 to 1. It covers invalid parameters and expansions that do not converge. An x outside 0
    // to 1 is no failure for the beta function: it is clamped to the nearer end's value, but b = 0
    // is rejected even where x = 0 would give 0.
    struct Fixed
    {
        const char* name;
        float value, expected;
    };
    const Fixed fixed[] = {
        { "P at x = 0", regularizedGammaP (1, 0), 0.0f },
        { "P with a = 0", regularizedGammaP (0, 1), -1.0f },
        { "P, series without convergence", regularizedGammaP (1e10f, 1e10f), -1.0f },
        { "I with a = b = 1", regularizedBetaI (0.25f, 1, 1), 0.25f },
        { "I at 0.5, a = b", regularizedBetaI (0.5f, 4, 4), 0.5f },
        { "I beyond 1", regularizedBetaI (1.5f, 2, 3), 1.0f },
        { "I below 0", regularizedBetaI (-0.1f, 2, 3), 0.0f },
        { "I with b = 0, even at x = 0", regularizedBetaI (0, 2, 0), -1.0f },
        { "I, fraction without convergence", regularizedBetaI (0.5f, 1e7f, 1e7f), -1.0f },
    };
    for (const auto& f : fixed)
        EXPECT_NEAR (f.value, f.expected, 1e-6) << f.name;
}

TEST (BesselJ, MatchesMpmathAndScipy)
{
    // J0 and J1 oscillate through zero, so the error is judged absolutely.
    expectAtPoints (besselJ0D, ref::besselJPoints, ref::besselJ0Values, 3e-15, absolute, "besselJ0D");
    expectAtPoints (besselJ1D, ref::besselJPoints, ref::besselJ1Values, 3e-15, absolute, "besselJ1D");
    EXPECT_NEAR (besselJ0D (50), 0.055812327669252086, 3e-15);
    EXPECT_EQ (besselJ0D (0), 1.0);
    EXPECT_EQ (besselJ1D (-1), -besselJ1D (1));
    EXPECT_NEAR (besselJ1D (-1), -0.44005058574493355, 1e-15);
    // Continuous across the branch changes.
    for (const double edge : { 1.0, 8.5, 12.5 })
    {
        EXPECT_NEAR (besselJ0D (std::nextafter (edge, 0.0)), besselJ0D (edge), 1e-14) << edge;
        EXPECT_NEAR (besselJ1D (std::nextafter (edge, 0.0)), besselJ1D (edge), 1e-14) << edge;
    }

    for (size_t i = 0; i < std::size (ref::besselJnValues); ++i)
    {
        // Pairs of argument and order, both stored as numbers in one table. The tolerance below is
        // relative down to |J| = 0.01 and stays at 2e-9 for smaller values.
        const float x = float (ref::besselJnCases[2 * i]);
        const int n = int (ref::besselJnCases[2 * i + 1]);
        EXPECT_NEAR (besselJn (x, n), ref::besselJnValues[i],
                     2e-7 * std::max (1e-2, std::fabs (ref::besselJnValues[i])))
            << "J" << n << "(" << x << ")";
    }
    EXPECT_NEAR (besselJn (40, 30), -0.10408595f, 1e-7);
    // A negative order follows J(-n) = (-1)^n J(n), so the odd order 3 flips the sign.
    EXPECT_EQ (besselJn (2.5f, -3), -besselJn (2.5f, 3));
    // The argument is subnormal: 2/x would be 2e39, beyond the float range, yet the result must be
    // a plain zero.
    EXPECT_EQ (besselJn (1e-39f, 4), 0.0f);
    EXPECT_EQ (besselJn (-1.5f, 0), float (besselJ0D (1.5)));
}
