/*
 * Factors a square matrix in place and uses the factors for determinants and for solving linear
 * systems. matrixDeterminant and matrixSolve hand a copy to matrixLuDecompose, so their input
 * stays intact. The solver then replays the recorded row exchanges on the right-hand sides while
 * substituting forward through L, and finishes backward through U.
 */
#include "Matrix.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace toolbox
{

float matrixLuDecompose (float* a, int n, int* pivots)
{
    if (n <= 0)
        return 1.0f;
    const std::size_t size = std::size_t (n);
    const auto at = [a, size] (std::size_t r, std::size_t c) -> float& { return a[r * size + c]; };

    // Each row's sum of squares, taken before elimination, makes pivots comparable. With rows (1,
    // 100) and (1, 1) column 0 ties on size, but 1/2 beats 1/10001, so the second row is chosen.
    std::vector<float> scales (size);
    for (std::size_t r = 0; r < size; ++r)
    {
        double sum = 0.0;
        for (std::size_t c = 0; c < size; ++c)
            sum += double (at (r, c) * at (r, c));
        scales[r] = float (sum);
    }

    float det = 1.0f;
    for (std::size_t c = 0; c < size; ++c)
    {
        // Downward, because each entry of U needs the finished entries above it in the same
        // column.
        for (std::size_t r = 0; r < c; ++r)
        {
            float value = at (r, c);
            for (std::size_t k = 0; k < r; ++k)
                value -= at (r, k) * at (k, c);
            at (r, c) = value;
        }

        // The largest u²/s[r] wins, cross-multiplied: row c by 0 >= 0, and
        // the later row on equal ratios.
        float bestScale = 0.0f, bestSquare = 0.0f;
        std::size_t pivot = c;
        for (std::size_t r = c; r < size; ++r)
        {
            float value = at (r, c);
            for (std::size_t k = 0; k < c; ++k)
                value -= at (r, k) * at (k, c);
            at (r, c) = value;
            const float square = value * value;
            if (bestScale * square >= bestSquare * scales[r])
            {
                pivot = r;
                bestScale = scales[r];
                bestSquare = square;
            }
        }
        if (pivots != nullptr)
            pivots[c] = int (pivot);
        if (pivot != c)
        {
            // Whole rows move, so multipliers already stored left of column c stay with their row.
            for (std::size_t k = 0; k < size; ++k)
                std::swap (at (pivot, k), at (c, k));
            scales[pivot] = scales[c];
            det = -det;
        }

        det = det * at (c, c);
        // Tested before the reciprocal below, so a finite product with a zero pivot returns here.
        // So does a 2 × 2 diagonal of 1e-20 entries, as 1e-40 is below FLT_MIN.
        if (std::fabs (det) < FLT_MIN)
            return 0.0f;
        if (c + 1 < size)
        {
            const float reciprocal = 1.0f / at (c, c);
            for (std::size_t r = c + 1; r < size; ++r)
                at (r, c) *= reciprocal;
        }
    }
    return det;
}

float matrixDeterminant (const float* a, int n)
{
    if (n <= 0)
        return 1.0f;
    std::vector<float> copy (a, a + std::size_t (n) * std::size_t (n));
    return matrixLuDecompose (copy.data(), n, nullptr);
}

float matrixSolve (float* b, const float* a, int n, int m)
{
    if (n <= 0)
        return 1.0f;
    const std::size_t size = std::size_t (n);
    std::vector<float> lu (a, a + size * size);
    std::vector<int> pivots (size);
    const float det = matrixLuDecompose (lu.data(), n, pivots.data());
    if (det == 0.0f || m <= 0)
        return det;

    const std::size_t columns = std::size_t (m);
    const auto rhs = [b, columns] (std::size_t r, std::size_t k) -> float& { return b[r * columns + k]; };
    for (std::size_t i = 0; i < size; ++i)
        for (std::size_t k = 0; k < columns; ++k)
        {
            // Row p holds the value that belongs in row i. The displaced one waits at p, which is
            // never above i, so solved rows stay untouched: with pivots[0] = 1, (5, 7) starts as
            // (7, 5). L's diagonal is an implied 1, so nothing is divided.
            const std::size_t p = std::size_t (pivots[i]);
            float value = rhs (p, k);
            rhs (p, k) = rhs (i, k);
            for (std::size_t l = 0; l < i; ++l)
                value -= lu[i * size + l] * rhs (l, k);
            rhs (i, k) = value;
        }
    // Backward, since row i needs the solved rows below it; testing before the decrement lets the
    // unsigned index stop after 0.
    for (std::size_t i = size; i-- > 0;)
    {
        const float reciprocal = 1.0f / lu[i * size + i];
        for (std::size_t k = 0; k < columns; ++k)
        {
            float value = rhs (i, k);
            for (std::size_t l = i + 1; l < size; ++l)
                value -= lu[i * size + l] * rhs (l, k);
            rhs (i, k) = value * reciprocal;
        }
    }
    return det;
}

} // namespace toolbox
