/*
 * Checks element-wise arithmetic, crossfades and range mapping, all of which overwrite their first
 * array with the result. Tables of cases pair each operation with its inputs and expected output,
 * and a loop runs it on a copy of the first array. Plain arithmetic is compared bit for bit, while
 * crossfades get a small tolerance because their weights come from trigonometry or division.
 * Further tests cover overlapping arrays and degenerate ranges.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/vector/VectorArithmetic.h"

#include <functional>

using namespace toolbox;
using namespace toolbox::test;

TEST (VectorArithmetic, TwoArrayAndScalarOperations)
{
    struct Case
    {
        std::string name;
        // A common signature lets lambdas bind extra arguments such as a scalar or weights; the
        // scalar case ignores b, whose zeros are only filler.
        std::function<void (float*, const float*, int)> operation;
        std::vector<float> a, b, expected;
    };
    // Weights for the lerp case, a + t * (b - a): 10 + 0.25 * 10 = 12.5, and t = 1 reaches b. The
    // lambda holds a reference, so this array must outlive the loop below.
    const float t[] = { 0.5f, 0.25f, 1 };
    // (1 + 2^-12)² rounds to 1 + 2^-11 before the addition; a fused
    // multiply-add would leave 2^-24.
    const float slightlyAboveOne = 1.0f + 1.0f / 4096;
    const Case cases[] = {
        { "add", vectorAdd, { 1, -2 }, { 0.5f, 4 }, { 1.5f, 2 } },
        { "subtract", vectorSubtract, { 1, -2 }, { 0.5f, 4 }, { 0.5f, -6 } },
        { "subtract scalar",
          [] (float* a, const float*, int n) { vectorSubtractScalar (a, 1.5f, n); },
          { 1, 2 },
          { 0, 0 },
          { -0.5f, 0.5f } },
        { "add scaled",
          [] (float* a, const float* b, int n) { vectorAddScaled (a, b, -2, n); },
          { 1, 1 },
          { 0.25f, 3 },
          { 0.5f, -5 } },
        { "add scaled rounds the product",
          [slightlyAboveOne] (float* a, const float* b, int n) { vectorAddScaled (a, b, slightlyAboveOne, n); },
          { -(1.0f + 1.0f / 2048) },
          { slightlyAboveOne },
          { 0 } },
        { "lerp",
          [&t] (float* a, const float* b, int n) { vectorLerp (a, b, t, n); },
          { 0, 10, 3 },
          { 10, 20, -1 },
          { 5, 12.5f, -1 } },
    };
    for (const auto& testCase : cases)
    {
        auto a = testCase.a;
        testCase.operation (a.data(), testCase.b.data(), int (a.size()));
        // The comparison tells +0 from -0, so the case that cancels exactly must yield +0.
        expectSameFloats (a, testCase.expected, testCase.name);
    }
}

TEST (VectorArithmetic, OverlappingArraysGiveTheSequentialResult)
{
    std::vector<float> x { 1, 1, 1, 1 };
    // Step by step this gives 1 + 1 = 2, 1 + 2 = 3, 1 + 3 = 4. Loading several sources before
    // storing would give { 1, 2, 2, 2 } instead.
    vectorAdd (x.data() + 1, x.data(), 3); // each element receives the updated one before it
    EXPECT_EQ (x, (std::vector<float> { 1, 2, 3, 4 }));

    std::vector<float> same { 1.5f, -2 };
    vectorAdd (same.data(), same.data(), 2);
    EXPECT_EQ (same, (std::vector<float> { 3, -4 }));
    vectorSubtract (same.data(), same.data(), 2);
    EXPECT_EQ (same, (std::vector<float> { 0, 0 }));
}

TEST (VectorArithmetic, Crossfades)
{
    struct Case
    {
        std::string name;
        void (*crossfade) (float*, const float*, int);
        std::vector<float> a, b, expected;
    };
    const float cosQuarter = float (std::cos (1.5707963267948966)); // tiny, not 0
    // The weight of b runs from 0 to 1 over n - 1 steps, so five elements give 8 * i / 4. A single
    // element has no steps and takes both inputs equally: (1 + 3) / 2 = 2 for linear, (1 + 3) *
    // 0.7071 for equal power. The 1e20 input magnifies the last cosine weight, about 6e-17, to
    // roughly 6123.
    const Case cases[] = {
        { "linear, one", vectorCrossfadeLinear, { 1 }, { 3 }, { 2 } },
        { "linear, two", vectorCrossfadeLinear, { 1, 5 }, { 9, -3 }, { 1, -3 } },
        { "linear, three", vectorCrossfadeLinear, { 0, 0, 0 }, { 4, 4, 4 }, { 0, 2, 4 } },
        { "linear, five", vectorCrossfadeLinear, { 0, 0, 0, 0, 0 }, { 8, 8, 8, 8, 8 }, { 0, 2, 4, 6, 8 } },
        { "equal power, one", vectorCrossfadeEqualPower, { 1 }, { 3 }, { 4 * 0.70710677f } },
        // The last cosine weight comes out of the recurrence: small, not zero.
        { "equal power, two", vectorCrossfadeEqualPower, { 2, 1e20f }, { 7, 3 }, { 2, cosQuarter * 1e20f + 3 } },
        { "equal power, three",
          vectorCrossfadeEqualPower,
          { 1, 1, 1 },
          { 0, 0, 0 },
          { 1, float (std::cos (0.7853981633974483)),
            float (std::cos (0.7853981633974483) * std::cos (0.7853981633974483) -
                   std::sin (0.7853981633974483) * std::sin (0.7853981633974483)) } },
    };
    for (const auto& testCase : cases)
    {
        auto a = testCase.a;
        testCase.crossfade (a.data(), testCase.b.data(), int (a.size()));
        // The tolerance grows with the expected value, to about 6e-4 near 6126, so a last weight
        // of exactly zero, giving 3, would still fail.
        expectNearFloats (a, testCase.expected, 1e-7, testCase.name);
    }
    // Were this constant zero, the 1e20 case could no longer tell a tiny weight from none.
    EXPECT_NE (cosQuarter, 0.0f);
}

TEST (VectorArithmetic, MapRange)
{
    std::vector<float> x { 2, 4, 6 };
    // The target range comes before the source range. The slope is 2 / 4 = 0.5, and the returned
    // offset is -1 - 2 * 0.5 = -2.
    EXPECT_EQ (vectorMapRange (x.data(), 3, -1, 1, 2, 6), -2.0f);
    EXPECT_EQ (x, (std::vector<float> { -1, 0, 1 }));

    // Reversed target order flips the map.
    std::vector<float> y { 0, 10 };
    // Here the slope is -100 / 10 = -10 and the offset 100.
    vectorMapRange (y.data(), 2, 100, 0, 0, 10);
    EXPECT_EQ (y, (std::vector<float> { 100, 0 }));

    // Coinciding source points: every finite element becomes the midpoint.
    std::vector<float> z { 3, -7, 1e30f };
    // A zero-width source range would mean dividing by zero; the returned offset is then the
    // midpoint itself, (-1 + 1) / 2 = 0.
    EXPECT_EQ (vectorMapRange (z.data(), 3, -1, 1, 3, 3), 0.0f);
    EXPECT_EQ (z, (std::vector<float> { 0, 0, 0 }));

    // The offset is returned even when nothing is mapped.
    EXPECT_EQ (vectorMapRange (nullptr, 0, 0, 4, 0, 1), 0.0f);
    // A negative count acts like zero, so the null pointer is never read.
    EXPECT_EQ (vectorMapRange (nullptr, -2, 10, 20, 0, 1), 10.0f);
}
