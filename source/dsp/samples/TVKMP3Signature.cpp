/*
 * Peeks at the first four bytes of a stream to decide whether an MP3 format may try it; other
 * formats are let through without touching the stream.
 */
#include "dsp/samples/TVKMP3Signature.h"

#include "dsp/samples/TVKMpg123AudioFormat.h"

namespace TVKMP3Signature
{
namespace
{
constexpr int headerSize = 4;

// Tests the first three bytes of the header. For example, ff fb 90 passes with version 3, layer 1,
// bitrate 9 and rate 0.
bool isFrameHeader (const juce::uint8* bytes) noexcept
{
    const auto syncHigh = bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0;
    const auto version = (bytes[1] >> 3) & 3;  // 1 is reserved
    const auto layer = (bytes[1] >> 1) & 3;    // 0 is reserved
    const auto bitrate = (bytes[2] >> 4) & 15; // 15 is invalid
    const auto rate = (bytes[2] >> 2) & 3;     // 3 is reserved
    return syncHigh && version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}
} // namespace

bool streamStartsLikeMP3 (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    juce::uint8 bytes[headerSize] {};
    const auto numRead = stream.read (bytes, headerSize);
    // Restored before the length check, so short streams are rewound too.
    stream.setPosition (start);

    if (numRead < headerSize)
        return false;

    return (bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') || isFrameHeader (bytes);
}

bool mayOffer (juce::AudioFormat& format, juce::InputStream& stream)
{
    return dynamic_cast<TVKMpg123AudioFormat*> (&format) == nullptr || streamStartsLikeMP3 (stream);
}
} // namespace TVKMP3Signature
