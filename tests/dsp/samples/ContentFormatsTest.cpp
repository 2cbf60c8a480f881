/*
 * Opens content data directly through the audio formats' createReaderFor, with no sample class on
 * top. The round-trip tests write a generated signal as WAV, scramble it, open it with readWith
 * and compare what readAll decodes with the source or with the plain file's own decoding. Others
 * fix what a failed open owes its caller: the stream is back where it was and still the caller's,
 * whether the format returned null or threw. The remaining tests cover the lookup of formats by
 * extension and the look at the leading bytes that decides whether the MP3 format is offered a
 * stream.
 */
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/samples/SampleTestSupport.h"
#include "dsp/samples/TVKMP3Signature.h"
#include "dsp/samples/TVKMpg123AudioFormat.h"
#include "dsp/samples/TVKSndfileAudioFormat.h"
#include "dsp/samples/TVKUnscramblingInputStream.h"

namespace
{
using namespace orvia::test;

// The data must outlive the reader.
std::unique_ptr<juce::AudioFormatReader> readWith (juce::AudioFormat& format, const juce::MemoryBlock& data)
{
    // The false makes the stream refer to the block instead of copying it, hence the lifetime rule
    // above. The true hands the stream over for good: the format deletes it when it cannot open
    // it, so a refused open leaks nothing here.
    return std::unique_ptr<juce::AudioFormatReader> (
        format.createReaderFor (new juce::MemoryInputStream (data, false), true));
}

juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader)
{
    // The 64-bit length is narrowed to int, which suits the few thousand frames of these signals.
    // A failed read is recorded by the expectation below, but the buffer is still returned, so a
    // comparison after it may fail as well.
    juce::AudioBuffer<float> buffer (static_cast<int> (reader.numChannels), static_cast<int> (reader.lengthInSamples));
    EXPECT_TRUE (reader.read (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, buffer.getNumSamples()));
    return buffer;
}

struct BitDepthCase
{
    int bitsPerSample;
    float tolerance; // against the float source: one quantisation step
};

class ScrambledWavRoundTrip : public ::testing::TestWithParam<BitDepthCase>
{
};

// Reading the scrambled bytes must give the same metadata and samples as reading the plain bytes
// with JUCE's own WAV format.
TEST_P (ScrambledWavRoundTrip, ReadsTheSameSamplesAsThePlainFile)
{
    const auto [bits, tolerance] = GetParam();
    constexpr double rate = 44100.0;
    const auto source = makeTestSignal (2, 5000, rate);
    const auto plain = writeWav (source, rate, bits);

    TVKTolvaneWavFormat tolvane ("Tolvane Audio Wav", TVKContentFileExtensions::wavFormat);
    const auto content = scrambled (plain);
    auto reader = readWith (tolvane, content);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->lengthInSamples, source.getNumSamples());
    EXPECT_EQ (reader->sampleRate, rate);
    EXPECT_EQ (static_cast<int> (reader->bitsPerSample), bits);

    juce::WavAudioFormat wav;
    auto plainReader = readWith (wav, plain);
    ASSERT_NE (plainReader, nullptr);

    const auto decoded = readAll (*reader);
    // Both readers decode the same quantised values, so they must agree exactly. Against the float
    // source a rounding error of up to one step remains, at 16 bits 1/32767 or about 0.00003.
    EXPECT_EQ (maxDifference (decoded, readAll (*plainReader)), 0.0f);
    EXPECT_LE (maxDifference (decoded, source), tolerance);

    // Seeking unscrambles by position too: a read from the middle matches.
    juce::AudioBuffer<float> middle (2, 100);
    // Reads source frames 3000 to 3099, so index 99 of the short buffer corresponds to frame 3099
    // of the full decoding.
    ASSERT_TRUE (reader->read (middle.getArrayOfWritePointers(), 2, 3000, 100));
    EXPECT_EQ (middle.getSample (0, 0), decoded.getSample (0, 3000));
    EXPECT_EQ (middle.getSample (1, 99), decoded.getSample (1, 3099));
}

