#include "ToolboxTestSupport.h"

#include "dsp/toolbox/vector/VectorReductions.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

constexpr float big = 16777216.0f; // 2^24: adding 1 in float is lost

std::vector<float> withOnes (std::vector<float> front, int ones, std::vector<float> back = {})
{
    front.insert (front.end(), size_t (ones), 1.0f);
    front.insert (front.end(), back.begin(), back.end());
    return front;
}

} // namespace

// Values chosen so that the stated blocks give a result that neither a plain
// float sum, a double sum nor another block length gives.
TEST (VectorReductions, SumsUseTheirBlocks)
{
    // n = 17: element 0 alone, then one block of 16 in float (the ones vanish
    // beside 2^24), block sums in double. Float throughout gives 0, double
    // throughout 15, blocks of 8 give 9.
    const auto seventeen = withOnes ({ 1, big }, 14, { -big });
    EXPECT_EQ (vectorSum (seventeen.data(), 17), 1.0f);
    const auto ones = withOnes ({}, 17);
    EXPECT_EQ (vectorDot (seventeen.data(), ones.data(), 17), 1.0f);

    // n = 9 for the squares: 4096² alone, then a block of eight ones, exact
    // in double (a running float sum would stay at 2^24).
    const auto nine = withOnes ({ 4096 }, 8);
    EXPECT_EQ (vectorSumOfSquares (nine.data(), 9), big + 8);

    // Two whole blocks of 16: the first cancels to 0, the second sums to 16.
    const auto twoBlocks = withOnes (withOnes ({ big }, 14, { -big }), 16);
    EXPECT_EQ (vectorSum (twoBlocks.data(), 32), 16.0f);
}

TEST (VectorReductions, NormsAndNormalize)
{
    const float x[] = { 3, 4 };
    EXPECT_EQ (vectorNorm (x, 2), 5.0f);
    EXPECT_EQ (vectorMeanSquare (x, 2), 12.5f);
    EXPECT_EQ (vectorRms (x, 2), std::sqrt (12.5f));
    EXPECT_EQ (vectorDistanceSquared (x, x + 1, 1), 1.0f);
    const float y[] = { 1, 2, 3 }, zeros[] = { 0, 0, 0 };
    EXPECT_EQ (vectorDistanceSquared (y, zeros, 3), 14.0f);

    EXPECT_EQ (vectorSum (x, 0), 0.0f);
    EXPECT_EQ (vectorNorm (x, -1), 0.0f);
    EXPECT_TRUE (std::isnan (vectorMeanSquare (x, 0)));
    EXPECT_TRUE (std::isnan (vectorRms (x, 0)));

    struct Case
    {
        const char* name;
        std::vector<float> input;
        float factor;
        std::vector<float> expected;
    };
    const Case cases[] = {
        { "3, 4", { 3, 4 }, 0.2f, { 0.6f, 0.8f } },
        { "zeros", { 0, 0 }, 1.0f, { 0, 0 } },
        { "squares underflow", { 1e-30f, -1e-30f }, 1.0f, { 1e-30f, -1e-30f } },
        { "NaN", { quietNaN, 1 }, 1.0f, { quietNaN, 1 } },
        { "empty", {}, 1.0f, {} },
    };
    for (const auto& testCase : cases)
    {
        auto data = testCase.input;
        EXPECT_EQ (vectorNormalize (data.data(), int (data.size())), testCase.factor) << testCase.name;
        expectNearFloats (data, testCase.expected, 1e-7, testCase.name);
    }
}

TEST (VectorReductions, IndexSearchesTakeTheFirstStrictlyBest)
{
    struct Case
    {
        const char* name;
        int (*search) (const float*, int);
        std::vector<float> x;
        int expected;
    };
    const auto farthestFromOne = [] (const float* x, int n) { return vectorIndexOfFarthest (x, 1.0f, n); };
    const auto nearestToTwo = [] (const float* x, int n) { return vectorIndexOfNearest (x, 2.0f, n); };
    const Case cases[] = {
        { "max", vectorIndexOfMax, { 1, 3, 3, 2 }, 1 },
        { "min", vectorIndexOfMin, { 2, 1, 1 }, 1 },
        { "max skips NaN", vectorIndexOfMax, { 1, quietNaN, 3 }, 2 },
        { "NaN first stays", vectorIndexOfMin, { quietNaN, -5, -6 }, 0 },
        { "farthest tie", farthestFromOne, { 1, 5, -3 }, 1 },
        { "nearest", nearestToTwo, { 1, 5, 2.5f, 3 }, 2 },
        { "nearest tie", nearestToTwo, { 5, 1, 3 }, 1 },
        { "single", nearestToTwo, { 9 }, 0 },
        { "empty", vectorIndexOfMax, {}, 0 },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ (testCase.search (testCase.x.data(), int (testCase.x.size())), testCase.expected) << testCase.name;
}
