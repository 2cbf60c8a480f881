/*
 * Checks least-squares fitting: linear regression with zero, one or two predictors, and weighted
 * polynomial fits. Both functions write coefficients from the constant term upwards and replace y
 * with the residuals, so the tests copy y wherever the original is needed again. Regression also
 * returns R² and a gain, and fills optional arrays for the test statistics, the standard errors
 * and a reusable normal matrix. Reference tables cover ordinary data, and small hand-made sets
 * cover singular, exact and constant input.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/statistics/Regression.h"
#include "reference/ToolboxReference.h"

#include <cfloat>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

namespace ref = toolbox::reference;

// Narrows a reference table to float, the type the fitting functions take.
template <typename Values>
std::vector<float> floats (const Values& values)
{
    return std::vector<float> (std::begin (values), std::end (values));
}

} // namespace

TEST (LinearRegression, OnePredictorMatchesScipy)
{
    const auto x = floats (ref::statX);
    auto y = floats (ref::statY);
    std::vector<float> coef (2), test (2), errors (2);
    const auto fit =
        statLinearRegression (coef.data(), x.data(), y.data(), int (x.size()), 1, test.data(), errors.data(), nullptr);
    // test holds p first and F second, so the two are swapped to follow the order of the table.
    expectNearFloats ({ coef[0], coef[1], fit.first, test[1], test[0], errors[0], errors[1] }, ref::statLine, 1e-5,
                      "intercept, slope, R², F, p, errors");
    // p is about 2e-4, so it gets a much tighter tolerance of its own.
    EXPECT_NEAR (test[0], 1.9796851e-4, 1e-9);
    // The gain is -ln(1 - R²) less 2 (predictors + 1) / n, here 2 · 2 / 8 for one predictor and 8
    // points.
    EXPECT_NEAR (fit.second, -std::log (1 - fit.first) - 4.0f / 8.0f, 1e-6);
    expectNearFloats (y, ref::statLineResiduals, 1e-5, "residuals");
}

TEST (LinearRegression, TwoPredictorsMatchNumpyAndCacheRepeats)
{
    const auto x = floats (ref::regressionX);
    const auto y = floats (ref::regressionY);
    const int n = int (y.size());
    // Room for the 3 × 3 normal matrix of the constant and two predictors. It starts as zeros and
    // is filled by the first call.
    std::vector<float> cache (9, 0.0f);
    std::vector<float> coef (3), test (2), errors (3);

    // A copy, because the fit overwrites it and y serves again below.
    auto residuals = y;
    const auto fit =
        statLinearRegression (coef.data(), x.data(), residuals.data(), n, 2, test.data(), errors.data(), cache.data());
    expectNearFloats (coef, ref::regressionCoefficients, 2e-5, "coefficients");
    expectNearFloats ({ fit.first, test[1], test[0] }, ref::regressionFit, 1e-4, "R², F, p");
    // A relative check of p, which an absolute tolerance would hardly test if p is small.
    EXPECT_NEAR (test[0] / ref::regressionFit[2], 1.0, 1e-3);
    expectNearFloats (errors, ref::regressionErrors, 1e-5, "standard errors");
    // The first entry is the sum of ones over the points. The matrix depends on x alone, so one
    // cache may serve several y but only a single x.
    EXPECT_EQ (cache[0], float (n));

    // The cached normal matrix gives what a fresh one gives, for another y.
    auto other = y;
    for (size_t i = 0; i < other.size(); ++i)
        other[i] = std::sin (float (i));
    auto cached = other, fresh = other;
    std::vector<float> coefCached (3), coefFresh (3);
    const auto fitCached =
        statLinearRegression (coefCached.data(), x.data(), cached.data(), n, 2, nullptr, nullptr, cache.data());
    const auto fitFresh =
        statLinearRegression (coefFresh.data(), x.data(), fresh.data(), n, 2, nullptr, nullptr, nullptr);
    // Equality is exact: taking the matrix from the cache may not change even the last bit.
    EXPECT_EQ (coefCached, coefFresh);
    EXPECT_EQ (cached, fresh);
    EXPECT_EQ (fitCached.first, fitFresh.first);
}

TEST (LinearRegression, DegenerateFits)
{
    const std::vector<float> x { 1, 2, 3, 4, 5 };
    {
        // No predictors: the mean, R² = 0, gain -2/n, the mean's standard error.
        std::vector<float> y { 2, 4, 9, 1, 4 }, coef (1), test (2), errors (1);
        // Without predictors x is never needed and may be null.
        const auto fit =
            statLinearRegression (coef.data(), nullptr, y.data(), 5, 0, test.data(), errors.data(), nullptr);
        EXPECT_NEAR (coef[0], 4.0f, 1e-6);
        EXPECT_NEAR (fit.first, 0.0f, 1e-6);
        EXPECT_NEAR (fit.second, -2.0f / 5.0f, 1e-6);
        // With nothing to test, p is 0 and F is FLT_MAX.
        EXPECT_EQ (test, (std::vector<float> { 0.0f, FLT_MAX }));
        // The squared residuals 4, 0, 25, 9 and 0 sum to 38; divided by n - 1 = 4 that is 9.5, the
        // variance of y.
        EXPECT_NEAR (errors[0], std::sqrt (9.5f / 5.0f), 1e-6);
        EXPECT_NEAR (y[2], 5.0f, 1e-6);
    }
    {
        // An exact line: the residual variance is raised to FLT_MIN.
        std::vector<float> y { 3, 5, 7, 9, 11 }, coef (2), test (2);
        const auto fit = statLinearRegression (coef.data(), x.data(), y.data(), 5, 1, test.data(), nullptr, nullptr);
        EXPECT_NEAR (coef[0], 1.0f, 1e-5);
        EXPECT_NEAR (coef[1], 2.0f, 1e-5);
        EXPECT_EQ (fit.first, 1.0f);
        // The gain stops at a ceiling instead of growing without bound, and the term 2 · 2 / 5 is
        // still taken off it.
        EXPECT_NEAR (fit.second, 87.33654785f - 4.0f / 5.0f, 1e-4);
        EXPECT_NEAR (test[0], 0.0f, 1e-6);
        // F is about 1/FLT_MIN, so it is scaled back to 1, where an absolute tolerance makes
        // sense.
        EXPECT_NEAR (test[1] * FLT_MIN, 1.0f, 1e-6);
    }
    {
        // Two identical predictors: singular, zero coefficients, y unchanged.
        const std::vector<float> twice { 1, 2, 3, 4, 5, 1, 2, 3, 4, 5 };
        // Predictors are stored one after the other, five values each. The 7s show that the zeros
        // are really written, not left over.
        std::vector<float> y { 2, 4, 9, 1, 4 }, coef (3, 7), errors (3, 7);
        const auto kept = y;
        const auto fit =
            statLinearRegression (coef.data(), twice.data(), y.data(), 5, 2, nullptr, errors.data(), nullptr);
        EXPECT_EQ (coef, (std::vector<float> { 0, 0, 0 }));
        EXPECT_EQ (errors, (std::vector<float> { 0, 0, 0 }));
        EXPECT_EQ (y, kept);
        EXPECT_NEAR (fit.first, 0.0f, 1e-6);
    }
    {
        // A constant y: R² = 1, the largest gain, F = 1/FLT_MIN.
        std::vector<float> y (5, 3.0f), coef (2), test (2);
        const auto fit = statLinearRegression (coef.data(), x.data(), y.data(), 5, 1, test.data(), nullptr, nullptr);
        EXPECT_EQ (fit.first, 1.0f);
        // Here the ceiling is returned whole, without the 4/5 taken off for the exact line.
        EXPECT_EQ (fit.second, 87.33654785f);
        EXPECT_EQ (test, (std::vector<float> { 0.0f, 1.0f / FLT_MIN }));
    }
}

TEST (PolynomialFit, MatchesNumpyAndScalesTheAbscissae)
{
    {
        const auto x = floats (ref::fitX), weights = floats (ref::fitWeights);
        auto y = floats (ref::fitY);
        // Kept because y holds the residuals after the fit, and these are checked against input
        // minus polynomial.
        const auto input = y;
        std::vector<float> coef (4);
        statPolynomialFit (coef.data(), 3, int (x.size()), x.data(), y.data(), weights.data());
        expectNearFloats (coef, ref::fitCubic, 2e-5, "weighted cubic");
        for (size_t i = 0; i < x.size(); ++i)
        {
            // Horner's scheme, from the cubic coefficient down to the constant.
            const float p = ((coef[3] * x[i] + coef[2]) * x[i] + coef[1]) * x[i] + coef[0];
            EXPECT_NEAR (y[i], input[i] - p, 1e-5) << i;
        }
    }
    // Over -1000 .. 1000 the ordinates reach 3e6, where a float step is 0.25:
    // the tolerances follow.
    struct Spread
    {
        float spread;
        // Tolerances for the three coefficients and for the residuals. At spread 1000 the constant
        // 1 is tiny beside ordinates of 3e6, so it gets the loosest coefficient tolerance, and the
        // quadratic term the tightest.
        double constant, linear, quadratic, residual;
    };
    for (const auto& [spread, constant, linear, quadratic, residual] :
         { Spread { 1, 1e-6, 1e-6, 1e-6, 1e-6 }, Spread { 1000, 0.1, 5e-4, 1e-6, 0.5 } })
    {
        std::vector<float> x, y;
        for (int i = 0; i < 21; ++i)
        {
            // 21 evenly spaced points from -spread to spread.
            x.push_back (spread * (float (i) / 10.0f - 1.0f));
            y.push_back (1 + 2 * x.back() + 3 * x.back() * x.back());
        }
        // yWeighted has to be copied before the first fit turns y into residuals.
        std::vector<float> coef (3), ones (x.size(), 1.0f), yWeighted = y;
        statPolynomialFit (coef.data(), 2, int (x.size()), x.data(), y.data(), nullptr);
        EXPECT_NEAR (coef[0], 1.0f, constant) << spread;
        EXPECT_NEAR (coef[1], 2.0f, linear) << spread;
        EXPECT_NEAR (coef[2], 3.0f, quadratic) << spread;
        for (const float r : y)
            EXPECT_NEAR (r, 0.0f, residual) << spread;
        std::vector<float> coefWeighted (3);
        statPolynomialFit (coefWeighted.data(), 2, int (x.size()), x.data(), yWeighted.data(), ones.data());
        // Null weights and weights of 1 must give exactly the same coefficients.
        EXPECT_EQ (coefWeighted, coef);
    }
    {
        // Degree 0 is the weighted mean; a zero weight drops its point but
        // still gets its residual.
        const std::vector<float> x { -4, 2, 1 }, weights { 1, 3, 0 };
        std::vector<float> y { 1, 5, 100 }, coef (1);
        statPolynomialFit (coef.data(), 0, 3, x.data(), y.data(), weights.data());
        // (1 · 1 + 3 · 5) / 4 = 4; the 100 has weight 0 and does not count.
        EXPECT_NEAR (coef[0], 4.0f, 1e-6);
        EXPECT_NEAR (y[0], -3.0f, 1e-6);
        // The point without weight still gets its residual, 100 - 4 = 96.
        EXPECT_NEAR (y[2], 96.0f, 1e-5);
    }
    {
        // x = {-4, 2}: scaled by 1/4, the line through both points comes back.
        const std::vector<float> x { -4, 2 };
        std::vector<float> y { -7, 5 }, coef (2);
        // Two points for two coefficients are just enough: y = 1 + 2x gives -7 at -4 and 5 at 2.
        // The coefficients must come back in terms of the unscaled x.
        statPolynomialFit (coef.data(), 1, 2, x.data(), y.data(), nullptr);
        EXPECT_NEAR (coef[0], 1.0f, 1e-6);
        EXPECT_NEAR (coef[1], 2.0f, 1e-6);
    }
}
