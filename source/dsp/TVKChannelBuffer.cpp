/*
 * Stores the channels back to back in one float vector and finds each through a table of start
 * pointers. The table sits inside the object for few channels and in a second vector beyond that,
 * so a copied table would point into the source object. Copying and resizing therefore finish by
 * rebuilding it from this object's own memory.
 */
#include "dsp/TVKChannelBuffer.h"

#include <algorithm>

TVKChannelBuffer::TVKChannelBuffer (const TVKChannelBuffer& other)
    : numChannels (other.numChannels), samplesPerChannel (other.samplesPerChannel), samples (other.samples),
      isClear (other.isClear)
{
    if (numChannels > maxInlineChannels)
        pointerVector.resize (static_cast<size_t> (numChannels), nullptr);

    pointChannels();
}

TVKChannelBuffer& TVKChannelBuffer::operator= (const TVKChannelBuffer& other)
{
    if (this != &other)
    {
        setSize (other.numChannels, other.samplesPerChannel);
        samples = other.samples;
        isClear = other.isClear;
        pointChannels();
    }

    return *this;
}

void TVKChannelBuffer::setSize (int newNumChannels, int newSamplesPerChannel)
{
    numChannels = std::max (0, newNumChannels);
    samplesPerChannel = std::max (0, newSamplesPerChannel);

    if (numChannels <= maxInlineChannels)
        pointerVector.clear();
    else
        pointerVector.resize (static_cast<size_t> (numChannels), nullptr);

    // Values keep their flat index, not their channel: growing 2 channels from 4 to 8 samples
    // leaves old channel 1 at indexes 4 to 7, now inside channel 0. Added values are 0, so a set
    // isClear stays true.
    samples.resize (static_cast<size_t> (numChannels) * static_cast<size_t> (samplesPerChannel), 0.0f);
    pointChannels();
}

void TVKChannelBuffer::pointChannels() noexcept
{
    channelPointers = numChannels <= maxInlineChannels ? inlinePointers.data() : pointerVector.data();

    for (int c = 0; c < numChannels; ++c)
        channelPointers[c] = samples.data() + static_cast<size_t> (c) * static_cast<size_t> (samplesPerChannel);
}

void TVKChannelBuffer::clear() noexcept
{
    if (isClear)
        return;

    for (int c = 0; c < numChannels; ++c)
        std::fill (channelPointers[c], channelPointers[c] + samplesPerChannel, 0.0f);

    isClear = true;
}
