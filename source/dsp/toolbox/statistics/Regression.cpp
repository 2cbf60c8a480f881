/*
 * Fits linear and polynomial least-squares models by building normal equations and handing them to
 * matrixSolve. Both fits overwrite the dependent array with its residuals, so a caller that still
 * needs the original values must copy them first. The linear fit compares the variance of that
 * array before and after the subtraction, and the ratio of the two drives R², the gain and the F
 * test. The polynomial fit works on rescaled abscissae and converts its coefficients back before
 * forming residuals.
 */
#include "Regression.h"

#include "DescriptiveStatistics.h"
#include "dsp/toolbox/math/PolynomialArithmetic.h"
#include "dsp/toolbox/math/SpecialFunctions.h"
#include "dsp/toolbox/numeric/Matrix.h"
#include "dsp/toolbox/vector/VectorReductions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

namespace toolbox
{
namespace
{

// The float nearest -ln FLT_MIN: the gain of a fit without residual.
constexpr float largestGain = 87.33654785f;

double sumOf (const float* a, int n) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += double (a[i]);
    return sum;
}

// The products are rounded to float before they join the sum; only the accumulation runs in
// double.
double sumOfProducts (const float* a, const float* b, int n) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += double (a[i] * b[i]);
    return sum;
}

// Here f is the unexplained share of the variance, not the F statistic, which is (1 -
// f)·d2/(f·d1). With k = 1, n = 5 and f = 0.25, d2 is 3 and F is 0.75·3/0.25 = 9.
void fTest (float* test, float f, int n, int k, int coefficients) noexcept
{
    if (k <= 0 || n <= coefficients)
    {
        test[0] = 0.0f;
        test[1] = FLT_MAX;
        return;
    }
    const float d1 = float (k), d2 = float (n - coefficients);
    if (n <= 999999)
    {
        // Since f = d2/(d2 + d1·F), the upper tail of the F distribution is the incomplete beta
        // function at f itself.
        test[0] = regularizedBetaI (f, d2 / 2.0f, d1 / 2.0f);
        // The floor on the divisor keeps F finite when f is 0.
        test[1] = (1.0f - f) * d2 / std::max (f * d1, d2 * FLT_MIN);
        return;
    }
    // Written as a negation so that a NaN ratio also leaves here.
    if (! (f > 1e-6f))
    {
        test[0] = 0.0f;
        test[1] = FLT_MAX;
        return;
    }
    // A corrected chi-square in place of the beta function for very large
    // samples.
    const float ratio = (1.0f - f) * d2 / (f * d1);
    const float z =
        ratio * (d1 / 2.0f) * ((0.16666667f * d1 * ratio + d1 / 2.0f + d2 - 1.0f) / (0.6666667f * d1 * ratio + d2));
    test[0] = 1.0f - regularizedGammaP (d1 / 2.0f, z);
    test[1] = ratio;
}

} // namespace

