#pragma once

#include "dsp/samples/TVKScrambledAudioFormat.h"

/** The maker's scrambled WAV content (".tv_wav", ".tv_table"): WAV data stored
    scrambled byte by byte. Reading unscrambles the stream and hands it to a
    standard WAV format; plain WAV data is refused (it does not unscramble to
    a RIFF header). There is no writer.

    Threads: as juce::AudioFormat; a reader is used by one thread at a time. */
class TVKTolvaneWavFormat final : public TVKScrambledAudioFormat
{
public:
    TVKTolvaneWavFormat (juce::String name, juce::StringArray extensions);
};
