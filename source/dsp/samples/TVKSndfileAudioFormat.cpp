/*
 * Reads WAV, AIFF and FLAC through libsndfile behind the juce::AudioFormat interface, and leaves
 * capability queries and writing to JUCE's own format of the same kind. A reader opens in stages:
 * signature, then the declared header for WAV and AIFF, then libsndfile, then a check of what
 * libsndfile reports. Only after all of them is the layout published. The stages share one
 * TVKDecoderStream, which libsndfile keeps calling back into for as long as its handle is open.
 */
#include "dsp/samples/TVKSndfileAudioFormat.h"

#include <cstdint>
#include <optional>

#include <sndfile.h>

#include "dsp/samples/TVKDecoderReader.h"
#include "dsp/samples/TVKDecoderStream.h"
#include "dsp/samples/TVKPcmHeader.h"

namespace
{
using Kind = TVKSndfileAudioFormat::Kind;

// The most frames a FLAC stream can code per byte: a frame of up to 65535
// samples takes at least 8 bytes.
constexpr juce::int64 maxFlacFramesPerByte = 65535 / 8 + 1;
// Enough for the tag at offset 0 and, after a four-byte size, the form type at offset 8: 8 + 4 =
// 12.
constexpr int signatureBytes = 12;

bool startsWith (const std::uint8_t* bytes, const char* text) noexcept
{
    // The text's terminating zero ends the comparison, so the caller must provide at least as many
    // bytes as the text has characters. "WAVE" compared at bytes + 8 reads indices 8 to 11, the
    // last ones in the buffer.
    for (int i = 0; text[i] != 0; ++i)
        if (bytes[i] != static_cast<std::uint8_t> (text[i]))
            return false;

    return true;
}

// libsndfile picks its parser by content, whatever format it was asked for;
// only data with this format's own signature reaches it.
bool hasSignature (Kind kind, TVKDecoderStream& file)
{
    std::uint8_t bytes[signatureBytes] {};

    if (! file.readAt (0, bytes, signatureBytes))
        return false;

    switch (kind)
    {
        case Kind::wav:
            return (startsWith (bytes, "RIFF") || startsWith (bytes, "RIFX") || startsWith (bytes, "RF64")) &&
                   startsWith (bytes + 8, "WAVE");
        case Kind::aiff:
            return startsWith (bytes, "FORM") && (startsWith (bytes + 8, "AIFF") || startsWith (bytes + 8, "AIFC"));
        case Kind::flac:
            // A FLAC stream may carry an ID3 tag in front of its own marker. Other file types can
            // start with that tag too, so this match is only provisional: isAccepted() later
            // insists that libsndfile found FLAC.
            return startsWith (bytes, "fLaC") || startsWith (bytes, "ID3");
    }

    return false;
}

bool isPcmOrFloat (int subformat) noexcept
{
    switch (subformat)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
            return true;
        default:
            return false;
    }
}

// The encodings the framework's readers decoded (and 64-bit float); the
// others are libsndfile's less travelled codecs.
bool isAccepted (Kind kind, int format) noexcept
{
    // libsndfile packs container, encoding and byte order into one int. The two masks pick out the
    // first two, so either byte order is accepted.
    const auto major = format & SF_FORMAT_TYPEMASK;
    const auto subformat = format & SF_FORMAT_SUBMASK;

    switch (kind)
    {
        case Kind::wav:
            return (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64) &&
                   isPcmOrFloat (subformat);
        case Kind::aiff:
            return major == SF_FORMAT_AIFF && isPcmOrFloat (subformat);
        case Kind::flac:
            return major == SF_FORMAT_FLAC &&
                   (subformat == SF_FORMAT_PCM_S8 || subformat == SF_FORMAT_PCM_16 || subformat == SF_FORMAT_PCM_24);
    }

    return false;
}

// Gives the depth stored in the file, not the size of a decoded sample. The default covers 32-bit
// integer and 32-bit float, the only other encodings isAccepted() lets through.
int getBitsPerSample (int subformat) noexcept
{
    switch (subformat)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return 8;
        case SF_FORMAT_PCM_16:
            return 16;
        case SF_FORMAT_PCM_24:
            return 24;
        case SF_FORMAT_DOUBLE:
            return 64;
        default:
            return 32;
    }
}

