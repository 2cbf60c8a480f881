/*
 * Drives a TVKProcessorTestAudio end to end from files in a fresh data home. The fixture writes a
 * scrambled ramp as the sample and a settings file that names it, builds the global info from
 * those settings, and hands both it and the formats to a stub processor. Each test starts the
 * settings before it makes its player, then attaches, prepares and renders. Since every ramp frame
 * has its own value, rendered output tells which frame was played, and a marker left in the
 * buffers tells that nothing was written.
 */
#include <vector>

#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "constants/TVKContentFileExtensions.h"
#include "dsp/samples/TVKContentScrambler.h"
#include "dsp/samples/TVKStandardAudioFormats.h"
#include "dsp/samples/TVKTolvaneMP3Format.h"
#include "dsp/samples/TVKTolvaneWavFormat.h"
#include "processor/TVKProcessorTestAudio.h"
#include "services/ServicesTestSupport.h"
#include "services/TVKGlobalInfo.h"
#include "support/AllocationCounter.h"

namespace
{
using namespace orvia::test;
namespace Keys = TVKServiceKeys;

// Shorter than the 512 samples rendered in one call below, so a single render has to cross the
// loop's end.
constexpr int sampleLength = 300;
constexpr double sampleRate = 48000.0;

// Member order matters: globalInfo is declared last and so destroyed first, while the processor it
// was given still exists, and formats outlives the processor that points to it.
class ProcessorTestAudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        (void) getLogFile().deleteFile();
        TVKStandardAudioFormats::registerAll (formats);
        // The manager takes ownership of the formats made here; false keeps them from becoming the
        // default format.
        formats.registerFormat (new TVKTolvaneWavFormat ("Tolvane Audio Wav", TVKContentFileExtensions::wavFormat),
                                false);
        formats.registerFormat (new TVKTolvaneMP3Format ("Tolvane Audio Mp3", TVKContentFileExtensions::mp3Format),
                                false);
        processor.audioFormatManager = &formats;
    }

    // Settings in developer mode with the test sample switched on and pointed at `path`.
    void startSettings (const juce::String& path, bool play = true)
    {
        auto file = home.getChildFile ("Tolvane/Orvia/global.settings");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        juce::ValueTree tree (Keys::GLOBAL_INFO);
        tree.setProperty (Keys::DEV_FEATURES_MODE, true, nullptr);
        tree.setProperty (Keys::STANDALONE_TEST_SAMPLE_PATH_ID, path, nullptr);
        // The play flag sits in a child tree while the path is a property of the root, so a test
        // can switch playing off and still have a valid path.
        juce::ValueTree features (Keys::DEV_FEATURES_VALUE_TREE);
        features.setProperty (Keys::PLAY_STANDALONE_TEST_SAMPLE, play, nullptr);
        tree.appendChild (features, nullptr);
        ASSERT_TRUE (file.replaceWithText (tree.toXmlString()));

        // Made only once the file is on disk, because the path and the flag reach it through that
        // file alone.
        globalInfo = std::make_unique<TVKGlobalInfo> (&processor);
        processor.globalInfo = globalInfo.get();
    }

    // A scrambled stereo content file whose frames are all different:
    // left i / length, right -i / length.
    juce::File writeContentFile (const juce::String& fileName)
    {
        // With 300 frames, frame 150 holds 0.5 on the left and -0.5 on the right; the opposite
        // signs would show swapped channels.
        juce::AudioBuffer<float> ramp (2, sampleLength);

        for (int i = 0; i < sampleLength; ++i)
        {
            ramp.setSample (0, i, static_cast<float> (i) / sampleLength);
            ramp.setSample (1, i, -static_cast<float> (i) / sampleLength);
        }

        juce::MemoryBlock block;
        {
            // The inner scope ends the writer before the block is used: its destructor completes
            // the WAV header and releases the stream, which trims the block to the bytes written.
            // 32 bits are stored as floats, so the tests can compare samples exactly.
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (new juce::MemoryOutputStream (block, false), sampleRate, 2, 32, {}, 0));
            // EXPECT rather than ASSERT, which can't be used in a function that returns a value.
            EXPECT_TRUE (writer != nullptr && writer->writeFromAudioSampleBuffer (ramp, 0, sampleLength));
        }
        TVKContentScrambler::scramble (static_cast<std::uint8_t*> (block.getData()), block.getSize());

        auto file = home.getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
        return file;
    }

    // Renders n samples into channels prefilled with a marker.
    std::pair<std::vector<float>, std::vector<float>> render (TVKProcessorTestAudio& player, int n)
    {
        std::vector<float> left (static_cast<size_t> (n), marker), right (static_cast<size_t> (n), marker);
        player.render (left.data(), right.data(), n);
        return { left, right };
    }

    // Outside the ramp's range of -1 to 1, so it can't be mistaken for a played sample.
    static constexpr float marker = 7.0f;

    const juce::File home = makeFreshDataHome ("test-audio");
    ScopedDataHome scopedHome { home };
    juce::AudioFormatManager formats;
    StubProcessorInterface processor;
    std::unique_ptr<TVKGlobalInfo> globalInfo;
};

