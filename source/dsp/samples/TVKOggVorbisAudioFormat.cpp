/*
 * Decodes Ogg Vorbis through libvorbisfile, while writing and the questions about capabilities go
 * to the framework member. open() checks the signature and the closing page itself before the
 * library sees the data, then requires one layout across all links and a plausible length. After
 * that the base class drives seekDecoder and decodeInterleaved, which turns the library's separate
 * channels into interleaved frames.
 */
#include "dsp/samples/TVKOggVorbisAudioFormat.h"

#include <cstdio>
#include <cstring>
#include <limits>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include "dsp/samples/TVKDecoderReader.h"
#include "dsp/samples/TVKDecoderStream.h"

namespace
{
// The most frames a Vorbis stream can code per byte: a packet yields at most
// 4096 new frames and takes at least its lacing byte.
constexpr juce::int64 maxFramesPerByte = 4096;
// The largest Ogg page: header, 255 lacing values, 255 x 255 bytes of data.
constexpr juce::int64 maxPageBytes = 27 + 255 + 255 * 255;

TVKDecoderStream& asFile (void* user) noexcept
{
    return *static_cast<TVKDecoderStream*> (user);
}

size_t readCallback (void* destination, size_t size, size_t count, void* user)
{
    // Dividing shows whether size x count fits in 64 bits before it is computed; a size of 0 would
    // divide by zero here and below.
    if (size == 0 || count > static_cast<size_t> (std::numeric_limits<juce::int64>::max()) / size)
        return 0;

    // Counts whole items as fread does, so 10 bytes read with a size of 4 return 2.
    return static_cast<size_t> (asFile (user).read (destination, static_cast<juce::int64> (size * count))) / size;
}

int seekCallback (void* user, ogg_int64_t offset, int whence)
{
    // The library expects fseek's result, 0 or -1, not the new position that seek returns.
    return asFile (user).seek (static_cast<juce::int64> (offset), whence) < 0 ? -1 : 0;
}

long tellCallback (void* user)
{
    return static_cast<long> (asFile (user).tell());
}

/** Whether the data ends with a complete page that closes its stream: a cut
    file ends inside a page, or with one that is not the last. */
bool endsWithLastPage (TVKDecoderStream& file)
{
    // The largest page takes 65307 bytes, so a tail of that length holds the last page whole
    // wherever it begins. Shorter files are taken entirely.
    const auto tailBytes = juce::jmin (file.getLength(), maxPageBytes);
    ogg_sync_state sync;
    ogg_sync_init (&sync);

    auto* buffer = ogg_sync_buffer (&sync, static_cast<long> (tailBytes));
    auto complete = buffer != nullptr &&
                    file.readAt (file.getLength() - tailBytes, buffer, static_cast<int> (tailBytes)) &&
                    ogg_sync_wrote (&sync, static_cast<long> (tailBytes)) == 0;
    juce::int64 consumed = 0;
    bool lastPageEnds = false;

    while (complete)
    {
        ogg_page page;
        // Returns the size of a complete page, the negated number of bytes skipped while looking
        // for one, or 0 when more data is needed. The tail usually begins inside a page, so skips
        // are normal at first.
        const auto step = ogg_sync_pageseek (&sync, &page);

        if (step == 0)
            break;

        consumed += step > 0 ? step : -step;
        // Overwritten at each step, so only the last one counts. If 1307 bytes are skipped and
        // pages of 64000 bytes in total follow, consumed reaches 65307, and the result then
        // depends on the last page's end-of-stream flag. Bytes after that page make it false.
        lastPageEnds = step > 0 && ogg_page_eos (&page) != 0 && consumed == tailBytes;
    }

    ogg_sync_clear (&sync);
    return complete && lastPageEnds;
}

class VorbisReader final : public TVKDecoderReader
{
public:
    VorbisReader (juce::InputStream& stream, const juce::String& readerFormatName)
        : TVKDecoderReader (readerFormatName), file (stream)
    {
    }

    ~VorbisReader() override
    {
        // Only a successful open leaves state that needs ov_clear; before that the struct is
        // merely zeroed.
        if (opened)
            ov_clear (&vorbis);
    }

