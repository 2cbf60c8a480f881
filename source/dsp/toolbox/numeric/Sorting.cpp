#include "Sorting.h"

#include <utility>

namespace toolbox
{
namespace
{

void swapWithIndex (float* values, int* indices, int a, int b) noexcept
{
    std::swap (values[a], values[b]);
    std::swap (indices[a], indices[b]);
}

// The split point j of [first, last]: [first, j] and [j + 1, last] are then
// sorted independently. Values equal to the pivot stop both scans, and a
// comparison with NaN is false, so NaN stops them too.
int partition (float* values, int* indices, int first, int last) noexcept
{
    const float pivot = values[first];
    int i = first - 1, j = last + 1;
    for (;;)
    {
        do
            --j;
        while (values[j] < pivot);
        do
            ++i;
        while (values[i] > pivot);
        if (i >= j)
            return j;
        swapWithIndex (values, indices, i, j);
    }
}

} // namespace

void sortDescendingWithIndex (float* values, int* indices, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        indices[i] = i;
    sortDescendingWithIndexRange (values, indices, n - 1, 0);
}

void sortDescendingWithIndexRange (float* values, int* indices, int last, int first) noexcept
{
    // The smaller part nests and the larger one loops: sorted input would
    // otherwise nest once per element.
    while (last - first >= 2)
    {
        const int split = partition (values, indices, first, last);
        if (split - first < last - split - 1)
        {
            sortDescendingWithIndexRange (values, indices, split, first);
            first = split + 1;
        }
        else
        {
            sortDescendingWithIndexRange (values, indices, last, split + 1);
            last = split;
        }
    }
    if (last - first == 1 && values[last] > values[first])
        swapWithIndex (values, indices, first, last);
}

} // namespace toolbox
