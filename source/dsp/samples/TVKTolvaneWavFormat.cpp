#include "dsp/samples/TVKTolvaneWavFormat.h"

TVKTolvaneWavFormat::TVKTolvaneWavFormat (juce::String name, juce::StringArray extensions)
    : TVKScrambledAudioFormat (std::move (name), std::move (extensions))
{
    addWrappedFormat (std::make_unique<juce::WavAudioFormat>());
}
