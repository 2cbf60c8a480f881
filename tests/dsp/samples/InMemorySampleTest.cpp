/*
 * Loads samples from files and from memory and checks both what a successful load holds and what a
 * refused one leaves behind. The fixture's single sample is loaded repeatedly within a test, so a
 * new load has to replace or drop everything the previous one set; expectNotLoaded spells out that
 * empty state. Real content, cut content and random bytes cover the ordinary refusals.
 * FaultyFormat takes the place of a real decoder to bring about failures in opening, claimed
 * length and reading one at a time, and counts how far the loader got.
 */
#include <new>

#include <gtest/gtest.h>

#include "dsp/samples/SampleTestSupport.h"
#include "dsp/samples/TVKInMemorySample.h"

namespace
{
using namespace orvia::test;

class InMemorySampleTest : public ::testing::Test
{
protected:
    // Declared before the sample, which is built from it. Members are destroyed in reverse order,
    // so the manager also outlives the sample.
    std::unique_ptr<juce::AudioFormatManager> manager = makeContentFormatManager();
    TVKInMemorySample sample { *manager };

    // The state a refused load must leave, the same as if nothing had been loaded. The null data
    // pointer and zero length keep a caller that ignores the result from playing old audio.
    void expectNotLoaded() const
    {
        EXPECT_FALSE (sample.isLoaded());
        EXPECT_EQ (sample.getLengthInSamples(), 0);
        EXPECT_EQ (sample.getNumChannels(), 0);
        EXPECT_EQ (sample.getLeftData(), nullptr);
        EXPECT_TRUE (sample.getName().isEmpty());
    }
};

TEST_F (InMemorySampleTest, LoadFileReportsWhyAFileIsRefused)
{
    const auto source = makeTestSignal (2, 3000);
    const auto plain = writeWav (source, 48000.0, 24);
    const auto content = scrambled (plain);

    juce::MemoryBlock garbage (8192);
    juce::Random (5).fillBitsRandomly (garbage.getData(), garbage.getSize());

    // Cut inside the sample data, and cut right after the header.
    const juce::MemoryBlock truncatedData (content.getData(), content.getSize() - 7);
    // The cut above removes 7 bytes, more than one 6-byte frame of 24-bit stereo, so one frame is
    // lost and the one before it is incomplete while the header still claims 3000.
    const juce::MemoryBlock truncatedHeader (content.getData(), 60);

    struct LoadCase
    {
        const char* fileName;
        const juce::MemoryBlock* data; // null: no file
        int expectedCode;
    };

    // The codes follow the stages of a load: the file must exist, its extension must have a
    // format, and that format must open the data. The extension alone picks the format for a file,
    // so valid content named .tv_flac stops at the second stage and a plain WAV named .tv_wav at
    // the third.
    const LoadCase cases[] = {
        { "content.tv_wav", &content, TVKSampleBase::loadOk },
        { "CONTENT.TV_WAV", &content, TVKSampleBase::loadOk },
        { "content.tv_table", &content, TVKSampleBase::loadOk },
        { "content.tv_mp3", &content, TVKSampleBase::loadOk }, // scrambled WAV inside the MP3 format
        { "plain.wav", &plain, TVKSampleBase::loadOk },
        { "missing.tv_wav", nullptr, TVKSampleBase::loadMissingFile },
        { "content.tv_flac", &content, TVKSampleBase::loadNoFormat },
        { "noextension", &content, TVKSampleBase::loadNoFormat },
        { "plain.tv_wav", &plain, TVKSampleBase::loadNoReader },
        { "scrambled.wav", &content, TVKSampleBase::loadNoReader },
        { "garbage.tv_wav", &garbage, TVKSampleBase::loadNoReader },
        { "garbage.tv_mp3", &garbage, TVKSampleBase::loadNoReader },
        { "cut-data.tv_wav", &truncatedData, TVKSampleBase::loadNoReader },
        { "cut-header.tv_wav", &truncatedHeader, TVKSampleBase::loadNoReader },
    };

    // No case below uses this name, so the file stays intact and can be loaded again on each pass.
    TempFileGuard guard { writeTempFile ("previous.tv_wav", content) };

    for (const auto& [fileName, data, expectedCode] : cases)
    {
        SCOPED_TRACE (fileName);
        auto file = guard.file.getSiblingFile (fileName);

        if (data != nullptr)
        {
            // Where the file system ignores case, CONTENT.TV_WAV overwrites content.tv_wav. Both
            // hold the same bytes, so the result is the same.
            ASSERT_TRUE (file.replaceWithData (data->getData(), data->getSize()));
        }

        // Start from a loaded sample, so a refusal must also drop the old data.
        ASSERT_EQ (sample.loadFile (guard.file), TVKSampleBase::loadOk);

        EXPECT_EQ (sample.loadFile (file), expectedCode);

        if (expectedCode == TVKSampleBase::loadOk)
        {
            EXPECT_TRUE (sample.isLoaded());
            EXPECT_EQ (sample.getNumChannels(), 2);
            EXPECT_EQ (sample.getSampleRate(), 48000.0);
            EXPECT_LE (maxDifference (sample.getBuffer(), source), 1.0f / 8388607.0f);
            EXPECT_EQ (sample.getName(), file.getFileNameWithoutExtension());
        }
        else
        {
            expectNotLoaded();
        }
    }
}

TEST_F (InMemorySampleTest, EmptyPathAndFolderCountAsMissing)
{
    EXPECT_EQ (sample.loadFile (juce::File()), TVKSampleBase::loadMissingFile);

    TempFileGuard guard { writeTempFile ("placeholder", {}) };
    // The folder carries a known extension, so being a folder is the one thing that can get it
    // refused.
    auto folder = guard.file.getSiblingFile ("folder.tv_wav");
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_EQ (sample.loadFile (folder), TVKSampleBase::loadMissingFile);
    expectNotLoaded();
}

TEST_F (InMemorySampleTest, LoadsScrambledBytesFromMemory)
{
    // Long enough that a lenient decoder scanning the scrambled bytes would
    // find something that looks like a frame if it were offered them first.
    constexpr double rate = 44100.0;
    const auto source = makeTestSignal (1, 88200, rate);

    // The second pass loads over the first without clearing the sample, so leftovers of the 24-bit
    // values would break the exact 32-bit comparison.
    for (const int bits : { 24, 32 })
    {
        SCOPED_TRACE (bits);
        const auto content = scrambled (writeWav (source, rate, bits));
        ASSERT_TRUE (sample.loadFromMemory (content.getData(), content.getSize()));
        EXPECT_TRUE (sample.isLoaded());
        EXPECT_EQ (sample.getNumChannels(), 1);
        EXPECT_EQ (sample.getLengthInSamples(), source.getNumSamples());
        EXPECT_EQ (sample.getSampleRate(), rate);
        EXPECT_LE (maxDifference (sample.getBuffer(), source), bits == 32 ? 0.0f : 1.0f / 8388607.0f);
        EXPECT_EQ (sample.getRightData(), sample.getLeftData()); // mono reads the one channel on both sides
        EXPECT_TRUE (sample.getName().isEmpty());
    }
}

TEST_F (InMemorySampleTest, MemoryThatNoFormatReadsLeavesItNotLoaded)
{
    const auto content = scrambled (writeWav (makeTestSignal (2, 3000), 48000.0, 16));
    juce::MemoryBlock garbage (8192);
    juce::Random (11).fillBitsRandomly (garbage.getData(), garbage.getSize());
    // 100 bytes are 25 frames of 16-bit stereo, so the header promises 3000 frames and the data
    // ends after 2975.
    const juce::MemoryBlock truncated (content.getData(), content.getSize() - 100);

    for (const auto* data : std::initializer_list<const juce::MemoryBlock*> { &garbage, &truncated })
    {
        ASSERT_TRUE (sample.loadFromMemory (content.getData(), content.getSize()));
        // A load from memory leaves the name empty, so without this the name check in
        // expectNotLoaded would pass even if a refusal kept the old name.
        sample.setName ("previous");
        EXPECT_FALSE (sample.loadFromMemory (data->getData(), data->getSize()));
        expectNotLoaded();
    }

    // An empty block with a null pointer must be refused like unreadable data. The sample is
    // already empty at this point, so this checks that it stays so.
    EXPECT_FALSE (sample.loadFromMemory (nullptr, 0));
    expectNotLoaded();
}

/** A format whose reader misbehaves in one way; the stream's bytes do not matter. */
class FaultyFormat final : public juce::AudioFormat
{
public:
    // The faults are ordered by how far a load gets: opening throws, the reported length is
    // unacceptable in one of two ways, or the length is fine and reading fails.
    enum class Fault
    {
        throwsWhileOpening,
        claimsMoreThanASampleHolds,
        reportsNoFrames,
        readFails
    };

