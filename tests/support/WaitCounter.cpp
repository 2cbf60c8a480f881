/*
 * Counts the locks and waits of one chosen thread by defining the pthread, semaphore and sleep
 * functions itself and passing each call on to the next definition of the same name. start() picks
 * the calling thread and opens the count, the wrappers add to two shared atomic counters while it
 * is open, and stop() closes it and returns them. Lock wrappers go through countedLock(), which
 * tells a free lock from a held one; wait and sleep wrappers note a wait and forward. Under the
 * sanitizer macros tested below, the wrappers are left out and both counts stay 0.
 */
#include "support/WaitCounter.h"

#include <atomic>
#include <pthread.h>

namespace
{
std::atomic<bool> counting { false };
std::atomic<long> locks { 0 };
std::atomic<long> waits { 0 };
// Atomic: other threads read it while a counter on another thread restarts.
std::atomic<pthread_t> countedThread {};

bool isCountedThread() noexcept
{
    // The acquire load pairs with the store of true in start(): a thread that sees counting on
    // also sees the id stored before it, so the id can be read relaxed.
    return counting.load (std::memory_order_acquire) &&
           pthread_equal (pthread_self(), countedThread.load (std::memory_order_relaxed)) != 0;
}

void noteLock() noexcept
{
    if (isCountedThread())
        locks.fetch_add (1, std::memory_order_relaxed);
}

void noteWait() noexcept
{
    if (isCountedThread())
        waits.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

namespace
{
constexpr bool interposed = false;
} // namespace

#else

#include <cerrno>
#include <ctime>
#include <dlfcn.h>
#include <semaphore.h>
#include <unistd.h>

namespace
{
constexpr bool interposed = true;

using MutexLock = int (*) (pthread_mutex_t*);
using MutexTimedLock = int (*) (pthread_mutex_t*, const timespec*);
using MutexClockLock = int (*) (pthread_mutex_t*, clockid_t, const timespec*);
using RwLock = int (*) (pthread_rwlock_t*);
using CondWait = int (*) (pthread_cond_t*, pthread_mutex_t*);
using CondTimedWait = int (*) (pthread_cond_t*, pthread_mutex_t*, const timespec*);
using CondClockWait = int (*) (pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*);
using SemWait = int (*) (sem_t*);
using SemTimedWait = int (*) (sem_t*, const timespec*);
using SemClockWait = int (*) (sem_t*, clockid_t, const timespec*);
using NanoSleep = int (*) (const timespec*, timespec*);
using ClockNanoSleep = int (*) (clockid_t, int, const timespec*, timespec*);
using MicroSleep = int (*) (useconds_t);

// The C library's own functions, found once before the first test runs (and
// on the first call when a library's start-up comes first), so no counted
// call ever has to look one up.
struct RealFunctions
{
    MutexLock mutexLock, mutexTryLock;
    MutexTimedLock mutexTimedLock;
    MutexClockLock mutexClockLock;
    RwLock readLock, tryReadLock, writeLock, tryWriteLock;
    CondWait condWait;
    CondTimedWait condTimedWait;
    CondClockWait condClockWait;
    SemWait semWait;
    SemTimedWait semTimedWait;
    SemClockWait semClockWait;
    NanoSleep nanoSleep;
    ClockNanoSleep clockNanoSleep;
    MicroSleep microSleep;
};

template <typename Function>
Function next (const char* name)
{
    // RTLD_NEXT searches the objects after this one, so it skips the wrapper of the same name
    // below; finding that wrapper instead would make it call itself without end.
    return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
}

// The conditions have an old ABI beside the current one; the default is the current.
template <typename Function>
Function nextCondition (const char* name)
{
    if (auto* found = ::dlvsym (RTLD_NEXT, name, "GLIBC_2.3.2"))
        return reinterpret_cast<Function> (found);
    // Where the C library has no symbol of that version, dlvsym gives null and the default lookup
    // is used.
    return next<Function> (name);
}

RealFunctions resolve() noexcept
{
    RealFunctions f {};
    f.mutexLock = next<MutexLock> ("pthread_mutex_lock");
    f.mutexTryLock = next<MutexLock> ("pthread_mutex_trylock");
    f.mutexTimedLock = next<MutexTimedLock> ("pthread_mutex_timedlock");
    f.mutexClockLock = next<MutexClockLock> ("pthread_mutex_clocklock");
    f.readLock = next<RwLock> ("pthread_rwlock_rdlock");
    f.tryReadLock = next<RwLock> ("pthread_rwlock_tryrdlock");
    f.writeLock = next<RwLock> ("pthread_rwlock_wrlock");
    f.tryWriteLock = next<RwLock> ("pthread_rwlock_trywrlock");
    f.condWait = nextCondition<CondWait> ("pthread_cond_wait");
    f.condTimedWait = nextCondition<CondTimedWait> ("pthread_cond_timedwait");
    f.condClockWait = next<CondClockWait> ("pthread_cond_clockwait");
    f.semWait = next<SemWait> ("sem_wait");
    f.semTimedWait = next<SemTimedWait> ("sem_timedwait");
    f.semClockWait = next<SemClockWait> ("sem_clockwait");
    f.nanoSleep = next<NanoSleep> ("nanosleep");
    f.clockNanoSleep = next<ClockNanoSleep> ("clock_nanosleep");
    f.microSleep = next<MicroSleep> ("usleep");
    return f;
}

// The flag and the table are both constant-initialised, so they are valid even when a wrapper runs
// before this file's dynamic initialisation, and that later step does not wipe a table already
// filled.
std::atomic<bool> resolved { false };
RealFunctions realFunctions {};

const RealFunctions& real() noexcept
{
    if (! resolved.load (std::memory_order_acquire))
    {
        // Racing threads find the same addresses.
        realFunctions = resolve();
        // Set after the table is written: the release store pairs with the acquire load above, so
        // a thread that sees true also sees the pointers.
        resolved.store (true, std::memory_order_release);
    }
    return realFunctions;
}

[[maybe_unused]] const bool resolvedAtStartUp = (real(), true);

// A lock taken as any thread takes it, but on the counted thread a try
// first, so one that is held elsewhere counts as a wait.
template <typename TryLock, typename Lock>
int countedLock (TryLock&& tryLock, Lock&& lock) noexcept
{
    if (! isCountedThread())
        return lock();

    noteLock();
    // Any result but EBUSY is final, whether the lock was taken (0) or the call failed with
    // another error. Locking again after a success would block the thread on its own non-recursive
    // mutex.
    if (const auto result = tryLock(); result != EBUSY)
        return result;

    // A held lock thus adds 1 to locks and 1 to waits, a free one 1 and 0. The blocking call then
    // gives the caller its usual result, such as a timeout.
    noteWait();
    return lock();
}
} // namespace

// C linkage keeps the names unmangled, so that calls to the library functions bind to these
// definitions. The try variants are not wrapped: a caller's own pthread_mutex_trylock is not
// counted.
extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        const auto& f = real();
        return countedLock ([&] { return f.mutexTryLock (mutex); }, [&] { return f.mutexLock (mutex); });
    }