bool isFloatingPoint (int subformat) noexcept
{
    return subformat == SF_FORMAT_FLOAT || subformat == SF_FORMAT_DOUBLE;
}

TVKDecoderStream& asFile (void* user) noexcept
{
    return *static_cast<TVKDecoderStream*> (user);
}

// Callbacks in the order libsndfile's struct expects: length, seek, read, write, tell. Each gets
// the stream's address back as its user pointer. Writing reports 0 bytes because files are opened
// with SFM_READ only.
SF_VIRTUAL_IO virtualIO {
    [] (void* user) -> sf_count_t { return asFile (user).getLength(); },
    [] (sf_count_t offset, int whence, void* user) -> sf_count_t { return asFile (user).seek (offset, whence); },
    [] (void* destination, sf_count_t count, void* user) -> sf_count_t
    { return asFile (user).read (destination, count); },
    [] (const void*, sf_count_t, void*) -> sf_count_t { return 0; },
    [] (void* user) -> sf_count_t { return asFile (user).tell(); },
};

class SndfileReader final : public TVKDecoderReader
{
public:
    // Only stores its arguments. open() must have returned true before seekDecoder() or
    // decodeInterleaved() runs, since both use the handle without testing it.
    SndfileReader (juce::InputStream& stream, const juce::String& readerFormatName, Kind kindToRead)
        : TVKDecoderReader (readerFormatName), file (stream), kind (kindToRead)
    {
    }

    ~SndfileReader() override
    {
        // This also cleans up after an open() that failed once the handle existed. The body runs
        // before the members are destroyed, so the stream is still there if sf_close calls back
        // into it.
        if (handle != nullptr)
            sf_close (handle);
    }

    /** False when the data is not this kind's, or fails its checks. */
    bool open()
    {
        if (! hasSignature (kind, file))
            return false;

        std::optional<TVKPcmHeader::Declared> declared;

        if (kind == Kind::wav || kind == Kind::aiff)
        {
            declared = kind == Kind::wav ? TVKPcmHeader::readWav (file) : TVKPcmHeader::readAiff (file);

            if (! declared.has_value())
                return false;
        }

        // Parsing has to begin at byte 0, wherever the checks above left the stream.
        if (file.seek (0, SEEK_SET) != 0)
            return false;

        // libsndfile wants the format field zero when it opens a file for reading, hence the empty
        // braces.
        SF_INFO info {};
        handle = sf_open_virtual (&virtualIO, SFM_READ, &info, &file);

        if (handle == nullptr || ! isAccepted (kind, info.format) || info.channels < 1 || info.samplerate < 1 ||
            info.frames < 0)
            return false;

        auto length = static_cast<juce::int64> (info.frames);

        if (declared.has_value())
        {
            // The decoder may count frames past the declared ones (an AIFF
            // sound chunk longer than its frames); fewer means a cut file.
            if (declared->numChannels != info.channels || length < declared->numFrames)
                return false;

            // The header's count wins over the decoder's. With 1000 declared frames, a decoder
            // count of 1004 is cut to 1000, while 998 has already been refused above.
            length = declared->numFrames;
        }
        else if (length / maxFlacFramesPerByte >= file.getLength())
        {
            // FLAC has no declared header to compare with, so its frame count is held against the
            // file size. The limit is 65535 / 8 + 1 = 8192 frames per byte, so a 1000-byte file is
            // refused from 8,192,000 frames on. Dividing the length avoids the overflow that
            // multiplying the file size could cause.
            return false;
        }

        const auto subformat = info.format & SF_FORMAT_SUBMASK;
        setLayout (static_cast<double> (info.samplerate), info.channels, length, getBitsPerSample (subformat),
                   isFloatingPoint (subformat));
        return true;
    }

protected:
    // sf_seek counts in frames, not single samples, and returns the new position or -1, so one
    // comparison catches both an error and a landing elsewhere.
    bool seekDecoder (juce::int64 frame) override { return sf_seek (handle, frame, SEEK_SET) == frame; }

