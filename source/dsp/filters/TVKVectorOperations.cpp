/*
 * Plain loops over float arrays, some of which work on the bit pattern instead of the value. The
 * sign operations and the noise go through bitsOf and floatOf. The noise state lives in one
 * function-local generator whose lock is held for a whole fill, so a block is one unbroken run of
 * the sequence.
 */
#include "dsp/filters/TVKVectorOperations.h"

#include <cstring>

#include <juce_core/juce_core.h>

namespace
{
constexpr uint32_t noiseMultiplier = 663608941u;
constexpr uint32_t signBit = 0x80000000u;
constexpr uint32_t exponentOfTwo = 0x40000000u; // 2.0f with an empty mantissa
constexpr int mantissaShift = 9;                // the top 23 bits of the state
constexpr float noiseOffset = 3.0f;

uint32_t bitsOf (float x) noexcept
{
    // memcpy reads the representation without breaking the aliasing rules, as a pointer cast
    // would.
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

float floatOf (uint32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

struct NoiseGenerator
{
    juce::CriticalSection lock;
    uint32_t state = 1;
};

// Built on first use (thread-safe static initialisation), destroyed at unload.
NoiseGenerator& noiseGenerator()
{
    static NoiseGenerator generator;
    return generator;
}
} // namespace

void vectorScale (float* values, float factor, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i)
        values[i] *= factor;
}

void vectorNegateOdd (float* values, int32_t pairs) noexcept
{
    for (int32_t i = 0; i < pairs; ++i)
        values[2 * i + 1] = floatOf (bitsOf (values[2 * i + 1]) ^ signBit);
}

void vectorFillNoise (float* values, int32_t count)
{
    auto& generator = noiseGenerator();
    const juce::ScopedLock scopedLock (generator.lock);

    for (int32_t i = 0; i < count; ++i)
    {
        // Unsigned overflow supplies the mod 2^32, and an odd state times an odd multiplier stays
        // odd, so the state never sticks at 0.
        generator.state *= noiseMultiplier;
        // The top 23 bits become the mantissa of a float in [2, 4). The first state, 663608941,
        // gives about 2.309 and so -0.691.
        values[i] = floatOf (exponentOfTwo | (generator.state >> mantissaShift)) - noiseOffset;
    }
}

void vectorAbs (float* values, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i)
        values[i] = floatOf (bitsOf (values[i]) & ~signBit);
}

void vectorFill (float* values, float value, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i)
        values[i] = value;
}

void vectorAddScalar (float* values, float value, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i)
        values[i] += value;
}
