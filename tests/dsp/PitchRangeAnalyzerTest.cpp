/*
 * Checks that the range analyser turns a stream of samples into the index of a suggested pitch
 * range, with -1 until it has one. Samples go into a ring through pushSamples and are taken out a
 * block at a time by analyseQueuedBlock. Since prepare starts a thread that does the taking, most
 * tests stop it and drain the ring themselves, which makes the results repeatable; the last test
 * leaves it running.
 */
#include <gtest/gtest.h>

#include <thread>

#include "dsp/TVKPitchRangeAnalyzer.h"
#include "orvia_test/Signals.h"

using namespace orvia::test;

namespace
{
constexpr double rate = 48000.0;

/** Feeds a signal block by block, analysing on this thread (no thread started). */
int analyseSignal (TVKPitchRangeAnalyzer& analyzer, const std::vector<float>& signal)
{
    // Only whole blocks are pushed: of 48000 samples, 93 blocks of 512 go in and the last 384 are
    // left out. Draining after each push keeps room in the ring, so every push must be accepted in
    // full.
    for (size_t i = 0; i + 512 <= signal.size(); i += 512)
    {
        EXPECT_EQ (analyzer.pushSamples (signal.data() + i, 512), 512);
        while (analyzer.analyseQueuedBlock())
        {
        }
    }
    return analyzer.getSuggestedRange();
}
} // namespace

TEST (PitchRangeAnalyzer, SuggestsThePresetOfTheVoice)
{
    // Lower voices get higher indices. The 440 Hz case has to stay last, because the silence check
    // after the loop expects its preset, 1, to be kept.
    const struct
    {
        double f0;
        int preset;
    } cases[] = { { 80.0, 3 }, { 150.0, 2 }, { 440.0, 1 } };

    TVKPitchRangeAnalyzer analyzer (nullptr);
    EXPECT_EQ (analyzer.getThreadName(), juce::String ("TVKPitchRangeAnalyzerThread"));
    EXPECT_EQ (analyzer.getSuggestedRange(), -1);
    analyzer.prepare (rate);
    analyzer.stopThread (1000); // analysed on this thread below
    ASSERT_NE (analyzer.inputRing, nullptr);

    for (const auto& c : cases)
    {
        // Clears the previous voice's suggestion, so the result of each case can only come from
        // its own signal.
        analyzer.reset();
        EXPECT_EQ (analyzer.getSuggestedRange(), -1);
        const auto voice = renderPulseTrain ([&c] (double) { return c.f0; }, rate, static_cast<int> (rate));
        EXPECT_EQ (analyseSignal (analyzer, voice), c.preset) << c.f0;
    }

    // Silence keeps the last suggestion.
    EXPECT_EQ (analyseSignal (analyzer, std::vector<float> (static_cast<size_t> (rate), 0.0f)), 1);
}

TEST (PitchRangeAnalyzer, FullRingDropsWhatDoesNotFit)
{
    TVKPitchRangeAnalyzer analyzer (nullptr);
    analyzer.prepare (rate);
    analyzer.stopThread (1000);

    std::vector<float> block (5000, 0.1f);
    // A full ring accepts what fits and reports the count. One slot stays empty, hence the
    // capacity less one; after that nothing fits until an analysis frees exactly one block.
    EXPECT_EQ (analyzer.pushSamples (block.data(), 5000), TVKPitchRangeAnalyzer::ringCapacity - 1);
    EXPECT_EQ (analyzer.pushSamples (block.data(), 10), 0);
    EXPECT_TRUE (analyzer.analyseQueuedBlock());
    EXPECT_EQ (analyzer.pushSamples (block.data(), 2000), TVKPitchRangeAnalyzer::blockSize);
}

// A thread that falls behind loses samples; the stretches on either side of
// the loss must not be read as one signal (the splice looks like a low voice).
TEST (PitchRangeAnalyzer, SamplesLostToAFullRingAreNotSplicedIntoAnEstimate)
{
    for (const auto f0 : { 150.0, 440.0 })
    {
        TVKPitchRangeAnalyzer analyzer (nullptr);
        analyzer.prepare (rate);
        analyzer.stopThread (1000);

        const auto voice = renderPulseTrain ([f0] (double) { return f0; }, rate, 4 * static_cast<int> (rate));
        auto lost = 0;

        // Each round offers 3000 samples but analyses one block, which the test above shows to be
        // at most 2000, so the ring fills and later pushes fall short.
        for (size_t i = 0; i + 3000 <= voice.size(); i += 3000)
        {
            lost += 3000 - analyzer.pushSamples (voice.data() + i, 3000);
            (void) analyzer.analyseQueuedBlock();
        }

        // Without a real loss the test would pass without trying the splice.
        EXPECT_GT (lost, 0) << f0;
        EXPECT_EQ (analyzer.getSuggestedRange(), f0 < 220.0 ? 2 : 1) << f0;
    }
}

TEST (PitchRangeAnalyzer, ThreadAnalysesWhatTheAudioSidePushes)
{
    TVKPitchRangeAnalyzer analyzer (nullptr);
    analyzer.prepare (rate);
    EXPECT_TRUE (analyzer.isThreadRunning());

    const auto voice = renderPulseTrain ([] (double) { return 150.0; }, rate, static_cast<int> (rate));
    // This is the only thread that pushes, so free space can only grow once the wait is over and
    // all 256 samples are sure to fit.
    for (size_t i = 0; i + 256 <= voice.size(); i += 256)
    {
        // Nothing lost: a loss would start the analysis over (tested above).
        while (analyzer.inputRing->samples.getFreeSpace() < 256)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        EXPECT_EQ (analyzer.pushSamples (voice.data() + i, 256), 256);
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    // The thread may still be working through the ring, so the result is polled for up to two
    // seconds, ending early once it is right.
    for (int i = 0; i < 200 && analyzer.getSuggestedRange() != 2; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    EXPECT_EQ (analyzer.getSuggestedRange(), 2);
}
