/*
 * Sizes and silences a multichannel ring and copies stretches of it out in time order, joining the
 * two pieces when a stretch runs past the end.
 */
#include "dsp/TVKRingBuffer.h"

#include <algorithm>

#include <juce_core/juce_core.h>

void TVKRingBuffer::setSize (int newNumChannels, int newCapacity)
{
    numChannels = std::max (0, newNumChannels);
    capacity = std::max (0, newCapacity);
    buffer.setSize (numChannels, capacity);
    clear();
}

void TVKRingBuffer::clear() noexcept
{
    buffer.clear();
    readPosition = writePosition = fill = 0;
}

void TVKRingBuffer::read (int count, TVKChannelBuffer& destination) const noexcept
{
    if (count <= 0 || capacity <= 0)
        return;

    // Past these the copy would leave the ring or the destination.
    jassert (count <= capacity && count <= destination.samplesPerChannel);
    jassert (destination.numChannels >= numChannels);
    count = std::min ({ count, capacity, destination.samplesPerChannel });
    const auto channels = std::min (numChannels, destination.numChannels);
    const auto start = std::clamp (readPosition, 0, capacity - 1);
    // The copy runs up to the ring's end and then goes on from index 0. With capacity 8,
    // readPosition 6 and count 5, firstPart is 2 (slots 6 and 7) and the other 3 come from slots 0
    // to 2.
    const auto firstPart = std::min (count, capacity - start);

    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* ring = buffer.getReadPointer (channel);
        auto* out = destination.getWritePointer (channel);
        std::copy_n (ring + start, firstPart, out);
        std::copy_n (ring, count - firstPart, out + firstPart);
    }

    destination.isClear = false;
}
