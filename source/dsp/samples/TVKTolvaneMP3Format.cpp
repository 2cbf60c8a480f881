#include "dsp/samples/TVKTolvaneMP3Format.h"

TVKTolvaneMP3Format::TVKTolvaneMP3Format (juce::String name, juce::StringArray extensions)
    : TVKScrambledAudioFormat (std::move (name), std::move (extensions))
{
    addWrappedFormat (std::make_unique<juce::MP3AudioFormat>());
    addWrappedFormat (std::make_unique<juce::WavAudioFormat>());
}
