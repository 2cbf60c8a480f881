#pragma once

#include <gtest/gtest.h>

namespace orvia::test
{
#if defined(__SANITIZE_THREAD__)
inline constexpr bool underThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool underThreadSanitizer = true;
#else
inline constexpr bool underThreadSanitizer = false;
#endif
#else
inline constexpr bool underThreadSanitizer = false;
#endif

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool underAddressSanitizer = true;
#else
inline constexpr bool underAddressSanitizer = false;
#endif
#else
inline constexpr bool underAddressSanitizer = false;
#endif
} // namespace orvia::test

/** For a long render or wide sweep that runs on one thread only: ThreadSanitizer
    can find nothing in it, and under it such a case costs forty times its
    Release time, so that build skips it. The Release and AddressSanitizer
    builds run it; the threaded cases of the same area still run under
    ThreadSanitizer. */
#define ORVIA_SKIP_UNDER_THREAD_SANITIZER()                                                                            \
    do                                                                                                                 \
    {                                                                                                                  \
        if constexpr (::orvia::test::underThreadSanitizer)                                                             \
            GTEST_SKIP() << "one thread only: nothing for ThreadSanitizer to find";                                    \
    } while (false)
