/*
 * Builds the format objects that decode outside audio and hands them to a manager. The WAV and MP3
 * factories also serve the scrambled content formats, so a change to either reaches those too.
 */
#include "dsp/samples/TVKStandardAudioFormats.h"

#include "dsp/samples/TVKMpg123AudioFormat.h"
#include "dsp/samples/TVKOggVorbisAudioFormat.h"
#include "dsp/samples/TVKSndfileAudioFormat.h"

namespace TVKStandardAudioFormats
{
void registerAll (juce::AudioFormatManager& manager)
{
    using Kind = TVKSndfileAudioFormat::Kind;
    // The manager takes ownership of every raw pointer, hence release(); the true makes WAV the
    // default format.
    manager.registerFormat (makeWav().release(), true);
    manager.registerFormat (new TVKSndfileAudioFormat (Kind::aiff), false);
    manager.registerFormat (new TVKSndfileAudioFormat (Kind::flac), false);
    manager.registerFormat (new TVKOggVorbisAudioFormat(), false);
    manager.registerFormat (makeMP3().release(), false);
}

std::unique_ptr<juce::AudioFormat> makeWav()
{
    return std::make_unique<TVKSndfileAudioFormat> (TVKSndfileAudioFormat::Kind::wav);
}

std::unique_ptr<juce::AudioFormat> makeMP3()
{
    return std::make_unique<TVKMpg123AudioFormat>();
}
} // namespace TVKStandardAudioFormats
