#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** An MP3 decoder has no file signature to check: it skips junk while it
    looks for anything shaped like a frame header and so accepts much data
    that is not MP3, WAV and scrambled bytes included. Where data is offered to several formats
    in turn, an MP3 decoder is therefore only offered data that starts like an
    MP3 file: an ID3v2 tag or a valid MPEG audio frame header.

    Threads: any; the stream is used by the calling thread only. */
namespace TVKMP3Signature
{
/** Whether the next bytes of the stream start an MP3 file; the position is restored. */
[[nodiscard]] bool streamStartsLikeMP3 (juce::InputStream& stream);

/** False only for an MP3 format and a stream that does not start like MP3. */
[[nodiscard]] bool mayOffer (juce::AudioFormat& format, juce::InputStream& stream);
} // namespace TVKMP3Signature
