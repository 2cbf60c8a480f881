/*
 * Copies samples between strided, split, interleaved and converted layouts, one element at a time.
 * What matters most is overlap: the loop direction, and reading an element fully before writing,
 * decide which routines can work within shared storage. Routines that reuse storage under another
 * element type go through memcpy.
 */
#include "Transfers.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace toolbox
{

// A negative stride walks backwards: offset 3, stride -1 and n = 4 copy the elements in reverse.
void vectorGatherStrided (float* dst, const float* src, int n, int stride, int offset) noexcept
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[offset + i * stride];
}

// With the same stride and offset, this puts back what vectorGatherStrided took out, provided the
// stride is not 0.
void vectorScatterStrided (float* dst, const float* src, int n, int stride, int offset) noexcept
{
    for (int i = 0; i < n; ++i)
        dst[offset + i * stride] = src[i];
}

void complexRealPart (float* out, const ComplexFloat* z, int n) noexcept
{
    // Seen as floats, z[i].re sits at slot 2i and goes to slot i, so a write never reaches a value
    // still to be read.
    for (int i = 0; i < n; ++i)
    {
        const float re = z[i].re;
        out[i] = re;
    }
}

void complexImagPart (float* out, const ComplexFloat* z, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float im = z[i].im;
        out[i] = im;
    }
}

void complexFromParts (ComplexFloat* z, const float* re, const float* im, int n) noexcept
{
    // z[i] fills float slots 2i and 2i + 1, while the parts still unread lie below i. Going
    // upwards, z[0] would overwrite element 1 before its turn.
    for (int i = n - 1; i >= 0; --i)
    {
        const float r = re != nullptr ? re[i] : 0.0f;
        const float m = im != nullptr ? im[i] : 0.0f;
        z[i] = { r, m };
    }
}

void vectorFloatToDouble (double* dst, const float* src, int n) noexcept
{
    // Each double covers two floats, so running this in shared storage would destroy src[1] on the
    // first write.
    for (int i = 0; i < n; ++i)
        dst[i] = double (src[i]);
}

void vectorDoubleToFloat (float* dst, const double* src, int n) noexcept
{
    // Element i is read before float i is written, even in shared storage;
    // memcpy keeps the compiler from assuming the arrays are apart.
    for (int i = 0; i < n; ++i)
    {
        double value;
        std::memcpy (&value, src + i, sizeof value);
        const float narrowed = float (value);
        std::memcpy (dst + i, &narrowed, sizeof narrowed);
    }
}

void vectorIntToFloat (float* dst, const std::int32_t* src, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        std::int32_t value;
        // The storage may hold integers and floats in turn; copying bytes avoids accessing one
        // type through a pointer to the other.
        std::memcpy (&value, src + i, sizeof value);
        const float converted = float (value);
        std::memcpy (dst + i, &converted, sizeof converted);
    }
}

void vectorFloatToInt (std::int32_t* dst, const float* src, int n) noexcept
{
    constexpr float largestBelow2To31 = 2147483520.0f;
    constexpr float minus2To31 = -2147483648.0f;
    for (int i = 0; i < n; ++i)
    {
        float x;
        std::memcpy (&x, src + i, sizeof x);
        std::int32_t result;
        // Range checks come before the cast, which is undefined for values an int32 cannot hold.
        // NaN fails both comparisons and needs its own test. In the last branch the cast
        // truncates, so 2.5 becomes 3.0 and then 3, and -2.5 becomes -3.
        if (x > largestBelow2To31)
            result = std::numeric_limits<std::int32_t>::max();
        else if (x < minus2To31 || std::isnan (x))
            result = std::numeric_limits<std::int32_t>::min();
        else
            result = std::int32_t (x >= 0.0f ? x + 0.5f : x - 0.5f);
        std::memcpy (dst + i, &result, sizeof result);
    }
}

} // namespace toolbox
