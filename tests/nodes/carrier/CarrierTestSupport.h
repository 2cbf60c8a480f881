#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "constants/TVKContentFileExtensions.h"
#include "dsp/samples/TVKTolvaneMP3Format.h"
#include "dsp/samples/TVKTolvaneWavFormat.h"

namespace orvia::test
{
/** The processor's formats, in its registration order. */
inline std::unique_ptr<juce::AudioFormatManager> makeContentFormatManager()
{
    auto manager = std::make_unique<juce::AudioFormatManager>();
    manager->registerBasicFormats();
    manager->registerFormat (new TVKTolvaneWavFormat ("Tolvane Audio Wav", TVKContentFileExtensions::wavFormat), false);
    manager->registerFormat (new TVKTolvaneMP3Format ("Tolvane Audio Mp3", TVKContentFileExtensions::mp3Format), false);
    return manager;
}

/** Every sample-bearing mode with its lengths at 44.1 and 48 kHz. */
struct SampleLengths
{
    int mode;
    int length44100;
    int length48000;
};

inline constexpr SampleLengths sampleLengths[] = {
    {1, 44100, 48000},    {4, 26487, 28829},    {9, 88200, 96000},    {10, 220452, 239948},
    {12, 529470, 576294}, {13, 396900, 432000}, {14, 495249, 539046}, {15, 528723, 575481},
};
} // namespace orvia::test
