/*
 * Applies element-wise arithmetic to arrays of complex values and reduces them to sums. The
 * multiplying routines share product, while the two reductions hand a term function to blockSum,
 * which fixes the order of the additions and with it the rounding. No state is kept between calls.
 * The arithmetic loops read an element's operands before writing it, so one array can serve as
 * both sides.
 */
#include "ComplexArithmetic.h"

#include <cstring>
#include <limits>

namespace toolbox
{
namespace
{

// Takes copies, so the result may be stored over either operand.
inline ComplexFloat product (ComplexFloat a, ComplexFloat b) noexcept
{
    return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re };
}

// Calls term once per index in increasing order. The n mod blockLength leftovers go first so that
// whole blocks remain: n = 11 with blocks of 8 sums indices 0 to 2, then 3 to 10.
template <int blockLength, typename Term>
ComplexFloat blockSum (int n, Term term) noexcept
{
    if (n <= 0)
        return { 0.0f, 0.0f };
    const int head = n % blockLength;
    float re = 0.0f, im = 0.0f;
    for (int i = 0; i < head; ++i)
    {
        const ComplexFloat t = term (i);
        re += t.re;
        im += t.im;
    }
    // Float sums stay short and only their totals accumulate, in double, which limits rounding
    // error over long arrays.
    double totalRe = re, totalIm = im;
    for (int start = head; start < n; start += blockLength)
    {
        float blockRe = 0.0f, blockIm = 0.0f;
        for (int i = start; i < start + blockLength; ++i)
        {
            const ComplexFloat t = term (i);
            blockRe += t.re;
            blockIm += t.im;
        }
        totalRe += blockRe;
        totalIm += blockIm;
    }
    return { float (totalRe), float (totalIm) };
}

} // namespace

void complexFill (ComplexFloat* z, ComplexFloat value, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        z[i] = value;
}

void complexCopy (ComplexFloat* dst, const ComplexFloat* src, int n) noexcept
{
    // A negative n would convert to a huge size_t, hence the test.
    if (n > 0)
        std::memcpy (dst, src, sizeof (ComplexFloat) * std::size_t (n));
}

void complexSwap (ComplexFloat* a, ComplexFloat* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const ComplexFloat t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

void complexAdd (ComplexFloat* a, const ComplexFloat* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        // Overlap makes the index order matter: with b one element behind a, {1, 2, 3} preceded by
        // 0 becomes the running sum {1, 3, 6}. Processing several elements at once would change
        // that.
        const ComplexFloat x = a[i], y = b[i];
        a[i] = { x.re + y.re, x.im + y.im };
    }
}

void complexSubtract (ComplexFloat* a, const ComplexFloat* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const ComplexFloat x = a[i], y = b[i];
        a[i] = { x.re - y.re, x.im - y.im };
    }
}

// value is a copy, so a[0] itself may be passed and stays constant after the first element is
// overwritten.
void complexAddScalar (ComplexFloat* a, ComplexFloat value, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        a[i] = { a[i].re + value.re, a[i].im + value.im };
}

void complexSubtractScalar (ComplexFloat* a, ComplexFloat value, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        a[i] = { a[i].re - value.re, a[i].im - value.im };
}

void complexMultiply (ComplexFloat* a, const ComplexFloat* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const ComplexFloat x = a[i], y = b[i];
        a[i] = product (x, y);
    }
}

void complexMultiplyScalar (ComplexFloat* a, ComplexFloat value, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        a[i] = product (a[i], value);
}

void complexAddScaled (ComplexFloat* a, const ComplexFloat* b, ComplexFloat value, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const ComplexFloat x = a[i], scaled = product (b[i], value);
        a[i] = { x.re + scaled.re, x.im + scaled.im };
    }
}

void complexReciprocal (ComplexFloat* z, int n) noexcept
{
    // Slightly above 2^-256, below which 1/Q would overflow to infinity anyway.
    constexpr double tinyMagnitude = 8.636169584606055e-78;
    for (int i = 0; i < n; ++i)
    {
        const float re = z[i].re, im = z[i].im;
        // The reciprocal is the conjugate over the squared magnitude: (3, 4) has q = 25 and gives
        // (0.12, -0.16).
        const float q = re * re + im * im;
        if (q >= smallestNormal)
        {
            const float r = 1.0f / q;
            z[i] = { re * r, im * -r };
            continue;
        }
        // A real part of 1e-30 squares to 0 in float but to 1e-60 in double, so the reciprocal
        // still comes out as 1e30.
        const double wideRe = re, wideIm = im;
        const double bigQ = wideRe * wideRe + wideIm * wideIm;
        const double r = bigQ > tinyMagnitude ? 1.0 / bigQ : std::numeric_limits<double>::infinity();
        z[i] = { float (wideRe * r), float (-wideIm * r) };
    }
}

void complexReplaceSmall (ComplexFloat* z, float threshold, float replacement, int n) noexcept
{
    // Comparing squares avoids a root and makes the sign of threshold irrelevant. With threshold
    // 0.5, (0.3, 0.3) gives 0.18 against 0.25 and is replaced; a NaN value fails the comparison
    // and stays.
    const float limit = threshold * threshold;
    for (int i = 0; i < n; ++i)
        if (limit >= z[i].re * z[i].re + z[i].im * z[i].im)
            z[i] = { replacement, 0.0f };
}

ComplexFloat complexSum (const ComplexFloat* z, int n) noexcept
{
    // The block length is part of the result: another one would group the float additions
    // differently and could change the last bits.
    return blockSum<8> (n, [z] (int i) { return z[i]; });
}

ComplexFloat complexDot (const ComplexFloat* a, const ComplexFloat* b, int n) noexcept
{
    return blockSum<4> (n, [a, b] (int i) { return product (a[i], b[i]); });
}

} // namespace toolbox
