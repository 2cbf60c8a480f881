#pragma once

#include "dsp/samples/TVKScrambledAudioFormat.h"

/** The maker's scrambled MP3 content (".tv_mp3"): MP3 data, or WAV data,
    stored scrambled byte by byte. Reading unscrambles the stream and offers it
    to a standard MP3 format, then to a standard WAV format. There is no writer.

    Threads: as juce::AudioFormat; a reader is used by one thread at a time. */
class TVKTolvaneMP3Format final : public TVKScrambledAudioFormat
{
public:
    TVKTolvaneMP3Format (juce::String name, juce::StringArray extensions);
};