FloatPair statLinearRegression (float* coef, const float* X, float* y, int n, int k, float* test, float* stdErr,
                                float* cache)
{
    const int count = k + 1;
    const std::size_t size = std::size_t (count), length = std::size_t (std::max (n, 0));
    // Predictors count from 1 because index 0 belongs to the constant term, which has no row in X.
    const auto predictor = [X, length] (int j) { return X + std::size_t (j - 1) * length; };

    std::vector<float> b (size);
    b[0] = float (sumOf (y, n));
    for (int j = 1; j <= k; ++j)
        b[size_t (j)] = vectorDot (predictor (j), y, n);

    std::vector<float> normal (size * size);
    // Filling stores n as the first value, and that positive number marks the cache as valid for
    // the next call. The copy is taken before matrixSolve receives the working matrix, so the
    // solver never touches the cached one.
    if (cache != nullptr && cache[0] > 0.0f)
        std::copy (cache, cache + size * size, normal.begin());
    else
    {
        normal[0] = float (n);
        for (int i = 1; i <= k; ++i)
        {
            const float sum = float (sumOf (predictor (i), n));
            normal[size_t (i)] = normal[size_t (i) * size] = sum;
            for (int j = i; j <= k; ++j)
                normal[size_t (i) * size + size_t (j)] = normal[size_t (j) * size + size_t (i)] =
                    float (sumOfProducts (predictor (i), predictor (j), n));
        }
        if (cache != nullptr)
            std::copy (normal.begin(), normal.end(), cache);
    }

    if (stdErr == nullptr)
    {
        if (matrixSolve (b.data(), normal.data(), count, 1) != 0.0f)
            std::copy (b.begin(), b.end(), coef);
        else
            std::fill (coef, coef + size, 0.0f);
    }
    else
    {
        // Solving against the identity gives the inverse, whose diagonal the standard errors need.
        // Until the scaling near the end, stdErr holds just these raw diagonal entries.
        std::vector<float> inverse (size * size);
        matrixIdentity (inverse.data(), count);
        if (matrixSolve (inverse.data(), normal.data(), count, count) != 0.0f)
        {
            for (std::size_t i = 0; i < size; ++i)
                stdErr[i] = inverse[i * size + i];
            matrixMultiplyVector (coef, inverse.data(), b.data(), count, count);
        }
        else
        {
            std::fill (stdErr, stdErr + size, 0.0f);
            std::fill (coef, coef + size, 0.0f);
        }
    }

    // Has to be taken before the loops below turn y into residuals.
    const float totalVariance = statVariance (y, n);
    for (int i = 0; i < n; ++i)
        y[i] = y[i] - coef[0];
    for (int j = 1; j <= k; ++j)
    {
        const float* xj = predictor (j);
        for (int i = 0; i < n; ++i)
            y[i] = y[i] - coef[j] * xj[i];
    }
    const float residualVariance = statVariance (y, n);

    // These values stand when y has no variance; fTest then receives the ratio 0 as well.
    float f = 0.0f, rSquared = 1.0f, gain = largestGain;
    if (totalVariance > FLT_MIN)
    {
        // The floor keeps the logarithm finite on an exact fit. With f = 0.25, two coefficients
        // and n = 8, the gain is 1.386 - 4/8 = 0.886.
        f = std::max (residualVariance / totalVariance, FLT_MIN);
        rSquared = 1.0f - f;
        gain = -std::log (f) - float (count + count) / float (n);
    }

    if (stdErr != nullptr)
    {
        if (n <= count)
            std::fill (stdErr, stdErr + size, 0.0f);
        else
        {
            // statVariance divides by n - 1 but the error estimate needs n - count; for n = 10 and
            // one predictor the correction is 9/8.
            const float scale = float (n - 1) / float (n - count) * residualVariance;
            for (std::size_t i = 0; i < size; ++i)
                stdErr[i] = std::sqrt (stdErr[i] * scale);
        }
    }
    if (test != nullptr)
        fTest (test, f, n, k, count);
    return { rSquared, gain };
}

void statPolynomialFit (float* coef, int d, int n, const float* x, float* y, const float* weights)
{
    if (d < 0 || n < 1)
        return;
    const std::size_t count = std::size_t (d) + 1, length = std::size_t (n);
    // For x = {0, 50, -100}, s is 0.01 and u becomes {0, 0.5, -1}, so powers up to 2d cannot grow
    // beyond magnitude 1.
    const float s = 1.0f / std::fabs (x[vectorIndexOfFarthest (x, 0.0f, n)]);
    std::vector<float> u (length), t (length), b (count), sums (2 * count - 1);
    for (std::size_t i = 0; i < length; ++i)
    {
        u[i] = x[i] * s;
        t[i] = weights != nullptr ? weights[i] : 1.0f;
    }

    // t runs through w·u^j: summed for every power up to 2d, dotted with y up
    // to d.
    for (std::size_t j = 0; j < sums.size(); ++j)
    {
        sums[j] = float (sumOf (t.data(), n));
        if (j < count)
            b[j] = vectorDot (t.data(), y, n);
        for (std::size_t i = 0; i < length; ++i)
            t[i] = t[i] * u[i];
    }

    std::vector<float> normal (count * count);
    // An entry depends only on r + q, so 2d + 1 sums fill the whole matrix: five sums for nine
    // entries at d = 2.
    for (std::size_t r = 0; r < count; ++r)
        for (std::size_t q = 0; q < count; ++q)
            normal[r * count + q] = sums[r + q];
    if (matrixSolve (b.data(), normal.data(), int (count), 1) != 0.0f)
        std::copy (b.begin(), b.end(), coef);
    else
        std::fill (coef, coef + count, 0.0f);
    // The solution is in powers of u = s·x. It must be converted before the loop below, which
    // evaluates the polynomial at the unscaled x by Horner's rule.
    polyScaleArgument (coef, s, d);

    for (int i = 0; i < n; ++i)
    {
        float p = coef[d];
        for (int k = d - 1; k >= 0; --k)
            p = p * x[i] + coef[k];
        y[i] = y[i] - p;
    }
}

} // namespace toolbox
