/*
 * Finds the roots of real polynomials and rebuilds a polynomial from its roots. One template
 * serves both precisions and keeps the part still to be solved in c[low .. top], a window that
 * loses zero coefficients at the top and moves up from the bottom with each root written. While
 * the degree is 3 or more it iterates towards one root, divides it out and starts again, so later
 * roots inherit the rounding of earlier divisions. The exported forms differ in precision and in
 * whether they overwrite c or work on a copy.
 */
#include "PolynomialRoots.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace toolbox
{
namespace
{

// The classic rand of RAND_MAX 32767 (state·214013 + 2531011, bits 16 to
// 30), process-wide and advanced atomically.
std::atomic<std::uint32_t> restartGenerator { 1 };

int nextRestartDraw() noexcept
{
    // A failed exchange reloads state, so next is computed afresh. From the initial state 1, next
    // is 2745024 and the draw is 41.
    std::uint32_t state = restartGenerator.load (std::memory_order_relaxed), next;
    do
        next = state * 214013u + 2531011u;
    while (! restartGenerator.compare_exchange_weak (state, next, std::memory_order_relaxed));
    return int ((next >> 16) & 0x7FFFu);
}

template <typename T>
struct Complex
{
    T re, im;
};

template <typename T>
Complex<T> operator+ (Complex<T> a, Complex<T> b) noexcept
{
    return { a.re + b.re, a.im + b.im };
}
template <typename T>
Complex<T> operator- (Complex<T> a, Complex<T> b) noexcept
{
    return { a.re - b.re, a.im - b.im };
}
template <typename T>
Complex<T> operator* (Complex<T> a, Complex<T> b) noexcept
{
    return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re };
}
template <typename T>
Complex<T> scale (Complex<T> a, T s) noexcept
{
    return { a.re * s, a.im * s };
}
// The squared magnitude, without a root; limits compared with it must be squares too.
template <typename T>
T norm (Complex<T> a) noexcept
{
    return a.re * a.re + a.im * a.im;
}
// b must not be zero; findRoots checks the denominator's size before calling.
template <typename T>
Complex<T> divide (Complex<T> a, Complex<T> b) noexcept
{
    const T d = norm (b);
    return { (a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d };
}

template <typename T>
struct SearchConstants
{
    // The relative nudge a search begins with, and returns to on a restart.
    T initialTolerance;
    // Steps allowed from one starting point before a new one is drawn.
    int restartLimit;
    // Multiplied by n to give the steps shared by all searches of one call.
    int budgetPerDegree;
};

template <typename T, typename Root>
int findRoots (T* c, Root* roots, int n, const SearchConstants<T>& constants) noexcept
{
    if (n <= 0)
        return 0;
    constexpr T growth = T (1.4142135);
    int top = n;
    // A constant or all-zero polynomial stops at top = 0, and the call returns 0.
    while (top >= 1 && c[top] == T (0))
        --top;
    int written = 0, low = 0;
    const auto write = [roots, &written] (T re, T im) { roots[written++] = { re, im }; };
    while (low < top && c[low] == T (0))
    {
        write (T (0), T (0));
        ++low;
    }

    long long budget = (long long) constants.budgetPerDegree * n;
    while (top - low >= 3)
    {
        const int degree = top - low;
        // escape is a square because it is compared with norm: a point is dropped once |z| exceeds
        // 2·bound. For x³ - 8, bound is 9 and the limit 18.
        const T bound = std::fabs (c[low]) / std::fabs (c[top]) + T (1);
        const T escape = T (4) * bound * bound;
        Complex<T> z { T (0), T (0) };
        T tolerance = constants.initialTolerance;
        int steps = 0;
        for (;;)
        {
            Complex<T> p { c[top], T (0) }, slope { T (0), T (0) }, halfCurvature { T (0), T (0) };
            Complex<T> nudged { c[top], T (0) };
            const Complex<T> shifted { (T (1) + tolerance) * z.re, z.im };
            for (int i = top - 1; i >= low; --i)
            {
                // Horner's rule for p, p' and p''/2 at once. The highest derivative is updated
                // first, since each line needs the previous value of the next.
                halfCurvature = halfCurvature * z + slope;
                slope = slope * z + p;
                p = p * z + Complex<T> { c[i], T (0) };
                nudged = nudged * shifted + Complex<T> { c[i], T (0) };
            }
            if (norm (nudged - p) >= norm (p))
                break;
            if (budget <= 0)
                return -1;
            const auto restart = [&]
            {
                // A draw of 0 gives -1 and 32767 gives 1, so restarts begin on the real axis
                // within [-1, 1].
                z = { T (2) * T (nextRestartDraw()) / T (32767) - T (1), T (0) };
                tolerance = constants.initialTolerance;
                steps = 0;
            };
            if (steps >= constants.restartLimit)
            {
                restart();
                // p and its derivatives belong to the abandoned z, so they must be evaluated again
                // before a step.
                continue;
            }

            const T order = T (degree), lower = T (degree - 1);
            const Complex<T> curvature = scale (halfCurvature, T (2));
            // The radicand of Laguerre's formula, (n - 1)·((n - 1)·p'² - n·p·p''); w below is its
            // complex square root.
            const Complex<T> r = scale (scale (slope * slope, lower) - scale (p * curvature, order), lower);
            const T magnitude = std::sqrt (norm (r));
            const Complex<T> w { std::sqrt ((magnitude + r.re) / T (2)),
                                 std::copysign (std::sqrt ((magnitude - r.re) / T (2)), r.im) };
            // The sign that makes the denominator larger in magnitude, which avoids cancellation
            // and gives the shorter step.
            const Complex<T> denominator = slope.re * w.re + slope.im * w.im >= T (0) ? slope + w : slope - w;
            const T size = norm (denominator);
            if (size > T (0))
            {
                z = z - divide (scale (p, order), denominator);
            }
            // Written as a negation so that a NaN size restarts as well as a zero one.
            if (! (size > T (0)) || norm (z) > escape)
                restart();
            else
            {
                ++steps;
                // The tolerance doubles every two steps, so 20 float steps loosen it about 1024
                // times, from 1.2e-7 to 1.2e-4.
                tolerance = tolerance * growth;
            }
            --budget;
        }

        // Both sides are squares: z counts as real when |im| <= tolerance^0.75·|re|, about
        // 6.4e-6·|re| at the initial float tolerance.
        if (tolerance * std::sqrt (tolerance) * z.re * z.re >= z.im * z.im)
        {
            write (z.re, T (0));
            // Synthetic division leaves the quotient in c[low + 1 .. top] and the remainder in
            // c[low], which is dropped. Taking 2 out of {-2, 1, -2, 1} leaves {1, 0, 1}, that is
            // x² + 1.
            for (int i = top - 1; i >= low; --i)
                c[i] = c[i] + z.re * c[i + 1];
            low += 1;
        }
        else
        {
            write (z.re, z.im);
            write (z.re, -z.im);
            const T sum = T (2) * z.re, product = z.re * z.re + z.im * z.im;
            // Divides by x² - sum·x + product, which removes both conjugates with real arithmetic.
            // This coefficient is done apart because c[top + 1] lies outside the window.
            c[top - 1] = c[top - 1] + sum * c[top];
            for (int i = top - 2; i >= low; --i)
                c[i] = c[i] + sum * c[i + 1] - product * c[i + 2];
            low += 2;
        }
    }

    if (top - low == 1)
        write (-c[low] / c[top], T (0));
    else if (top - low == 2)
    {
        const T a2 = c[top], a1 = c[top - 1], a0 = c[low];
        // For x² - 3x + 2, disc = 1 and scale = -0.5, so the roots come out as 2, then 1.
        const T disc = a1 * a1 + a2 * T (-4) * a0, scale = T (-0.5) / a2;
        if (disc >= T (0))
        {
            write ((a1 - std::sqrt (disc)) * scale, T (0));
            write ((a1 + std::sqrt (disc)) * scale, T (0));
        }
        else
        {
            const T im = scale * std::sqrt (-disc);
            write (a1 * scale, im);
            write (a1 * scale, -im);
        }
    }
    return top;
}

constexpr SearchConstants<float> floatSearch { 1.1920929e-07f, 20, 20 };
constexpr SearchConstants<double> doubleSearch { 5.960464477539062e-14, 40, 40 };

} // namespace

int polyRootsInPlace (float* c, ComplexFloat* roots, int n) noexcept
{
    return findRoots (c, roots, n, floatSearch);
}

int polyRootsInPlaceD (double* c, ComplexDouble* roots, int n) noexcept
{
    return findRoots (c, roots, n, doubleSearch);
}

int polyRoots (const float* c, ComplexFloat* roots, int n)
{
    if (n <= 0)
        return 0;
    std::vector<float> copy (c, c + n + 1);
    return polyRootsInPlace (copy.data(), roots, n);
}

int polyRootsD (const double* c, ComplexFloat* roots, int n)
{
    if (n <= 0)
        return 0;
    std::vector<double> copy (c, c + n + 1);
    std::vector<ComplexDouble> found (size_t (n), ComplexDouble { 0.0, 0.0 });
    // Returning before the conversion leaves the caller's roots untouched on failure.
    if (polyRootsInPlaceD (copy.data(), found.data(), n) < 0)
        return -1;
    for (int i = 0; i < n; ++i)
        roots[i] = { float (found[size_t (i)].re), float (found[size_t (i)].im) };
    return 2 * n;
}

void polyFromRoots (double* re, double* im, const ComplexFloat* roots, int n) noexcept
{
    if (n < 0)
        return;
    re[0] = 1.0;
    im[0] = 0.0;
    // Each pass multiplies by (x - r), from the top down so that re[k - 1] is still the old value.
    // Roots 1 and 2 give {-1, 1}, then {2, -3, 1}.
    for (int i = 0; i < n; ++i)
    {
        const double a = double (roots[i].re), b = double (roots[i].im);
        re[i + 1] = re[i];
        im[i + 1] = im[i];
        for (int k = i; k >= 1; --k)
        {
            const double pr = re[k], pi = im[k];
            re[k] = re[k - 1] - (a * pr - b * pi);
            im[k] = im[k - 1] - (a * pi + b * pr);
        }
        const double pr = re[0], pi = im[0];
        re[0] = -(a * pr - b * pi);
        im[0] = -(a * pi + b * pr);
    }
}

} // namespace toolbox
