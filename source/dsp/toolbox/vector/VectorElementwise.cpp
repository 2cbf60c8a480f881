/*
 * Applies one simple operation per element, with sign handling, noise and the fast logarithm done
 * directly on the IEEE 754 bit patterns of the floats. The bit helpers copy through memcpy, since
 * reading a float through an integer pointer would break the aliasing rules. The operations are
 * stateless except for the noise fill, which advances the shared generator.
 */
#include "VectorElementwise.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>

namespace toolbox
{
namespace
{

constexpr std::uint32_t signBit = 0x80000000u;
constexpr std::uint32_t bitsOfOne = 0x3F800000u;
constexpr std::uint32_t bitsOfTwo = 0x40000000u;

inline std::uint32_t toBits (float value) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

inline float fromBits (std::uint32_t bits) noexcept
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

// The uniform generator: one process-wide state, guarded by a lock that the
// first caller creates (function-local statics initialise thread-safely).
struct UniformNoise
{
    static constexpr std::uint32_t multiplier = 663608941u;

    std::mutex lock;
    // Must stay odd: the multiplier is odd too, so the product modulo 2^32 is odd again and the
    // sequence can never get stuck at 0.
    std::uint32_t state = 1;
};

UniformNoise& uniformNoise()
{
    static UniformNoise generator;
    return generator;
}

} // namespace

void vectorScale (float* values, float factor, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        values[i] *= factor;
}

void vectorNegateOdd (float* values, int pairs) noexcept
{
    // The count is in pairs, so the array must hold 2 * pairs floats. Flipping the bit also turns
    // 0 into -0.
    for (int i = 0; i < pairs; ++i)
        values[2 * i + 1] = fromBits (toBits (values[2 * i + 1]) ^ signBit);
}

void vectorFillNoise (float* values, int count)
{
    auto& generator = uniformNoise();
    const std::lock_guard<std::mutex> guard (generator.lock);
    // The sequence advances in a local copy, which is written back before the guard releases the
    // lock. A count of 0 takes the lock but leaves the sequence where it was.
    std::uint32_t state = generator.state;
    for (int i = 0; i < count; ++i)
    {
        state *= UniformNoise::multiplier;
        // The top 23 bits of the state become the mantissa of a float in [2, 4), and subtracting 3
        // centres the range. The first state, 663608941, shifts down to 1296111, which gives about
        // 2.309 and so a first value of about -0.691.
        values[i] = fromBits (bitsOfTwo | (state >> 9)) - 3.0f;
    }
    generator.state = state;
}

void vectorAbs (float* values, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        values[i] = fromBits (toBits (values[i]) & ~signBit);
}

void vectorFill (float* values, float value, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        values[i] = value;
}

void vectorAddScalar (float* values, float value, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        values[i] += value;
}

void vectorSign (float* x, int n) noexcept
{
    // Exponent and mantissa are replaced wholesale, so a NaN also becomes +1 or -1.
    for (int i = 0; i < n; ++i)
        x[i] = fromBits ((toBits (x[i]) & signBit) | bitsOfOne);
}

void vectorReciprocal (float* x, int n) noexcept
{
    // Zero is handled apart to avoid dividing by it, and keeps its sign: -0 gives -infinity.
    for (int i = 0; i < n; ++i)
        x[i] = x[i] != 0.0f ? 1.0f / x[i] : std::copysign (std::numeric_limits<float>::infinity(), x[i]);
}

void vectorSqrt (float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = std::sqrt (x[i]);
}

void vectorSin (float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = std::sin (x[i]);
}

void vectorCos (float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = std::cos (x[i]);
}

void vectorExp (float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = std::exp (x[i]);
}

float logFast (float value) noexcept
{
    constexpr float c1 = 0.99997485f, c2 = -0.49936563f, c3 = 0.32761523f, c4 = -0.22414733f;
    constexpr float c5 = 0.13215718f, c6 = -0.053340998f, c7 = 0.010253873f;
    constexpr float mantissaStep = 1.1920929e-07f; // 2^-23
    constexpr float ln2 = 0.6931472f;
    const std::uint32_t bits = toBits (value);
    // The mask drops the sign bit, and subtracting 127 removes the exponent bias. Infinity and NaN
    // get no special treatment: infinity comes out as 128 * ln 2, about 88.7.
    const float e = float (int ((bits >> 23) & 0xFFu) - 127);
    const float m = float (bits & 0x7FFFFFu) * mantissaStep;
    // There is no constant term, so a mantissa of 0 adds nothing and powers of two depend on the
    // exponent alone: 1 gives exactly 0, 8 gives 3 * ln 2. The coefficients add up to about
    // 0.693147, so the curve meets the next power of two without a visible jump.
    const float p = ((((((c7 * m + c6) * m + c5) * m + c4) * m + c3) * m + c2) * m + c1) * m;
    return e * ln2 + p;
}

void vectorLogFast (float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = logFast (x[i]);
}

void vectorReverse (float* x, int n) noexcept
{
    // The indices meet in the middle, so an odd count leaves its centre element in place, and n
    // below 2 never enters the loop.
    for (int i = 0, j = n - 1; i < j; ++i, --j)
    {
        std::uint32_t low, high;
        std::memcpy (&low, x + i, sizeof low);
        std::memcpy (&high, x + j, sizeof high);
        std::memcpy (x + i, &high, sizeof high);
        std::memcpy (x + j, &low, sizeof low);
    }
}

void vectorMultiply (float* a, const float* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        a[i] = b[i] * a[i];
}

void vectorElementMax (float* a, const float* b, int n) noexcept
{
    // A failed comparison picks b, so a NaN in a is replaced by b's value while a NaN in b is
    // taken over. The minimum below behaves the same way.
    for (int i = 0; i < n; ++i)
        a[i] = a[i] > b[i] ? a[i] : b[i];
}

void vectorElementMin (float* a, const float* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        a[i] = a[i] < b[i] ? a[i] : b[i];
}

void vectorSwap (float* a, float* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

void vectorCopy (float* dst, const float* src, int n) noexcept
{
    // The test also keeps a negative count from turning into a huge unsigned size.
    if (n > 0)
        std::memcpy (dst, src, sizeof (float) * std::size_t (n));
}

void vectorClip (float* x, int n, float upper, float lower) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        // NaN fails this comparison and becomes upper, so the output holds no NaN as long as the
        // bounds are numbers.
        const float t = x[i] < upper ? x[i] : upper;
        x[i] = t > lower ? t : lower;
    }
}

void vectorReplaceSmall (float* x, float threshold, float replacement, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (threshold >= std::fabs (x[i]))
            x[i] = x[i] >= 0.0f ? replacement : -replacement;
}

} // namespace toolbox
