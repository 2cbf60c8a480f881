#pragma once

// A fixed-capacity FIFO of floats: capacity n in n + 1 slots (one stays
// empty, so equal indices mean empty). Block writes and reads succeed whole
// or change nothing; a peek copies a stored block relative to the read
// position, also behind it (values read stay in their slots until writes
// reuse them). No locking: a writer and a reader on two threads need the
// caller's synchronisation. Nothing allocates after ringBufferInit.
namespace toolbox
{

struct RingBuffer
{
    float* data;    // `size` slots, or null
    int writeIndex; // where the next value goes
    int readIndex;  // the oldest stored value
    int size;       // capacity + 1, or 0 without storage
};

// Zeroed storage of capacity + 1 slots; without storage (data null, size 0)
// for a capacity <= 0, one too large for the index type, or a failed
// allocation. Overwrites every field: release a record that holds storage
// first.
RingBuffer* ringBufferInit (RingBuffer* rb, int capacity) noexcept;
// Frees the storage; the record must be initialised again before use.
void ringBufferRelease (RingBuffer* rb) noexcept;
// Empty, every slot 0.
void ringBufferClear (RingBuffer* rb) noexcept;
// A buffer without storage rejects everything, also 0 values; so do
// negative counts.
bool ringBufferWrite (RingBuffer* rb, const float* src, int n) noexcept;
bool ringBufferRead (RingBuffer* rb, float* dst, int n) noexcept;
// n values from `offset` slots after the read position, which stays; the
// block may not reach the write position. Offsets that put the start outside
// one turn of the buffer (before -size or from size on) are rejected.
bool ringBufferPeek (const RingBuffer* rb, float* dst, int n, int offset) noexcept;
[[nodiscard]] int ringBufferReadable (const RingBuffer* rb) noexcept;
// -1 without storage.
[[nodiscard]] int ringBufferWritable (const RingBuffer* rb) noexcept;

} // namespace toolbox
