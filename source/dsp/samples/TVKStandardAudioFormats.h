#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

/** The standard formats with the framework's names and extensions, in the
    order of its basic set on Linux ("WAV file" the default, then "AIFF file",
    "FLAC file", "Ogg-Vorbis file", "MP3 file"), decoded by libsndfile,
    libvorbisfile and libmpg123 (see TVKSndfileAudioFormat,
    TVKOggVorbisAudioFormat, TVKMpg123AudioFormat). Registered in place of
    AudioFormatManager::registerBasicFormats() wherever outside files are read.

    Threads: whichever thread sets up the manager. */
namespace TVKStandardAudioFormats
{
void registerAll (juce::AudioFormatManager& manager);

[[nodiscard]] std::unique_ptr<juce::AudioFormat> makeWav();
[[nodiscard]] std::unique_ptr<juce::AudioFormat> makeMP3();
} // namespace TVKStandardAudioFormats
