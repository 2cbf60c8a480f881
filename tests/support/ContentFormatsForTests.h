#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "constants/TVKContentFileExtensions.h"
#include "dsp/samples/TVKStandardAudioFormats.h"
#include "dsp/samples/TVKTolvaneMP3Format.h"
#include "dsp/samples/TVKTolvaneWavFormat.h"

namespace orvia::test
{
/** The formats in the processor's order: the standard set (WAV the default),
    then the maker's two. */
inline std::unique_ptr<juce::AudioFormatManager> makeContentFormatManager()
{
    auto manager = std::make_unique<juce::AudioFormatManager>();
    TVKStandardAudioFormats::registerAll (*manager);
    manager->registerFormat (new TVKTolvaneWavFormat ("Tolvane Audio Wav", TVKContentFileExtensions::wavFormat), false);
    manager->registerFormat (new TVKTolvaneMP3Format ("Tolvane Audio Mp3", TVKContentFileExtensions::mp3Format), false);
    return manager;
}
} // namespace orvia::test
