/*
 * Values are published from a writer to a reader and checked for being whole, in order and the
 * newest. The writer fills its slot and publishes it, and the reader takes the newest published
 * slot and keeps it until a later take succeeds. Slots that the reader gives back can be tidied by
 * the writer before they are reused. The first two tests follow this exchange step by step on one
 * thread, the third runs both sides at once, and the last counts allocations.
 */
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include "base/TVKTripleBuffer.h"
#include "support/AllocationCounter.h"

namespace
{
/** A frame of meter values all derived from one serial, so a torn read shows. */
struct Frame
{
    std::uint64_t serial = 0;
    std::array<std::uint64_t, 15> derived {};

    // Every derived value depends on the serial and on its own index. For serial 2 the array
    // begins 6, 9, 12, so a mix of two frames does not match any single serial.
    static Frame of (std::uint64_t serial) noexcept
    {
        Frame frame;
        frame.serial = serial;
        for (size_t i = 0; i < frame.derived.size(); ++i)
            frame.derived[i] = serial * (i + 3) + i;
        return frame;
    }

    // Rebuilds the frame from the serial it carries and compares all of it, so no second copy of
    // the sent value is needed.
    [[nodiscard]] bool isWhole() const noexcept { return *this == of (serial); }

    bool operator== (const Frame& other) const noexcept { return serial == other.serial && derived == other.derived; }
};

TEST (TripleBuffer, TheReaderTakesOnlyTheNewestValueAndKeepsIt)
{
    TVKTripleBuffer<int> buffer (-1);
    EXPECT_FALSE (buffer.takeNewest());
    EXPECT_EQ (buffer.getReadSlot(), -1) << "the initial value before anything is published";

    buffer.write (1);
    buffer.write (2);
    ASSERT_TRUE (buffer.takeNewest());
    EXPECT_EQ (buffer.getReadSlot(), 2) << "1 was overtaken before the reader looked";
    EXPECT_FALSE (buffer.takeNewest());
    EXPECT_EQ (buffer.getReadSlot(), 2);

    buffer.write (3);
    ASSERT_TRUE (buffer.takeNewest());
    EXPECT_EQ (buffer.getReadSlot(), 3);
}

TEST (TripleBuffer, TheWriterTidiesOnlyASlotTheReaderHandedBack)
{
    TVKTripleBuffer<int> buffer;
    buffer.write (10);

    int visits = 0;
    buffer.tidyReturnedSlot ([&visits] (int&) { ++visits; });
    EXPECT_EQ (visits, 0) << "10 is still waiting for the reader";

    ASSERT_TRUE (buffer.takeNewest());
    buffer.tidyReturnedSlot (
        [&visits] (int& returned)
        {
            ++visits;
            // A marker value, used below to recognise this slot when it comes back to the writer.
            returned = -5;
        });
    EXPECT_EQ (visits, 1);
    EXPECT_EQ (buffer.getReadSlot(), 10) << "the reader's own slot is untouched";

    // The tidied slot goes back to the writer at the next publish.
    buffer.getWriteSlot() = 11;
    // Publishing trades the writer's slot for the one lying between the two sides, here the tidied
    // slot holding -5.
    buffer.publish();
    EXPECT_EQ (buffer.getWriteSlot(), -5);
}

TEST (TripleBuffer, ConcurrentReaderSeesWholeValuesInOrderAndEndsOnTheLast)
{
    constexpr std::uint64_t total = 200000;
    TVKTripleBuffer<Frame> buffer;
    std::atomic<bool> writerDone { false };

    std::thread writer (
        [&]
        {
            for (std::uint64_t serial = 1; serial <= total; ++serial)
            {
                buffer.getWriteSlot() = Frame::of (serial);
                buffer.publish();
            }
            // Set after the last publish. The release store pairs with the acquire load in the
            // reading loop.
            writerDone.store (true, std::memory_order_release);
        });

    std::uint64_t last = 0, taken = 0, torn = 0, backwards = 0;
    const auto check = [&]
    {
        const auto& frame = buffer.getReadSlot();
        torn += frame.isWhole() ? 0 : 1;
        // Serials start at 1 and `last` at 0, so the first take counts as newer. Taking the same
        // frame twice would count as backwards, while skipped serials are allowed.
        backwards += frame.serial > last ? 0 : 1;
        last = frame.serial;
        ++taken;
    };

    while (! writerDone.load (std::memory_order_acquire))
        if (buffer.takeNewest())
            check();

    writer.join();
    // The writer may publish once more between the reader's last look and the end of the loop.
    // This take catches that value, and it also gives at least one take if the loop never ran.
    if (buffer.takeNewest())
        check();

    EXPECT_EQ (torn, 0u);
    EXPECT_EQ (backwards, 0u) << "every take is newer than the one before";
    EXPECT_EQ (last, total) << "the newest value wins";
    EXPECT_GT (taken, 0u);
}

TEST (TripleBuffer, NeitherSideAllocates)
{
    TVKTripleBuffer<Frame> buffer;
    orvia::test::AllocationCounter allocations;
    allocations.start();

    for (std::uint64_t serial = 0; serial < 10; ++serial)
    {
        buffer.write (Frame::of (serial));
        buffer.tidyReturnedSlot ([] (Frame& frame) { frame = {}; });
        (void) buffer.takeNewest();
        (void) buffer.getReadSlot();
    }

    EXPECT_EQ (allocations.stop(), 0);
}
} // namespace
