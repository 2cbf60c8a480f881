#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

/** One of the framework's standard formats (WAV, AIFF, FLAC) with its name
    and extensions, decoded by libsndfile instead of the framework's own
    readers, which fail unsafely on corrupt files. Writing, and the capability
    queries, stay with the framework's format of the same kind.

    A reader is only made for data that carries the kind's signature, decodes
    to PCM or float samples and whose declared length the stream can hold: an
    uncompressed file whose header contradicts itself or whose data runs past
    the end is refused, and so is a FLAC stream that claims more frames than
    its bytes could code. A read that cannot deliver every frame the reader
    reported fails instead of padding with zeros.

    Threads: as juce::AudioFormat; a reader is used by one thread at a time. */
class TVKSndfileAudioFormat final : public juce::AudioFormat
{
public:
    enum class Kind
    {
        wav,
        aiff,
        flac
    };

    explicit TVKSndfileAudioFormat (Kind kind);
    ~TVKSndfileAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override;
    bool canDoMono() override;
    bool isCompressed() override;
    bool isChannelLayoutSupported (const juce::AudioChannelSet& channelSet) override;
    juce::StringArray getQualityOptions() override;

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* streamToWriteTo, double sampleRateToUse,
                                              unsigned int numberOfChannels, int bitsPerSample,
                                              const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) override;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* streamToWriteTo, double sampleRateToUse,
                                              const juce::AudioChannelSet& channelLayout, int bitsPerSample,
                                              const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) override;

private:
    TVKSndfileAudioFormat (Kind kind, std::unique_ptr<juce::AudioFormat> frameworkFormat);

    Kind kind;
    std::unique_ptr<juce::AudioFormat> framework;

    JUCE_DECLARE_NON_COPYABLE (TVKSndfileAudioFormat)
};
