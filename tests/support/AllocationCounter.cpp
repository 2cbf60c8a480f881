/*
 * Counts the heap allocations of one chosen thread, through sanitizer hooks or through
 * replacements for the C allocation functions. Both routes end in noteAllocation(), which adds to
 * a counter only while counting is on and the caller is the chosen thread. The state is shared by
 * the whole process, so only one AllocationCounter can be in use at a time.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <pthread.h>

namespace
{
std::atomic<bool> counting { false };
std::atomic<long> allocations { 0 };
// Atomic: other threads read it while a counter on another thread restarts.
std::atomic<pthread_t> countedThread {};

// Runs inside malloc itself, so it must not allocate; it touches nothing but atomics.
void noteAllocation() noexcept
{
    // The acquire load pairs with the store in start(): a thread that sees true also sees the
    // thread stored before it.
    if (counting.load (std::memory_order_acquire) &&
        pthread_equal (pthread_self(), countedThread.load (std::memory_order_relaxed)) != 0)
        allocations.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, size_t),
                                                          void (*freeHook) (const volatile void*));

namespace
{
void onMalloc (const volatile void*, size_t)
{
    noteAllocation();
}
void onFree (const volatile void*) {}
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace

#else

// Every path to the heap (operator new included) goes through these.
extern "C"
{
    // The C library's own entry points. Calling malloc from the replacement below would recurse
    // without end.
    void* __libc_malloc (size_t size);
    void* __libc_calloc (size_t count, size_t size);
    void* __libc_realloc (void* pointer, size_t size);
    void* __libc_memalign (size_t alignment, size_t size);

    void* malloc (size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    // Counts once, whether or not the block moves.
    void* realloc (void* pointer, size_t size) noexcept
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    void* memalign (size_t alignment, size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        // The alignment must be a power of two and at least a pointer's size: 24 fails because 24
        // & 23 is 16. The error is returned, not put in errno.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        noteAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
}

#endif

namespace orvia::test
{
void AllocationCounter::start()
{
    // The thread and the zero are stored before the flag, so nothing is counted for an earlier
    // thread or on top of an old total.
    countedThread.store (pthread_self(), std::memory_order_relaxed);
    allocations = 0;
    counting = true;
}

long AllocationCounter::stop()
{
    counting = false;
    return allocations.load();
}
} // namespace orvia::test
