#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "dsp/samples/TVKSampleBase.h"

/** A sample read completely into memory through an audio-format manager, from
    a file (matched by extension) or from bytes in memory (offered to every
    format in registration order), and converted to another rate on request.

    A load is refused when no format reads the data, when the reader reports no
    frames or more than maxSampleValues values, when its data ends before the
    length it reported (a cut file), or when memory runs out: the sample is
    then not loaded, its name is empty and getLoadError() says why. Values that
    are not finite (NaN, infinity) load as 0. The reader is let go once the
    data is in memory.

    Threads: loading and resampling allocate and may touch files; they run on
    the message thread or a background thread, never on the audio thread. The
    loaded data may then be read from the audio thread (see TVKSampleBase). */
class TVKInMemorySample final : public TVKSampleBase
{
public:
    /** The most values (frames x channels) a sample may hold: 1 GiB of floats. */
    static constexpr juce::int64 maxSampleValues = juce::int64 { 1 } << 28;

    explicit TVKInMemorySample (juce::AudioFormatManager& formatManagerToUse);
    ~TVKInMemorySample() override;

    [[nodiscard]] int loadFile (const juce::File& file) override;

    /** Reads the bytes without copying them first, offering them to each
        format in registration order (an MP3 format only when they start like
        MP3); false when they are refused. The bytes need only live for the
        duration of the call. */
    bool loadFromMemory (const void* data, size_t numBytes);

    /** Why the last load was refused; empty after a load that succeeded. */
    [[nodiscard]] const juce::String& getLoadError() const noexcept { return loadError; }

    /** Converts every channel to the new rate (length ceil(length x new / old)).
        Nothing happens when nothing is loaded or the rate is unchanged; returns
        whether the sample is now at the requested rate. A conversion that would
        exceed maxSampleValues, or runs out of memory, leaves the sample as it was. */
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
    [[nodiscard]] int readFile (const juce::File& file);
    [[nodiscard]] bool readMemory (const void* data, size_t numBytes);

    /** Reads all data of the reader; false (and the reason noted) when it cannot. */
    [[nodiscard]] bool readAll (juce::AudioFormatReader& reader);
    void refuse (const juce::String& reason);
    void updateSampleData() noexcept;

    juce::AudioFormatManager& formatManager;
    juce::AudioBuffer<float> buffer;
    juce::String name;
    juce::String loadError;
    double sampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE (TVKInMemorySample)
};
