/*
 * Checks polynomial and Chebyshev series evaluators on real and complex points, first against
 * stored reference arrays and then against small cases worked by hand. The evaluators overwrite
 * the points they are given with the results, so points are loaded again before the next evaluator
 * runs. Coefficients run from the constant term upward and are passed with the degree. The
 * variants with D in the name take double coefficients but still write float results.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/vector/SeriesEvaluation.h"
#include "reference/ToolboxReference.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

namespace ref = toolbox::reference;

// Narrows or copies the double reference values to the element type an evaluator takes, so both
// precisions start from the same numbers.
template <typename T, size_t size>
std::vector<T> as (const double (&values)[size])
{
    return std::vector<T> (values, values + size);
}

} // namespace

TEST (SeriesEvaluation, MatchesNumpyInBothPrecisions)
{
    // The degree is one less than the number of coefficients; passing the count itself would read
    // past the end.
    const int d = int (std::size (ref::seriesCoefficients)) - 1;
    const auto floatCoefficients = as<float> (ref::seriesCoefficients);
    const auto doubleCoefficients = as<double> (ref::seriesCoefficients);
    const int n = int (std::size (ref::seriesPoints));

    auto x = as<float> (ref::seriesPoints);
    polyEval (x.data(), n, floatCoefficients.data(), d);
    expectNearFloats (x, ref::polynomialAtPoints, 2e-6, "polyEval");
    x = as<float> (ref::seriesPoints);
    polyEvalD (x.data(), n, doubleCoefficients.data(), d);
    // Double coefficients earn a bound twenty times tighter than the 2e-6 of the float form.
    expectNearFloats (x, ref::polynomialAtPoints, 1e-7, "polyEvalD");

    x = as<float> (ref::seriesPoints);
    chebyshevEval (x.data(), n, floatCoefficients.data(), d);
    expectNearFloats (x, ref::chebyshevAtPoints, 2e-6, "chebyshevEval");
    x = as<float> (ref::seriesPoints);
    chebyshevEvalD (x.data(), n, doubleCoefficients.data(), d);
    expectNearFloats (x, ref::chebyshevAtPoints, 1e-7, "chebyshevEvalD");

    // The reference stores re, im pairs in one flat array, hence half as many points as values.
    const int m = int (std::size (ref::seriesComplexPoints)) / 2;
    std::vector<ComplexFloat> z (static_cast<size_t> (m));
    const auto load = [&z]
    {
        for (size_t i = 0; i < z.size(); ++i)
            z[i] = { float (ref::seriesComplexPoints[2 * i]), float (ref::seriesComplexPoints[2 * i + 1]) };
    };
    // Interleaves re and im again so that the result lines up with the flat reference array.
    const auto flat = [&z]
    {
        std::vector<float> out;
        for (const auto& value : z)
        {
            out.push_back (value.re);
            out.push_back (value.im);
        }
        return out;
    };
    load();
    polyEvalComplex (z.data(), m, floatCoefficients.data(), d);
    expectNearFloats (flat(), ref::polynomialAtComplexPoints, 4e-6, "polyEvalComplex");
    load();
    polyEvalComplexD (z.data(), m, doubleCoefficients.data(), d);
    expectNearFloats (flat(), ref::polynomialAtComplexPoints, 1e-7, "polyEvalComplexD");
}

TEST (SeriesEvaluation, SmallDegrees)
{
    const float quadratic[] = { 1, 2, 3 }, zSquared[] = { 0, 0, 1 }, t2[] = { 0, 0, 1 }, t0[] = { 1, 0, 0 };
    std::vector<float> x { 2 };
    // 1 + 2·2 + 3·4 = 17, which also fixes the coefficient order: reversed, it would give 3 + 4 +
    // 4 = 11.
    polyEval (x.data(), 1, quadratic, 2);
    EXPECT_EQ (x[0], 17.0f);

    std::vector<ComplexFloat> z { { 0, 1 }, { 1, 0 } };
    // At z = i: 1 + 2i - 3 = -2 + 2i. At z = 1 the coefficients just add up to 6.
    polyEvalComplex (z.data(), 2, quadratic, 2);
    EXPECT_EQ (z[0].re, -2.0f);
    EXPECT_EQ (z[0].im, 2.0f);
    EXPECT_EQ (z[1].re, 6.0f);
    EXPECT_EQ (z[1].im, 0.0f);

    std::vector<ComplexFloat> w { { 1, 1 } };
    // (1 + i)² = 2i, so the real part must cancel exactly.
    polyEvalComplex (w.data(), 1, zSquared, 2);
    EXPECT_EQ (w[0].re, 0.0f);
    EXPECT_EQ (w[0].im, 2.0f);

    std::vector<ComplexFloat> line { { 2, 3 } };
    polyEvalComplex (line.data(), 1, quadratic, 1); // 1 + 2z
    EXPECT_EQ (line[0].re, 5.0f);
    EXPECT_EQ (line[0].im, 6.0f);

    x = { 0, 1, 2 };
    // T2(x) = 2x² - 1 gives -1, 1 and 7 at 0, 1 and 2; the last point lies outside [-1, 1], where
    // the recurrence still holds.
    chebyshevEval (x.data(), 3, t2, 2);
    EXPECT_EQ (x, (std::vector<float> { -1, 1, 7 }));
    x = { -3, 0.5f, 9 };
    chebyshevEval (x.data(), 3, t0, 2);
    EXPECT_EQ (x, (std::vector<float> { 1, 1, 1 }));

    // Degree 0 or below reads only c[0]; the Chebyshev form still multiplies
    // the point by 0, so an infinite point gives NaN there.
    for (int degree : { 0, -1 })
    {
        std::vector<float> points { 3, infinity };
        polyEval (points.data(), 2, quadratic, degree);
        expectSameFloats (points, { 1, 1 }, "polyEval degree " + std::to_string (degree));
        points = { 3, infinity };
        chebyshevEval (points.data(), 2, quadratic, degree);
        expectSameFloats (points, { 1, quietNaN }, "chebyshevEval degree " + std::to_string (degree));
        std::vector<ComplexFloat> complexPoints { { infinity, 2 } };
        // The temporary coefficient vector lives until the end of this statement, long enough for
        // the call.
        polyEvalComplexD (complexPoints.data(), 1, std::vector<double> { 1, 2, 3 }.data(), degree);
        EXPECT_EQ (complexPoints[0].re, 1.0f);
        EXPECT_EQ (complexPoints[0].im, 0.0f);
    }
}
