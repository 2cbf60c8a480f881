/*
 * Maps offsets inside a view onto a stream whose data may begin part-way through. The constructor
 * fixes start and length; tell, seek and read then share the stream's own position, so calls that
 * rely on it must not be interleaved with other use of the stream.
 */
#include "dsp/samples/TVKDecoderStream.h"

#include <cstdio>
#include <limits>

TVKDecoderStream::TVKDecoderStream (juce::InputStream& sourceStream) : stream (sourceStream)
{
    start = juce::jmax (static_cast<juce::int64> (0), stream.getPosition());
    length = juce::jmax (static_cast<juce::int64> (0), stream.getTotalLength() - start);
}

juce::int64 TVKDecoderStream::tell()
{
    return juce::jlimit (static_cast<juce::int64> (0), length, stream.getPosition() - start);
}

juce::int64 TVKDecoderStream::read (void* destination, juce::int64 numBytes)
{
    if (destination == nullptr || numBytes <= 0)
        return 0;

    auto* bytes = static_cast<char*> (destination);
    juce::int64 total = 0;

    // A stream may deliver less than asked before its end, so reading goes on until a call returns
    // 0 or less.
    while (total < numBytes)
    {
        const auto wanted = static_cast<int> (juce::jmin (numBytes - total, static_cast<juce::int64> (1 << 30)));
        const auto numRead = stream.read (bytes + total, wanted);

        if (numRead <= 0)
            break;

        total += numRead;
    }

    return total;
}

juce::int64 TVKDecoderStream::seek (juce::int64 offset, int whence)
{
    juce::int64 base = 0;

    if (whence == SEEK_CUR)
        base = tell();
    else if (whence == SEEK_END)
        base = length;
    else if (whence != SEEK_SET)
        return -1;

    juce::int64 target = 0;

    // In a view of 100 bytes, SEEK_END with -4 gives 96, while +1 gives 101 and is refused.
    if (__builtin_add_overflow (base, offset, &target) || target < 0 || target > length)
        return -1;

    if (! stream.setPosition (start + target))
        return -1;

    return tell();
}

bool TVKDecoderStream::readAt (juce::int64 position, void* destination, int numBytes)
{
    // Subtracting keeps a huge position from overflowing.
    if (position < 0 || numBytes < 0 || position > length - numBytes)
        return false;

    return seek (position, SEEK_SET) == position && read (destination, numBytes) == numBytes;
}
