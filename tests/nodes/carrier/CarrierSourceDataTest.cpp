/*
 * Checks how TVKCarrierSourceData decodes, resamples and hands over the sample and wavetable of a
 * mode. The tests play the audio thread: after prepare() the next take succeeds at once, whereas
 * after update() a loader publishes later, so they poll takeNewSources() until it returns true.
 * The fixture's sample and table stand for the references the audio thread holds, and a successful
 * take replaces them. Pointer comparisons tell a reused table from a new decode, and lengths tell
 * which recording was used.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "dsp/samples/TVKStandardAudioFormats.h"
#include "nodes/carrier/CarrierTestSupport.h"
#include "nodes/carrier/TVKCarrierSourceData.h"
#include "orvia_test/Sanitizers.h"
#include "support/AllocationCounter.h"

namespace
{
using Family = TVKCarrierContent::SampleRateFamily;
using namespace orvia::test;
using SamplePtr = std::shared_ptr<const TVKInMemorySample>;
using TablePtr = std::shared_ptr<const TVKRawWavetableFrames>;

constexpr auto loaderTimeout = std::chrono::seconds (20);

class CarrierSourceData : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioFormatManager> formats = makeContentFormatManager();
    // Declared after formats because its initialiser needs the manager, which must also outlive
    // it.
    std::unique_ptr<TVKCarrierSourceData> sources = std::make_unique<TVKCarrierSourceData> (*formats);
    SamplePtr sample;
    TablePtr table;

    // prepare() has the sources ready when it returns, so a single take must succeed. A failed
    // assertion here ends only this helper, not the calling test.
    void prepareAndTake (double rate, int mode)
    {
        sources->prepare (rate, mode);
        ASSERT_TRUE (sources->takeNewSources (sample, table));
    }

    /** Takes sources as the audio thread would, once per "block", until the
        loader has published; false on timeout. */
    bool waitForNewSources()
    {
        const auto deadline = std::chrono::steady_clock::now() + loaderTimeout;
        while (! sources->takeNewSources (sample, table))
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        return true;
    }
};

TEST (CarrierSampleRateFamily, MultiplesOf11025UseThe44100Recordings)
{
    // 33075 is 3 x 11025, and 44100.4 still counts as 44100, while 44101 below does not.
    for (const auto rate : { 11025.0, 22050.0, 33075.0, 44100.0, 88200.0, 176400.0, 44100.4 })
        EXPECT_EQ (TVKCarrierSourceData::getSampleRateFamily (rate), Family::rate44100) << rate;

    for (const auto rate : { 8000.0, 32000.0, 48000.0, 96000.0, 192000.0, 44101.0 })
        EXPECT_EQ (TVKCarrierSourceData::getSampleRateFamily (rate), Family::rate48000) << rate;
}

TEST_F (CarrierSourceData, PrepareConvertsEachSampleToTheRunningRate)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    // At 96 kHz the 48 kHz recording doubles in length; at the recording rates nothing is resampled.
    for (const auto& entry : sampleLengths)
    {
        // For mode 4 this expects 26487, 28829 and 57658 samples.
        for (const auto& [rate, length] :
             { std::pair { 44100.0, entry.length44100 }, std::pair { 48000.0, entry.length48000 },
               std::pair { 96000.0, 2 * entry.length48000 } })
        {
            SCOPED_TRACE ("mode " + std::to_string (entry.mode) + " at " + std::to_string (rate));
            prepareAndTake (rate, entry.mode);
            ASSERT_NE (sample, nullptr);
            ASSERT_TRUE (sample->isLoaded());
            EXPECT_EQ (sample->getSampleRate(), rate);
            EXPECT_EQ (sample->getLengthInSamples(), length);
            EXPECT_NE (table, nullptr);
        }
    }
}

TEST_F (CarrierSourceData, PrepareForcesADecodeAndModesWithoutASampleGetAnEmptyOne)
{
    prepareAndTake (48000.0, 3);
    ASSERT_NE (sample, nullptr);
    EXPECT_FALSE (sample->isLoaded());
    ASSERT_NE (table, nullptr);
    EXPECT_EQ (table->getNumFrames(), 240);

    // Holding the first table keeps its address in use, so a different pointer proves a new
    // decode.
    const auto first = table;
    prepareAndTake (48000.0, 3);
    EXPECT_NE (table, first) << "a forced update decodes again";
    EXPECT_EQ (table->getNumFrames(), 240);

    // Mode 0 at prepare means the last mode seen.
    prepareAndTake (44100.0, 0);
    EXPECT_EQ (table->getNumFrames(), 240);
}