    bool open()
    {
        char signature[4] {};

        // The cheap signature test runs first and also guarantees four bytes for the tail check.
        // That check leaves the position at the end of the file, hence the seek back to 0 before
        // the library starts reading.
        if (! file.readAt (0, signature, 4) || std::memcmp (signature, "OggS", 4) != 0 || ! endsWithLastPage (file) ||
            file.seek (0, SEEK_SET) != 0)
            return false;

        // The close callback is null, so ov_clear leaves the stream open for its owner.
        const ov_callbacks callbacks { readCallback, seekCallback, nullptr, tellCallback };
        opened = ov_open_callbacks (&file, &vorbis, nullptr, 0, callbacks) == 0;

        // The total length and the seeks to a frame both need a seekable stream.
        if (! opened || ov_seekable (&vorbis) == 0)
            return false;

        const auto* info = ov_info (&vorbis, 0);

        if (info == nullptr || info->channels < 1 || info->rate < 1)
            return false;

        // The frames handed out must keep one layout throughout.
        for (int link = 1; link < ov_streams (&vorbis); ++link)
        {
            const auto* linkInfo = ov_info (&vorbis, link);

            if (linkInfo == nullptr || linkInfo->channels != info->channels || linkInfo->rate != info->rate)
                return false;
        }

        const auto length = static_cast<juce::int64> (ov_pcm_total (&vorbis, -1));

        // With 1000 bytes, 4096000 frames or more are refused.
        if (length < 0 || length / maxFramesPerByte >= file.getLength())
            return false;

        channels = info->channels;
        setLayout (static_cast<double> (info->rate), channels, length, 32, true);
        return true;
    }

protected:
    bool seekDecoder (juce::int64 frame) override
    {
        return ov_pcm_seek (&vorbis, static_cast<ogg_int64_t> (frame)) == 0;
    }

    int decodeInterleaved (void* destination, int numFrames) override
    {
        float** channelData = nullptr;
        int link = 0;
        // May give fewer frames than asked. The channel arrays belong to the library, so they are
        // copied out before the next call.
        const auto decoded = ov_read_float (&vorbis, &channelData, numFrames, &link);

        // 0 at the end, below 0 for a hole in the data or a bad stream.
        if (decoded <= 0 || decoded > numFrames || channelData == nullptr)
            return 0;

        auto* frames = static_cast<float*> (destination);

        // In stereo, frame 3 of channel 1 goes to index 3 x 2 + 1 = 7.
        for (int channel = 0; channel < channels; ++channel)
            for (long i = 0; i < decoded; ++i)
                frames[i * channels + channel] = channelData[channel][i];

        return static_cast<int> (decoded);
    }

private:
    TVKDecoderStream file;
    OggVorbis_File vorbis {};
    bool opened = false;
    int channels = 0;
};
} // namespace

TVKOggVorbisAudioFormat::TVKOggVorbisAudioFormat() : juce::AudioFormat ("Ogg-Vorbis file", ".ogg") {}

TVKOggVorbisAudioFormat::~TVKOggVorbisAudioFormat() = default;

juce::Array<int> TVKOggVorbisAudioFormat::getPossibleSampleRates()
{
    return framework.getPossibleSampleRates();
}
juce::Array<int> TVKOggVorbisAudioFormat::getPossibleBitDepths()
{
    return framework.getPossibleBitDepths();
}
bool TVKOggVorbisAudioFormat::canDoStereo()
{
    return framework.canDoStereo();
}
bool TVKOggVorbisAudioFormat::canDoMono()
{
    return framework.canDoMono();
}
bool TVKOggVorbisAudioFormat::isCompressed()
{
    return framework.isCompressed();
}
juce::StringArray TVKOggVorbisAudioFormat::getQualityOptions()
{
    return framework.getQualityOptions();
}

juce::AudioFormatReader* TVKOggVorbisAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                                   bool deleteStreamIfOpeningFails)
{
    return TVKDecoderReader::create<VorbisReader> (sourceStream, deleteStreamIfOpeningFails, getFormatName());
}

// Passes all arguments on unchanged, so the framework member decides which settings can be written
// and what becomes of the output stream.
juce::AudioFormatWriter* TVKOggVorbisAudioFormat::createWriterFor (juce::OutputStream* streamToWriteTo,
                                                                   double sampleRateToUse,
                                                                   unsigned int numberOfChannels, int bitsPerSample,
                                                                   const juce::StringPairArray& metadataValues,
                                                                   int qualityOptionIndex)
{
    return framework.createWriterFor (streamToWriteTo, sampleRateToUse, numberOfChannels, bitsPerSample, metadataValues,
                                      qualityOptionIndex);
}