// At 32 bits the samples must come back exactly, hence the tolerance of 0. GoogleTest accepts only
// letters, digits and underscores in the generated names, which gives Bits16, Bits24 and Bits32.
INSTANTIATE_TEST_SUITE_P (BitDepths, ScrambledWavRoundTrip,
                          ::testing::Values (BitDepthCase { 16, 1.0f / 32767.0f },
                                             BitDepthCase { 24, 1.0f / 8388607.0f }, BitDepthCase { 32, 0.0f }),
                          [] (const auto& paramInfo)
                          { return "Bits" + std::to_string (paramInfo.param.bitsPerSample); });

// The refusal has to work both ways, because a format that also accepted the other kind would hide
// which of the two the data really is.
TEST (ContentFormats, EachWavFormatRefusesTheOthersData)
{
    const auto plain = writeWav (makeTestSignal (1, 1000), 48000.0, 24);
    juce::WavAudioFormat wav;
    TVKTolvaneWavFormat tolvane ("Tolvane Audio Wav", TVKContentFileExtensions::wavFormat);

    const auto content = scrambled (plain);
    EXPECT_EQ (readWith (wav, content), nullptr);
    EXPECT_EQ (readWith (tolvane, plain), nullptr);
}

TEST (ContentFormats, MP3FormatFallsBackToScrambledWavAndRefusesGarbage)
{
    const auto source = makeTestSignal (1, 4000);
    const auto plain = writeWav (source, 48000.0, 32);
    TVKTolvaneMP3Format tolvane ("Tolvane Audio Mp3", TVKContentFileExtensions::mp3Format);

    // Kept in a variable because the reader's stream points into this block; a temporary would be
    // gone before readAll runs.
    const auto content = scrambled (plain);
    auto reader = readWith (tolvane, content);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (maxDifference (readAll (*reader), source), 0.0f);

    juce::MemoryBlock garbage (16384);
    // The fixed seed gives the same bytes on each run, so the result cannot depend on a chance
    // pattern that looks like a header.
    juce::Random random (13);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());
    EXPECT_EQ (readWith (tolvane, garbage), nullptr);
}

TEST (ContentFormats, AFailedOpenLeavesTheCallersStreamAtItsStart)
{
    juce::MemoryBlock garbage (4096);
    juce::Random random (7);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());
    juce::MemoryInputStream stream (garbage, false);
    // Starting at 10 rather than 0 tells a format that restores the position it was given from one
    // that merely rewinds to the beginning.
    ASSERT_TRUE (stream.setPosition (10));

    TVKTolvaneWavFormat wavFormat ("Tolvane Audio Wav", TVKContentFileExtensions::wavFormat);
    TVKTolvaneMP3Format mp3Format ("Tolvane Audio Mp3", TVKContentFileExtensions::mp3Format);

    for (auto* format : std::initializer_list<juce::AudioFormat*> { &wavFormat, &mp3Format })
    {
        // With false, a failed open must not delete the stream. It lives on the stack here, so a
        // delete would be fatal.
        EXPECT_EQ (format->createReaderFor (&stream, false), nullptr) << format->getFormatName();
        EXPECT_EQ (stream.getPosition(), 10);
        EXPECT_EQ (stream.readByte(), static_cast<const char*> (garbage.getData())[10]);
        // The byte just read moved the position to 11, so it goes back to 10 before the second
        // format gets its turn.
        ASSERT_TRUE (stream.setPosition (10));
    }
}

TEST (ContentFormats, AFormatThatThrowsLeavesTheCallersStreamWithTheCaller)
{
    struct ThrowingFormat final : public juce::AudioFormat
    {
        ThrowingFormat() : juce::AudioFormat ("Throwing", ".throws") {}
        juce::Array<int> getPossibleSampleRates() override { return {}; }
        juce::Array<int> getPossibleBitDepths() override { return {}; }
        bool canDoStereo() override { return true; }
        bool canDoMono() override { return true; }
        juce::AudioFormatReader* createReaderFor (juce::InputStream*, bool) override { throw std::bad_alloc(); }
        // These tests never write, so null is enough. The using declaration below keeps other
        // overloads of the base visible, which this override would otherwise hide.
        juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                  const juce::StringPairArray&, int) override
        {
            return nullptr;
        }
        using juce::AudioFormat::createWriterFor;
    };

    juce::OwnedArray<juce::AudioFormat> formats;
    formats.add (new ThrowingFormat());
    const auto content = scrambled (writeWav (makeTestSignal (1, 100), 48000.0, 16));
    auto stream = std::make_unique<juce::MemoryInputStream> (content, false);

    // The unique_ptr goes on owning the stream throughout. If unwinding from the exception deleted
    // it inside createReader, the end of this test would delete it a second time.
    EXPECT_THROW ((void) TVKUnscramblingInputStream::createReader (stream.get(), false, formats), std::bad_alloc);

    // Still alive and still the caller's: it is read here and deleted once, below.
    ASSERT_TRUE (stream->setPosition (0));
    EXPECT_EQ (stream->readByte(), static_cast<const char*> (content.getData())[0]);
}