    int decodeInterleaved (void* destination, int numFrames) override
    {
        // Both calls count frames, so the destination needs room for numFrames times the channel
        // count of 32-bit values. Integer samples arrive scaled to the full 32-bit range: a 16-bit
        // value of 1 becomes 65536. 64-bit float files are narrowed to 32-bit float here.
        const auto decoded = usesFloatingPointData
                                 ? sf_readf_float (handle, static_cast<float*> (destination), numFrames)
                                 : sf_readf_int (handle, static_cast<int*> (destination), numFrames);
        // Can be less than numFrames, for example when the data ends first.
        return static_cast<int> (decoded);
    }

private:
    // libsndfile holds this member's address, so the reader must stay where it is in memory while
    // the handle is open.
    TVKDecoderStream file;
    Kind kind;
    SNDFILE* handle = nullptr;
};

// The constructor below dereferences the result at once, so a new Kind needs its own case here.
std::unique_ptr<juce::AudioFormat> makeFrameworkFormat (Kind kind)
{
    switch (kind)
    {
        case Kind::wav:
            return std::make_unique<juce::WavAudioFormat>();
        case Kind::aiff:
            return std::make_unique<juce::AiffAudioFormat>();
        case Kind::flac:
            return std::make_unique<juce::FlacAudioFormat>();
    }

    return nullptr;
}
} // namespace

TVKSndfileAudioFormat::TVKSndfileAudioFormat (Kind kindToRead)
    : TVKSndfileAudioFormat (kindToRead, makeFrameworkFormat (kindToRead))
{
}

// The base class is initialised before the members, so the name and extensions are read from the
// parameter while it still owns the format; only then is it moved into the member.
TVKSndfileAudioFormat::TVKSndfileAudioFormat (Kind kindToRead, std::unique_ptr<juce::AudioFormat> frameworkFormat)
    : juce::AudioFormat (frameworkFormat->getFormatName(), frameworkFormat->getFileExtensions()), kind (kindToRead),
      framework (std::move (frameworkFormat))
{
}

TVKSndfileAudioFormat::~TVKSndfileAudioFormat() = default;

juce::Array<int> TVKSndfileAudioFormat::getPossibleSampleRates()
{
    return framework->getPossibleSampleRates();
}
juce::Array<int> TVKSndfileAudioFormat::getPossibleBitDepths()
{
    return framework->getPossibleBitDepths();
}
bool TVKSndfileAudioFormat::canDoStereo()
{
    return framework->canDoStereo();
}
bool TVKSndfileAudioFormat::canDoMono()
{
    return framework->canDoMono();
}
bool TVKSndfileAudioFormat::isCompressed()
{
    return framework->isCompressed();
}
bool TVKSndfileAudioFormat::isChannelLayoutSupported (const juce::AudioChannelSet& channelSet)
{
    return framework->isChannelLayoutSupported (channelSet);
}
juce::StringArray TVKSndfileAudioFormat::getQualityOptions()
{
    return framework->getQualityOptions();
}

juce::AudioFormatReader* TVKSndfileAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                                 bool deleteStreamIfOpeningFails)
{
    // The name and kind given here become the constructor arguments that follow the stream in
    // SndfileReader.
    return TVKDecoderReader::create<SndfileReader> (sourceStream, deleteStreamIfOpeningFails, getFormatName(), kind);
}

juce::AudioFormatWriter* TVKSndfileAudioFormat::createWriterFor (juce::OutputStream* streamToWriteTo,
                                                                 double sampleRateToUse, unsigned int numberOfChannels,
                                                                 int bitsPerSample,
                                                                 const juce::StringPairArray& metadataValues,
                                                                 int qualityOptionIndex)
{
    // Writing bypasses libsndfile entirely; the framework's format creates the writer.
    return framework->createWriterFor (streamToWriteTo, sampleRateToUse, numberOfChannels, bitsPerSample,
                                       metadataValues, qualityOptionIndex);
}

juce::AudioFormatWriter*
TVKSndfileAudioFormat::createWriterFor (juce::OutputStream* streamToWriteTo, double sampleRateToUse,
                                        const juce::AudioChannelSet& channelLayout, int bitsPerSample,
                                        const juce::StringPairArray& metadataValues, int qualityOptionIndex)
{
    // Forwarded separately so that the speaker layout reaches the framework, which a plain channel
    // count could not convey.
    return framework->createWriterFor (streamToWriteTo, sampleRateToUse, channelLayout, bitsPerSample, metadataValues,
                                       qualityOptionIndex);
}
