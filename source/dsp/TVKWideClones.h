#pragma once

/** On a block routine's definition: a second build of it for processors with
    AVX2, chosen when the program loads. The same operations in the same
    order (AVX2 brings no fused multiply-adds), in three-operand and wider
    forms, so the results match the plain build's bit for bit. Left out under
    ThreadSanitizer, whose runtime does not take the load-time choice, and
    under clang: clang 14 gives the choice a name of its own (".ifunc"), so a
    call from another unit does not link, or, where that unit sees the
    attribute, calls the chooser in the routine's place. */
#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__) && ! defined(__clang__)
#define TVK_WIDE_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
#define TVK_WIDE_CLONES
#endif
