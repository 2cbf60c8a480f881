/*
 * Each operation is written once as a template, and the exported functions only choose float or
 * double. Most loops work inside p itself, so their direction matters: products and integrals run
 * from the top down and derivatives from the bottom up, to read entries before they are
 * overwritten. Composition instead builds its result in a temporary by repeated multiplication and
 * copies it into p at the end.
 */
#include "PolynomialArithmetic.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace toolbox
{
namespace
{

// Where p is longer, its entries above m stay as they are; where q is longer, the tail becomes q
// or -q. With n = -1, p counts as zero.
template <typename T, bool subtract>
void addOrSubtract (T* p, int n, const T* q, int m) noexcept
{
    const int common = std::min (n, m);
    for (int k = 0; k <= common; ++k)
        p[k] = subtract ? p[k] - q[k] : p[k] + q[k];
    for (int k = n + 1; k <= m; ++k)
        p[k] = subtract ? -q[k] : q[k];
}

template <typename T>
void scale (T* p, T s, int n) noexcept
{
    for (int k = 0; k <= n; ++k)
        p[k] = s * p[k];
}

// From the top coefficient down, so each p[i] read is still the input.
template <typename T>
void multiply (T* p, int n, const T* q, int m) noexcept
{
    if (n < 0 || m < 0)
        return;
    for (int k = n + 1; k <= n + m; ++k)
        p[k] = T (0);
    // For p = 1 + 2x and q = 3 + x this stores 2·1 = 2, then 1·1 + 2·3 = 7, then 1·3 = 3, giving 3
    // + 7x + 2x².
    for (int j = n + m; j >= 0; --j)
    {
        T sum = T (0);
        for (int i = std::max (0, j - m); i <= std::min (n, j); ++i)
            sum += p[i] * q[j - i];
        p[j] = sum;
    }
}

// factor holds s^k at step k; the constant term needs no scaling.
template <typename T>
void scaleArgument (T* p, T s, int n) noexcept
{
    T factor = s;
    for (int k = 1; k <= n; ++k)
    {
        p[k] = p[k] * factor;
        factor = factor * s;
    }
}

// Horner's rule over polynomials: t = (...(p[n]·q + p[n-1])·q + ...) + p[0].
template <typename T>
void compose (T* p, int n, const T* q, int m)
{
    if (n < 0 || m < 0)
        return;
    std::vector<T> t (static_cast<std::size_t> (n) * static_cast<std::size_t> (m) + 1, T (0));
    t[0] = p[n];
    int degree = 0;
    // t gains m degrees per pass and ends at n·m. For p = 1 + x² and q = 1 + x it goes 1, 1 + x, 1
    // + 2x + x², and adding p[0] gives 2 + 2x + x².
    for (int i = n - 1; i >= 0; --i)
    {
        multiply (t.data(), degree, q, m);
        t[0] = t[0] + p[i];
        degree += m;
    }
    std::copy (t.begin(), t.end(), p);
}

// The middle entry of an even degree stays put. INT_MAX is refused because n + 1 would overflow.
template <typename T>
void reverse (T* p, int n) noexcept
{
    if (n <= 0 || n == INT_MAX)
        return;
    for (int k = 0; k < (n + 1) / 2; ++k)
        std::swap (p[k], p[n - k]);
}

// f is the exponent k + 1 of the term being moved down: {1, 3, 2} becomes {3, 4, 0}.
template <typename T>
void derivative (T* p, int n) noexcept
{
    T f = T (1);
    for (int k = 0; k < n; ++k)
    {
        p[k] = p[k + 1] * f;
        f = f + T (1);
    }
    if (n >= 0)
        p[n] = T (0);
}

// n is the degree of the result, so p needs n + 1 entries: {3, 4} with n = 2 becomes {0, 3, 2}.
template <typename T>
void integral (T* p, int n) noexcept
{
    T f = T (n);
    for (int k = n; k >= 1; --k)
    {
        p[k] = p[k - 1] / f;
        f = f - T (1);
    }
    if (n >= 0)
        p[0] = T (0);
}

} // namespace

void polyAdd (float* p, int n, const float* q, int m) noexcept
{
    addOrSubtract<float, false> (p, n, q, m);
}
void polyAddD (double* p, int n, const double* q, int m) noexcept
{
    addOrSubtract<double, false> (p, n, q, m);
}
void polySubtract (float* p, int n, const float* q, int m) noexcept
{
    addOrSubtract<float, true> (p, n, q, m);
}
void polySubtractD (double* p, int n, const double* q, int m) noexcept
{
    addOrSubtract<double, true> (p, n, q, m);
}
void polyScale (float* p, float s, int n) noexcept
{
    scale (p, s, n);
}
void polyScaleD (double* p, double s, int n) noexcept
{
    scale (p, s, n);
}
void polyMultiply (float* p, int n, const float* q, int m) noexcept
{
    multiply (p, n, q, m);
}
void polyMultiplyD (double* p, int n, const double* q, int m) noexcept
{
    multiply (p, n, q, m);
}
void polyScaleArgument (float* p, float s, int n) noexcept
{
    scaleArgument (p, s, n);
}
void polyScaleArgumentD (double* p, double s, int n) noexcept
{
    scaleArgument (p, s, n);
}
void polyCompose (float* p, int n, const float* q, int m)
{
    compose (p, n, q, m);
}
void polyComposeD (double* p, int n, const double* q, int m)
{
    compose (p, n, q, m);
}
void polyReverse (float* p, int n) noexcept
{
    reverse (p, n);
}
void polyReverseD (double* p, int n) noexcept
{
    reverse (p, n);
}
void polyDerivative (float* p, int n) noexcept
{
    derivative (p, n);
}
void polyDerivativeD (double* p, int n) noexcept
{
    derivative (p, n);
}
void polyIntegral (float* p, int n) noexcept
{
    integral (p, n);
}
void polyIntegralD (double* p, int n) noexcept
{
    integral (p, n);
}

} // namespace toolbox