TEST_F (ProcessorTestAudioTest, PlaysTheSampleInALoopAcrossBlocks)
{
    startSettings (writeContentFile ("test.tv_wav").getFullPathName());
    TVKProcessorTestAudio player (&processor);
    player.attachStandalone();
    player.prepare (sampleRate);

    ASSERT_NE (player.getSample(), nullptr);
    ASSERT_TRUE (player.getSample()->isLoaded());
    EXPECT_TRUE (player.isPlaying());

    // The position is shared by the whole process, so find where this run starts.
    const auto [firstLeft, firstRight] = render (player, 100);
    // Turns the first value back into its frame: 0.25 * 300 gives 75. Rounding keeps a product
    // just under a whole number from landing one frame early.
    const auto start = static_cast<int> (std::lround (firstLeft[0] * sampleLength));
    const auto [left, right] = render (player, 2 * sampleLength + 50);

    for (int i = 0; i < 100 + 2 * sampleLength + 50; ++i)
    {
        // From start 250, sample 60 is frame 310 % 300 = 10. The check runs on over sample 100,
        // where the second render must continue from the first.
        const auto expectedFrame = (start + i) % sampleLength;
        const auto l = i < 100 ? firstLeft[static_cast<size_t> (i)] : left[static_cast<size_t> (i - 100)];
        const auto r = i < 100 ? firstRight[static_cast<size_t> (i)] : right[static_cast<size_t> (i - 100)];
        ASSERT_EQ (l, static_cast<float> (expectedFrame) / sampleLength) << "sample " << i;
        ASSERT_EQ (r, -static_cast<float> (expectedFrame) / sampleLength) << "sample " << i;
    }
}

TEST_F (ProcessorTestAudioTest, PrepareConvertsTheSampleToTheHostRate)
{
    startSettings (writeContentFile ("test.tv_wav").getFullPathName());
    TVKProcessorTestAudio player (&processor);
    player.attachStandalone();

    player.prepare (96000.0);
    EXPECT_EQ (player.getSample()->getSampleRate(), 96000.0);
    // Twice the rate needs twice the frames for the same duration: 300 become 600.
    EXPECT_EQ (player.getSample()->getLengthInSamples(), 2 * sampleLength);

    // A later prepare converts the sample it has rather than loading the file again.
    ASSERT_TRUE (home.getChildFile ("test.tv_wav").deleteFile());
    player.prepare (48000.0);
    EXPECT_EQ (player.getSample()->getSampleRate(), 48000.0);
    EXPECT_EQ (player.getSample()->getLengthInSamples(), sampleLength);
}

