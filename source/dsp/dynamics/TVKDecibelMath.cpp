/*
 * Turns levels into dB and dB into gain factors by splitting a number into a power of two and a
 * remainder small enough for a short polynomial. The scalar functions set the result; the AVX2
 * loops repeat their operations in the same order on eight lanes and hand leftover samples and
 * out-of-range lanes back to them. The block functions choose between the two by one flag that is
 * set during static initialisation and constant afterwards. A change to the arithmetic of one form
 * has to be made in the other as well, or results would depend on a sample's place in the block.
 */
#include "dsp/dynamics/TVKDecibelMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <immintrin.h>

namespace
{
// The natural log's polynomial on [sqrt(1/2) - 1, sqrt(2) - 1] and the
// exponential's on [-ln(2)/2, ln(2)/2] (Cephes' logf and expf).
constexpr float logCoefficients[] { 7.0376836292e-2f,  -1.1514610310e-1f, 1.1676998740e-1f,
                                    -1.2420140846e-1f, 1.4249322787e-1f,  -1.6668057665e-1f,
                                    2.0000714765e-1f,  -2.4999993993e-1f, 3.3333331174e-1f };
constexpr float expCoefficients[] { 1.9875691500e-4f, 1.3981999507e-3f, 8.3334519073e-3f,
                                    4.1665795894e-2f, 1.6666665459e-1f, 5.0000001201e-1f };
// ln(2) in two parts that sum to 0.69314718. The high part is 355/512, so its product with a
// float's exponent is exact, and the low part puts back what it leaves out.
constexpr float ln2High = 0.693359375f;
constexpr float ln2Low = -2.12194440e-4f;
constexpr float decibelsPerNeper = 8.6858896381f; // 20 / ln(10)
constexpr float sqrtTwo = 1.41421356f;
constexpr float ln10 = 2.302585093f;
constexpr float log2Of10 = 3.321928095f;
// log10(2) in two parts, the first exact in few bits, so that k log10(2) comes off exactly.
constexpr float log10Of2High = 0.301025390625f;
constexpr float log10Of2Low = 4.605038981e-6f;
// Halves of a dB value, and the powers of two a float's exponent takes without care.
constexpr float halfPerDecibel = 0.05f;
// With k held to -125 .. 125 the biased exponent k + 127 lies in 2 .. 252, so the scale built from
// it is a normal float. A field of 0 or 255 would mean zero or infinity instead.
constexpr float largestScale = 125.0f;
constexpr int mantissaBits = 23;
constexpr std::int32_t exponentBias = 127;
constexpr std::uint32_t mantissaMask = 0x007fffffu;
constexpr std::uint32_t oneBits = 0x3f800000u;
constexpr int lanes = 8;

// Copying the bytes is the defined way to reinterpret the bits; reading through a cast pointer
// would break the aliasing rules.
float bitsToFloat (std::uint32_t bits) noexcept
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

std::uint32_t floatToBits (float value) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// False for zero, denormals, infinity and NaN. Denormals have no implied leading one, so splitting
// their bits into exponent and mantissa would give a wrong value.
bool isNormalPositive (float level) noexcept
{
    return level >= std::numeric_limits<float>::min() && level <= std::numeric_limits<float>::max();
}

/** The polynomial for a normal positive level, every step as the wide form takes it. */
float normalLevelToDecibels (float level) noexcept
{
    // The level is positive, so no sign bit disturbs the shift. A level of 0.5 has the exponent
    // field 126, which gives exponent -1 and mantissa 1; the result is -0.6931 * 8.6859 = -6.02
    // dB.
    const auto bits = floatToBits (level);
    auto exponent = static_cast<float> (static_cast<std::int32_t> (bits >> mantissaBits) - exponentBias);
    auto mantissa = bitsToFloat ((bits & mantissaMask) | oneBits);

    // Folds the mantissa from 1 .. 2 into the range around 1 that the polynomial covers. A level
    // of 0.75 arrives as 1.5 * 2^-1 and becomes 0.75 * 2^0, so f is -0.25.
    if (mantissa > sqrtTwo)
    {
        mantissa = mantissa * 0.5f;
        exponent = exponent + 1.0f;
    }

    const auto f = mantissa - 1.0f;
    auto p = logCoefficients[0];
    for (size_t i = 1; i < std::size (logCoefficients); ++i)
        p = std::fma (p, f, logCoefficients[i]);

    // ln(1 + f) is f - f^2 / 2 + f^3 p(f). The small terms are added first and the large exponent
    // part last, so that rounding loses as little of them as possible.
    const auto z = f * f;
    auto y = (p * f) * z;
    y = std::fma (exponent, ln2Low, y);
    y = std::fma (-0.5f, z, y);
    auto ln = f + y;
    ln = std::fma (exponent, ln2High, ln);
    return ln * decibelsPerNeper;
}

// The order of the comparison matters: a NaN compares false and yields the floor, just as the
// blend in the wide form does.
float clampedToFloor (float db, float floorDb) noexcept
{
    return floorDb < db ? db : floorDb;
}

/** 10^d for d whose power of two stays within the float's exponents. */
float exp10InRange (float d, float k) noexcept
{
    // Takes k log10(2) off d, which leaves a small remainder. For -6 dB, d is -0.3 and k is -1, so
    // r is about 0.00103, y about 1.00237, and y * 2^-1 gives 0.5012.
    auto r = std::fma (k, -log10Of2High, d);
    r = std::fma (k, -log10Of2Low, r);
    const auto t = r * ln10;

    auto p = expCoefficients[0];
    for (size_t i = 1; i < std::size (expCoefficients); ++i)
        p = std::fma (p, t, expCoefficients[i]);

    // e^t as 1 + t + t^2 p(t), with the 1 added last so that the digits of a small t survive.
    auto y = std::fma (p, t * t, t);
    y = y + 1.0f;
    // k is a whole number, so placing k + 127 in the exponent field makes 2^k exactly.
    const auto scale =
        bitsToFloat (static_cast<std::uint32_t> (static_cast<std::int32_t> (k) + exponentBias) << mantissaBits);
    return y * scale;
}

// Only this function and factorsWide are built for AVX2 and FMA. Calling them on a processor
// without these instructions would fault, so they are reached through hasWideMath. The output row
// must not overlap the inputs, which are read again after the store.
__attribute__ ((target ("avx2,fma"))) void peakDecibelsWide (const float* left, const float* right, float* db,
                                                             int numSamples, float floorDb) noexcept
{
    // Negative zero has just the sign bit set, so the and-not with it gives the absolute value.
    const auto signMask = _mm256_set1_ps (-0.0f);
    const auto zero = _mm256_setzero_ps();
    const auto floor = _mm256_set1_ps (floorDb);
    const auto smallest = _mm256_set1_ps (std::numeric_limits<float>::min());
    const auto largest = _mm256_set1_ps (std::numeric_limits<float>::max());
    const auto mantissaMaskWide = _mm256_set1_epi32 (static_cast<int> (mantissaMask));
    const auto oneWide = _mm256_set1_epi32 (static_cast<int> (oneBits));
    const auto bias = _mm256_set1_epi32 (exponentBias);
    const auto root = _mm256_set1_ps (sqrtTwo);
    const auto half = _mm256_set1_ps (0.5f);
    const auto one = _mm256_set1_ps (1.0f);

    int i = 0;
    for (; i + lanes <= numSamples; i += lanes)
    {
        const auto a = _mm256_andnot_ps (signMask, _mm256_loadu_ps (left + i));
        const auto b = _mm256_andnot_ps (signMask, _mm256_loadu_ps (right + i));
        // std::max's choice: b where a < b, else a (NaN included).
        const auto level = _mm256_blendv_ps (a, b, _mm256_cmp_ps (a, b, _CMP_LT_OQ));

        const auto bits = _mm256_castps_si256 (level);
        auto exponent = _mm256_cvtepi32_ps (_mm256_sub_epi32 (_mm256_srli_epi32 (bits, mantissaBits), bias));
        auto mantissa = _mm256_castsi256_ps (_mm256_or_si256 (_mm256_and_si256 (bits, mantissaMaskWide), oneWide));
        // Both outcomes of the scalar branch are computed and the mask picks one for each lane.
        const auto high = _mm256_cmp_ps (mantissa, root, _CMP_GT_OQ);
        mantissa = _mm256_blendv_ps (mantissa, _mm256_mul_ps (mantissa, half), high);
        exponent = _mm256_blendv_ps (exponent, _mm256_add_ps (exponent, one), high);

        const auto f = _mm256_sub_ps (mantissa, one);
        auto p = _mm256_set1_ps (logCoefficients[0]);
        for (size_t c = 1; c < std::size (logCoefficients); ++c)
            p = _mm256_fmadd_ps (p, f, _mm256_set1_ps (logCoefficients[c]));

        const auto z = _mm256_mul_ps (f, f);
        auto y = _mm256_mul_ps (_mm256_mul_ps (p, f), z);
        y = _mm256_fmadd_ps (exponent, _mm256_set1_ps (ln2Low), y);
        y = _mm256_fmadd_ps (_mm256_set1_ps (-0.5f), z, y);
        auto ln = _mm256_add_ps (f, y);
        ln = _mm256_fmadd_ps (exponent, _mm256_set1_ps (ln2High), ln);
        const auto value = _mm256_mul_ps (ln, _mm256_set1_ps (decibelsPerNeper));

        const auto clamped = _mm256_blendv_ps (floor, value, _mm256_cmp_ps (floor, value, _CMP_LT_OQ));
        // Zero and NaN levels fail this ordered comparison and get the floor, matching the first
        // test in levelToDecibels.
        const auto positive = _mm256_cmp_ps (level, zero, _CMP_GT_OQ);
        _mm256_storeu_ps (db + i, _mm256_blendv_ps (floor, clamped, positive));

        // Denormal and infinite levels go the scalar way.
        const auto normal =
            _mm256_and_ps (_mm256_cmp_ps (level, smallest, _CMP_GE_OQ), _mm256_cmp_ps (level, largest, _CMP_LE_OQ));
        // Marks lanes that are above zero but not normal. Zero and NaN are left out because they
        // already hold the floor.
        if (const auto odd = _mm256_movemask_ps (_mm256_andnot_ps (normal, positive)); odd != 0)
            for (int lane = 0; lane < lanes; ++lane)
                if ((odd & (1 << lane)) != 0)
                    db[i + lane] = TVKDecibelMath::levelToDecibels (
                        std::max (std::abs (left[i + lane]), std::abs (right[i + lane])), floorDb);
    }

    // The last 0 to 7 samples, too few for a full vector.
    for (; i < numSamples; ++i)
        db[i] = TVKDecibelMath::levelToDecibels (std::max (std::abs (left[i]), std::abs (right[i])), floorDb);
}

// The factor row must not overlap the dB row: lanes out of range read their dB again after the
// vector has been stored.
__attribute__ ((target ("avx2,fma"))) void factorsWide (const float* db, float* factor, int numSamples) noexcept
{
    const auto zero = _mm256_setzero_ps();
    const auto one = _mm256_set1_ps (1.0f);
    const auto limit = _mm256_set1_ps (largestScale);
    const auto bias = _mm256_set1_epi32 (exponentBias);

    int i = 0;
    for (; i + lanes <= numSamples; i += lanes)
    {
        const auto value = _mm256_loadu_ps (db + i);
        const auto d = _mm256_mul_ps (value, _mm256_set1_ps (halfPerDecibel));
        const auto k = _mm256_round_ps (_mm256_mul_ps (d, _mm256_set1_ps (log2Of10)),
                                        _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);

        auto r = _mm256_fmadd_ps (k, _mm256_set1_ps (-log10Of2High), d);
        r = _mm256_fmadd_ps (k, _mm256_set1_ps (-log10Of2Low), r);
        const auto t = _mm256_mul_ps (r, _mm256_set1_ps (ln10));

        auto p = _mm256_set1_ps (expCoefficients[0]);
        for (size_t c = 1; c < std::size (expCoefficients); ++c)
            p = _mm256_fmadd_ps (p, t, _mm256_set1_ps (expCoefficients[c]));

        auto y = _mm256_fmadd_ps (p, _mm256_mul_ps (t, t), t);
        y = _mm256_add_ps (y, one);

        // Lanes beyond the limit hold a garbage scale until the scalar way mends them.
        const auto kBits = _mm256_cvtps_epi32 (k);
        const auto scale = _mm256_castsi256_ps (_mm256_slli_epi32 (_mm256_add_epi32 (kBits, bias), mantissaBits));
        auto result = _mm256_mul_ps (y, scale);
        // Both +0 and -0 dB take the factor 1, like the early return in decibelsToFactor.
        result = _mm256_blendv_ps (result, one, _mm256_cmp_ps (value, zero, _CMP_EQ_OQ));
        _mm256_storeu_ps (factor + i, result);

        const auto inRange = _mm256_cmp_ps (_mm256_andnot_ps (_mm256_set1_ps (-0.0f), k), limit, _CMP_LE_OQ);
        // The xor turns the mask of good lanes into one of lanes to redo. A NaN fails the
        // comparison and so is redone too.
        if (const auto odd = _mm256_movemask_ps (inRange) ^ 0xff; odd != 0)
            for (int lane = 0; lane < lanes; ++lane)
                if ((odd & (1 << lane)) != 0)
                    factor[i + lane] = TVKDecibelMath::decibelsToFactor (db[i + lane]);
    }

    for (; i < numSamples; ++i)
        factor[i] = TVKDecibelMath::decibelsToFactor (db[i]);
}

// Asked once as the library loads, so that no audio thread meets a first-use guard.
bool detectWideMath() noexcept
{
    // Static initialisation can run before the processor data is filled in, so it is requested
    // explicitly before the queries.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0 && __builtin_cpu_supports ("fma") != 0;
}

// Until this initialiser has run the flag reads false, so a call from another static initialiser
// takes the scalar path and gets the same values.
const bool wideMath = detectWideMath();

bool hasWideMath() noexcept
{
    return wideMath;
}
} // namespace

