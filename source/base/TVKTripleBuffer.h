#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <type_traits>

/** Latest-value hand-over from one writer thread to one reader thread: the
    writer fills its slot and publishes it, the reader takes the newest
    published value. Values published between two takes are skipped; neither
    side ever waits. Three slots of T: one the writer owns, one the reader
    owns, and one in between that they trade by a single atomic exchange.

    Threads:
    - getWriteSlot, publish, write, tidyReturnedSlot: the writer only;
    - takeNewest, getReadSlot: the reader only.
    None of them allocates (copying a T into a slot may, if T allocates).
    A writer may reuse what its slot held before: the slot holds whatever
    value came back to it from the reader, not the last published value.
    Construction and destruction: while neither side uses it. */
template <typename T>
class TVKTripleBuffer
{
public:
    TVKTripleBuffer() = default;

    /** Every slot starts as a copy of `initial`. */
    explicit TVKTripleBuffer (const T& initial) { slots.fill (initial); }

    /** Writer: the slot to fill before publishing. */
    [[nodiscard]] T& getWriteSlot() noexcept { return slots[writeSlot]; }

    /** Writer: hands the filled slot over as the newest value and takes the
        slot in between in its place. */
    void publish() noexcept
    {
        writeSlot = static_cast<std::size_t> (
            middle.exchange (encode (writeSlot) | freshFlag, std::memory_order_acq_rel) & slotMask);
    }

    /** Writer: copies `value` into the write slot and publishes it. */
    void write (const T& value) noexcept (std::is_nothrow_copy_assignable_v<T>)
    {
        getWriteSlot() = value;
        publish();
    }

    /** Writer: calls fn with the slot in between when the reader has handed it
        back (nothing newer is waiting there), so the writer can drop what it
        holds without waiting for the next publish. */
    template <typename Fn>
    void tidyReturnedSlot (Fn&& fn)
    {
        // Only the writer marks the middle fresh, so a middle that is not fresh
        // stays out of the reader's reach until the next publish.
        const auto m = middle.load (std::memory_order_acquire);

        if ((m & freshFlag) == 0)
            fn (slots[static_cast<std::size_t> (m & slotMask)]);
    }

    /** Reader: moves to the newest published value if there is one since the
        last take; returns whether it did. */
    bool takeNewest() noexcept
    {
        if ((middle.load (std::memory_order_relaxed) & freshFlag) == 0)
            return false;

        readSlot = static_cast<std::size_t> (middle.exchange (encode (readSlot), std::memory_order_acq_rel) & slotMask);
        return true;
    }

    /** Reader: the value last taken (the initial one before the first take). */
    [[nodiscard]] T& getReadSlot() noexcept { return slots[readSlot]; }
    [[nodiscard]] const T& getReadSlot() const noexcept { return slots[readSlot]; }

private:
    static constexpr int slotMask = 3;
    static constexpr int freshFlag = 4;

    [[nodiscard]] static int encode (std::size_t slot) noexcept { return static_cast<int> (slot); }

    std::array<T, 3> slots {};
    std::size_t writeSlot = 0;
    std::size_t readSlot = 1;
    std::atomic<int> middle { 2 };
};
