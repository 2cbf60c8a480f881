#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <type_traits>
#include <vector>

/** A bounded lock-free queue of plain values from one producer thread to one
    consumer thread (typically audio thread to a worker, or the reverse). A
    push that does not fit is cut short, never waits and never overwrites.

    Threads:
    - setCapacity: set-up, while neither side uses the ring (it allocates);
    - push, getFreeSpace, getWriteCount: the producer only;
    - pop, copyLatest, discardAll, getReadCount: the consumer only;
    - getNumReady, getCapacity: either side.
    Every operation but setCapacity is wait-free and never allocates. The
    roles may pass to another thread when the handover itself synchronises
    (a thread start or join, or a lock both holders take). */
template <typename T>
class TVKSpscRing
{
    static_assert (std::is_trivially_copyable_v<T>, "the ring copies plain values only");

public:
    TVKSpscRing() = default;
    explicit TVKSpscRing (int capacity) { setCapacity (capacity); }

    /** Room for `capacity` values; empties the ring. */
    void setCapacity (int capacity)
    {
        storage.assign (static_cast<std::size_t> (std::max (0, capacity)), T {});
        readCount.store (0, std::memory_order_relaxed);
        writeCount.store (0, std::memory_order_relaxed);
    }

    [[nodiscard]] int getCapacity() const noexcept { return static_cast<int> (storage.size()); }

    /** Producer: appends what fits of `count` values; returns how many were taken. */
    int push (const T* values, int count) noexcept
    {
        const auto write = writeCount.load (std::memory_order_relaxed);
        const auto read = readCount.load (std::memory_order_acquire);
        const auto n = std::min (clampCount (count), storage.size() - (write - read));

        if (n > 0)
        {
            const auto start = write % storage.size();
            const auto first = std::min (n, storage.size() - start);
            std::copy (values, values + first, storage.begin() + static_cast<std::ptrdiff_t> (start));
            std::copy (values + first, values + n, storage.begin());
        }

        writeCount.store (write + n, std::memory_order_release);
        return static_cast<int> (n);
    }

    /** Producer: appends one value unless the ring is full. */
    bool push (const T& value) noexcept { return push (&value, 1) == 1; }

    /** Producer: values that would fit now (the consumer may free more meanwhile). */
    [[nodiscard]] int getFreeSpace() const noexcept
    {
        const auto write = writeCount.load (std::memory_order_relaxed);
        return static_cast<int> (storage.size() - (write - readCount.load (std::memory_order_acquire)));
    }

    /** Consumer: takes up to `maximum` of the oldest values into `destination`;
        returns how many were taken. */
    int pop (T* destination, int maximum) noexcept
    {
        const auto read = readCount.load (std::memory_order_relaxed);
        const auto write = writeCount.load (std::memory_order_acquire);
        const auto n = std::min (clampCount (maximum), write - read);

        if (n > 0)
        {
            const auto start = read % storage.size();
            const auto first = std::min (n, storage.size() - start);
            const auto from = storage.begin() + static_cast<std::ptrdiff_t> (start);
            std::copy (from, from + static_cast<std::ptrdiff_t> (first), destination);
            std::copy (storage.begin(), storage.begin() + static_cast<std::ptrdiff_t> (n - first), destination + first);
        }

        readCount.store (read + n, std::memory_order_release);
        return static_cast<int> (n);
    }

    /** Consumer: takes the oldest value, if there is one. */
    bool pop (T& value) noexcept { return pop (&value, 1) == 1; }

    /** Consumer: takes everything queued and copies the newest of it, at most
        `maximum` values, oldest first, into `destination`; returns how many it
        copied. A ring found full has refused what the producer pushed since
        it filled, so what it holds is old: it is emptied and nothing copied. */
    int copyLatest (T* destination, int maximum) noexcept
    {
        const auto read = readCount.load (std::memory_order_relaxed);
        const auto write = writeCount.load (std::memory_order_acquire);
        const auto ready = write - read;
        const auto n = ready >= storage.size() ? std::size_t { 0 } : std::min (clampCount (maximum), ready);

        if (n > 0)
        {
            const auto start = (write - n) % storage.size();
            const auto first = std::min (n, storage.size() - start);
            const auto from = storage.begin() + static_cast<std::ptrdiff_t> (start);
            std::copy (from, from + static_cast<std::ptrdiff_t> (first), destination);
            std::copy (storage.begin(), storage.begin() + static_cast<std::ptrdiff_t> (n - first), destination + first);
        }

        readCount.store (write, std::memory_order_release);
        return static_cast<int> (n);
    }

    /** Consumer: drops everything queued so far. */
    void discardAll() noexcept
    {
        readCount.store (writeCount.load (std::memory_order_acquire), std::memory_order_release);
    }

    /** Values queued: on the consumer side at least this many can be popped,
        on the producer side at most this many are still waiting. */
    [[nodiscard]] int getNumReady() const noexcept
    {
        // The read count first: it never passes the write count read after it.
        const auto read = readCount.load (std::memory_order_acquire);
        return static_cast<int> (writeCount.load (std::memory_order_acquire) - read);
    }

    /** Producer: values ever pushed, the position the next push starts at. */
    [[nodiscard]] std::size_t getWriteCount() const noexcept { return writeCount.load (std::memory_order_relaxed); }

    /** Consumer: values ever popped or discarded, the position of the next pop. */
    [[nodiscard]] std::size_t getReadCount() const noexcept { return readCount.load (std::memory_order_relaxed); }

private:
    [[nodiscard]] static std::size_t clampCount (int count) noexcept
    {
        return static_cast<std::size_t> (std::max (0, count));
    }

    // Counts of values ever written and read; their difference is the fill.
    // Apart, so the two sides do not share a cache line.
    static constexpr std::size_t cacheLine = 64;
    std::vector<T> storage;
    alignas (cacheLine) std::atomic<std::size_t> writeCount { 0 };
    alignas (cacheLine) std::atomic<std::size_t> readCount { 0 };
};
