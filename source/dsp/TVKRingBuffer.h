#pragma once

#include <cstdint>

#include "dsp/TVKChannelBuffer.h"

/** A multichannel ring of samples. Its writers (the nodes that own one)
    move writePosition and fill themselves; read copies without consuming.

    Not thread-safe: owned and used by one node on the audio thread; setSize
    allocates and belongs in prepare. */
class TVKRingBuffer
{
public:
    /** Sizes the ring, silent, with every position at 0. */
    void setSize (int newNumChannels, int newCapacity);

    /** Silence, every position at 0. */
    void clear() noexcept;

    /** Copies count samples of every channel from readPosition, wrapping at
        capacity, to the start of the destination's channels and marks it as
        holding data; readPosition stays. A count of 0 or less copies nothing. */
    void read (int count, TVKChannelBuffer& destination) const noexcept;

    [[nodiscard]] float* getChannel (int channel) noexcept { return buffer.getWritePointer (channel); }

    int32_t capacity = 0;
    int32_t numChannels = 0;
    int32_t readPosition = 0;
    int32_t writePosition = 0;
    int32_t fill = 0;
    TVKChannelBuffer buffer;
};
