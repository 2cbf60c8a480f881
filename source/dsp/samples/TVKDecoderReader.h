#pragma once

#include <memory>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

/** Base of the readers that decode through a C library (libsndfile,
    libvorbisfile, libmpg123) into interleaved frames. It splits the frames
    into the caller's channels, reads frames past the reported length as
    silence, and fails a read, with silence in what it could not fill, as soon
    as the decoder delivers less than the reported length: a cut or corrupt
    file is never padded into looking whole.

    Formats make these readers through create(), which keeps the framework's
    rules for who owns the stream.

    Threads: one thread at a time, like any juce::AudioFormatReader. */
class TVKDecoderReader : public juce::AudioFormatReader
{
public:
    ~TVKDecoderReader() override;

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) final;

    /** What a format's createReaderFor does with a reader of this kind: makes
        it on the stream with the arguments and opens it (Reader::open() ->
        bool). On success the reader owns the stream; otherwise the stream is
        deleted when asked, or else left at its starting position. */
    template <typename Reader, typename... Args>
    static juce::AudioFormatReader* create (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails,
                                            Args&&... args)
    {
        if (sourceStream == nullptr)
            return nullptr;

        // Declared first so that it goes last: the decoder closes before the stream is deleted.
        std::unique_ptr<juce::InputStream> deleteOnFailure (deleteStreamIfOpeningFails ? sourceStream : nullptr);
        const auto start = sourceStream->getPosition();
        auto reader = std::make_unique<Reader> (*sourceStream, std::forward<Args> (args)...);

        if (! reader->open())
        {
            reader.reset();

            if (deleteOnFailure == nullptr)
                sourceStream->setPosition (start);

            return nullptr;
        }

        deleteOnFailure.release();
        reader->input = sourceStream;
        return reader.release();
    }

protected:
    explicit TVKDecoderReader (const juce::String& readerFormatName);

    /** Called once the decoder is open; allocates the frames buffer. */
    void setLayout (double rate, int channels, juce::int64 length, int bits, bool floatingPoint);

    /** Moves the decoder to a frame; false when it cannot. */
    [[nodiscard]] virtual bool seekDecoder (juce::int64 frame) = 0;

    /** Decodes up to numFrames interleaved frames: floats for floating-point
        data, else 32-bit integers at full scale. The count decoded; 0 at the
        end of the data or on an error. */
    [[nodiscard]] virtual int decodeInterleaved (void* destination, int numFrames) = 0;

private:
    void clear (int* const* destChannels, int numDestChannels, int from, int to) const noexcept;

    std::vector<float> floatFrames;
    std::vector<int> intFrames;
    int bufferFrames = 0;
    juce::int64 nextFrame = 0; // where the decoder stands; -1 after a failure

    JUCE_DECLARE_NON_COPYABLE (TVKDecoderReader)
};