float TVKDecibelMath::levelToDecibels (float level, float floorDb) noexcept
{
    // Written as a negation so that NaN also ends here.
    if (! (level > 0.0f))
        return floorDb;

    // Denormals and infinity go to the library; infinity comes out as infinite dB.
    if (! isNormalPositive (level))
        return std::max (floorDb, std::log10 (level) * 20.0f);

    return clampedToFloor (normalLevelToDecibels (level), floorDb);
}

float TVKDecibelMath::decibelsToFactor (float db) noexcept
{
    if (db == 0.0f)
        return 1.0f;

    const auto d = db * halfPerDecibel;
    const auto k = std::nearbyint (d * log2Of10);

    // Reached beyond roughly 755 dB either way, and by NaN. The library power then overflows,
    // underflows or passes the NaN on, where the bit-built scale would be wrong.
    if (! (std::abs (k) <= largestScale))
        return std::pow (10.0f, d);

    return exp10InRange (d, k);
}

void TVKDecibelMath::peakDecibels (const float* left, const float* right, float* db, int numSamples,
                                   float floorDb) noexcept
{
    if (hasWideMath())
    {
        peakDecibelsWide (left, right, db, numSamples, floorDb);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        db[i] = levelToDecibels (std::max (std::abs (left[i]), std::abs (right[i])), floorDb);
}

void TVKDecibelMath::factors (const float* db, float* factor, int numSamples) noexcept
{
    if (hasWideMath())
    {
        factorsWide (db, factor, numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        factor[i] = decibelsToFactor (db[i]);
}
