#pragma once

// Small dense float matrices, row-major: entry (i, j) of a matrix with w
// columns is element i·w + j. Sums run in float in increasing index order
// unless stated. A size of 0 or less is an empty matrix (nothing is written,
// except the zeros a product over an empty inner dimension gives). Only the
// non-square transpose, the product and the LU routines allocate scratch.
namespace toolbox
{

void matrixIdentity (float* m, int n) noexcept;
[[nodiscard]] float matrixTrace (const float* m, int n) noexcept;
// Entry-wise over rows·cols entries; m and other may be the same array.
void matrixScale (float* m, float s, int rows, int cols) noexcept;
void matrixAdd (float* m, const float* other, int rows, int cols) noexcept;      // m = other + m
void matrixSubtract (float* m, const float* other, int rows, int cols) noexcept; // m = m - other
// m (rows × cols) becomes its transpose (cols × rows).
void matrixTranspose (float* m, int rows, int cols);
// y = m·x (rows values) and y = mᵀ·x (cols values); y must not overlap m or x.
void matrixMultiplyVector (float* y, const float* m, const float* x, int rows, int cols) noexcept;
void matrixTransposeMultiplyVector (float* y, const float* m, const float* x, int rows, int cols) noexcept;
// c (m × p) = a (m × k) · b (k × p); c must not overlap a or b.
void matrixMultiply (float* c, const float* a, const float* b, int m, int k, int p);

// In-place LU decomposition with scaled partial pivoting (Crout order): a
// becomes U on and above the diagonal and L's multipliers below it, with
// P·A = L·U; pivots (n entries, may be null) receives at c the row exchanged
// with row c. Returns det(A), 0 as soon as the running product of the pivots
// falls below the smallest normal float (the matrix then keeps its partial
// decomposition), and 1 for n <= 0.
float matrixLuDecompose (float* a, int n, int* pivots);
// det(A) as matrixLuDecompose gives it, on a copy.
[[nodiscard]] float matrixDeterminant (const float* a, int n);
// Solves A·X = B for m columns in place (b: n × m, B in, X out) and returns
// det(A); when that is 0, b is left as it was. A NaN determinant solves.
float matrixSolve (float* b, const float* a, int n, int m);

} // namespace toolbox
