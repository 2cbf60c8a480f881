/*
 * Checks a descending sort that reorders an index array along with its values. Small tables pin
 * exact results, including where ties end up, and the range variant is held to its closed bounds.
 * Inputs too large to list go through a shared checker that compares the values with std::sort and
 * requires the indices to be a permutation of the input positions. One of these runs on a thread
 * with a small stack, which bounds the recursion depth.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/numeric/Sorting.h"

#include <pthread.h>

#include <numeric>

using namespace toolbox;
using namespace toolbox::test;

TEST (Sorting, DescendingWithIndices)
{
    struct Case
    {
        std::vector<float> values, sorted;
        std::vector<int> indices;
    };
    const Case cases[] = {
        { { 1, 3, 2 }, { 3, 2, 1 }, { 1, 2, 0 } },
        { { 2, 1 }, { 2, 1 }, { 0, 1 } },
        { { 1, 2 }, { 2, 1 }, { 1, 0 } },
        { { 7 }, { 7 }, { 0 } },
        { {}, {}, {} },
        // Equal values end in the order the partition scheme leaves them.
        { { 5, 1, 4, 1, 5, 9, 2, 6 }, { 9, 6, 5, 5, 4, 2, 1, 1 }, { 5, 7, 4, 0, 2, 6, 1, 3 } },
    };
    for (const auto& testCase : cases)
    {
        auto values = testCase.values;
        // Starting from -1 shows that the call numbers the indices itself: { 1, 3, 2 } must give {
        // 1, 2, 0 }, the input positions of 3, 2 and 1.
        std::vector<int> indices (values.size(), -1);
        sortDescendingWithIndex (values.data(), indices.data(), int (values.size()));
        EXPECT_EQ (values, testCase.sorted);
        EXPECT_EQ (indices, testCase.indices);
    }
}

TEST (Sorting, RangeSortsOnlyItsClosedRange)
{
    std::vector<float> values { 1, 2, 3, 4, 5 };
    std::vector<int> indices { 10, 11, 12, 13, 14 };
    // The last position comes before the first in the arguments, so this sorts positions 1 to 3.
    // Unlike the full sort, the range variant moves the index entries it is given, here 11 to 13,
    // and does not renumber them.
    sortDescendingWithIndexRange (values.data(), indices.data(), 3, 1);
    EXPECT_EQ (values, (std::vector<float> { 1, 4, 3, 2, 5 }));
    EXPECT_EQ (indices, (std::vector<int> { 10, 13, 12, 11, 14 }));

    // A last position below the first is an empty range and 2, 2 a single element; both must leave
    // the arrays alone.
    for (const auto& [last, first] : { std::pair { 1, 3 }, std::pair { 2, 2 } })
    {
        std::vector<float> unchanged { 1, 2, 3, 4 };
        std::vector<int> same { 0, 1, 2, 3 };
        sortDescendingWithIndexRange (unchanged.data(), same.data(), last, first);
        EXPECT_EQ (unchanged, (std::vector<float> { 1, 2, 3, 4 }));
        EXPECT_EQ (same, (std::vector<int> { 0, 1, 2, 3 }));
    }
}

namespace
{

struct SortJob
{
    std::vector<float> values;
    std::vector<int> indices;
};

void* sortJob (void* job)
{
    auto& [values, indices] = *static_cast<SortJob*> (job);
    sortDescendingWithIndex (values.data(), indices.data(), int (values.size()));
    return nullptr;
}

void expectSortedWithIndices (const std::vector<float>& input, const std::vector<float>& values,
                              const std::vector<int>& indices)
{
    auto expected = input;
    std::sort (expected.begin(), expected.end(), std::greater<float>());
    ASSERT_EQ (values, expected);
    std::vector<bool> seen (input.size(), false);
    for (size_t k = 0; k < input.size(); ++k)
    {
        // With ties several indices are valid, so the check follows the index back to the input
        // and compares values. Only the seen flags catch an index used twice, for instance when
        // all values are equal.
        ASSERT_EQ (input[size_t (indices[k])], values[k]) << k;
        seen[size_t (indices[k])] = true;
    }
    EXPECT_TRUE (std::all_of (seen.begin(), seen.end(), [] (bool s) { return s; }));
}

} // namespace

// Ascending input splits one element off per partition. Nesting into the left
// part each time would take one frame per element (10000 frames overflow a
// 64 KiB stack); the sort nests into the smaller part only. The time stays
// quadratic for ordered input, the price of the fixed arrangement.
TEST (Sorting, AscendingInputOnASmallStack)
{
    constexpr int count = 10000;
    // The arrays live on the heap, so the thread's 64 KiB serve only its call frames: 65536 /
    // 10000 leaves under 7 bytes per element.
    SortJob job { std::vector<float> (count), std::vector<int> (count) };
    std::iota (job.values.begin(), job.values.end(), 0.0f);
    const auto input = job.values;

    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    ASSERT_EQ (pthread_attr_setstacksize (&attributes, 64 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ (pthread_create (&thread, &attributes, sortJob, &job), 0);
    // The join must precede both the reads below and the end of job, which the thread uses through
    // a plain pointer.
    pthread_join (thread, nullptr);
    pthread_attr_destroy (&attributes);
    expectSortedWithIndices (input, job.values, job.indices);
}

TEST (Sorting, MillionValues)
{
    constexpr int count = 1000000;
    for (const auto& input : { randomSignal<float> (count, 131), std::vector<float> (count, 3.0f) })
    {
        auto values = input;
        std::vector<int> indices (count);
        sortDescendingWithIndex (values.data(), indices.data(), count);
        expectSortedWithIndices (input, values, indices);
    }
}
