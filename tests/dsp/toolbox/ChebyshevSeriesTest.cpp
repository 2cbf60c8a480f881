/*
 * Tests conversion between Chebyshev and power series, and the fitting of a Chebyshev series to
 * evenly spaced samples. Coefficients are in ascending order, and the size argument is the degree,
 * one less than the array length. Conversions work in place and are run both ways, so each
 * direction checks the other.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/math/ChebyshevSeries.h"
#include "reference/ToolboxReference.h"

using namespace toolbox;
using namespace toolbox::test;

namespace ref = toolbox::reference;

TEST (ChebyshevSeries, PolynomialsAndConversions)
{
    // T3(x) = 4x³ - 3x, lowest power first.
    std::vector<double> t (4);
    chebyshevPolynomial (t.data(), 3);
    EXPECT_EQ (t, (std::vector<double> { 0, -3, 0, 4 }));
    double one = 5;
    chebyshevPolynomial (&one, 0);
    EXPECT_EQ (one, 1.0);

    struct Case
    {
        std::vector<double> chebyshev, power;
    };
    // For { 1, 1, 1 }: 1 + x + (2x² - 1) = x + 2x², hence { 0, 1, 2 }. The values are exact in
    // binary, which allows exact comparison.
    for (const auto& [chebyshev, power] :
         { Case { { 0, 0, 1 }, { -1, 0, 2 } }, Case { { 1, 1, 1 }, { 0, 1, 2 } }, Case { { 0.5, 0, 0.5 }, { 0, 0, 1 } },
           Case { { 2.5, 5, 1.5, 1 }, { 1, 2, 3, 4 } } })
    {
        auto converted = chebyshev;
        chebyshevToPower (converted.data(), int (converted.size()) - 1);
        EXPECT_EQ (converted, power);
        auto back = power;
        // The return value is the constant Chebyshev coefficient.
        EXPECT_EQ (chebyshevFromPower (back.data(), int (back.size()) - 1), chebyshev[0]);
        EXPECT_EQ (back, chebyshev);
    }

    std::vector<double> series (std::begin (ref::powerSeries), std::end (ref::powerSeries));
    const auto power = series;
    chebyshevFromPower (series.data(), int (series.size()) - 1);
    for (size_t i = 0; i < series.size(); ++i)
        EXPECT_NEAR (series[i], ref::powerAsChebyshev[i], 1e-15) << i;
    chebyshevToPower (series.data(), int (series.size()) - 1);
    for (size_t i = 0; i < series.size(); ++i)
        EXPECT_NEAR (series[i], power[i], 1e-14) << i;
}

TEST (ChebyshevSeries, ApproximateSamples)
{
    std::vector<float> line (64);
    for (size_t i = 0; i < line.size(); ++i)
        line[i] = 3.0f + 0.5f * float (i) / 63.0f;
    // The samples span x = -1 to 1, so a line from 3 to 3.5 is 3.25 + 0.25x.
    std::vector<double> c (2);
    EXPECT_LT (chebyshevApproximate (c.data(), 1, line.data(), 64), 1e-6f);
    EXPECT_NEAR (c[0], 3.25, 1e-6);
    EXPECT_NEAR (c[1], 0.25, 1e-6);

    const std::vector<float> constant (10, -2.0f);
    double c0 = 0;
    EXPECT_EQ (chebyshevApproximate (&c0, 0, constant.data(), 10), 0.0f);
    EXPECT_NEAR (c0, -2.0, 1e-15);

    // A smooth curve: degree 8 fits e^x sampled at 200 points closely.
    std::vector<float> curve (200);
    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = std::exp (2.0f * float (i) / 199.0f - 1.0f);
    std::vector<double> fit (9);
    EXPECT_LT (chebyshevApproximate (fit.data(), 8, curve.data(), 200), 1e-4f);

    // With no samples the error is NaN, yet the coefficients are still cleared.
    std::vector<double> cleared { 7, 7 };
    EXPECT_TRUE (std::isnan (chebyshevApproximate (cleared.data(), 1, line.data(), 0)));
    EXPECT_EQ (cleared, (std::vector<double> { 0, 0 }));
    // One sample is too few as well.
    EXPECT_TRUE (std::isnan (chebyshevApproximate (c.data(), 1, line.data(), 1)));
    const std::vector<float> zeros (8, 0.0f);
    EXPECT_TRUE (std::isnan (chebyshevApproximate (c.data(), 1, zeros.data(), 8)));
}
