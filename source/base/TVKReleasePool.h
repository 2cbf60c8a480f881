#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

/** Keeps shared objects that the audio thread may hold (samples, tables,
    sequences) alive until nothing but the pool refers to them, then frees
    them on a thread that calls releaseUnused. While the pool holds an object
    the audio thread's reference is never the last one, so the audio thread
    only ever copies and drops references and never runs a destructor.

    Threads:
    - add, releaseUnused, getNumHeld and destruction: threads other than the
      audio thread (any number; they take the pool's lock, add allocates);
    - copies of the shared pointers added: any thread, the audio thread
      included (copying and dropping one is a lock-free count change). */
class TVKReleasePool
{
public:
    TVKReleasePool() = default;
    TVKReleasePool (const TVKReleasePool&) = delete;
    TVKReleasePool& operator= (const TVKReleasePool&) = delete;

    /** Holds `object` until it is released; null and already held objects are
        ignored. */
    template <typename T>
    void add (const std::shared_ptr<T>& object)
    {
        if (object == nullptr)
            return;

        const std::scoped_lock scopedLock (lock);
        const auto* address = static_cast<const void*> (object.get());

        if (std::none_of (objects.begin(), objects.end(),
                          [address] (const auto& held) { return held.get() == address; }))
            objects.push_back (std::shared_ptr<const void> (object));
    }

    /** Frees, on the calling thread, every object only the pool still holds;
        returns how many it freed. */
    int releaseUnused()
    {
        std::vector<std::shared_ptr<const void>> unused;
        {
            const std::scoped_lock scopedLock (lock);
            // A count of one cannot rise again: nothing else can reach the
            // object to copy it (audio code never locks weak pointers to it).
            const auto firstUnused = std::stable_partition (objects.begin(), objects.end(),
                                                            [] (const auto& held) { return held.use_count() > 1; });
            unused.assign (std::make_move_iterator (firstUnused), std::make_move_iterator (objects.end()));
            objects.erase (firstUnused, objects.end());
        }

        // The destructors run here, outside the lock.
        return static_cast<int> (unused.size());
    }

    [[nodiscard]] int getNumHeld() const
    {
        const std::scoped_lock scopedLock (lock);
        return static_cast<int> (objects.size());
    }

private:
    mutable std::mutex lock;
    std::vector<std::shared_ptr<const void>> objects;
};
