/*
 * Does the basic arithmetic on dense row-major matrices. For the entry-wise routines, entries
 * turns a non-positive dimension into a loop that does not run. The matrix product is built from
 * matrixMultiplyVector, one column at a time, and finished by matrixTranspose.
 */
#include "Matrix.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace toolbox
{
namespace
{

std::size_t entries (int rows, int cols) noexcept
{
    // Widened before multiplying: 50000 · 50000 would overflow an int.
    return rows > 0 && cols > 0 ? std::size_t (rows) * std::size_t (cols) : 0;
}

} // namespace

void matrixIdentity (float* m, int n) noexcept
{
    const std::size_t count = entries (n, n);
    std::fill (m, m + count, 0.0f);
    // Steps of n + 1 follow the diagonal: elements 0, 4 and 8 for n = 3.
    for (std::size_t i = 0; i < count; i += std::size_t (n) + 1)
        m[i] = 1.0f;
}

float matrixTrace (const float* m, int n) noexcept
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += m[std::size_t (i) * std::size_t (n) + std::size_t (i)];
    return sum;
}

void matrixScale (float* m, float s, int rows, int cols) noexcept
{
    for (std::size_t i = 0, count = entries (rows, cols); i < count; ++i)
        m[i] *= s;
}

void matrixAdd (float* m, const float* other, int rows, int cols) noexcept
{
    for (std::size_t i = 0, count = entries (rows, cols); i < count; ++i)
        m[i] = other[i] + m[i];
}

void matrixSubtract (float* m, const float* other, int rows, int cols) noexcept
{
    for (std::size_t i = 0, count = entries (rows, cols); i < count; ++i)
        m[i] = m[i] - other[i];
}

void matrixTranspose (float* m, int rows, int cols)
{
    const std::size_t r = std::size_t (std::max (rows, 0)), c = std::size_t (std::max (cols, 0));
    if (rows == cols)
    {
        // Only j > i, so each pair is exchanged once; a second exchange would undo the first.
        for (std::size_t i = 0; i < r; ++i)
            for (std::size_t j = i + 1; j < r; ++j)
                std::swap (m[i * r + j], m[j * r + i]);
        return;
    }
    if (entries (rows, cols) == 0)
        return;
    std::vector<float> transposed (r * c);
    // Entry (0, 1) of a 2 × 3 matrix moves from element 1 to element 2, where (0, 2) still sits;
    // hence the scratch array.
    for (std::size_t i = 0; i < r; ++i)
        for (std::size_t j = 0; j < c; ++j)
            transposed[j * r + i] = m[i * c + j];
    std::copy (transposed.begin(), transposed.end(), m);
}

void matrixMultiplyVector (float* y, const float* m, const float* x, int rows, int cols) noexcept
{
    // Clamped, as a negative count would turn into a huge unsigned one. With no columns each y[i]
    // becomes 0.
    const std::size_t c = std::size_t (std::max (cols, 0));
    for (int i = 0; i < rows; ++i)
    {
        const float* row = m + std::size_t (i) * c;
        float sum = 0.0f;
        for (std::size_t j = 0; j < c; ++j)
            sum += row[j] * x[j];
        y[i] = sum;
    }
}

void matrixTransposeMultiplyVector (float* y, const float* m, const float* x, int rows, int cols) noexcept
{
    const std::size_t c = std::size_t (std::max (cols, 0));
    for (std::size_t j = 0; j < c; ++j)
    {
        float sum = 0.0f;
        for (int i = 0; i < rows; ++i)
            sum += x[i] * m[std::size_t (i) * c + j];
        y[j] = sum;
    }
}

// Column q of the product is a·(column q of b): the columns fill c as a p × m
// matrix, which is then transposed into place.
void matrixMultiply (float* c, const float* a, const float* b, int m, int k, int p)
{
    if (m <= 0 || p <= 0)
        return;
    const std::size_t inner = std::size_t (std::max (k, 0));
    std::vector<float> column (inner);
    for (int q = 0; q < p; ++q)
    {
        for (std::size_t i = 0; i < inner; ++i)
            column[i] = b[i * std::size_t (p) + std::size_t (q)];
        // The result goes to row q of a p × m layout. For m = 2 and p = 3, column 1 lands in c[2]
        // and c[3], and the transpose moves it to c[1] and c[4].
        matrixMultiplyVector (c + std::size_t (q) * std::size_t (m), a, column.data(), m, k);
    }
    matrixTranspose (c, p, m);
}

} // namespace toolbox
