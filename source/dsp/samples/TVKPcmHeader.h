#pragma once

#include <optional>

#include "dsp/samples/TVKDecoderStream.h"

/** What the header of an uncompressed WAV (RIFF, RIFX, RF64) or AIFF (AIFF,
    AIFC) file declares about its sample data, read without decoding. The
    decoder shortens a data chunk that runs past the end of the file to what is
    there and takes the block size from the bit depth alone, so its own frame
    count can show neither a cut file nor a header that contradicts itself.

    Threads: any; the stream is used by the calling thread only. */
namespace TVKPcmHeader
{
struct Declared
{
    int numChannels = 0;
    juce::int64 numFrames = 0;
};

/** The declared data of a WAV file, of PCM or float samples; nothing when the
    format or data chunk is missing, the block size does not fit the channels
    and bit depth, or the data chunk runs past the end of the file. */
[[nodiscard]] std::optional<Declared> readWav (TVKDecoderStream& file);

/** The declared data of an AIFF file; nothing when the COMM or SSND chunk is
    missing, or the declared frames need more bytes than the SSND chunk holds
    within the file. */
[[nodiscard]] std::optional<Declared> readAiff (TVKDecoderStream& file);
} // namespace TVKPcmHeader
