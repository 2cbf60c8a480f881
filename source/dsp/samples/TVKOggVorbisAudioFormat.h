#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

/** "Ogg-Vorbis file" (".ogg"), decoded by libvorbisfile, as the framework's
    reader does, but without taking a cut file for a short or empty one: the
    stream must end with the complete last page of a Vorbis stream, the
    channel count and rate must not change between chained streams, and the
    length may not exceed what the bytes could code. A hole in the data fails
    the read. Writing, and the capability queries, stay with the framework's
    format.

    Threads: as juce::AudioFormat; a reader is used by one thread at a time. */
class TVKOggVorbisAudioFormat final : public juce::AudioFormat
{
public:
    TVKOggVorbisAudioFormat();
    ~TVKOggVorbisAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override;
    bool canDoMono() override;
    bool isCompressed() override;
    juce::StringArray getQualityOptions() override;

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* streamToWriteTo, double sampleRateToUse,
                                              unsigned int numberOfChannels, int bitsPerSample,
                                              const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) override;
    using juce::AudioFormat::createWriterFor;

private:
    juce::OggVorbisAudioFormat framework;

    JUCE_DECLARE_NON_COPYABLE (TVKOggVorbisAudioFormat)
};