    explicit FaultyFormat (Fault faultToShow) : juce::AudioFormat ("Faulty", ".faulty"), fault (faultToShow) {}

    juce::Array<int> getPossibleSampleRates() override { return { 48000 }; }
    juce::Array<int> getPossibleBitDepths() override { return { 32 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool) override
    {
        if (fault == Fault::throwsWhileOpening)
            throw std::bad_alloc();

        auto* reader = new Reader (stream, readCalls);
        // The limit counts values over both channels, so half of it plus one frame is just too
        // much: a limit of 100 would give 51 frames, or 102 values. The readFails case reports a
        // plausible 1000 frames, so that the loader goes on to read.
        reader->lengthInSamples = fault == Fault::claimsMoreThanASampleHolds
                                      ? TVKInMemorySample::maxSampleValues / 2 + 1
                                      : (fault == Fault::reportsNoFrames ? 0 : 1000);
        return reader;
    }

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
    using juce::AudioFormat::createWriterFor;

    // Kept in the format because a reader may be gone by the time the test looks. Readers hold a
    // reference to it, so the format must outlive them.
    int readCalls = 0;

private:
    struct Reader final : public juce::AudioFormatReader
    {
        // The base class takes ownership of the stream and deletes it along with the reader.
        Reader (juce::InputStream* stream, int& callCount)
            : juce::AudioFormatReader (stream, "Faulty"), calls (callCount)
        {
            sampleRate = 48000.0;
            numChannels = 2;
            bitsPerSample = 32;
        }

        // Returning false is how a JUCE reader reports a failed read; the destination buffers are
        // left untouched.
        bool readSamples (int* const*, int, int, juce::int64, int) override
        {
            ++calls;
            return false;
        }

        int& calls;
    };

    Fault fault;
};

TEST_F (InMemorySampleTest, AMisbehavingReaderIsRefusedWithItsReason)
{
    using Fault = FaultyFormat::Fault;

    struct FaultCase
    {
        Fault fault;
        const char* reason;
        bool reads; // whether the loader gets as far as reading
    };

    // Each reason is a fragment looked for in the error text. The 1000 in the last one is the
    // length FaultyFormat reports for that fault.
    const FaultCase cases[] = {
        { Fault::throwsWhileOpening, "out of memory", false },
        { Fault::claimsMoreThanASampleHolds, "longer than a sample may be", false },
        { Fault::reportsNoFrames, "without audio", false },
        { Fault::readFails, "ends before its 1000 frames", true },
    };

    const auto content = scrambled (writeWav (makeTestSignal (2, 300), 48000.0, 16));
    // The extension has to match the one FaultyFormat registers, or loadFile would stop at
    // loadNoFormat before reaching the fault.
    TempFileGuard guard { writeTempFile ("sample.faulty", content) };

    for (const auto& [fault, reason, reads] : cases)
    {
        SCOPED_TRACE (reason);
        juce::AudioFormatManager faulty;
        // The manager owns the format once it is registered. This pointer is kept to look at
        // readCalls and is valid until the manager goes at the end of the pass.
        auto* format = new FaultyFormat (fault);
        faulty.registerFormat (format, true);
        TVKInMemorySample faultySample (faulty);

        EXPECT_EQ (faultySample.loadFile (guard.file), TVKSampleBase::loadNoReader);
        EXPECT_TRUE (faultySample.getLoadError().contains (reason)) << faultySample.getLoadError();
        EXPECT_FALSE (faultySample.loadFromMemory (content.getData(), content.getSize()));
        EXPECT_TRUE (faultySample.getLoadError().contains (reason)) << faultySample.getLoadError();
        EXPECT_FALSE (faultySample.isLoaded());
        // One call for the file load and one for the memory load: the loader must give up at the
        // first failed read, and must not read at all once opening or the length check has failed.
        EXPECT_EQ (format->readCalls, reads ? 2 : 0);
    }
}

TEST_F (InMemorySampleTest, StereoSampleGivesBothChannels)
{
    const auto source = makeTestSignal (2, 500);
    const auto content = scrambled (writeWav (source, 48000.0, 32));
    ASSERT_TRUE (sample.loadFromMemory (content.getData(), content.getSize()));

    // A mono sample returns the same pointer for both sides, so different pointers show that the
    // second channel is really used. At 32 bits the values survive exactly, which allows the
    // equality checks below.
    ASSERT_NE (sample.getLeftData(), sample.getRightData());
    EXPECT_EQ (sample.getLeftData()[123], source.getSample (0, 123));
    EXPECT_EQ (sample.getRightData()[123], source.getSample (1, 123));
}
} // namespace
