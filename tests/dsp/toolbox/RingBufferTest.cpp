/*
 * Exercises a float ring buffer made of free functions over a plain struct, whose indices and
 * storage the tests also inspect or set directly. Each test builds its own Ring, writes samples
 * and checks what reads and peeks return and how many slots are left. One slot stays empty, so
 * that equal indices mean an empty buffer, and the expected sizes and counts follow from that.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/math/RingBuffer.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// A buffer released at the end of the test.
struct Ring
{
    explicit Ring (int capacity) { ringBufferInit (&rb, capacity); }
    ~Ring() { ringBufferRelease (&rb); }

    RingBuffer rb;
};

} // namespace

TEST (RingBuffer, FillsToCapacityAndReadsInOrder)
{
    Ring ring (4);
    auto& rb = ring.rb;
    // Four usable slots take five elements: if all five could fill, the write index would meet the
    // read index and full would look like empty.
    EXPECT_EQ (rb.size, 5);
    const float values[] = { 1, 2, 3, 4, 5 };
    EXPECT_TRUE (ringBufferWrite (&rb, values, 4));
    EXPECT_EQ (ringBufferWritable (&rb), 0);
    EXPECT_FALSE (ringBufferWrite (&rb, values + 4, 1));
    EXPECT_EQ (ringBufferReadable (&rb), 4);
    float out[5] = {};
    // A refused read consumes nothing: the read of 4 that follows still starts at the first value.
    EXPECT_FALSE (ringBufferRead (&rb, out, 5));
    EXPECT_TRUE (ringBufferRead (&rb, out, 4));
    EXPECT_EQ (std::vector<float> (out, out + 4), (std::vector<float> { 1, 2, 3, 4 }));
    EXPECT_EQ (ringBufferReadable (&rb), 0);
    EXPECT_TRUE (ringBufferWrite (&rb, values, 0));
    EXPECT_TRUE (ringBufferRead (&rb, out, 0));
}

TEST (RingBuffer, WrapsAcrossTheEnd)
{
    Ring ring (4);
    auto& rb = ring.rb;
    // With five elements, three values land at 3, 4 and 0, and the write index ends at (3 + 3) mod
    // 5 = 1.
    rb.readIndex = rb.writeIndex = 3;
    const float values[] = { 10, 20, 30 };
    EXPECT_TRUE (ringBufferWrite (&rb, values, 3));
    EXPECT_EQ (rb.data[3], 10.0f);
    EXPECT_EQ (rb.data[4], 20.0f);
    EXPECT_EQ (rb.data[0], 30.0f);
    EXPECT_EQ (rb.writeIndex, 1);
    float out[3] = {};
    EXPECT_TRUE (ringBufferRead (&rb, out, 3));
    EXPECT_EQ (std::vector<float> (out, out + 3), (std::vector<float> { 10, 20, 30 }));

    // Read position 2, write position 0: one slot free, not two.
    rb.readIndex = 2;
    rb.writeIndex = 0;
    EXPECT_EQ (ringBufferWritable (&rb), 1);
    EXPECT_FALSE (ringBufferWrite (&rb, values, 2));
    EXPECT_TRUE (ringBufferWrite (&rb, values, 1));
}

TEST (RingBuffer, PeekAheadAndBehind)
{
    Ring ring (6);
    auto& rb = ring.rb;
    const float values[] = { 1, 2, 3, 4, 5 };
    ASSERT_TRUE (ringBufferWrite (&rb, values, 5));
    float peeked[3] = {}, read[3] = {};
    EXPECT_TRUE (ringBufferPeek (&rb, peeked, 3, 0));
    EXPECT_TRUE (ringBufferRead (&rb, read, 2));
    EXPECT_EQ (std::vector<float> (peeked, peeked + 2), std::vector<float> (read, read + 2));
    // A negative offset reaches back to samples already read, which stay in storage until
    // overwritten: read index 2 and offset -2 give elements 0 and 1.
    EXPECT_TRUE (ringBufferPeek (&rb, peeked, 2, -2));
    EXPECT_EQ (std::vector<float> (peeked, peeked + 2), (std::vector<float> { 1, 2 }));
    EXPECT_TRUE (ringBufferPeek (&rb, peeked, 3, 0));
    EXPECT_EQ (std::vector<float> (peeked, peeked + 3), (std::vector<float> { 3, 4, 5 }));
    EXPECT_FALSE (ringBufferPeek (&rb, peeked, 4, 0));
    EXPECT_EQ (ringBufferReadable (&rb), 3);
    // An offset of 7 equals the size, yet it is refused and not wrapped round to the read
    // position.
    EXPECT_FALSE (ringBufferPeek (&rb, peeked, 1, 7));
    EXPECT_FALSE (ringBufferPeek (&rb, peeked, 1, -10));

    ringBufferClear (&rb);
    EXPECT_EQ (ringBufferReadable (&rb), 0);
    EXPECT_EQ (std::vector<float> (rb.data, rb.data + rb.size), std::vector<float> (7, 0.0f));
}

TEST (RingBuffer, WithoutStorageRejectsEverything)
{
    for (const int capacity : { 0, -3 })
    {
        Ring ring (capacity);
        auto& rb = ring.rb;
        EXPECT_EQ (rb.data, nullptr);
        EXPECT_EQ (rb.size, 0);
        float value = 1;
        // Without storage even a count of 0 fails, whereas an allocated buffer accepts it.
        EXPECT_FALSE (ringBufferWrite (&rb, &value, 0));
        EXPECT_FALSE (ringBufferRead (&rb, &value, 0));
        EXPECT_FALSE (ringBufferPeek (&rb, &value, 0, 0));
        EXPECT_EQ (ringBufferReadable (&rb), 0);
        // The result is size - 1 - readable = 0 - 1 - 0, so it can be negative.
        EXPECT_EQ (ringBufferWritable (&rb), -1);
    }
}
