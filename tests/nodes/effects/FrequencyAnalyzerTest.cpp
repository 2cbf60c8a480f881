/*
 * Checks the spectrum analyser from sample feed to drawn path. Samples enter a ring through the
 * static pushMid, analyseLatest turns them into a path and raises newPath, and getSpectrumSnapshot
 * hands the path out with a version number and lowers the flag. Displays report themselves through
 * getConsumerFlag, which keeps the analysis thread running while one of them is visible. Some
 * tests raise active by hand and call analyseLatest themselves, so their result does not hang on
 * thread timing; one runs the real thread against a producer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "nodes/effects/TVKFrequencyAnalyzer.h"
#include "orvia_test/Signals.h"
#include "support/AllocationCounter.h"

using namespace orvia::test;

namespace
{
// As an effect node's readout holds them: four analysis frames.
constexpr int feedCapacity = 4 * TVKFrequencyAnalyzer::fftSize;
} // namespace

TEST (FrequencyAnalyzer, RangeSetsTheBinsShown)
{
    TVKSpscRing<float> feed (feedCapacity);
    TVKFrequencyAnalyzer analyzer (nullptr, feed);
    analyzer.prepare (44100.0f);
    EXPECT_TRUE (analyzer.prepared);
    analyzer.setFrequencyRange (20.0f, 20000.0f);
    // A bin is 44100 / 2048 = 21.53 Hz wide, so 20 kHz gives 928.8, cut to 928 bins. 40 kHz would
    // give 1857 and is held to 1024.
    EXPECT_EQ (analyzer.getNumBinsShown(), static_cast<int> (20000.0f / (44100.0f / 2048.0f)));
    analyzer.setFrequencyRange (20.0f, 40000.0f);
    EXPECT_EQ (analyzer.getNumBinsShown(), 1024); // at most half the FFT size
}

TEST (FrequencyAnalyzer, PeakOfAToneLandsOnItsFrequency)
{
    TVKSpscRing<float> feed (feedCapacity);
    TVKFrequencyAnalyzer analyzer (nullptr, feed);
    analyzer.prepare (48000.0f);
    analyzer.setFrequencyRange (20.0f, 20000.0f);
    const juce::Rectangle<int> bounds (0, 0, 600, 192);

    // Queued before a display shows: old, dropped when it shows.
    const auto tone = renderSine ([] (double) { return 1000.0; }, 48000.0, 8192, 1.0f);
    const float* channels[] = { tone.data(), tone.data() };
    // 8192 samples are four frames of 2048, the ring's whole capacity. If showing a display did
    // not drop them, the push further down would find no room.
    TVKFrequencyAnalyzer::pushMid (feed, 8192, channels);
    ASSERT_TRUE (analyzer.getConsumerFlag (&bounds, bounds, true));
    EXPECT_TRUE (analyzer.isRunning());
    analyzer.getConsumerFlag (&bounds, bounds, false);
    EXPECT_FALSE (analyzer.isRunning());
    EXPECT_FALSE (analyzer.analyseLatest());

    // Raised by hand because showing a display would start the thread, and the analysis would then
    // be a race between that thread and this one.
    analyzer.active = true;                              // analysed on this thread
    analyzer.getConsumerFlag (&analyzer, bounds, false); // takes the bounds only when visible
    TVKFrequencyAnalyzer::pushMid (feed, 8192, channels);
    ASSERT_TRUE (analyzer.analyseLatest());
    EXPECT_TRUE (analyzer.newPath);

    juce::Path path;
    // An analyser that has drawn nothing is at number 0, so a holder starting at 0 is handed the
    // first real path.
    std::uint64_t version = 0;
    EXPECT_TRUE (analyzer.getSpectrumSnapshot (path, version));
    EXPECT_FALSE (analyzer.newPath);
    ASSERT_FALSE (path.isEmpty());
    EXPECT_NE (version, 0u);

    // Highest point of the path: x of 1 kHz on the log axis, level about 0 dB.
    juce::Path::Iterator iterator (path);
    // y grows downwards, so the loudest point is the one with the smallest y; the search starts
    // from a y far below the bounds.
    float bestX = 0.0f, bestY = 1.0e9f;
    while (iterator.next())
    {
        if (iterator.y1 < bestY)
        {
            bestY = iterator.y1;
            bestX = iterator.x1;
        }
    }

    // ln 50 / ln 1000 = 0.566, so x is about 340 of 600. 1 kHz falls between bins (1000 / 23.44 =
    // 42.67); the nearest centre, 1008 Hz, is less than a pixel away, well within the 6 allowed.
    const auto expectedX = 600.0f * std::log (1000.0f / 20.0f) / std::log (20000.0f / 20.0f);
    EXPECT_NEAR (bestX, expectedX, 6.0f);
    // maxDb lies at y 0 and minDb at the bottom edge, so 0 dB sits at maxDb's share of the range.
    const auto expectedY =
        192.0f * TVKFrequencyAnalyzer::maxDb / (TVKFrequencyAnalyzer::maxDb - TVKFrequencyAnalyzer::minDb);
    EXPECT_NEAR (bestY, expectedY, 192.0f * 2.0f / 96.0f); // within 2 dB
}

TEST (FrequencyAnalyzer, ThreadRunsWhileAnyDisplayIsVisible)
{
    TVKSpscRing<float> feed (feedCapacity);
    TVKFrequencyAnalyzer analyzer (nullptr, feed);
    analyzer.prepare (44100.0f);
    // A display is told apart by its address alone; the values of these two are not read.
    int first = 0, second = 0;
    const juce::Rectangle<int> bounds (0, 0, 100, 50);

    analyzer.getConsumerFlag (&first, bounds, true);
    analyzer.getConsumerFlag (&second, bounds, true);
    analyzer.getConsumerFlag (&first, bounds, false);
    EXPECT_TRUE (analyzer.isRunning());
    EXPECT_TRUE (analyzer.active);

    analyzer.getConsumerFlag (&second, bounds, false);
    EXPECT_FALSE (analyzer.isRunning());
    EXPECT_FALSE (analyzer.active);
}

TEST (FrequencyAnalyzer, PushingNeverAllocatesAndAFullRingKeepsWorking)
{
    TVKSpscRing<float> feed (feedCapacity);
    TVKFrequencyAnalyzer analyzer (nullptr, feed);
    analyzer.prepare (48000.0f);
    analyzer.active = true; // analysed on this thread
    const std::vector<float> block (3000, 0.25f);
    // A null second channel is a mono feed.
    const float* channels[] = { block.data(), nullptr };

    orvia::test::AllocationCounter allocations;
    allocations.start();
    for (int i = 0; i < 4; ++i) // more than the ring holds: the rest is dropped
        TVKFrequencyAnalyzer::pushMid (feed, 3000, channels);
    EXPECT_EQ (allocations.stop(), 0);
    // Two blocks take 6000 places and the third gets 2192 of its 3000 samples in: a block that
    // does not fit is cut, not refused, or the count would stop at 6000.
    EXPECT_EQ (feed.getNumReady(), feedCapacity);

    EXPECT_TRUE (analyzer.analyseLatest());
    EXPECT_FALSE (analyzer.analyseLatest()) << "nothing new since";
    // The analysis has made room again, and 3000 new samples are more than one frame.
    TVKFrequencyAnalyzer::pushMid (feed, 3000, channels);
    EXPECT_TRUE (analyzer.analyseLatest());
}

TEST (FrequencyAnalyzer, TheAnalyserThreadDrawsWhatAnAudioThreadPushes)
{
    TVKSpscRing<float> feed (feedCapacity);
    TVKFrequencyAnalyzer analyzer (nullptr, feed);
    analyzer.prepare (48000.0f);
    const juce::Rectangle<int> bounds (0, 0, 300, 100);
    // Asserted before the audio thread exists: a failed ASSERT returns at once, and destroying a
    // std::thread that was not joined terminates the program.
    ASSERT_TRUE (analyzer.getConsumerFlag (&bounds, bounds, true));

    const auto tone = renderSine ([] (double) { return 1000.0; }, 48000.0, 48000, 0.5f);
    std::atomic<bool> drawn { false };
    std::thread audio (
        [&]
        {
            // Blocks of 256 until a path is drawn (or the tone has run out many times).
            for (int round = 0; round < 2000 && ! drawn.load(); ++round)
            {
                // 187 whole blocks fit into the 48000 samples; the last 128 are left out so that
                // no block reads past the end.
                for (size_t start = 0; start + 256 <= tone.size() && ! drawn.load(); start += 256)
                {
                    const float* channels[] = { tone.data() + start, tone.data() + start };
                    TVKFrequencyAnalyzer::pushMid (feed, 256, channels);
                    std::this_thread::sleep_for (std::chrono::microseconds (500));
                }
            }
        });

    juce::Path path;
    std::uint64_t version = 0;
    // Bounded, so an analyser that draws nothing fails the check for an empty path below instead
    // of hanging the test.
    for (int i = 0; i < 20000 && ! analyzer.newPath.load(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    analyzer.getSpectrumSnapshot (path, version);
    // Set before the join, which would otherwise wait until the producer has gone through its 2000
    // rounds.
    drawn = true;
    audio.join();

    EXPECT_FALSE (path.isEmpty());
    analyzer.getConsumerFlag (&bounds, bounds, false);
    EXPECT_FALSE (analyzer.isRunning());
}

// A spectrum standing still (silence, here) is analysed frame after frame
// into the same path: the display holding it is told so and copies nothing,
// and a changed spectrum gets a number no other analyser's path has.
TEST (FrequencyAnalyzer, AStandingSpectrumIsNotHandedOutAgain)
{
    TVKSpscRing<float> feed (feedCapacity);
    TVKFrequencyAnalyzer analyzer (nullptr, feed), other (nullptr, feed);
    analyzer.prepare (48000.0f);
    other.prepare (48000.0f);
    const juce::Rectangle<int> bounds (0, 0, 300, 100);
    analyzer.getConsumerFlag (&bounds, bounds, true); // takes the bounds
    analyzer.getConsumerFlag (&bounds, bounds, false);
    analyzer.active = true; // analysed on this thread
    const std::vector<float> silence (TVKFrequencyAnalyzer::fftSize, 0.0f);
    const float* channels[] = { silence.data(), nullptr };

    juce::Path path;
    std::uint64_t version = 0;
    TVKFrequencyAnalyzer::pushMid (feed, TVKFrequencyAnalyzer::fftSize, channels);
    ASSERT_TRUE (analyzer.analyseLatest());
    ASSERT_TRUE (analyzer.getSpectrumSnapshot (path, version));
    const auto held = version;

    for (int frame = 0; frame < 3; ++frame)
    {
        TVKFrequencyAnalyzer::pushMid (feed, TVKFrequencyAnalyzer::fftSize, channels);
        ASSERT_TRUE (analyzer.analyseLatest());
        EXPECT_TRUE (analyzer.newPath) << "analysed again";
        juce::Path untouched;
        // The number passed in matches the current path, so nothing is copied and the number
        // stays. The refusal still lowers newPath, or the display would ask again for the same
        // path.
        EXPECT_FALSE (analyzer.getSpectrumSnapshot (untouched, version));
        EXPECT_FALSE (analyzer.newPath);
        EXPECT_TRUE (untouched.isEmpty());
        EXPECT_EQ (version, held);
    }

    const auto tone = renderSine ([] (double) { return 1000.0; }, 48000.0, TVKFrequencyAnalyzer::fftSize, 0.5f);
    const float* toneChannels[] = { tone.data(), nullptr };
    TVKFrequencyAnalyzer::pushMid (feed, TVKFrequencyAnalyzer::fftSize, toneChannels);
    ASSERT_TRUE (analyzer.analyseLatest());
    juce::Path changed;
    EXPECT_TRUE (analyzer.getSpectrumSnapshot (changed, version));
    EXPECT_NE (version, held);
    EXPECT_FALSE (changed.isEmpty());
    EXPECT_FALSE (changed == path);

    // Another analyser's empty start is not the path held.
    juce::Path fromOther;
    // The number passed in belongs to the tone's path, while `other` has drawn nothing and is at
    // 0. Numbers are compared for difference, not order, so its empty path is handed out and the
    // holder goes back to 0.
    EXPECT_TRUE (other.getSpectrumSnapshot (fromOther, version));
    EXPECT_EQ (version, 0u);
    EXPECT_TRUE (fromOther.isEmpty());
}