TEST (ContentFormats, ManagerMatchesContentExtensionsWithoutRegardToCase)
{
    auto manager = makeContentFormatManager();
    EXPECT_EQ (manager->getDefaultFormat()->getFormatName(), "WAV file");

    struct ExtensionCase
    {
        const char* extension;
        const char* formatName;
    };

    for (const auto& [extension, formatName] :
         { ExtensionCase { ".tv_wav", "Tolvane Audio Wav" }, ExtensionCase { ".TV_WAV", "Tolvane Audio Wav" },
           ExtensionCase { ".tv_table", "Tolvane Audio Wav" }, ExtensionCase { ".Tv_Table", "Tolvane Audio Wav" },
           ExtensionCase { ".tv_mp3", "Tolvane Audio Mp3" }, ExtensionCase { ".wav", "WAV file" } })
    {
        auto* format = manager->findFormatForFileExtension (extension);
        ASSERT_NE (format, nullptr) << extension;
        EXPECT_EQ (format->getFormatName(), formatName) << extension;
    }

    // An unknown extension gives null and does not fall back to the default format.
    EXPECT_EQ (manager->findFormatForFileExtension (".tv_ogg"), nullptr);
    // StringArray compares contents and order, so an extension added to either list fails here
    // until the expectation is extended too.
    EXPECT_EQ (TVKContentFileExtensions::wavFormat, juce::StringArray ({ ".tv_wav", ".tv_table" }));
    EXPECT_EQ (TVKContentFileExtensions::mp3Format, juce::StringArray ({ ".tv_mp3" }));
}
TEST (ContentFormats, MP3DecoderIsOfferedOnlyDataThatStartsLikeMP3)
{
    struct SignatureCase
    {
        std::vector<juce::uint8> bytes;
        bool startsLikeMP3;
    };

    // The last five rows are variations of the MPEG-1 row: four alter a single byte to make one
    // header field unusable, and the fifth stops after two bytes.
    const SignatureCase cases[] = {
        { { 'I', 'D', '3', 4, 0 }, true },     // ID3v2 tag
        { { 0xff, 0xfb, 0x90, 0x64 }, true },  // MPEG-1 layer III, 128 kbit/s, 44.1 kHz
        { { 0xff, 0xf3, 0x48, 0xc4 }, true },  // MPEG-2 layer III
        { { 'R', 'I', 'F', 'F', 0 }, false },  // WAV
        { { 0xff, 0xfb, 0xf0, 0x64 }, false }, // bitrate index 15
        { { 0xff, 0xfb, 0x9c, 0x64 }, false }, // reserved sample rate
        { { 0xff, 0xeb, 0x90, 0x64 }, false }, // reserved version
        { { 0xff, 0xf9, 0x90, 0x64 }, false }, // reserved layer
        { { 0xff, 0xfb }, false },             // too short
    };

    TVKMpg123AudioFormat mp3;
    TVKSndfileAudioFormat wav (TVKSndfileAudioFormat::Kind::wav);

    for (const auto& [bytes, startsLikeMP3] : cases)
    {
        juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
        EXPECT_EQ (TVKMP3Signature::mayOffer (mp3, stream), startsLikeMP3)
            << juce::String::toHexString (bytes.data(), static_cast<int> (bytes.size()));
        // The check must put the stream back, since the format that is offered it next reads from
        // the current position.
        EXPECT_EQ (stream.getPosition(), 0);
        EXPECT_TRUE (TVKMP3Signature::mayOffer (wav, stream)); // other formats check their own signatures
    }
}

} // namespace