TEST_F (CarrierSourceData, SwitchingToAModeWithoutASampleKeepsTheSharedWavetable)
{
    prepareAndTake (48000.0, 1);
    ASSERT_TRUE (sample->isLoaded());
    const auto defaultTable = table;

    sources->update (2, true);
    ASSERT_TRUE (waitForNewSources());
    ASSERT_NE (sample, nullptr);
    EXPECT_FALSE (sample->isLoaded());
    EXPECT_EQ (sample->getLengthInSamples(), 0);
    EXPECT_EQ (table, defaultTable) << "the default table was decoded again";

    // Modes 7 and 8 use the same sources as mode 2: nothing is requested.
    sources->update (7, true);
    sources->update (8, true);
    // Gives the loader time to publish a request made by mistake before the take looks for one.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (sources->takeNewSources (sample, table));
}

TEST_F (CarrierSourceData, AModeChangeKeepsTheOldSourcesUntilTheLoaderPublishesWithoutAllocating)
{
    prepareAndTake (96000.0, 1);
    const auto oldSample = sample;
    const auto oldTable = table;

    // Counting starts before the update, and the loop only sets a flag, so no gtest assertion runs
    // while allocations are counted.
    AllocationCounter allocations;
    allocations.start();

    // The audio thread's side of a mode change: one update, then a take per
    // block. Decoding allocates, so none of it can have run here.
    sources->update (9, true);
    auto keptOldSources = true;
    const auto deadline = std::chrono::steady_clock::now() + loaderTimeout;
    // The body runs only after a failed take, when sample and table must still be the old ones.
    // oldSample and oldTable also keep the take that succeeds from dropping the last reference
    // inside the counted stretch.
    while (! sources->takeNewSources (sample, table) && std::chrono::steady_clock::now() < deadline)
    {
        keptOldSources = keptOldSources && sample == oldSample && table == oldTable;
        sources->update (9, false);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    EXPECT_EQ (allocations.stop(), 0);
    EXPECT_TRUE (keptOldSources);

    // Also catches a timeout, which leaves the old sample in place.
    ASSERT_NE (sample, oldSample);
    ASSERT_TRUE (sample->isLoaded());
    // Mode 9 has 96000 samples at 48 kHz, doubled at 96 kHz.
    EXPECT_EQ (sample->getLengthInSamples(), 2 * 96000);
    ASSERT_NE (table, nullptr);
    EXPECT_EQ (table->getNumFrames(), 32);
}

TEST_F (CarrierSourceData, TheLoaderFreesSourcesTheAudioThreadLetGo)
{
    prepareAndTake (44100.0, 12);
    // Weak, so that watching the sample does not keep it alive.
    std::weak_ptr<const TVKInMemorySample> oldSample = sample;

    // Something besides the audio thread holds the sample, so the audio
    // thread's reference is never the last one...
    EXPECT_GE (sample.use_count(), 2);

    // The successful take overwrites sample and so drops the test's own reference to mode 12's.
    sources->update (13, true);
    ASSERT_TRUE (waitForNewSources());
    EXPECT_EQ (sample->getLengthInSamples(), 396900);

    // ...and once the audio thread has let go, the loader frees it.
    const auto deadline = std::chrono::steady_clock::now() + loaderTimeout;
    // The loader frees in its own time, hence the polling; a timeout shows in the check after the
    // loop.
    while (! oldSample.expired() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    EXPECT_TRUE (oldSample.expired());
}

TEST (CarrierSourceDataWithoutContentFormats, UndecodableDataGivesAnEmptySampleAndNoTable)
{
    // Without the scrambled formats no reader accepts the content.
    juce::AudioFormatManager standardFormats;
    TVKStandardAudioFormats::registerAll (standardFormats);
    TVKCarrierSourceData sources (standardFormats);

    sources.prepare (44100.0, 4);
    SamplePtr sample;
    TablePtr table;
    // A failed decode is still published as new sources, so a reader must expect a null table and
    // tell an empty sample by isLoaded().
    ASSERT_TRUE (sources.takeNewSources (sample, table));
    ASSERT_NE (sample, nullptr);
    EXPECT_FALSE (sample->isLoaded());
    EXPECT_EQ (table, nullptr);
}
} // namespace
