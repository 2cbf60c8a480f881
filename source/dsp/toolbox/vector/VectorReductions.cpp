/*
 * Reduces float arrays to a single number or index through two shared templates: one adds terms in
 * fixed blocks, the other scans for the best index. The public functions supply the term or the
 * comparison as a lambda. Norm, mean square, RMS and normalisation all build on the sum of squares
 * and so share its rounding.
 */
#include "VectorReductions.h"

#include "dsp/toolbox/ToolboxTypes.h"

#include <cmath>
#include <limits>

namespace toolbox
{
namespace
{

template <int blockLength, typename Term>
float blockSum (int n, Term term) noexcept
{
    if (n <= 0)
        return 0.0f;
    // Taking the remainder first leaves a whole number of blocks, so the inner loop below needs no
    // bounds check. With n = 35 and blocks of 16, terms 0 to 2 come first, then blocks starting at
    // 3 and 19. Changing the order or the block length changes the rounding of the results.
    const int head = n % blockLength;
    float partial = 0.0f;
    for (int i = 0; i < head; ++i)
        partial += term (i);
    double total = partial;
    for (int start = head; start < n; start += blockLength)
    {
        float block = 0.0f;
        for (int i = start; i < start + blockLength; ++i)
            block += term (i);
        total += block;
    }
    return float (total);
}

template <typename Better>
int indexOfBest (int n, Better better) noexcept
{
    int best = 0;
    // The comparisons passed in are strict, so a tie keeps the earlier index: 2, 5, 5 gives 1 for
    // the maximum.
    for (int i = 1; i < n; ++i)
        if (better (i, best))
            best = i;
    return best;
}

} // namespace

float vectorSum (const float* x, int n) noexcept
{
    return blockSum<16> (n, [x] (int i) { return x[i]; });
}

float vectorSumOfSquares (const float* x, int n) noexcept
{
    return blockSum<8> (n, [x] (int i) { return x[i] * x[i]; });
}

float vectorNorm (const float* x, int n) noexcept
{
    return std::sqrt (vectorSumOfSquares (x, n));
}

float vectorMeanSquare (const float* x, int n) noexcept
{
    return n > 0 ? vectorSumOfSquares (x, n) / float (n) : std::numeric_limits<float>::quiet_NaN();
}

float vectorRms (const float* x, int n) noexcept
{
    return std::sqrt (vectorMeanSquare (x, n));
}

float vectorNormalize (float* x, int n) noexcept
{
    const float norm = vectorNorm (x, n);
    // Written as a negated >= so that a NaN norm fails the test as well. The bound also keeps the
    // reciprocal below from overflowing.
    if (! (norm >= smallestNormal))
        return 1.0f;
    // For 3, 4 the norm is 5, so the factor returned is 0.2 and x becomes 0.6, 0.8.
    const float g = 1.0f / norm;
    for (int i = 0; i < n; ++i)
        x[i] *= g;
    return g;
}

float vectorDot (const float* a, const float* b, int n) noexcept
{
    return blockSum<16> (n, [a, b] (int i) { return a[i] * b[i]; });
}

float vectorDistanceSquared (const float* a, const float* b, int n) noexcept
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float d = a[i] - b[i];
        sum += d * d;
    }
    return sum;
}

int vectorIndexOfMax (const float* x, int n) noexcept
{
    return indexOfBest (n, [x] (int i, int best) { return x[i] > x[best]; });
}

int vectorIndexOfMin (const float* x, int n) noexcept
{
    return indexOfBest (n, [x] (int i, int best) { return x[i] < x[best]; });
}

int vectorIndexOfFarthest (const float* x, float ref, int n) noexcept
{
    return indexOfBest (n, [x, ref] (int i, int best) { return std::fabs (x[i] - ref) > std::fabs (x[best] - ref); });
}

int vectorIndexOfNearest (const float* x, float ref, int n) noexcept
{
    return indexOfBest (n, [x, ref] (int i, int best) { return std::fabs (x[i] - ref) < std::fabs (x[best] - ref); });
}

} // namespace toolbox
