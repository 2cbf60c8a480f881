/*
 * Each test lets objects die under controlled conditions and then asks which thread ran their
 * destructors. A destructor appends the current thread's id to a shared, mutex-guarded list, which
 * the test reads as a copy. The first test steps the pool by hand. The second runs a loader loop
 * against a live audio thread, with a triple buffer carrying the shared pointers between them.
 * Both sides are joined before the final checks, so the recorded list is complete by then.
 */
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/TVKReleasePool.h"
#include "base/TVKTripleBuffer.h"
#include "support/AllocationCounter.h"

namespace
{
/** Records which thread destroyed each object. */
struct Deaths
{
    std::mutex lock;
    std::vector<std::thread::id> threads;

    [[nodiscard]] std::vector<std::thread::id> get()
    {
        const std::scoped_lock scopedLock (lock);
        return threads;
    }
};

struct Tracked
{
    explicit Tracked (Deaths& deathsToUse) : deaths (deathsToUse) {}

    ~Tracked()
    {
        const std::scoped_lock scopedLock (deaths.lock);
        deaths.threads.push_back (std::this_thread::get_id());
    }

    // A plain reference, so the record must outlive every object. The tests declare it before the
    // pool, which makes it the last of the two to be destroyed.
    Deaths& deaths;
};

TEST (ReleasePool, FreesAnObjectOnlyOnceNothingElseHoldsItOnTheReleasingThread)
{
    Deaths deaths;
    TVKReleasePool pool;
    auto object = std::make_shared<const Tracked> (deaths);
    pool.add (object);
    pool.add (object);
    pool.add (std::shared_ptr<const Tracked>());
    EXPECT_EQ (pool.getNumHeld(), 1) << "a second add and a null are ignored";

    // The audio side drops the last reference but the pool's.
    std::thread audio ([held = std::move (object)]() mutable { held.reset(); });
    // Joining first makes sure the audio thread's reference is gone, so the empty list below shows
    // that the pool's own reference kept the object alive.
    audio.join();
    EXPECT_TRUE (deaths.get().empty());

    auto kept = std::make_shared<const Tracked> (deaths);
    pool.add (kept);
    // Two objects are held here. The first has only the pool's reference left and goes; the second
    // is also held by `kept`, so the result is 1.
    EXPECT_EQ (pool.releaseUnused(), 1);
    ASSERT_EQ (deaths.get().size(), 1u);
    EXPECT_EQ (deaths.get()[0], std::this_thread::get_id());
    EXPECT_EQ (pool.getNumHeld(), 1) << "the object still in use stays";

    kept.reset();
    EXPECT_EQ (pool.releaseUnused(), 1);
    EXPECT_EQ (pool.getNumHeld(), 0);
}

TEST (ReleasePool, ObjectsSwappedUnderARunningAudioThreadAreNeverFreedThere)
{
    // The loader pattern: publish new objects through a triple buffer while an
    // audio thread keeps taking them, and free the retired ones on the loader.
    constexpr int generations = 2000;
    Deaths deaths;
    TVKReleasePool pool;
    TVKTripleBuffer<std::shared_ptr<const Tracked>> exchange;
    std::atomic<bool> stop { false };
    // Starts at -1 so that the final check for 0 also proves the audio thread got as far as
    // storing its count.
    std::atomic<long> audioAllocations { -1 };
    std::thread::id audioThread;

    std::thread audio (
        [&]
        {
            std::shared_ptr<const Tracked> playing;
            orvia::test::AllocationCounter allocations;
            allocations.start();

            while (! stop.load (std::memory_order_acquire))
                if (exchange.takeNewest())
                    playing = exchange.getReadSlot(); // drops the previous object

            playing.reset();
            audioAllocations = allocations.stop();
        });
    audioThread = audio.get_id();

    for (int generation = 0; generation < generations; ++generation)
    {
        auto next = std::make_shared<const Tracked> (deaths);
        // The pool must hold its reference before the object is published. Otherwise the audio
        // thread could come to drop the last one.
        pool.add (next);
        exchange.write (next);
        // Publishing gave the writer another slot, which may still hold an older object. Clearing
        // it here drops that reference on the loader thread.
        exchange.getWriteSlot() = nullptr;
        exchange.tidyReturnedSlot ([] (std::shared_ptr<const Tracked>& returned) { returned = nullptr; });
        pool.releaseUnused();
    }

    stop = true;
    audio.join();
    // The audio side has stopped: this thread reads what is left and clears every slot.
    (void) exchange.takeNewest();
    exchange.getReadSlot() = nullptr;
    exchange.tidyReturnedSlot ([] (std::shared_ptr<const Tracked>& returned) { returned = nullptr; });
    // With every slot cleared and the audio thread gone, the pool holds the last references, so
    // the death count must reach all 2000.
    pool.releaseUnused();

    EXPECT_EQ (audioAllocations.load(), 0);
    const auto threads = deaths.get();
    EXPECT_EQ (threads.size(), static_cast<size_t> (generations)) << "every object is freed in the end";

    long onAudioThread = 0;
    for (const auto& thread : threads)
        onAudioThread += thread == audioThread ? 1 : 0;
    EXPECT_EQ (onAudioThread, 0);
}
} // namespace