    int pthread_mutex_timedlock (pthread_mutex_t* mutex, const timespec* until) noexcept
    {
        const auto& f = real();
        return countedLock ([&] { return f.mutexTryLock (mutex); }, [&] { return f.mutexTimedLock (mutex, until); });
    }

    int pthread_mutex_clocklock (pthread_mutex_t* mutex, clockid_t clock, const timespec* until) noexcept
    {
        const auto& f = real();
        return countedLock ([&] { return f.mutexTryLock (mutex); },
                            [&] { return f.mutexClockLock (mutex, clock, until); });
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
    {
        const auto& f = real();
        return countedLock ([&] { return f.tryReadLock (lock); }, [&] { return f.readLock (lock); });
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
    {
        const auto& f = real();
        return countedLock ([&] { return f.tryWriteLock (lock); }, [&] { return f.writeLock (lock); });
    }

    // Unlike the lock wrappers, the waits are not noexcept: they are cancellation points, and
    // glibc cancels a thread by unwinding its stack, which a noexcept function would turn into
    // termination.
    int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
    {
        noteWait();
        return real().condWait (condition, mutex);
    }

    int pthread_cond_timedwait (pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until)
    {
        noteWait();
        return real().condTimedWait (condition, mutex, until);
    }

    int pthread_cond_clockwait (pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock,
                                const timespec* until)
    {
        noteWait();
        return real().condClockWait (condition, mutex, clock, until);
    }

    int sem_wait (sem_t* semaphore)
    {
        // Noted before the call and without a try, so a semaphore that could be taken at once
        // still counts as a wait.
        noteWait();
        return real().semWait (semaphore);
    }

    int sem_timedwait (sem_t* semaphore, const timespec* until)
    {
        noteWait();
        return real().semTimedWait (semaphore, until);
    }

    int sem_clockwait (sem_t* semaphore, clockid_t clock, const timespec* until)
    {
        noteWait();
        return real().semClockWait (semaphore, clock, until);
    }

    int nanosleep (const timespec* duration, timespec* remaining)
    {
        noteWait();
        return real().nanoSleep (duration, remaining);
    }

    int clock_nanosleep (clockid_t clock, int flags, const timespec* duration, timespec* remaining)
    {
        noteWait();
        return real().clockNanoSleep (clock, flags, duration, remaining);
    }

    int usleep (useconds_t microseconds)
    {
        noteWait();
        return real().microSleep (microseconds);
    }
}

#endif

namespace orvia::test
{
bool WaitCounter::isAvailable() noexcept
{
    // When this is false, start() and stop() still work but return zeros, so a test should ask
    // here before it expects a count above 0.
    return interposed;
}

void WaitCounter::start()
{
    // The id and the zeroed counters come before the flag, or calls could be matched against the
    // previous thread or lost in the reset. A second start() before stop() drops the first count.
    countedThread.store (pthread_self(), std::memory_order_relaxed);
    locks = 0;
    waits = 0;
    counting = true;
}

WaitCounter::Counts WaitCounter::stop()
{
    // Closed before the counters are read, so later calls add nothing; the totals stay in place
    // until the next start() clears them.
    counting = false;
    return { locks.load(), waits.load() };
}
} // namespace orvia::test
