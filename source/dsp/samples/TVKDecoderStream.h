#pragma once

#include <cstdint>

#include <juce_core/juce_core.h>

/** A juce::InputStream seen as a file that begins at the stream's position
    when the view was made: what the C decoders' own I/O callbacks need (read,
    seek, tell, length). Positions are clamped to the view, and arithmetic on
    offsets a corrupt header supplies cannot overflow.

    Threads: one thread at a time, like the stream. */
class TVKDecoderStream final
{
public:
    explicit TVKDecoderStream (juce::InputStream& sourceStream);

    /** Bytes from the view's start to the stream's end; 0 when the stream does not know its length. */
    [[nodiscard]] juce::int64 getLength() const noexcept { return length; }
    [[nodiscard]] juce::int64 tell();

    /** Reads up to numBytes (any size); the count read. */
    [[nodiscard]] juce::int64 read (void* destination, juce::int64 numBytes);

    /** SEEK_SET, SEEK_CUR or SEEK_END as in lseek; the new position, or -1
        (position unchanged) when the target lies outside the view. */
    juce::int64 seek (juce::int64 offset, int whence);

    /** Reads exactly numBytes at a position of the view; false when they are not all there. */
    [[nodiscard]] bool readAt (juce::int64 position, void* destination, int numBytes);

private:
    juce::InputStream& stream;
    juce::int64 start = 0;
    juce::int64 length = 0;

    JUCE_DECLARE_NON_COPYABLE (TVKDecoderStream)
};
