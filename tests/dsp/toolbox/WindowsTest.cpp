/*
 * Checks the window generators and the Bessel function I0. Window values are compared with
 * reference tables and with short windows that can be worked out by hand, then tested for exact
 * symmetry over many lengths. Generators with extra parameters are wrapped in lambdas, so one
 * helper can run any of them at a chosen length. That helper fills the buffer with a marker first,
 * which lets the symmetry test notice a window that wrote nothing.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/vector/Windows.h"
#include "reference/ToolboxReference.h"

#include <functional>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

namespace ref = toolbox::reference;

using Window = std::function<void (float*, int)>;

// Returns the n samples written by the generator. The filler -99 stays visible wherever the
// generator does not write.
std::vector<float> window (const Window& generator, int n)
{
    std::vector<float> w (static_cast<size_t> (n), -99.0f);
    generator (w.data(), n);
    return w;
}

// The list is built on the first call and shared by the tests that loop over it. Names are more
// than labels: the one-sample test skips entries that start with "cosine sum", so a new entry with
// that prefix is left out there.
const std::vector<std::pair<const char*, Window>>& allWindows()
{
    static const std::vector<std::pair<const char*, Window>> windows = {
        { "cosine sum 2", [] (float* w, int n) { windowCosineSum2 (w, n, 0.6, 0.4); } },
        { "cosine sum 4", [] (float* w, int n) { windowCosineSum4 (w, n, 0.4, 0.3, 0.2, 0.1); } },
        { "Hann", windowHann },
        { "Hamming", windowHamming },
        { "Blackman", windowBlackman },
        { "Blackman-Harris 3", windowBlackmanHarris3 },
        { "Blackman-Harris 4", windowBlackmanHarris4 },
        { "flat top", windowFlatTop },
        { "Bartlett", windowBartlett },
        { "sinc", [] (float* w, int n) { windowSinc (w, n, 1.5); } },
        { "Gaussian", [] (float* w, int n) { windowGaussian (w, n, 0.4); } },
        { "Kaiser", [] (float* w, int n) { windowKaiser (w, n, 6.0); } },
    };
    return windows;
}

} // namespace

// Where the toolbox differs from numpy/scipy (Hamming 0.53836/0.46164, the
// flat top's coefficients) the tables are formed from its own coefficients.
TEST (Windows, MatchNumpyAndScipy)
{
    struct Case
    {
        const char* name;
        Window generator;
        std::vector<double> expected;
    };
    // Copies a reference array into a vector whose size then also sets the window length, so a
    // case cannot disagree with its table about n.
    const auto table = [] (const auto& values) { return std::vector<double> (std::begin (values), std::end (values)); };
    // Cosine sum 2 with 0.5 and 0.5 is the Hann window, so it is checked against the same table.
    const Case cases[] = {
        { "Hann 8", windowHann, table (ref::hann8) },
        { "Hamming 8", windowHamming, table (ref::hamming8) },
        { "Blackman 9", windowBlackman, table (ref::blackman9) },
        { "Blackman-Harris 3, 8", windowBlackmanHarris3, table (ref::blackmanHarris3of8) },
        { "Blackman-Harris 4, 8", windowBlackmanHarris4, table (ref::blackmanHarris4of8) },
        { "flat top 9", windowFlatTop, table (ref::flatTop9) },
        { "cosine sum 4, 7", [] (float* w, int n) { windowCosineSum4 (w, n, 0.4, 0.3, 0.2, 0.1); },
          table (ref::cosineSum4of7) },
        { "cosine sum 2 as Hann", [] (float* w, int n) { windowCosineSum2 (w, n, 0.5, 0.5); }, table (ref::hann8) },
        { "Bartlett 6", windowBartlett, table (ref::bartlett6) },
        { "Kaiser 9, 8.6", [] (float* w, int n) { windowKaiser (w, n, 8.6); }, table (ref::kaiser9) },
        { "Kaiser 10, 3", [] (float* w, int n) { windowKaiser (w, n, 3.0); }, table (ref::kaiser10) },
        { "sinc 9, bandwidth 2", [] (float* w, int n) { windowSinc (w, n, 2.0); }, table (ref::sinc9) },
        { "Gaussian 8, 0.3", [] (float* w, int n) { windowGaussian (w, n, 0.3); }, table (ref::gaussian8) },
        { "Gaussian 7, 0.25", [] (float* w, int n) { windowGaussian (w, n, 0.25); }, table (ref::gaussian7) },
    };
    for (const auto& testCase : cases)
        expectNearFloats (window (testCase.generator, int (testCase.expected.size())), testCase.expected, 1e-6,
                          testCase.name);

    // Literal values pin the coefficients themselves: the ends are 0.53836 - 0.46164 = 0.07672,
    // where numpy's 0.54 and 0.46 would give 0.08.
    expectNearFloats (window (windowHamming, 8),
                      std::vector<float> { 0.07672f, 0.2505322f, 0.6410846f, 0.9542833f, 0.9542833f, 0.6410846f,
                                           0.2505322f, 0.07672f },
                      1e-6, "Hamming values");
    expectNearFloats (window (windowFlatTop, 9),
                      std::vector<float> { 0.001f, -0.02634658f, -0.0555f, 0.4435966f, 1, 0.4435966f, -0.0555f,
                                           -0.02634658f, 0.001f },
                      1e-6, "flat top values");
}

TEST (Windows, SmallCases)
{
    // The cosine runs over n - 1 steps, so both ends are 0: with n = 5 the second sample is 0.5 -
    // 0.5·cos(90°) = 0.5, and with n = 4 it is 0.5 - 0.5·cos(120°) = 0.75.
    expectNearFloats (window (windowHann, 5), std::vector<float> { 0, 0.5f, 1, 0.5f, 0 }, 1e-7, "Hann 5");
    expectNearFloats (window (windowHann, 4), std::vector<float> { 0, 0.75f, 0.75f, 0 }, 1e-7, "Hann 4");
    expectNearFloats (window (windowBartlett, 5), std::vector<float> { 0, 0.5f, 1, 0.5f, 0 }, 0, "Bartlett 5");
    expectNearFloats (window (windowBartlett, 4), std::vector<float> { 0, 2.0f / 3, 2.0f / 3, 0 }, 1e-7, "Bartlett 4");
    // With two samples both are ends, so the whole window is 0.
    expectNearFloats (window (windowBartlett, 2), std::vector<float> { 0, 0 }, 0, "Bartlett 2");
    // The window spans -1 to 1, so the second of five samples sits at -0.5 and is sin(π/2)/(π/2) =
    // 0.6366198.
    expectNearFloats (window ([] (float* w, int n) { windowSinc (w, n, 1); }, 5),
                      std::vector<float> { 0, 0.6366198f, 1, 0.6366198f, 0 }, 1e-7, "sinc 5");
    // The width is relative to n/2, not (n - 1)/2: the ends lie 1 sample from the centre, the
    // deviation is 0.5 · 1.5 = 0.75 samples, and exp(-0.5 · (1/0.75)²) = 0.4111123.
    expectNearFloats (window ([] (float* w, int n) { windowGaussian (w, n, 0.5); }, 3),
                      std::vector<float> { 0.4111123f, 1, 0.4111123f }, 1e-7, "Gaussian 3");
    // With beta 0 the window is I0(0)/I0(0), exactly 1 everywhere, so no tolerance is given.
    expectNearFloats (window ([] (float* w, int n) { windowKaiser (w, n, 0); }, 6), std::vector<float> (6, 1.0f), 0,
                      "Kaiser, beta 0");

    // Bandwidth 0: 0/0 everywhere but the centre of an odd length.
    const auto flat = window ([] (float* w, int n) { windowSinc (w, n, 0); }, 5);
    EXPECT_TRUE (std::isnan (flat[0]) && std::isnan (flat[1]) && std::isnan (flat[4]));
    // The centre is 1 even here, so it cannot come from the same 0/0 division as its neighbours.
    EXPECT_EQ (flat[2], 1.0f);

    // One sample: each window's single value.
    expectSameFloats (window ([] (float* w, int n) { windowCosineSum2 (w, n, 0.6, 0.3); }, 1), { 0.9f },
                      "cosine sum 2, one");
    // One sample of a cosine sum is the sum of its coefficients. They add up to 0.95 here, and to
    // 0.9 above, so a fixed value of 1 would not pass.
    expectSameFloats (window ([] (float* w, int n) { windowCosineSum4 (w, n, 0.4, 0.3, 0.2, 0.05); }, 1),
                      { float (0.4 + 0.3 + 0.2 + 0.05) }, "cosine sum 4, one");
    // The remaining windows give 1 for one sample, even those whose ends are 0 at greater lengths,
    // such as Hann and Bartlett. Cosine sums are passed over because their value depends on the
    // coefficients.
    for (const auto& [name, generator] : allWindows())
        if (std::string (name).rfind ("cosine sum", 0) != 0)
            expectSameFloats (window (generator, 1), { 1 }, std::string (name) + ", one");
}

TEST (Windows, AreExactlySymmetric)
{
    // Even and odd lengths are both covered. The halves must match exactly, without a tolerance,
    // so rounding that differs between sample i and sample n - 1 - i would fail.
    for (const auto& [name, generator] : allWindows())
        for (int n = 2; n <= 64; ++n)
        {
            const auto w = window (generator, n);
            // Stops before the middle sample of an odd length, which has no partner.
            for (int i = 0; i < n / 2; ++i)
                ASSERT_TRUE (sameFloat (w[size_t (i)], w[size_t (n - 1 - i)])) << name << " n = " << n << " i = " << i;
            // A buffer left entirely at the filler is symmetric as well and would pass the loop
            // above; this line catches it.
            ASSERT_NE (w[0], -99.0f) << name;
        }
}

TEST (Windows, BesselI0)
{
    // Points and values are parallel arrays, paired by index.
    for (size_t i = 0; i < std::size (ref::besselPoints); ++i)
    {
        const double x = ref::besselPoints[i], expected = ref::besselValues[i];
        // The error is relative because the values range from 1 to beyond 1e42. The bound 2e-15 is
        // about nine times the double epsilon.
        EXPECT_LT (std::fabs (besselI0D (x) - expected) / expected, 2e-15) << "x = " << x;
        // I0 is an even function, and the two signs must agree to the last bit.
        EXPECT_EQ (besselI0D (-x), besselI0D (x)) << "x = " << x;
    }
    const std::pair<double, double> stated[] = { { 0, 1 },
                                                 { 1, 1.2660658777520084 },
                                                 { 2.5, 3.289839144050123 },
                                                 { 20, 43558282.55955353 },
                                                 { 100, 1.0737517071310738e42 } };
    for (const auto& [x, expected] : stated)
        EXPECT_LT (std::fabs (besselI0D (x) - expected) / expected, 2e-15) << "x = " << x;
    EXPECT_TRUE (std::isnan (besselI0D (std::nan (""))));
    // I0(x) grows like exp(x)/√(2πx), which at 800 is near 10^345 and beyond the double range, so
    // the result is infinity. Being even, the function gives plus infinity for minus infinity too.
    EXPECT_EQ (besselI0D (800), std::numeric_limits<double>::infinity());
    EXPECT_EQ (besselI0D (-std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}
