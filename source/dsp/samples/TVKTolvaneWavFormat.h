#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The maker's scrambled WAV content (".tv_wav", ".tv_table"): WAV data stored
    scrambled byte by byte. Reading unscrambles the stream and hands it to a
    standard WAV format; plain WAV data is refused (it does not unscramble to
    a RIFF header). Writing scrambled files is the content generator's job, so
    there is no writer.

    Threads: as juce::AudioFormat; a reader is used by one thread at a time. */
class TVKTolvaneWavFormat final : public juce::AudioFormat
{
public:
    TVKTolvaneWavFormat (juce::String name, juce::StringArray extensions);
    ~TVKTolvaneWavFormat() override;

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
    juce::WavAudioFormat wavFormat;

    JUCE_DECLARE_NON_COPYABLE (TVKTolvaneWavFormat)
};
