/*
 * Unwraps phases, picks extrema, splits by a key, searches sorted data and reads interpolated
 * tables, each task independent of the others. Both extrema finders share one scan and differ only
 * in the comparison they pass. The table reader works in 32-bit fixed point, so the overflow of
 * its unsigned phase is also the wrap around the table.
 */
#include "Sequences.h"

#include <cmath>
#include <cstring>

namespace toolbox
{

void phaseUnwrap (float* values, int n) noexcept
{
    constexpr float pi = 3.1415927f, twoPi = 6.2831855f, twentyPi = 62.831856f, damping = 0.9999999f;
    if (n < 2)
        return;
    float previous = values[0]; // last output
    float offset = 0.0f;        // sum of all corrections so far
    for (int i = 1; i < n; ++i)
    {
        // Earlier corrections apply to all later values. For 3, -3 the step is -6, so one turn is
        // added, the second output is about 3.283, and the values after it start with the same 2π.
        const float shifted = values[i] + offset;
        float d = shifted - previous;
        if (std::fabs (d) < twentyPi)
        {
            if (d > pi)
            {
                do
                {
                    d -= twoPi;
                    offset -= twoPi;
                } while (d > pi);
            }
            else if (d < -pi)
            {
                do
                {
                    d += twoPi;
                    offset += twoPi;
                } while (d < -pi);
            }
        }
        else
        {
            // Whole turns in one go (NaN steps pass through unchanged).
            const float turns = std::floor (((std::fabs (d) + pi) / twoPi) * damping) * twoPi;
            // A step of 100 gives floor(16.4) = 16 turns and leaves about -0.53. The damping makes
            // a quotient that is just whole round down, so a step of π can remain; a turn missed
            // that way is taken by the inner test.
            if (d > pi)
            {
                d -= turns;
                offset -= turns;
                if (d > pi)
                {
                    d -= twoPi;
                    offset -= twoPi;
                }
            }
            if (d < -pi)
            {
                d += turns;
                offset += turns;
                if (d < -pi)
                {
                    d += twoPi;
                    offset += twoPi;
                }
            }
        }
        previous = previous + d;
        values[i] = previous;
    }
}

namespace
{

template <typename Hit>
int findExtrema (const float* values, int* indices, int n, Hit hit) noexcept
{
    if (n < 3)
        return 0;
    int count = 0;
    for (int j = 1; j < n - 1;)
    {
        if (hit (values[j - 1], values[j], values[j + 1]))
        {
            indices[count++] = j;
            // j + 1 cannot be a hit too, as the strict comparison just passed contradicts the one
            // it would need. This also limits the count to (n - 1)/2.
            j += 2;
        }
        else
        {
            ++j;
        }
    }
    return count;
}

} // namespace

int extremaFindPeaks (const float* values, int* indices, int n) noexcept
{
    return findExtrema (values, indices, n,
                        [] (float before, float at, float after) { return at >= before && at > after; });
}

int extremaFindValleys (const float* values, int* indices, int n) noexcept
{
    return findExtrema (values, indices, n,
                        [] (float before, float at, float after) { return before > at && after >= at; });
}

int vectorSplitByKey (const float* values, const float* key, float* keptValues, float* restValues, int* keptIndices,
                      int* restIndices, int n) noexcept
{
    // With keptValues null, restValues is only a switch and is not written. keptIndices must then
    // be valid, and restIndices too if the switch is on.
    const bool writeValues = keptValues != nullptr;
    const bool writeIndices = keptValues == nullptr || keptIndices != nullptr;
    const bool writeRest = restValues != nullptr;
    int kept = 0, rest = 0;
    for (int i = 0; i < n; ++i)
    {
        if (key[i] > 0.0f)
        {
            // kept never exceeds i, so compacting into the values array itself overwrites only
            // entries already read.
            if (writeValues)
                keptValues[kept] = values[i];
            if (writeIndices)
                keptIndices[kept] = i;
            ++kept;
        }
        else if (writeRest)
        {
            if (writeValues)
                restValues[rest] = values[i];
            if (writeIndices)
                restIndices[rest] = i;
            ++rest;
        }
    }
    return kept;
}

int searchSortedFloor (const float* values, float x, int n) noexcept
{
    int result = 0;
    // The answer stays among the remaining entries from result on. For {1, 3, 5, 7, 9} and x = 6,
    // middle 2 is taken, middle 3 is refused twice, and 2 is returned.
    for (int remaining = n; remaining > 1;)
    {
        const int half = remaining / 2;
        const int middle = result + half;
        if (x >= values[middle])
            result = middle;
        remaining -= half;
    }
    return result;
}

namespace
{

// The low 32 bits of the 64-bit truncation; values no 64-bit integer holds
// (NaN included) read as phase 0 rather than being undefined.
std::uint32_t fixedPoint (float value) noexcept
{
    constexpr float limit = 9.2233720368547758e18f; // 2^63
    if (! (value > -limit && value < limit))
        return 0;
    // Negative values wrap modulo 2^32, so -1 becomes 0xFFFFFFFF and a negative increment steps
    // backwards through the table.
    return std::uint32_t (std::int64_t (value));
}

} // namespace

float tableReadLinear (float* out, int n, const float* table, int bits, float start, float increment) noexcept
{
    if (bits < 1 || bits > 30)
        return start;                                      // the shifts below are defined for these widths only
    const float unit = float ((0xFFFFFFFFu >> bits) + 1u); // 2^(32 - bits)
    std::uint32_t phase = fixedPoint (start * unit + 0.5f);
    const std::uint32_t step = fixedPoint (increment * unit + 0.5f);
    const int fractionShift = 32 - bits;
    for (int i = 0; i < n; ++i)
    {
        // With bits = 8 and start = 1.5 the phase is 0x01800000: index 1, mantissa 0x400000,
        // fraction 0.5.
        const std::uint32_t index = phase >> fractionShift;
        // The fraction's top 23 bits as the mantissa of a float in [1, 2).
        const std::uint32_t mantissa = (phase << bits) >> 9;
        const std::uint32_t bitsOfFraction = 0x3F800000u | mantissa;
        float oneAndFraction;
        std::memcpy (&oneAndFraction, &bitsOfFraction, sizeof oneAndFraction);
        const float fraction = oneAndFraction - 1.0f;
        out[i] = table[index] + (table[index + 1] - table[index]) * fraction;
        phase += step;
    }
    return float (phase) * float (std::ldexp (1.0, bits - 32));
}

} // namespace toolbox
