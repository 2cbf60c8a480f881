#pragma once

// The framework's blend of premultiplied ARGB pixels (`over` onto `under`),
// several at a time: per byte over + under * (256 - over's alpha) / 256, at
// most 255. Bytes are widened to 16 bits, where under * keep (at most
// 255 * 256) fits, and packed back with saturation, so the results are the
// framework's bytes.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
#include <immintrin.h>
// AVX2's eight-pixel form, for routines built for AVX2 and chosen at run
// time; ThreadSanitizer's runtime does not take that choice.
#define TVK_WIDE_PIXEL_BLENDS 1
#endif

namespace TVKPixelBlends
{
#if defined(__SSE2__)
inline __m128i blendOver4 (__m128i under, __m128i over) noexcept
{
    const auto zero = _mm_setzero_si128();
    const auto whole = _mm_set1_epi16 (0x100);
    auto alpha = _mm_srli_epi32 (over, 24);
    alpha = _mm_or_si128 (alpha, _mm_slli_epi32 (alpha, 16));
    const auto keepLow = _mm_sub_epi16 (whole, _mm_unpacklo_epi16 (alpha, alpha));
    const auto keepHigh = _mm_sub_epi16 (whole, _mm_unpackhi_epi16 (alpha, alpha));
    const auto low = _mm_add_epi16 (_mm_unpacklo_epi8 (over, zero),
                                    _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (under, zero), keepLow), 8));
    const auto high = _mm_add_epi16 (_mm_unpackhi_epi8 (over, zero),
                                     _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (under, zero), keepHigh), 8));
    return _mm_packus_epi16 (low, high);
}
#endif

#if TVK_WIDE_PIXEL_BLENDS
// blendOver4 on eight pixels: the same operations in AVX2's lanes, so the
// same bytes. Only for callers built for AVX2.
/** Whether this processor runs the AVX2 forms; asked once. */
inline const bool runsWide = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();

__attribute__ ((target ("avx2"), always_inline)) inline __m256i blendOver8 (__m256i under, __m256i over) noexcept
{
    const auto zero = _mm256_setzero_si256();
    const auto whole = _mm256_set1_epi16 (0x100);
    auto alpha = _mm256_srli_epi32 (over, 24);
    alpha = _mm256_or_si256 (alpha, _mm256_slli_epi32 (alpha, 16));
    const auto keepLow = _mm256_sub_epi16 (whole, _mm256_unpacklo_epi16 (alpha, alpha));
    const auto keepHigh = _mm256_sub_epi16 (whole, _mm256_unpackhi_epi16 (alpha, alpha));
    const auto low =
        _mm256_add_epi16 (_mm256_unpacklo_epi8 (over, zero),
                          _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_unpacklo_epi8 (under, zero), keepLow), 8));
    const auto high =
        _mm256_add_epi16 (_mm256_unpackhi_epi8 (over, zero),
                          _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_unpackhi_epi8 (under, zero), keepHigh), 8));
    return _mm256_packus_epi16 (low, high);
}
#endif
} // namespace TVKPixelBlends
