#pragma once

// Counts, on one thread between start() and stop(), the locks it takes and
// the times it waits: a mutex or read-write lock that was not free at once, a
// condition or semaphore wait, a sleep. The test binary interposes the C
// library's calls (the plug-ins it loads reach them too) and forwards them.
// Sanitized builds have interceptors of their own there, so the counter is
// not available in them and counts nothing.
namespace orvia::test
{
class WaitCounter
{
public:
    struct Counts
    {
        // Mutex and read-write locks taken, free or not.
        long locks = 0;
        // Locks that were held elsewhere, condition and semaphore waits, sleeps.
        long waits = 0;
    };

    [[nodiscard]] static bool isAvailable() noexcept;

    // Counting covers the calling thread only, and one counter at a time.
    void start();
    // Returns what the thread did since start().
    Counts stop();
};
} // namespace orvia::test
