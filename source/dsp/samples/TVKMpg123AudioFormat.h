#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** "MP3 file" (".mp3"), decoded by libmpg123 in place of the framework's own
    decoder, which reads and writes out of bounds on corrupt frames. Opening
    scans every frame, so the reported length is the stream's real one (gapless,
    without the encoder's delay and padding), not what an info frame claims;
    the sample rate and channel count must stay the same throughout. As the
    framework's format, it has no writer.

    Threads: as juce::AudioFormat; a reader is used by one thread at a time. */
class TVKMpg123AudioFormat final : public juce::AudioFormat
{
public:
    TVKMpg123AudioFormat();
    ~TVKMpg123AudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    /** Always nullptr. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* streamToWriteTo, double sampleRateToUse,
                                              unsigned int numberOfChannels, int bitsPerSample,
                                              const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) override;
    using juce::AudioFormat::createWriterFor;

    JUCE_DECLARE_NON_COPYABLE (TVKMpg123AudioFormat)
};
