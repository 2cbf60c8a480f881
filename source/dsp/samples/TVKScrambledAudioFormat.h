#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

/** Base of the maker's scrambled content formats: audio data stored scrambled
    byte by byte. Reading unscrambles the stream and offers it to the wrapped
    standard formats in the order they were added (see
    TVKUnscramblingInputStream::createReader); the first one answers the
    capability queries. Writing scrambled files is the content generator's
    job, so there is no writer.

    Threads: as juce::AudioFormat; a reader is used by one thread at a time. */
class TVKScrambledAudioFormat : public juce::AudioFormat
{
public:
    ~TVKScrambledAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() final;
    juce::Array<int> getPossibleBitDepths() final;
    bool canDoStereo() final;
    bool canDoMono() final;
    bool isCompressed() final;

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) final;

    /** Always nullptr. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* streamToWriteTo, double sampleRateToUse,
                                              unsigned int numberOfChannels, int bitsPerSample,
                                              const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) final;
    using juce::AudioFormat::createWriterFor;

protected:
    TVKScrambledAudioFormat (juce::String name, juce::StringArray extensions);

    /** Called from the derived constructor, at least once. */
    void addWrappedFormat (std::unique_ptr<juce::AudioFormat> format);

private:
    juce::AudioFormat& getFirstWrappedFormat() const noexcept;

    juce::OwnedArray<juce::AudioFormat> wrappedFormats;

    JUCE_DECLARE_NON_COPYABLE (TVKScrambledAudioFormat)
};
