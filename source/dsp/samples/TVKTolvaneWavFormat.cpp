/*
 * Gives the scrambled-content base class a single decoder, so unscrambled data has to open as WAV.
 */
#include "dsp/samples/TVKTolvaneWavFormat.h"

#include "dsp/samples/TVKStandardAudioFormats.h"

TVKTolvaneWavFormat::TVKTolvaneWavFormat (juce::String name, juce::StringArray extensions)
    : TVKScrambledAudioFormat (std::move (name), std::move (extensions))
{
    addWrappedFormat (TVKStandardAudioFormats::makeWav());
}
