/*
 * Checks the element-wise complex routines, the sums and the polar conversions on small arrays
 * with results worked out by hand. Results are flattened to plain floats for comparison, since
 * signs of zero and NaN matter in several cases. The reduction tests start with a value so large
 * that adding ones to it singly in float would be lost, which makes the order of summation visible
 * in the result.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/vector/ComplexArithmetic.h"
#include "dsp/toolbox/vector/ComplexPolar.h"

#include <functional>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

using Values = std::vector<ComplexFloat>;

// Interleaves the values as re, im, so expected lists are written in pairs.
std::vector<float> flatten (const Values& values)
{
    std::vector<float> out;
    for (const auto& value : values)
    {
        out.push_back (value.re);
        out.push_back (value.im);
    }
    return out;
}

// From here on neighbouring floats are 2 apart: big + 1 rounds back to big, while big + 4 and big
// + 8 are exact.
constexpr float big = 16777216.0f; // 2^24

} // namespace

TEST (ComplexArithmetic, ElementWiseOperations)
{
    // All operations share one signature: a is changed in place and b is the second operand, which
    // the scalar cases ignore.
    struct Case
    {
        std::string name;
        std::function<void (ComplexFloat*, const ComplexFloat*, int)> operation;
        Values a, b, expected;
    };
    // Multiplying by 2 - i, (1 + 2i) becomes 4 + 3i; add scaled then gives (1 + i) + (4 + 3i) = 5
    // + 4i.
    const ComplexFloat value { 2, -1 };
    const Case cases[] = {
        { "add", complexAdd, { { 1, 2 }, { -1, 0.5f } }, { { 3, 4 }, { 1, 1 } }, { { 4, 6 }, { 0, 1.5f } } },
        { "subtract", complexSubtract, { { 1, 2 } }, { { 3, 5 } }, { { -2, -3 } } },
        { "multiply", complexMultiply, { { 1, 2 }, { 0, 1 } }, { { 3, -1 }, { 0, 1 } }, { { 5, 5 }, { -1, 0 } } },
        { "add scalar",
          [value] (ComplexFloat* a, const ComplexFloat*, int n) { complexAddScalar (a, value, n); },
          { { 1, 1 } },
          { { 0, 0 } },
          { { 3, 0 } } },
        { "subtract scalar",
          [value] (ComplexFloat* a, const ComplexFloat*, int n) { complexSubtractScalar (a, value, n); },
          { { 1, 1 } },
          { { 0, 0 } },
          { { -1, 2 } } },
        { "multiply scalar",
          [value] (ComplexFloat* a, const ComplexFloat*, int n) { complexMultiplyScalar (a, value, n); },
          { { 1, 2 } },
          { { 0, 0 } },
          { { 4, 3 } } },
        { "add scaled",
          [value] (ComplexFloat* a, const ComplexFloat* b, int n) { complexAddScaled (a, b, value, n); },
          { { 1, 1 } },
          { { 1, 2 } },
          { { 5, 4 } } },
        { "fill",
          [value] (ComplexFloat* a, const ComplexFloat*, int n) { complexFill (a, value, n); },
          { { 1, 1 }, { 0, 0 } },
          { { 0, 0 }, { 0, 0 } },
          { value, value } },
        { "copy", complexCopy, { { 0, 0 } }, { { 7, -7 } }, { { 7, -7 } } },
    };
    for (const auto& testCase : cases)
    {
        auto a = testCase.a;
        testCase.operation (a.data(), testCase.b.data(), int (a.size()));
        expectSameFloats (flatten (a), flatten (testCase.expected), testCase.name);
    }

    Values squares { { 1, 2 }, { 3, -1 } };
    // Both operands are the destination, so the real part must not be overwritten before the
    // imaginary part has used it: (1 + 2i)² = -3 + 4i.
    complexMultiply (squares.data(), squares.data(), 2);
    expectSameFloats (flatten (squares), { -3, 4, 8, -6 }, "multiply in place");

    Values a { { 1, 2 } }, b { { 3, 4 } };
    complexSwap (a.data(), b.data(), 1);
    expectSameFloats (flatten (a), { 3, 4 }, "swap");
    expectSameFloats (flatten (b), { 1, 2 }, "swap");
}

TEST (ComplexArithmetic, ReciprocalAndSmallValues)
{
    // (1e-40, 0) squares to 0 even in double range checks: infinity and NaN.
    const Values input { { 2, 0 }, { 0, 1 }, { 0, 0 }, { 1e-20f, 0 }, { 1e-40f, 0 }, { -3, 4 } };
    auto z = input;
    complexReciprocal (z.data(), int (z.size()));
    expectNearFloats (
        flatten (z),
        std::vector<float> { 0.5f, -0.0f, 0, -1, quietNaN, quietNaN, 1e20f, -0.0f, infinity, quietNaN, -0.12f, -0.16f },
        1e-7, "reciprocal");
    // The reciprocal is the conjugate over the squared magnitude, so an imaginary part of +0 turns
    // into -0. A tolerance cannot tell the two apart.
    EXPECT_TRUE (sameFloat (z[0].im, -0.0f));
    // Divided by 1e20 to check the relative error, as neighbouring floats of that size lie far
    // more than 1e-6 apart.
    EXPECT_NEAR (z[3].re / 1e20f, 1.0f, 1e-6f);
    EXPECT_EQ (z[4].re, infinity);

    // Threshold 0 catches values whose squares underflow; at the threshold
    // counts as small; NaN stays.
    Values small { { 0, 0 }, { 1e-30f, -1e-30f }, { 1e-10f, 0 }, { 3, 4 }, { quietNaN, 0 } };
    // The first three values get threshold 0 and the real replacement 9. The square of 1e-30
    // underflows to 0 in float and is replaced, while that of 1e-10 is about 1e-20 and survives.
    complexReplaceSmall (small.data(), 0, 9, 3);
    // |3 + 4i| is exactly 5 and is replaced. A comparison with NaN is false, so the last value is
    // kept.
    complexReplaceSmall (small.data() + 3, 5, -1, 2);
    expectSameFloats (flatten (small), { 9, 0, 9, 0, 1e-10f, 0, -1, 0, quietNaN, 0 }, "replace small");
}

TEST (ComplexArithmetic, SumAndDotUseTheirBlocks)
{
    // 9 values: the first alone, then one block of 8 summed in float.
    Values nine (9, ComplexFloat { 1, -1 });
    nine[0] = { big, -big };
    const ComplexFloat sum = complexSum (nine.data(), 9);
    // The eight ones must be added together before they meet big; added one by one they would all
    // round away and leave big.
    EXPECT_EQ (sum.re, big + 8);
    EXPECT_EQ (sum.im, -big - 8);

    // 5 products: the first alone, then one block of 4.
    Values a (5, ComplexFloat { 1, 0 }), ones (5, ComplexFloat { 1, 0 });
    // Same idea with a block of four: 4 survives next to big, four separate ones would not.
    a[0] = { big, 0 };
    EXPECT_EQ (complexDot (a.data(), ones.data(), 5).re, big + 4);

    // Plain products, no conjugation: (1 + i)² = 2i.
    const Values z { { 1, 1 } };
    const ComplexFloat square = complexDot (z.data(), z.data(), 1);
    EXPECT_EQ (square.re, 0.0f);
    EXPECT_EQ (square.im, 2.0f);

    // An empty sum is zero.
    const ComplexFloat none = complexSum (z.data(), 0);
    EXPECT_EQ (none.re, 0.0f);
    EXPECT_EQ (none.im, 0.0f);
}

TEST (ComplexPolar, MagnitudePhaseAndPolarForm)
{
    // The two values at -1 differ only in the sign of their zero imaginary part, which puts their
    // phases at π and -π.
    const Values z { { 3, 4 }, { 0, 1 }, { -1, 0 }, { -1, -0.0f }, { 0, 0 } };
    std::vector<float> magnitude (5), squared (5), phase (5);
    complexMagnitude (magnitude.data(), z.data(), 5);
    complexMagnitudeSquared (squared.data(), z.data(), 5);
    complexPhase (phase.data(), z.data(), 5);
    expectSameFloats (magnitude, { 5, 1, 1, 1, 0 }, "magnitude");
    expectSameFloats (squared, { 25, 1, 1, 1, 0 }, "squared");
    const float pi = 3.14159265f;
    expectSameFloats (phase, { std::atan2 (4.0f, 3.0f), pi / 2, pi, -pi, 0 }, "phase");

    // Into the complex array's own storage: results packed at the front.
    auto inPlace = z;
    // Works front to back because result i goes to float i, while value i is read from floats 2i
    // and 2i + 1, so no unread input is overwritten.
    complexMagnitude (reinterpret_cast<float*> (inPlace.data()), inPlace.data(), 5);
    expectSameFloats (
        std::vector<float> (reinterpret_cast<float*> (inPlace.data()), reinterpret_cast<float*> (inPlace.data()) + 5),
        magnitude, "magnitude in place");

    const float magnitudes[] = { 2, 2 }, phases[] = { 0, pi / 2 };
    Values polar (2);
    complexFromPolar (polar.data(), magnitudes, phases, 2);
    expectNearFloats (flatten (polar), std::vector<float> { 2, 0, 0, 2 }, 1e-6, "from polar");

    Values scaled { { 3, 4 }, { 0, 0 } };
    const float newMagnitude[] = { 10, 5 };
    // The first value has magnitude 5 and is scaled by 10 / 5 = 2. Zero has no direction to scale
    // along, so it stays 0 whatever magnitude is asked for.
    complexSetMagnitude (scaled.data(), newMagnitude, 2);
    expectNearFloats (flatten (scaled), std::vector<float> { 6, 8, 0, 0 }, 1e-6, "set magnitude");
}

TEST (ComplexPolar, EnergyAndNormalize)
{
    // 5 values: the first alone, then one block of 4, block sums in double.
    Values five (5, ComplexFloat { 1, 0 });
    // 4096² = 2^24, so the energy of the first value equals big, and the four ones count only if
    // they are summed before being added.
    five[0] = { 4096, 0 };
    EXPECT_EQ (complexEnergy (five.data(), 5), big + 4);

    const Values z { { 3, 4 } };
    EXPECT_EQ (complexNorm (z.data(), 1), 5.0f);
    EXPECT_EQ (complexMeanPower (z.data(), 1), 25.0f);
    EXPECT_EQ (complexRms (z.data(), 1), 5.0f);
    EXPECT_EQ (complexEnergy (z.data(), 0), 0.0f);
    EXPECT_EQ (complexNorm (z.data(), 0), 0.0f);
    // A mean over no values is NaN, whereas the energy and the norm of an empty array are 0.
    EXPECT_TRUE (std::isnan (complexMeanPower (z.data(), 0)));
    EXPECT_TRUE (std::isnan (complexRms (z.data(), 0)));

    auto unit = z;
    // Returns the factor applied, 1 / 5 for a norm of 5.
    EXPECT_EQ (complexNormalize (unit.data(), 1), 0.2f);
    expectNearFloats (flatten (unit), std::vector<float> { 0.6f, 0.8f }, 1e-7, "normalize");
    Values zeros (2, ComplexFloat { 0, 0 });
    // A zero norm has no reciprocal, so the factor is 1 and the values stay as they are.
    EXPECT_EQ (complexNormalize (zeros.data(), 2), 1.0f);
    expectSameFloats (flatten (zeros), { 0, 0, 0, 0 }, "normalize zeros");
}
