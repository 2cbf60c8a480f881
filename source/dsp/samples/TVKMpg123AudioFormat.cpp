/*
 * Connects libmpg123 to the shared reader base. open() sets a handle up for 32-bit float output,
 * routes its reading and seeking through a TVKDecoderStream, scans the data and reports the
 * layout; after that the base drives seekDecoder and decodeInterleaved. The rate, channels and
 * encoding found at opening are kept as the reference for the rest of the stream, and a change to
 * others ends decoding.
 */
#include "dsp/samples/TVKMpg123AudioFormat.h"

#include <cstdio>
#include <limits>

#include <mpg123.h>

#include "dsp/samples/TVKDecoderReader.h"
#include "dsp/samples/TVKDecoderStream.h"

namespace
{
// The most frames an MPEG audio stream can code per byte: 1152 samples in a
// frame that takes at least its 4-byte header.
constexpr juce::int64 maxFramesPerByte = 1152 / 4;
constexpr int bytesPerValue = static_cast<int> (sizeof (float));
// Calls that may decode nothing (skipped junk, a frame without output) before
// the stream is taken as stuck.
constexpr int maxCallsWithoutOutput = 64;

// The static is set once, on the first call, and later calls return that same result, a failure
// included.
bool initialiseLibrary()
{
    // Needed before libmpg123 1.27, harmless after.
    static const bool initialised = mpg123_init() == MPG123_OK;
    return initialised;
}

TVKDecoderStream& asFile (void* user) noexcept
{
    return *static_cast<TVKDecoderStream*> (user);
}

mpg123_ssize_t readCallback (void* user, void* destination, size_t numBytes)
{
    // Capped so that the count read still fits the signed return type.
    const auto wanted = static_cast<juce::int64> (
        juce::jmin (numBytes, static_cast<size_t> (std::numeric_limits<mpg123_ssize_t>::max())));
    return static_cast<mpg123_ssize_t> (asFile (user).read (destination, wanted));
}

off_t seekCallback (void* user, off_t offset, int whence)
{
    return static_cast<off_t> (asFile (user).seek (static_cast<juce::int64> (offset), whence));
}

class Mpg123Reader final : public TVKDecoderReader
{
public:
    Mpg123Reader (juce::InputStream& stream, const juce::String& readerFormatName)
        : TVKDecoderReader (readerFormatName), file (stream)
    {
    }

    ~Mpg123Reader() override
    {
        // open() returns early without cleaning up and relies on this for a handle that was
        // already made. The handle is closed in the destructor's body, while the file member it
        // reads from still exists.
        if (handle != nullptr)
        {
            mpg123_close (handle);
            mpg123_delete (handle);
        }
    }

    bool open()
    {
        int error = MPG123_OK;

        if (! initialiseLibrary() || (handle = mpg123_new (nullptr, &error)) == nullptr)
            return false;

        const long* rates = nullptr;
        size_t numRates = 0;
        mpg123_rates (&rates, &numRates);

        // Clears the output formats the library accepts by default; the loop below then allows
        // float alone, at each rate it supports, so integer samples cannot arrive.
        if (mpg123_param (handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0) != MPG123_OK ||
            mpg123_format_none (handle) != MPG123_OK)
            return false;

        for (size_t i = 0; i < numRates; ++i)
            if (mpg123_format (handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK)
                return false;

        // The order matters: the callbacks must be in place before the handle opens, and getformat
        // settles the output format before the scan that makes the length exact. No cleanup
        // callback is given because the file is a member of this reader.
        if (mpg123_replace_reader_handle (handle, readCallback, seekCallback, nullptr) != MPG123_OK ||
            mpg123_open_handle (handle, &file) != MPG123_OK ||
            mpg123_getformat (handle, &rate, &channels, &encoding) != MPG123_OK || rate < 1 || channels < 1 ||
            encoding != MPG123_ENC_FLOAT_32 || mpg123_scan (handle) != MPG123_OK)
            return false;

        const auto length = static_cast<juce::int64> (mpg123_length (handle));

        // A length the data could not hold is refused: 1000 bytes allow at most 287999 frames, as
        // 288000 / 288 reaches 1000. An empty file is refused too, since 0 >= 0.
        if (length < 0 || length / maxFramesPerByte >= file.getLength())
            return false;

        setLayout (static_cast<double> (rate), channels, length, 32, true);
        return true;
    }

protected:
    bool seekDecoder (juce::int64 frame) override
    {
        // Landing on another frame counts as failure, because the base has to know exactly where
        // the decoder stands.
        return mpg123_seek (handle, static_cast<off_t> (frame), SEEK_SET) == static_cast<off_t> (frame);
    }

    int decodeInterleaved (void* destination, int numFrames) override
    {
        const auto frameBytes = static_cast<size_t> (channels * bytesPerValue);

        for (int call = 0; call < maxCallsWithoutOutput; ++call)
        {
            size_t numBytes = 0;
            const auto result =
                mpg123_read (handle, destination, static_cast<size_t> (numFrames) * frameBytes, &numBytes);

            // The library also announces the format at the start of the stream, so only one that
            // differs from the opening format stops decoding.
            if (result == MPG123_NEW_FORMAT && ! hasFirstFormat())
                return 0;

            // Checked before the result code, so frames delivered together with an end or error
            // code are still handed out. For stereo a frame is 8 bytes, so 4096 bytes make 512
            // frames.
            if (numBytes > 0)
                return static_cast<int> (numBytes / frameBytes);

            if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
                return 0;
        }

        return 0;
    }

private:
    bool hasFirstFormat()
    {
        // Read into locals so that the reference values from open() are not overwritten.
        long newRate = 0;
        int newChannels = 0, newEncoding = 0;
        return mpg123_getformat (handle, &newRate, &newChannels, &newEncoding) == MPG123_OK && newRate == rate &&
               newChannels == channels && newEncoding == encoding;
    }

    TVKDecoderStream file;
    mpg123_handle* handle = nullptr;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
};
} // namespace

TVKMpg123AudioFormat::TVKMpg123AudioFormat() : juce::AudioFormat ("MP3 file", ".mp3") {}

TVKMpg123AudioFormat::~TVKMpg123AudioFormat() = default;

juce::AudioFormatReader* TVKMpg123AudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                                bool deleteStreamIfOpeningFails)
{
    return TVKDecoderReader::create<Mpg123Reader> (sourceStream, deleteStreamIfOpeningFails, getFormatName());
}

juce::AudioFormatWriter* TVKMpg123AudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                                const juce::StringPairArray&, int)
{
    return nullptr;
}
