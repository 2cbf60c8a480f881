#pragma once

#include <cstddef>

/** Vector types and the run-time choice of instruction set for the LPC
    analysis and vocoder loops. Each loop is written once over a block of
    lanes held as native vectors (one sixteen-wide AVX-512 vector, two AVX2
    vectors or four SSE vectors); every lane does the same operations in the
    same order without fused multiply-adds, so every processor gives the same
    results. Pure functions; the level is read once while the program starts. */
namespace TVKLPCVectors
{
using Floats4 = float __attribute__ ((vector_size (16)));
using Floats8 = float __attribute__ ((vector_size (32)));
using Floats16 = float __attribute__ ((vector_size (64)));
using Doubles2 = double __attribute__ ((vector_size (16)));
using Doubles4 = double __attribute__ ((vector_size (32)));
using Doubles8 = double __attribute__ ((vector_size (64)));

template <typename Vector, typename Scalar>
inline constexpr size_t widthOf = sizeof (Vector) / sizeof (Scalar);

enum class Level
{
    plain,
    avx2,
    avx512
};

/** The ThreadSanitizer build keeps to the plain loops, as it always has. */
inline Level detectLevel() noexcept
{
#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
    __builtin_cpu_init();

    if (__builtin_cpu_supports ("avx512f") != 0)
        return Level::avx512;

    if (__builtin_cpu_supports ("avx2") != 0)
        return Level::avx2;
#endif
    return Level::plain;
}

inline const Level level = detectLevel();
} // namespace TVKLPCVectors

// Loop bodies and their per-level entry points: no contraction into fused
// multiply-adds, which would round differently from the levels without them.
// Clang has no optimize attribute: there contraction is off for the rest of
// each file that includes this one.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#define TVK_LPC_BODY __attribute__ ((always_inline)) inline
#define TVK_LPC_PLAIN
#if defined(__x86_64__)
#define TVK_LPC_AVX2 __attribute__ ((target ("avx2")))
#define TVK_LPC_AVX512 __attribute__ ((target ("avx512f")))
#endif
#else
#define TVK_LPC_BODY __attribute__ ((always_inline, optimize ("fp-contract=off", "no-predictive-commoning"))) inline
#define TVK_LPC_PLAIN __attribute__ ((optimize ("fp-contract=off", "no-predictive-commoning")))
#if defined(__x86_64__)
#define TVK_LPC_AVX2 __attribute__ ((target ("avx2"), optimize ("fp-contract=off", "no-predictive-commoning")))
#define TVK_LPC_AVX512 __attribute__ ((target ("avx512f"), optimize ("fp-contract=off", "no-predictive-commoning")))
#endif
#endif
