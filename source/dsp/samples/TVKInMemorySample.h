#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "dsp/samples/TVKSampleBase.h"

/** A sample read completely into memory through an audio-format manager, from
    a file (matched by extension) or from bytes in memory (offered to every
    format in registration order), and converted to another rate on request.

    A reader that reports more data than its stream holds (a truncated file)
    or that fails while reading is refused: the sample is then not loaded and
    its name is empty. The reader is let go once the data is in memory.

    Threads: loading and resampling allocate and may touch files; they run on
    the message thread or a background thread, never on the audio thread. The
    loaded data may then be read from the audio thread (see TVKSampleBase). */
class TVKInMemorySample final : public TVKSampleBase
{
public:
    explicit TVKInMemorySample (juce::AudioFormatManager& formatManagerToUse);
    ~TVKInMemorySample() override;

    [[nodiscard]] int loadFile (const juce::File& file) override;

    /** Reads the bytes without copying them first, offering them to each
        format in registration order (an MP3 format only when they start like
        MP3); false when no format reads them. The bytes need only live for the
        duration of the call. */
    bool loadFromMemory (const void* data, size_t numBytes);

    /** Converts every channel to the new rate (length ceil(length x new / old)).
        Nothing happens when nothing is loaded or the rate is unchanged; returns
        whether the sample is now at the requested rate. */
    bool resampleTo (double newSampleRate);

    /** Back to not loaded, without data. */
    void clear();

    [[nodiscard]] int getNumChannels() const noexcept { return buffer.getNumChannels(); }
    [[nodiscard]] double getSampleRate() const noexcept { return sampleRate; }
    [[nodiscard]] const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& newName) { name = newName; }
    [[nodiscard]] const juce::AudioBuffer<float>& getBuffer() const noexcept { return buffer; }
    [[nodiscard]] juce::AudioFormatManager& getFormatManager() const noexcept { return formatManager; }

private:
    class ReadTrackingStream;

    /** Reads all data of the reader; false (and not loaded) when it cannot. */
    bool readAll (std::unique_ptr<juce::AudioFormatReader> reader, ReadTrackingStream& stream);
    void updateSampleData() noexcept;

    juce::AudioFormatManager& formatManager;
    juce::AudioBuffer<float> buffer;
    juce::String name;
    double sampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE (TVKInMemorySample)
};