TEST_F (ProcessorTestAudioTest, FollowsThePlaySettingAndRendersWithoutAllocating)
{
    startSettings (writeContentFile ("test.tv_wav").getFullPathName(), false);
    {
        // The scope destroys the player while globalInfo lives on, which the last change of the
        // setting relies on.
        TVKProcessorTestAudio player (&processor);
        player.attachStandalone();
        player.prepare (sampleRate);
        EXPECT_FALSE (player.isPlaying());
        EXPECT_EQ (render (player, 16).first[0], marker);

        // No messages are pumped before the check, so the player must follow the setting within
        // this call.
        globalInfo->setDevFeature (Keys::PLAY_STANDALONE_TEST_SAMPLE, true);
        EXPECT_TRUE (player.isPlaying());

        // Allocated before the counter starts, so that only the render calls are counted.
        std::vector<float> left (512, marker), right (512, marker);
        AllocationCounter counter;
        counter.start();
        player.render (left.data(), right.data(), 512);
        // A null right channel must be accepted too.
        player.render (left.data(), nullptr, 512);
        EXPECT_EQ (counter.stop(), 0);
        // Shows that the counted calls did render; a player that stayed idle would also allocate
        // nothing.
        EXPECT_NE (left[0], marker);

        globalInfo->setDevFeature (Keys::PLAY_STANDALONE_TEST_SAMPLE, false);
        EXPECT_FALSE (player.isPlaying());
        // When switched off, render leaves the buffer as it was rather than clearing it.
        EXPECT_EQ (render (player, 16).first[0], marker);
    }

    // The player has gone: a change must not reach it.
    globalInfo->setDevFeature (Keys::PLAY_STANDALONE_TEST_SAMPLE, true);
}

TEST_F (ProcessorTestAudioTest, WithoutTheStandaloneWrapperItNeverPlays)
{
    // The sample and the play setting are both valid here, so the omitted attachStandalone alone
    // decides the outcome.
    startSettings (writeContentFile ("test.tv_wav").getFullPathName());
    TVKProcessorTestAudio player (&processor);
    player.prepare (sampleRate);

    EXPECT_EQ (player.getSample(), nullptr);
    EXPECT_FALSE (player.isPlaying());
    const auto [left, right] = render (player, 32);
    EXPECT_EQ (left, std::vector<float> (32, marker));
    EXPECT_EQ (right, std::vector<float> (32, marker));
}

TEST_F (ProcessorTestAudioTest, ABadSampleSettingIsLoggedAndPlaysNothing)
{
    juce::MemoryBlock garbage (4096);
    // The fixed seed gives the same bytes on every run.
    juce::Random (3).fillBitsRandomly (garbage.getData(), garbage.getSize());
    const auto garbageFile = home.getChildFile ("garbage.tv_wav");
    ASSERT_TRUE (garbageFile.replaceWithData (garbage.getData(), garbage.getSize()));

    // 267 bytes that claim 2^31 frames of 8 channels.
    const auto hugeFile = home.getChildFile ("huge.flac");
    ASSERT_TRUE (
        juce::File (ORVIA_TEST_DATA_DIR "/fuzz-cases/flac-claims-2pow31-frames-8ch.flac").copyFileTo (hugeFile));

    struct SettingCase
    {
        juce::String path;
        const char* logged; // null: nothing logged
    };

    const SettingCase cases[] = {
        { "", nullptr },
        { home.getChildFile ("missing.tv_wav").getFullPathName(), "Standalone test sample not found: " },
        { "relative/test.tv_wav", "Standalone test sample not found: " },
        { home.getFullPathName(), "Standalone test sample not found: " }, // a folder
        { garbageFile.getFullPathName(), "Standalone test sample could not be loaded (code 4): " },
        { hugeFile.getFullPathName(), "Standalone test sample could not be loaded (code 4): " },
    };

    for (const auto& [path, logged] : cases)
    {
        SCOPED_TRACE (path);
        (void) getLogFile().deleteFile();
        // The cases share one fixture. Without this reset the old global info would still exist
        // while its successor is built, as an assignment releases it only afterwards.
        globalInfo.reset();
        startSettings (path);

        TVKProcessorTestAudio player (&processor);
        player.attachStandalone();
        player.prepare (sampleRate);

        // After attaching, a sample object exists even when loading failed, unlike in the
        // unattached case, where it is null.
        EXPECT_FALSE (player.getSample()->isLoaded());
        EXPECT_EQ (render (player, 8).first, std::vector<float> (8, marker));

        // Exactly one line, though both attach and prepare have run; the path follows the message
        // directly. An empty path counts as no sample chosen and must leave the log empty.
        if (logged != nullptr)
            EXPECT_EQ (countLogLinesContaining (juce::String ("[ERROR] ") + logged + path), 1)
                << readLogLines().joinIntoString ("\n");
        else
            EXPECT_EQ (readLogLines().size(), 0);
    }
}
} // namespace
