/*
 * Evaluates each point independently and writes the result over it, using one of three recurrences
 * that run from the highest coefficient down. The templates take their working precision from the
 * coefficient type, so the exported float and double forms differ just in the pointer they pass.
 * Results are narrowed to float when stored.
 */
#include "SeriesEvaluation.h"

namespace toolbox
{
namespace
{

template <typename T>
void horner (float* x, int n, const T* c, int d) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        // Returns before c[d] is read, which for a negative d would lie ahead of the array.
        if (d <= 0)
        {
            x[i] = float (c[0]);
            continue;
        }
        const T point = T (x[i]);
        T b = c[d];
        for (int k = d - 1; k >= 0; --k)
            b = b * point + c[k];
        x[i] = float (b);
    }
}

template <typename T>
void hornerComplex (ComplexFloat* z, int n, const T* c, int d) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const T x = T (z[i].re), y = T (z[i].im);
        if (d <= 0)
        {
            z[i] = { float (c[0]), 0.0f };
            continue;
        }
        if (d == 1)
        {
            z[i] = { float (x * c[1] + c[0]), float (y * c[1]) };
            continue;
        }
        // Since z² = r·z + s, the running value can stay in the form f·z + e with real f and e.
        // For z = i and c = {1, 0, 1}, r = 0 and s = -1 take (f, e) from (1, 0) to (0, 0), so the
        // result is 0.
        const T r = T (2) * x;
        const T s = -(x * x + y * y);
        T f = c[d], e = c[d - 1];
        for (int k = d - 2; k >= 0; --k)
        {
            // Both new values need the old f, so neither is stored until both are known.
            const T nextE = f * s + c[k];
            const T nextF = r * f + e;
            e = nextE;
            f = nextF;
        }
        z[i] = { float (x * f + e), float (y * f) };
    }
}

template <typename T>
void clenshaw (float* x, int n, const T* c, int d) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const T a = T (2) * T (x[i]);
        T b1 = 0, b2 = 0;
        for (int k = d; k >= 1; --k)
        {
            const T b = a * b1 + c[k] - b2;
            b2 = b1;
            b1 = b;
        }
        // The last step uses x rather than 2x. For c = {0, 0, 1} and x = 0.5, b1 and b2 both end
        // at 1, giving 0.5 - 1 = -0.5, which is T_2(0.5).
        x[i] = float ((a * T (0.5)) * b1 + c[0] - b2);
    }
}

} // namespace

void polyEval (float* x, int n, const float* c, int d) noexcept
{
    horner (x, n, c, d);
}
void polyEvalD (float* x, int n, const double* c, int d) noexcept
{
    horner (x, n, c, d);
}
void polyEvalComplex (ComplexFloat* z, int n, const float* c, int d) noexcept
{
    hornerComplex (z, n, c, d);
}
void polyEvalComplexD (ComplexFloat* z, int n, const double* c, int d) noexcept
{
    hornerComplex (z, n, c, d);
}
void chebyshevEval (float* x, int n, const float* c, int d) noexcept
{
    clenshaw (x, n, c, d);
}
void chebyshevEvalD (float* x, int n, const double* c, int d) noexcept
{
    clenshaw (x, n, c, d);
}

} // namespace toolbox
