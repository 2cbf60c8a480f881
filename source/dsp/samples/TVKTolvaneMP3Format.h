#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The maker's scrambled MP3 content (".tv_mp3"): MP3 data, or WAV data,
    stored scrambled byte by byte. Reading unscrambles the stream and offers it
    to a standard MP3 format, then to a standard WAV format. There is no writer.

    Threads: as juce::AudioFormat; a reader is used by one thread at a time. */
class TVKTolvaneMP3Format final : public juce::AudioFormat
{
public:
    TVKTolvaneMP3Format (juce::String name, juce::StringArray extensions);
    ~TVKTolvaneMP3Format() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override;
    bool canDoMono() override;
    bool isCompressed() override;

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    /** Always nullptr. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* streamToWriteTo, double sampleRateToUse,
                                              unsigned int numberOfChannels, int bitsPerSample,
                                              const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) override;
    using juce::AudioFormat::createWriterFor;

private:
    juce::MP3AudioFormat mp3Format;
    juce::WavAudioFormat wavFormat;

    JUCE_DECLARE_NON_COPYABLE (TVKTolvaneMP3Format)
};
