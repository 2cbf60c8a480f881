/*
 * Checks the in-place Haar transform and its inverse, first on short inputs with known
 * coefficients, then on random signals from 2 to 4096 samples. The reference is a direct pyramid
 * in Real, which fixes both the scaling by 1/√2 per level and the order of the coefficients.
 * Lengths are powers of two throughout, as each level halves the one before.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/vector/Wavelet.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// The orthonormal Haar pyramid in long double: coarsest approximation, then
// details from the coarsest level to the finest.
std::vector<Real> haar (const std::vector<float>& x)
{
    // The length must be a power of two and at least 1, since out[0] is written at the end.
    std::vector<Real> approximation (x.begin(), x.end()), out (x.size());
    const Real c = 1 / std::sqrt (Real (2));
    for (size_t level = x.size(); level >= 2; level /= 2)
    {
        for (size_t j = 0; j < level / 2; ++j)
        {
            // The detail is taken first because the next line overwrites approximation[j], which
            // for j = 0 is one of its inputs. Later pairs lie beyond j and are still intact.
            out[level / 2 + j] = (approximation[2 * j] - approximation[2 * j + 1]) * c;
            approximation[j] = (approximation[2 * j] + approximation[2 * j + 1]) * c;
        }
    }
    out[0] = approximation[0];
    return out;
}

} // namespace

TEST (Wavelet, SmallCases)
{
    std::vector<float> pair { 1, 1 };
    waveletHaarForward (pair.data(), 2);
    expectSameFloats (pair, { 1.4142135f, 0 }, "forward of (1, 1)");
    waveletHaarInverse (pair.data(), 2);
    expectSameFloats (pair, { 0.99999994f, 0.99999994f }, "inverse");

    // Level one gives details -1/√2 twice and sums 3/√2 and 7/√2; level two turns those into (3 -
    // 7)/2 = -2 and (3 + 7)/2 = 5.
    std::vector<float> ramp { 1, 2, 3, 4 };
    waveletHaarForward (ramp.data(), 4);
    expectNearFloats (ramp, std::vector<float> { 5, -2, -0.7071068f, -0.7071068f }, 1e-6, "forward of 1..4");
    waveletHaarInverse (ramp.data(), 4);
    expectNearFloats (ramp, std::vector<float> { 1, 2, 3, 4 }, 1e-6, "inverse of 1..4");

    // Four levels scale the constant by √2 each: 0.5 · 4 = 2. Differences of equal values are
    // exactly 0, so the details need no tolerance.
    std::vector<float> constant (16, 0.5f);
    waveletHaarForward (constant.data(), 16);
    EXPECT_NEAR (constant[0], 2.0f, 1e-6f);
    for (size_t i = 1; i < constant.size(); ++i)
        EXPECT_EQ (constant[i], 0.0f);
}

TEST (Wavelet, MatchesThePyramidAndRoundTrips)
{
    // n is 2 to the power levels, and the permitted error grows with the number of levels because
    // each one adds its own rounding.
    for (int n = 2, levels = 1; n <= 4096; n *= 2, ++levels)
    {
        const auto input = randomSignal<float> (n, unsigned (n));
        auto data = input;
        waveletHaarForward (data.data(), n);
        EXPECT_LT (relativeError (data, haar (input)), 4e-7L * levels) << "n = " << n;
        waveletHaarInverse (data.data(), n);
        EXPECT_LT (relativeError (data, std::vector<Real> (input.begin(), input.end())), 4e-7L * levels) << "n = " << n;
    }
}
