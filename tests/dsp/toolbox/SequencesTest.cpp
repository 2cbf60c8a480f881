/*
 * Tests routines that walk an array in order: phase unwrapping, peak and valley search, splitting
 * by a key, sorted lookup and wrapped table reading. Most cases sit in small tables of input and
 * expected output, with NaN, ties, ends and empty input among them. Output arrays are prefilled
 * where a test must tell written elements from untouched ones.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/numeric/Sequences.h"

using namespace toolbox;
using namespace toolbox::test;

TEST (Sequences, PhaseUnwrap)
{
    constexpr float twoPi = 6.2831855f;
    struct Case
    {
        const char* name;
        std::vector<float> input, expected;
    };
    // A step larger than π is brought back by whole turns, and the correction carries on to later
    // samples: in the first case both steps of 3.5 exceed π, so the last value loses two turns.
    // The jump to 100 loses 16 turns, since 100 / 2π = 15.9, and ends at -0.53.
    const Case cases[] = {
        { "two turns", { 0, 3.5f, 7.0f }, { 0, 3.5f - twoPi, 7.0f - 2 * twoPi } },
        { "a step of exactly π stays", { 0, 3.1415927f }, { 0, 3.1415927f } },
        { "down", { 1, -3, -7 }, { 1, -3 + twoPi, -7 + 2 * twoPi } },
        // Large steps go in whole turns at once: 100 - 32π and back.
        { "jump up", { 0, 100 }, { 0, float (100 - 32 * pi) } },
        { "jump down", { 0, -100 }, { 0, float (-100 + 32 * pi) } },
        { "one value", { 9 }, { 9 } },
    };
    for (const auto& testCase : cases)
    {
        auto data = testCase.input;
        phaseUnwrap (data.data(), int (data.size()));
        expectNearFloats (data, testCase.expected, 2e-5, testCase.name);
    }

    // The wrapped phase of a ramp unwraps back to the ramp.
    std::vector<float> wrapped;
    // Steps of 0.9 stay below π, so the unwrapped phase is unambiguous; the ramp starts at 0,
    // which matters because the first sample is kept as it is.
    for (int i = 0; i < 200; ++i)
        wrapped.push_back (std::atan2 (std::sin (0.9f * i), std::cos (0.9f * i)));
    phaseUnwrap (wrapped.data(), 200);
    for (int i = 0; i < 200; ++i)
        ASSERT_NEAR (wrapped[size_t (i)], 0.9f * i, 1e-4f) << i;
}

TEST (Sequences, PeaksAndValleys)
{
    struct Case
    {
        const char* name;
        int (*find) (const float*, int*, int);
        std::vector<float> values;
        std::vector<int> expected;
    };
    // Ties are resolved differently: a peak may equal its left neighbour but must exceed its right
    // one, whereas a valley must lie below its left neighbour and may equal its right one. So { 0,
    // 1, 1, 0 } reports index 2 and { 1, 0, 0, 1 } index 1. Comparisons with NaN are false, so it
    // gives no hit.
    const Case cases[] = {
        { "plateau peak at its last sample", extremaFindPeaks, { 0, 1, 1, 0 }, { 2 } },
        { "flat valley at its first sample", extremaFindValleys, { 1, 0, 0, 1 }, { 1 } },
        { "hits two apart", extremaFindPeaks, { 0, 2, 1, 3, 0 }, { 1, 3 } },
        { "ends never", extremaFindPeaks, { 5, 1, 5 }, {} },
        { "NaN never", extremaFindValleys, { 1, quietNaN, 1 }, {} },
        { "too short", extremaFindPeaks, { 0, 1 }, {} },
    };
    for (const auto& testCase : cases)
    {
        std::vector<int> indices (testCase.values.size(), -1);
        const int count = testCase.find (testCase.values.data(), indices.data(), int (testCase.values.size()));
        // Clamping comes before the cast, because a negative count turned into size_t would ask
        // for a huge vector.
        indices.resize (size_t (std::max (count, 0)));
        EXPECT_EQ (indices, testCase.expected) << testCase.name;
    }
}

TEST (Sequences, SplitByKeyWritesTheListsItsPointersSelect)
{
    const float values[] = { 10, 11, 12, 13, 14 };
    // Only keys above zero keep a value: elements 0 and 4 stay, while 0, -2 and NaN go to the
    // rest.
    const float key[] = { 1, 0, -2, quietNaN, 0.5f };
    struct Case
    {
        const char* name;
        bool keptValues, restValues, keptIndices, restIndices;
        std::vector<float> expectKeptValues, expectRestValues;
        std::vector<int> expectKeptIndices, expectRestIndices;
    };
    // The pointers act as switches. Kept values enable the value lists, kept indices enable the
    // index lists, and rest values enable the rest half of both. So in the third case the rest
    // values are not written although their pointer is given, but that pointer lets the rest
    // indices through; in the fourth the rest indices stay untouched for want of it.
    const Case cases[] = {
        { "all four", true, true, true, true, { 10, 14 }, { 11, 12, 13 }, { 0, 4 }, { 1, 2, 3 } },
        { "values, rest values", true, true, false, true, { 10, 14 }, { 11, 12, 13 }, {}, {} },
        { "rest values switch indices on", false, true, true, true, {}, {}, { 0, 4 }, { 1, 2, 3 } },
        { "kept only", true, false, true, true, { 10, 14 }, {}, { 0, 4 }, {} },
        { "kept values only", true, false, false, true, { 10, 14 }, {}, {}, {} },
        { "kept indices only", false, false, true, true, {}, {}, { 0, 4 }, {} },
    };
    for (const auto& testCase : cases)
    {
        std::vector<float> keptValues (5, -1), restValues (5, -1);
        std::vector<int> keptIndices (5, -1), restIndices (5, -1);
        const int kept = vectorSplitByKey (values, key, testCase.keptValues ? keptValues.data() : nullptr,
                                           testCase.restValues ? restValues.data() : nullptr,
                                           testCase.keptIndices ? keptIndices.data() : nullptr,
                                           testCase.restIndices ? restIndices.data() : nullptr, 5);
        EXPECT_EQ (kept, 2) << testCase.name;
        const auto written = [] (auto list)
        {
            // The list ends at the first -1 left from the prefill, which works because no value or
            // index in these cases is -1.
            list.erase (std::find (list.begin(), list.end(), -1), list.end());
            return list;
        };
        EXPECT_EQ (written (keptValues), testCase.expectKeptValues) << testCase.name;
        EXPECT_EQ (written (restValues), testCase.expectRestValues) << testCase.name;
        EXPECT_EQ (written (keptIndices), testCase.expectKeptIndices) << testCase.name;
        EXPECT_EQ (written (restIndices), testCase.expectRestIndices) << testCase.name;
    }
    EXPECT_EQ (vectorSplitByKey (values, key, nullptr, nullptr, nullptr, nullptr, 0), 0);
}

TEST (Sequences, SearchSortedFloor)
{
    const float three[] = { 1, 2, 3 };
    // The result is the index of the last element not above x, held at 0 when x lies below them
    // all; 2.5 falls between 2 and 3 and gives 1. NaN also gives 0.
    const std::pair<float, int> cases[] = { { 0.5f, 0 }, { 1, 0 }, { 2, 1 }, { 2.5f, 1 }, { 10, 2 }, { quietNaN, 0 } };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ (searchSortedFloor (three, x, 3), expected) << x;
    EXPECT_EQ (searchSortedFloor (three, 10, 1), 0);

    auto sorted = randomSignal<float> (1000, 3u);
    std::sort (sorted.begin(), sorted.end());
    for (const float x : randomSignal<float> (200, 4u))
    {
        const auto above = std::upper_bound (sorted.begin(), sorted.end(), x);
        // upper_bound points one past the last element not above x, so the floor is one less,
        // except at the start, where it stays 0.
        const int expected = above == sorted.begin() ? 0 : int (above - sorted.begin()) - 1;
        ASSERT_EQ (searchSortedFloor (sorted.data(), x, 1000), expected) << x;
    }
}

TEST (Sequences, TableReadLinear)
{
    // 256 entries i, and a guard entry that tells itself apart.
    std::vector<float> table (257);
    for (int i = 0; i < 256; ++i)
        table[size_t (i)] = float (i);
    table[256] = 1000;
    std::vector<float> out (3);
    // Position 255.5 lies halfway between entry 255 and the guard: 255 + 0.5·(1000 - 255) = 627.5.
    // The next position, 256.5, wraps to 0.5, and the return value is the wrapped position after
    // the last sample, ready for a following call.
    const float end = tableReadLinear (out.data(), 3, table.data(), 8, 255.5f, 1);
    expectSameFloats (out, { 627.5f, 0.5f, 1.5f }, "across the guard entry");
    EXPECT_EQ (end, 2.5f);
    for (int bits : { 0, 31, 32 })
        EXPECT_EQ (tableReadLinear (out.data(), 3, table.data(), bits, 4.5f, 1), 4.5f) << bits;
    expectSameFloats (out, { 627.5f, 0.5f, 1.5f }, "widths outside 1 .. 30 write nothing");

    // Fraction resolution: 23 bits of a 28-bit fraction (bits 4), and a
    // fraction that fits whole (bits 20).
    for (int bits : { 4, 20 })
    {
        const int size = 1 << bits;
        std::vector<float> ramp (size_t (size + 1));
        for (int i = 0; i <= size; ++i)
            ramp[size_t (i)] = float (i % size) * 0.5f;
        std::vector<float> read (50);
        // Both are multiples of 1/16 and exact in float, so the positions carry no rounding of
        // their own. With 16 entries the read passes the end at i = 48, where 1.25 + 15 = 16.25
        // wraps to 0.25.
        const float increment = 0.3125f, start = 1.25f;
        tableReadLinear (read.data(), 50, ramp.data(), bits, start, increment);
        for (int i = 0; i < 50; ++i)
        {
            const double position = std::fmod (start + increment * i, double (size));
            // In the last interval the ramp falls from (size - 1) / 2 to the guard's 0: at
            // position 15.3125 of 16 that is 7.5 · 0.6875 = 5.15625.
            const double expected = position < size - 1 ? position * 0.5 : (size - 1) * 0.5 * (size - position);
            ASSERT_NEAR (read[size_t (i)], expected, 1e-5) << "bits " << bits << " i " << i;
        }
    }
}
