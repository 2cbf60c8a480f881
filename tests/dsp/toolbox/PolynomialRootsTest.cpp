/*
 * Checks the root finders by solving polynomials with known roots and, in the other direction, by
 * multiplying the roots found back into coefficients with polyFromRoots. Coefficients run from the
 * constant term upwards, and the degree is passed instead of the length. The in-place solver uses
 * up its coefficients, while polyRoots leaves its input alone. A failed search is reported as -1.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/math/PolynomialRoots.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// Takes c by value because the solver overwrites it. The root array has one slot more than the
// degree, so even with a full set of roots a 99 is left after the last one.
std::vector<ComplexFloat> rootsOf (std::vector<float> c, int& count)
{
    std::vector<ComplexFloat> roots (c.size(), ComplexFloat { 99, 99 });
    count = polyRootsInPlace (c.data(), roots.data(), int (c.size()) - 1);
    return roots;
}

} // namespace

TEST (PolynomialRoots, SmallCases)
{
    struct Case
    {
        const char* name;
        std::vector<float> c;
        int count;
        std::vector<ComplexFloat> roots;
    };
    // Zero leading coefficients lower the degree: { 5, 3, 0, 0 } is 5 + 3x, with the single root
    // -5/3. The roots are listed in the order they are found, because the check goes index by
    // index.
    const Case cases[] = {
        // From z = 0 the search finds 1, the quadratic left gives 3, then 2.
        { "(x - 1)(x - 2)(x - 3)", { -6, 11, -6, 1 }, 3, { { 1, 0 }, { 3, 0 }, { 2, 0 } } },
        { "x² + 1", { 1, 0, 1 }, 2, { { 0, -1 }, { 0, 1 } } },
        { "two zero roots", { 0, 0, 2, 1 }, 3, { { 0, 0 }, { 0, 0 }, { -2, 0 } } },
        { "degree lowered to 1", { 5, 3, 0, 0 }, 1, { { -5.0f / 3.0f, 0 } } },
        { "constant", { 4 }, 0, {} },
        { "zeros above the constant", { 4, 0, 0 }, 0, {} },
    };
    for (const auto& testCase : cases)
    {
        // A value that is neither a count nor the failure code -1.
        int count = -2;
        const auto roots = rootsOf (testCase.c, count);
        // Asserted, since count is used as an index below.
        ASSERT_EQ (count, testCase.count) << testCase.name;
        for (int i = 0; i < count; ++i)
        {
            EXPECT_NEAR (roots[size_t (i)].re, testCase.roots[size_t (i)].re, 1e-5) << testCase.name << " " << i;
            EXPECT_EQ (roots[size_t (i)].im, testCase.roots[size_t (i)].im) << testCase.name << " " << i;
        }
        // Nothing may be written past the reported count.
        EXPECT_EQ (roots[size_t (count)].re, 99.0f) << testCase.name;
    }
}

// Roots found are rebuilt into the polynomial by polyFromRoots, in both
// precisions, and the copying forms leave the coefficients alone.
TEST (PolynomialRoots, RebuildKnownRoots)
{
    // Complex roots come in conjugate pairs, so the imaginary parts of the coefficients cancel.
    const std::vector<ComplexFloat> known { { 0.5f, 0 }, { -1.25f, 0.75f }, { -1.25f, -0.75f },
                                            { 2, 0 },    { 0.1f, 1.5f },    { 0.1f, -1.5f } };
    const int n = int (known.size());
    std::vector<double> re (size_t (n + 1)), im (size_t (n + 1));
    polyFromRoots (re.data(), im.data(), known.data(), n);
    for (const double value : im)
        EXPECT_NEAR (value, 0.0, 1e-14);

    const std::vector<float> c (re.begin(), re.end());
    const auto untouched = c;
    std::vector<ComplexFloat> single (static_cast<size_t> (n)), wide (static_cast<size_t> (n));
    EXPECT_EQ (polyRoots (c.data(), single.data(), n), n);
    EXPECT_EQ (c, untouched);
    // On success this form returns twice the degree, 12 here, where polyRoots returns 6.
    EXPECT_EQ (polyRootsD (re.data(), wide.data(), n), 2 * n);

    for (const auto* found : { &single, &wide })
    {
        std::vector<double> rebuiltRe (size_t (n + 1)), rebuiltIm (size_t (n + 1));
        polyFromRoots (rebuiltRe.data(), rebuiltIm.data(), found->data(), n);
        for (int i = 0; i <= n; ++i)
        {
            // The tolerance is relative for coefficients above 1 in size and absolute below that.
            EXPECT_NEAR (rebuiltRe[size_t (i)], re[size_t (i)], 1e-4 * std::max (1.0, std::fabs (re[size_t (i)])));
            EXPECT_NEAR (rebuiltIm[size_t (i)], 0.0, 1e-5);
        }
        for (const auto& root : known)
        {
            // The solvers promise no order here, so each known root is matched with the closest
            // one found.
            float nearest = 1e9f;
            for (const auto& candidate : *found)
                nearest = std::min (nearest, std::hypot (candidate.re - root.re, candidate.im - root.im));
            EXPECT_LT (nearest, 1e-5f) << root.re << " " << root.im;
        }
    }

    auto destroyed = c;
    polyRootsInPlace (destroyed.data(), single.data(), n);
    EXPECT_NE (destroyed, untouched);
}

TEST (PolynomialRoots, CubicAndFromRoots)
{
    // 2(x + 1.5)(x - 0.25)(x - 4)
    const std::vector<float> cubic { 3, -10.75f, -5.5f, 2 };
    std::vector<ComplexFloat> roots (3);
    ASSERT_EQ (polyRoots (cubic.data(), roots.data(), 3), 3);
    std::vector<float> real;
    for (const auto& root : roots)
    {
        EXPECT_EQ (root.im, 0.0f);
        real.push_back (root.re);
    }
    // Sorted because the roots come in the order of the search.
    std::sort (real.begin(), real.end());
    expectNearFloats (real, std::vector<double> { -1.5, 0.25, 4 }, 1e-5, "cubic roots");

    const std::vector<ComplexFloat> pair { { 1, 0 }, { 2, 0 } }, imaginary { { 0, 1 }, { 0, -1 } };
    std::vector<double> re (3), im (3);
    polyFromRoots (re.data(), im.data(), pair.data(), 2);
    // (x - 1)(x - 2) = 2 - 3x + x², with a leading coefficient of 1.
    EXPECT_EQ (re, (std::vector<double> { 2, -3, 1 }));
    EXPECT_EQ (im, (std::vector<double> { 0, 0, 0 }));
    // The same arrays are used again, so old contents must not leak into the result.
    polyFromRoots (re.data(), im.data(), imaginary.data(), 2);
    EXPECT_EQ (re, (std::vector<double> { 1, 0, 1 }));
}

// A NaN coefficient never lets a point be accepted: the step budget runs out.
TEST (PolynomialRoots, ExhaustedBudgetFails)
{
    std::vector<float> c { 1, quietNaN, 2, 1, 3 };
    std::vector<ComplexFloat> roots (4);
    // The in-place float solver and the double one below report the failure alike, with -1 in
    // place of a count.
    EXPECT_EQ (polyRootsInPlace (c.data(), roots.data(), 4), -1);
    std::vector<double> wide { 1, std::nan (""), 2, 1, 3 };
    EXPECT_EQ (polyRootsD (wide.data(), roots.data(), 4), -1);
}
