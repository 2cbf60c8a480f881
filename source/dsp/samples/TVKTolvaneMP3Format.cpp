/*
 * Sets up a scrambled-content format with two decoders for the unscrambled data, adding MP3 before
 * WAV.
 */
#include "dsp/samples/TVKTolvaneMP3Format.h"

#include "dsp/samples/TVKStandardAudioFormats.h"

TVKTolvaneMP3Format::TVKTolvaneMP3Format (juce::String name, juce::StringArray extensions)
    : TVKScrambledAudioFormat (std::move (name), std::move (extensions))
{
    addWrappedFormat (TVKStandardAudioFormats::makeMP3());
    addWrappedFormat (TVKStandardAudioFormats::makeWav());
}
