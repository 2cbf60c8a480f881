/*
 * Moves blocks of floats through a circular array with two indices. A write advances writeIndex
 * and a read advances readIndex, each folded back by size at the end of the array, while a peek
 * moves neither. Reads and peeks share one range check and copy. ringBufferInit must run first,
 * since the other calls use the fields as they find them.
 */
#include "RingBuffer.h"

#include <algorithm>
#include <climits>
#include <new>

namespace toolbox
{
namespace
{

// Copies n stored values from slot `start` (wrapping) when the block does
// not reach the write position; the rules of a read from `start`.
bool copyOut (const RingBuffer& rb, float* dst, int n, int start) noexcept
{
    if (rb.data == nullptr || n < 0)
        return false;
    // 64-bit sums, so start + n cannot overflow int.
    const long long end = (long long) start + n, size = rb.size, w = rb.writeIndex;
    if (end < size)
    {
        // A block ending exactly at w passes, as its last slot is w - 1.
        if (start <= w && w < end)
            return false;
        std::copy (rb.data + start, rb.data + end, dst);
        return true;
    }
    // The block covers start to size - 1 and 0 to end - size - 1, so w must lie in the gap. With
    // size 5, start 3, n 3 and w 1, slots 3, 4 and 0 are copied. No block of size or more values
    // passes.
    if (w < end - size || w >= start)
        return false;
    const int first = rb.size - start;
    std::copy (rb.data + start, rb.data + rb.size, dst);
    std::copy (rb.data, rb.data + (end - size), dst + first);
    return true;
}

} // namespace

RingBuffer* ringBufferInit (RingBuffer* rb, int capacity) noexcept
{
    rb->data = nullptr;
    rb->size = 0;
    rb->writeIndex = 0;
    rb->readIndex = 0;
    // capacity + 1 would overflow for INT_MAX.
    if (capacity <= 0 || capacity == INT_MAX)
        return rb;
    try
    {
        rb->data = new float[std::size_t (capacity) + 1]();
        rb->size = capacity + 1;
    }
    catch (const std::bad_alloc&)
    {
        rb->data = nullptr;
    }
    return rb;
}

void ringBufferRelease (RingBuffer* rb) noexcept
{
    delete[] rb->data;
}

void ringBufferClear (RingBuffer* rb) noexcept
{
    rb->writeIndex = 0;
    rb->readIndex = 0;
    // Consumed values must go too, because a peek can reach behind the read position.
    if (rb->data != nullptr)
        std::fill (rb->data, rb->data + rb->size, 0.0f);
}

bool ringBufferWrite (RingBuffer* rb, const float* src, int n) noexcept
{
    if (rb->data == nullptr || n < 0)
        return false;
    const long long w = rb->writeIndex, r = rb->readIndex, size = rb->size, end = w + n;
    if (end < size)
    {
        // Ending on r would make the indices equal, so a full buffer would look empty.
        if (w < r && r <= end)
            return false;
        std::copy (src, src + n, rb->data + w);
        rb->writeIndex = int (end);
        return true;
    }
    // With size 5, w 3, r 2 and n 3 the new index is 1, still short of r, and the buffer is full
    // with 4 values.
    if (r > w || r <= end - size)
        return false;
    const int first = rb->size - rb->writeIndex;
    std::copy (src, src + first, rb->data + w);
    std::copy (src + first, src + n, rb->data);
    rb->writeIndex = int (end - size);
    return true;
}

bool ringBufferRead (RingBuffer* rb, float* dst, int n) noexcept
{
    if (! copyOut (*rb, dst, n, rb->readIndex))
        return false;
    const long long end = (long long) rb->readIndex + n;
    rb->readIndex = int (end < rb->size ? end : end - rb->size);
    return true;
}

bool ringBufferPeek (const RingBuffer* rb, float* dst, int n, int offset) noexcept
{
    long long start = (long long) rb->readIndex + offset;
    if (start < -(long long) rb->size || start >= rb->size)
        return false;
    // With size 5, a start of -1 becomes slot 4.
    if (start < 0)
        start += rb->size;
    return copyOut (*rb, dst, n, int (start));
}

int ringBufferReadable (const RingBuffer* rb) noexcept
{
    const int count = rb->writeIndex - rb->readIndex;
    return count < 0 ? count + rb->size : count;
}

int ringBufferWritable (const RingBuffer* rb) noexcept
{
    // An empty buffer gives -1 + size, which is the capacity.
    const int count = rb->readIndex - rb->writeIndex - 1;
    return count < 0 ? count + rb->size : count;
}

} // namespace toolbox
