/*
 * Checks how a channel buffer lays out its samples and channel pointers as it is resized, cleared
 * and copied. All channels share one contiguous sample vector, and channelPointers leads to either
 * an inline array or a vector, depending on the channel count. The tests read these members
 * directly to see storage reuse and ownership that the accessors alone would not show.
 */
#include <gtest/gtest.h>

#include "dsp/TVKChannelBuffer.h"

TEST (ChannelBuffer, SameShapeKeepsStorageAndContents)
{
    TVKChannelBuffer buffer;
    buffer.setSize (1, 6);
    buffer.getWritePointer (0)[3] = 0.5f;
    const auto* storage = buffer.samples.data();

    buffer.setSize (1, 6);
    EXPECT_EQ (buffer.samples.data(), storage);
    EXPECT_EQ (buffer.getReadPointer (0)[3], 0.5f);
}

TEST (ChannelBuffer, MoreThanEightChannelsUseThePointerVector)
{
    // Nine channels exceed the eight inline pointers. Channel c starts at c * 4 in the 36 samples,
    // and going back to two channels empties the vector again.
    TVKChannelBuffer buffer;
    buffer.setSize (9, 4);
    EXPECT_EQ (buffer.pointerVector.size(), 9u);
    EXPECT_EQ (buffer.samples.size(), 36u);
    EXPECT_EQ (buffer.channelPointers, buffer.pointerVector.data());

    for (int c = 0; c < 9; ++c)
        EXPECT_EQ (buffer.channelPointers[c], buffer.samples.data() + c * 4);

    buffer.setSize (2, 4);
    EXPECT_TRUE (buffer.pointerVector.empty());
    EXPECT_EQ (buffer.channelPointers, buffer.inlinePointers.data());
}

TEST (ChannelBuffer, LongerChannelsMoveTheBoundariesOverOldContents)
{
    TVKChannelBuffer buffer;
    buffer.setSize (2, 4);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i)
            buffer.getWritePointer (c)[i] = static_cast<float> (1 + c * 4 + i);

    // Resizing does not move samples: the old values 1 to 8 stay at offsets 0 to 7. Channel 0 now
    // spans all eight, so 5, once the start of channel 1, is at its index 4, and channel 1 begins
    // at offset 8 with zeros.
    buffer.setSize (2, 8);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (buffer.getReadPointer (0)[i], static_cast<float> (1 + i));
        EXPECT_EQ (buffer.getReadPointer (1)[i], 0.0f);
    }
}

TEST (ChannelBuffer, ClearSkipsASilentBuffer)
{
    TVKChannelBuffer buffer;
    buffer.setSize (2, 3);
    buffer.getWritePointer (1)[2] = 1.0f;
    // Asking for a write pointer is enough to drop the clear flag.
    EXPECT_FALSE (buffer.isClear);

    buffer.clear();
    EXPECT_TRUE (buffer.isClear);
    EXPECT_EQ (buffer.getReadPointer (1)[2], 0.0f);

    // A write that bypasses the flag stays: the second clear does no work.
    buffer.channelPointers[0][0] = 2.0f;
    buffer.clear();
    EXPECT_EQ (buffer.getReadPointer (0)[0], 2.0f);
}

TEST (ChannelBuffer, CopiesOwnTheirPointers)
{
    TVKChannelBuffer original;
    // Ten channels force the pointer vector, where pointers copied as they are would still lead
    // into the original's samples. Channel 9 must start at 9 * 2 = 18 in the copy's own storage.
    original.setSize (10, 2);
    original.getWritePointer (9)[1] = 3.0f;

    TVKChannelBuffer copy (original);
    EXPECT_NE (copy.channelPointers[9], original.channelPointers[9]);
    EXPECT_EQ (copy.getReadPointer (9)[1], 3.0f);

    TVKChannelBuffer assigned;
    assigned = original;
    EXPECT_EQ (assigned.channelPointers[9], assigned.samples.data() + 18);
    EXPECT_EQ (assigned.getReadPointer (9)[1], 3.0f);
}
