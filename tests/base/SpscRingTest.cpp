#include <array>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/TVKSpscRing.h"
#include "support/AllocationCounter.h"

namespace
{
/** A value whose second half is derived from its first, so a torn copy shows. */
struct Stamped
{
    std::uint64_t serial = 0;
    std::uint64_t check = 0;
};

constexpr std::uint64_t checkOf (std::uint64_t serial) noexcept
{
    return serial * 0x9e3779b97f4a7c15ull ^ 0x5555555555555555ull;
}

TEST (SpscRing, QueuesInOrderAcrossTheWrapAndCutsOffWhatDoesNotFit)
{
    TVKSpscRing<int> ring (5);
    ASSERT_EQ (ring.getCapacity(), 5);

    const std::array<int, 7> values { 1, 2, 3, 4, 5, 6, 7 };
    EXPECT_EQ (ring.push (values.data(), 3), 3);

    std::array<int, 7> out {};
    EXPECT_EQ (ring.pop (out.data(), 2), 2);
    EXPECT_EQ (out[0], 1);
    EXPECT_EQ (out[1], 2);

    // 1 queued, 4 free: the write wraps past the end of the storage.
    EXPECT_EQ (ring.getFreeSpace(), 4);
    EXPECT_EQ (ring.push (values.data() + 3, 4), 4);
    EXPECT_FALSE (ring.push (99)) << "full";
    EXPECT_EQ (ring.getNumReady(), 5);

    EXPECT_EQ (ring.pop (out.data(), 7), 5);
    EXPECT_EQ ((std::array<int, 5> { out[0], out[1], out[2], out[3], out[4] }), (std::array<int, 5> { 3, 4, 5, 6, 7 }));

    int one = 0;
    EXPECT_FALSE (ring.pop (one)) << "empty";
    EXPECT_EQ (ring.pop (out.data(), -1), 0);
    EXPECT_EQ (ring.push (values.data(), -1), 0);

    ring.push (values.data(), 4);
    ring.discardAll();
    EXPECT_EQ (ring.getNumReady(), 0);
    EXPECT_EQ (ring.getFreeSpace(), 5);

    TVKSpscRing<int> none;
    EXPECT_EQ (none.push (values.data(), 3), 0);
    EXPECT_EQ (none.pop (out.data(), 3), 0);
}

// A display that takes only what arrived since its last frame and draws at
// most its width of it: the newest values, oldest first, everything older
// consumed; a ring that filled while nobody looked holds only old values.
TEST (SpscRing, CopyLatestTakesTheNewestAndDropsAFullRing)
{
    struct Case
    {
        const char* name;
        int consumedFirst; // popped before the producer's second batch
        int pushed;        // in all, 1, 2, 3, ... across the wrap
        int maximum;
        std::vector<int> expected;
    };

    const Case cases[] {
        { "fewer than asked", 0, 3, 4, { 1, 2, 3 } },
        { "the newest only", 0, 5, 2, { 4, 5 } },
        { "across the wrap", 4, 9, 3, { 7, 8, 9 } },
        { "full: old, dropped", 0, 6, 4, {} },
        { "nothing asked", 0, 3, 0, {} },
        { "nothing asked, below zero", 0, 3, -2, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TVKSpscRing<int> ring (6);
        std::array<int, 8> out {};
        int next = 1;

        const auto pushUpTo = [&] (int last)
        {
            for (; next <= last; ++next)
                ring.push (next);
        };

        pushUpTo (std::min (c.pushed, 5));
        ring.pop (out.data(), c.consumedFirst);
        pushUpTo (c.pushed);

        const auto n = ring.copyLatest (out.data(), c.maximum);
        EXPECT_EQ (std::vector<int> (out.begin(), out.begin() + n), c.expected);
        EXPECT_EQ (ring.getNumReady(), 0) << "everything queued is taken";

        // The next take sees only what came after.
        ring.push (100);
        EXPECT_EQ (ring.copyLatest (out.data(), 4), 1);
        EXPECT_EQ (out[0], 100);
    }

    TVKSpscRing<int> none;
    std::array<int, 2> out {};
    EXPECT_EQ (none.copyLatest (out.data(), 2), 0);
}

TEST (SpscRing, ProducerAndConsumerThreadsLoseAndTearNothing)
{
    // A capacity that is no power of two and small against the chunks, so
    // both sides keep running into each other and into the wrap.
    constexpr int capacity = 61;
    constexpr std::uint64_t total = 300000;
    TVKSpscRing<Stamped> ring (capacity);

    std::thread producer (
        [&ring]
        {
            std::minstd_rand random (1);
            std::array<Stamped, 40> chunk;
            std::uint64_t next = 0;

            while (next < total)
            {
                const auto wanted = static_cast<int> (std::min<std::uint64_t> (1 + random() % 40, total - next));
                for (int i = 0; i < wanted; ++i)
                    chunk[static_cast<size_t> (i)] = { next + static_cast<std::uint64_t> (i),
                                                       checkOf (next + static_cast<std::uint64_t> (i)) };

                // Whatever did not fit is offered again, from where it stopped.
                for (int sent = 0; sent < wanted;)
                {
                    const auto pushed = ring.push (chunk.data() + sent, wanted - sent);
                    sent += pushed;
                    if (pushed == 0)
                        std::this_thread::yield();
                }

                next += static_cast<std::uint64_t> (wanted);
            }
        });

    std::minstd_rand random (2);
    std::array<Stamped, 50> received;
    std::uint64_t expected = 0;
    std::uint64_t torn = 0, outOfOrder = 0;

    while (expected < total)
    {
        const auto n = ring.pop (received.data(), static_cast<int> (1 + random() % 50));
        if (n == 0)
            std::this_thread::yield();

        for (int i = 0; i < n; ++i)
        {
            const auto& value = received[static_cast<size_t> (i)];
            torn += value.check != checkOf (value.serial) ? 1 : 0;
            outOfOrder += value.serial != expected ? 1 : 0;
            expected = value.serial + 1;
        }
    }

    producer.join();
    EXPECT_EQ (torn, 0u);
    EXPECT_EQ (outOfOrder, 0u);
    EXPECT_EQ (ring.getNumReady(), 0);
}

TEST (SpscRing, NeitherSideAllocates)
{
    TVKSpscRing<float> ring (512);
    std::vector<float> block (300, 0.5f), out (300);

    orvia::test::AllocationCounter allocations;
    allocations.start();

    for (int round = 0; round < 10; ++round)
    {
        ring.push (block.data(), static_cast<int> (block.size()));
        ring.push (1.0f);
        (void) ring.getFreeSpace();
        (void) ring.getNumReady();
        ring.pop (out.data(), static_cast<int> (out.size()));
        float one = 0.0f;
        ring.pop (one);
        ring.push (block.data(), 20);
        ring.copyLatest (out.data(), 10);
    }
    ring.discardAll();

    EXPECT_EQ (allocations.stop(), 0);
}
} // namespace
