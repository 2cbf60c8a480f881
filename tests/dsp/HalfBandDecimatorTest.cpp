/*
 * Runs signals through TVKHalfBandDecimator in blocks and checks sample counts, latency, level and
 * the exact output. Decimation works in place: the low-rate samples land at the front of the
 * block, and their count is handed to upsample, which fills the same block again at the full rate.
 * State carried between blocks (unpaired samples, filter memory, queued output) is what most of
 * these cases probe, so they compare different block partitions, prepare after use, and reset. The
 * last three tests cover small helpers with tables of exact values: mid/side encoding, ring buffer
 * reads and the loading of a vocoder frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKHalfBandDecimator.h"
#include "dsp/TVKMidSide.h"
#include "dsp/TVKPhaseVocoderFrame.h"
#include "dsp/TVKRingBuffer.h"
#include "orvia_test/Signals.h"
#include "orvia_test/ToneMeasure.h"

namespace
{
using orvia::test::measureTone;

// Both the limit given to prepare and the size of the scratch block, so no block size used here
// may exceed it.
constexpr int maxBlock = 512;

/** Decimates and interpolates a signal back in blocks of the given sizes, as
    an owning node does. */
std::vector<float> roundTrip (TVKHalfBandDecimator& decimator, std::vector<float> signal,
                              const std::function<int()>& nextBlockSize)
{
    std::vector<float> block (maxBlock);

    // The position moves by the size of the block just done, so nextBlockSize must return at least
    // 1: a zero would keep the loop in place for ever.
    for (size_t start = 0; start < signal.size();)
    {
        // The last block is cut to what remains: 777 samples in blocks of 33 end with one of 18.
        const auto n =
            static_cast<int> (std::min<size_t> (static_cast<size_t> (nextBlockSize()), signal.size() - start));
        std::copy_n (signal.begin() + static_cast<std::ptrdiff_t> (start), n, block.begin());
        // The count changes from block to block with the samples kept back earlier, so upsample
        // needs both this count and n.
        const auto decimated = decimator.decimate (block.data(), n);
        decimator.upsample (block.data(), decimated, n);
        // Checked after each block, since a queue that grew slowly would outrun its storage only
        // after many of them.
        EXPECT_LE (decimator.pendingCount, static_cast<int> (decimator.pendingOutput.size()));
        std::copy_n (block.begin(), n, signal.begin() + static_cast<std::ptrdiff_t> (start));
        start += static_cast<size_t> (n);
    }

    return signal;
}

std::vector<float> sine (double frequency, double rate, int numSamples, float amplitude = 0.5f)
{
    return orvia::test::renderSine ([frequency] (double) { return frequency; }, rate, numSamples, amplitude);
}

// Each stage halves the rate, so 192 kHz takes two to reach 48 kHz. 48000.02 already takes one, so
// the limit has next to no tolerance. The last row shows the cap: 49.152 MHz would need ten
// halvings but gets eight, which leaves 192 kHz.
TEST (HalfBandDecimator, StageCountBringsTheRateToAtMost48k)
{
    struct Case
    {
        double rate;
        int stages;
    };
    const Case cases[] = { { 22050.0, 0 },  { 44100.0, 0 },  { 48000.0, 0 },       { 48000.02, 1 },
                           { 88200.0, 1 },  { 96000.0, 1 },  { 176400.0, 2 },      { 192000.0, 2 },
                           { 384000.0, 3 }, { 768000.0, 4 }, { 48000.0 * 1024, 8 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        TVKHalfBandDecimator decimator;
        decimator.prepare (c.rate, maxBlock);
        EXPECT_EQ (decimator.getNumStages(), c.stages);
        EXPECT_EQ (static_cast<int> (decimator.interpolationStages.size()), c.stages);
        EXPECT_DOUBLE_EQ (decimator.outputRate, c.rate / (1 << c.stages));
        // One queued sample for one stage, three for two, seven for three; none without stages.
        EXPECT_EQ (decimator.initialPendingCount, (1 << c.stages) - 1);
        EXPECT_EQ (decimator.latencySeconds > 0.0, c.stages > 0);
    }
}

// Exact equality holds because no filter runs at 44.1 kHz. The block sizes climb from 1 to 300 and
// start over.
TEST (HalfBandDecimator, WithoutStagesTheSignalPassesUntouched)
{
    TVKHalfBandDecimator decimator;
    decimator.prepare (44100.0, maxBlock);
    const auto input = sine (1000.0, 44100.0, 2000);
    int size = 0;
    const auto output = roundTrip (decimator, input, [&] { return 1 + (size++ % 300); });
    EXPECT_EQ (output, input);
    EXPECT_EQ (decimator.latencySeconds, 0.0);
}

TEST (HalfBandDecimator, BlocksPairAcrossTheirEdges)
{
    // At 96 kHz the primed zero pairs with the first sample: 5 give 3, and the
    // next 5 give 2 with one sample kept for the block after.
    struct Case
    {
        double rate;
        std::vector<int> blocks, expected;
    };
    // At 192 kHz the second stage takes the counts of the first, 3, 2, 3, 0, 1, and has a primed
    // zero of its own: 1 + 3 gives 2, 2 gives 1, 3 gives 1 with one kept, 0 gives 0, and the kept
    // one pairs with the last to give 1.
    const Case cases[] = {
        { 96000.0, { 5, 5, 5, 1, 1 }, { 3, 2, 3, 0, 1 } },
        { 192000.0, { 5, 5, 5, 1, 1 }, { 2, 1, 1, 0, 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        TVKHalfBandDecimator decimator;
        decimator.prepare (c.rate, maxBlock);
        std::vector<float> block (8, 0.25f);

        for (size_t b = 0; b < c.blocks.size(); ++b)
            EXPECT_EQ (decimator.decimate (block.data(), c.blocks[b]), c.expected[b]) << "block " << b;
    }
}

// At 96 kHz one zero waits in the queue. With the primed zero, 16 samples make 8 low-rate ones,
// which interpolate to 16 that follow the queued zero; so index 0 is silent and index 1 already
// carries signal.
TEST (HalfBandDecimator, TheFirstInterpolatedBlockStartsWithTheQueuedSilence)
{
    TVKHalfBandDecimator decimator;
    decimator.prepare (96000.0, maxBlock);
    std::vector<float> block (16, 1.0f);
    const auto decimated = decimator.decimate (block.data(), 16);
    decimator.upsample (block.data(), decimated, 16);
    EXPECT_EQ (block[0], 0.0f);
    EXPECT_NE (block[1], 0.0f);
}

TEST (HalfBandDecimator, RoundTripPassesTheBandWithTheReportedLatency)
{
    // The owner reports latencySeconds plus the queued samples; a tone at the
    // frequency the delay is taken at comes back at full level (within 0.1 dB)
    // that much later (within 0.05 samples).
    constexpr double toneHz = 4000.0;

    // Covers one stage (88.2 and 96 kHz), two and three.
    for (const auto rate : { 88200.0, 96000.0, 192000.0, 384000.0 })
    {
        SCOPED_TRACE (rate);
        TVKHalfBandDecimator decimator;
        decimator.prepare (rate, maxBlock);
        const auto length = static_cast<int> (rate * 0.2);
        const auto output = roundTrip (decimator, sine (toneHz, rate, length), [] { return 256; });

        const auto [amplitude, phase] = measureTone (output, toneHz, rate, static_cast<size_t> (length / 2));
        // The input goes through the same measurement, so a phase offset or level error of the
        // measurement itself cancels out.
        const auto [inputAmplitude, inputPhase] =
            measureTone (sine (toneHz, rate, length), toneHz, rate, static_cast<size_t> (length / 2));
        // 0.1 dB is a factor of 1.0116, hence 0.012.
        EXPECT_NEAR (amplitude / inputAmplitude, 1.0, 0.012);

        const auto w = TVKDspMath::twoPi<double> * toneHz / rate;
        // Seconds become samples at the full rate: the filters' delay plus the queue, which is 3
        // samples at 192 kHz.
        const auto reported = (decimator.latencySeconds + decimator.initialPendingCount / rate) * rate;
        // The remainder brings the phase difference into half a turn either way before it is
        // divided into samples. At 96 kHz the tone repeats every 24 samples, so an error of a
        // whole 24 would not show.
        const auto error = std::remainder (inputPhase - phase - w * reported, TVKDspMath::twoPi<double>) / w;
        EXPECT_NEAR (error, 0.0, 0.05) << "reported " << reported << " samples";
    }
}

TEST (HalfBandDecimator, TonesAboveTheOutputNyquistAreRemoved)
{
    TVKHalfBandDecimator decimator;
    // Set before prepare, which then leaves the interpolation stages empty; upsample is not called
    // in this test.
    decimator.decimateOnly = true;
    decimator.prepare (96000.0, maxBlock);
    EXPECT_TRUE (decimator.interpolationStages.empty());

    // A whole number of blocks, so the loop can pass maxBlock each time without a shorter last
    // one.
    auto signal = sine (30000.0, 96000.0, 200 * maxBlock);
    std::vector<float> decimated;
    for (size_t start = 0; start < signal.size(); start += maxBlock)
    {
        // Only the first n samples of each block are low-rate output; the rest of the block must
        // not reach the measurement.
        const auto n = decimator.decimate (signal.data() + start, maxBlock);
        decimated.insert (decimated.end(), signal.begin() + static_cast<std::ptrdiff_t> (start),
                          signal.begin() + static_cast<std::ptrdiff_t> (start) + n);
    }

    // 30 kHz folds to 18 kHz at 48 kHz.
    const auto amplitude = measureTone (decimated, 18000.0, 48000.0, decimated.size() / 2).first;
    // Relative to the 0.5 amplitude that sine gives by default, so the folded tone must stay under
    // 0.0005.
    EXPECT_LT (20.0 * std::log10 (amplitude / 0.5), -60.0);
}

// The outputs must agree to the bit, not just closely. 1536 kHz takes five stages, where 32 inputs
// make one low-rate sample, so many short blocks decimate to nothing and upsample has to fill them
// from its queue.
TEST (HalfBandDecimator, AnyBlockPartitionGivesTheSameOutput)
{
    for (const auto rate : { 96000.0, 192000.0, 384000.0, 1536000.0 })
    {
        SCOPED_TRACE (rate);
        const auto input = orvia::test::renderWhiteNoise (6000, 1.0f, 7);
        // Seeded anew for each rate, so a failing partition comes back on the next run.
        std::mt19937 random (7);

        TVKHalfBandDecimator reference;
        reference.prepare (rate, maxBlock);
        const auto expected = roundTrip (reference, input, [] { return 1; });

        TVKHalfBandDecimator partitioned;
        partitioned.prepare (rate, maxBlock);
        std::uniform_int_distribution<int> sizes (1, maxBlock);
        EXPECT_EQ (roundTrip (partitioned, input, [&] { return sizes (random); }), expected);
    }
}

TEST (HalfBandDecimator, PreparingAgainPrimesAgainAndRecomputesTheLatency)
{
    TVKHalfBandDecimator fresh96;
    fresh96.prepare (96000.0, maxBlock);
    TVKHalfBandDecimator fresh88;
    fresh88.prepare (88200.0, maxBlock);
    // Guards the comparisons below: with equal latencies, a value left over from the earlier rate
    // would go unnoticed.
    EXPECT_NE (fresh96.latencySeconds, fresh88.latencySeconds);

    const auto input = sine (3000.0, 96000.0, 3000);
    const auto expected = roundTrip (fresh96, input, [] { return 100; });

    TVKHalfBandDecimator reused;
    reused.prepare (96000.0, maxBlock);
    (void) roundTrip (reused, sine (500.0, 96000.0, 777), [] { return 33; });
    // Passing through another rate after real use leaves old filter memory, queue and latency
    // behind, all of which the next prepare has to replace.
    reused.prepare (88200.0, maxBlock);
    EXPECT_EQ (reused.latencySeconds, fresh88.latencySeconds);
    reused.prepare (96000.0, maxBlock);
    EXPECT_EQ (reused.latencySeconds, fresh96.latencySeconds);
    EXPECT_EQ (roundTrip (reused, input, [] { return 100; }), expected);

    (void) roundTrip (reused, input, [] { return 77; });
    // After a further run, reset alone must bring back the state that prepare leaves, without a
    // new prepare.
    reused.reset();
    EXPECT_EQ (roundTrip (reused, input, [] { return 100; }), expected);
}

TEST (HalfBandDecimator, SilenceAfterSoundDecaysToExactZeros)
{
    TVKHalfBandDecimator decimator;
    decimator.prepare (192000.0, maxBlock);
    (void) roundTrip (decimator, sine (5000.0, 192000.0, 20000, 1.0f), [] { return 64; });
    // About two seconds of silence, long enough for the recursive tails to die out.
    const auto tail = roundTrip (decimator, std::vector<float> (400000, 0.0f), [] { return 64; });

    // numeric_limits<float>::min() is the smallest normal value, so a subnormal sample fails while
    // an exact zero passes.
    for (const auto x : tail)
        ASSERT_TRUE (x == 0.0f || std::abs (x) >= std::numeric_limits<float>::min()) << x;
    EXPECT_EQ (tail.back(), 0.0f);
}

// Mid is half the sum and side half the difference, written over left and right: 0.5 and 0 give
// 0.25 and 0.25. The values are exact in binary, so plain equality works.
TEST (StereoAndBufferHelpers, MidSideEncodeSumsAndDifferences)
{
    struct Case
    {
        float left, right, mid, side;
    };
    const Case cases[] = { { 1.0f, 1.0f, 1.0f, 0.0f }, { 1.0f, -1.0f, 0.0f, 1.0f }, { 0.5f, 0.0f, 0.25f, 0.25f } };

    std::vector<float> left, right;
    for (const auto& c : cases)
        left.push_back (c.left), right.push_back (c.right);

    // A count of zero must leave the data alone.
    midSideEncode (left.data(), right.data(), 0);
    EXPECT_EQ (left[0], cases[0].left);

    midSideEncode (left.data(), right.data(), static_cast<int> (left.size()));
    for (size_t i = 0; i < left.size(); ++i)
    {
        EXPECT_EQ (left[i], cases[i].mid);
        EXPECT_EQ (right[i], cases[i].side);
    }
}

// Channel 1 holds channel 0's values plus 10, so swapped channels show up. From position 6 of 8,
// four samples are 6, 7, then 0, 1 after the wrap.
TEST (StereoAndBufferHelpers, RingReadWrapsWithoutMovingTheReadPosition)
{
    TVKRingBuffer ring;
    ring.setSize (2, 8);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 8; ++i)
            ring.getChannel (channel)[i] = static_cast<float> (10 * channel + i);

    struct Case
    {
        int readPosition, count;
        std::vector<float> expected; // channel 0
    };
    const Case cases[] = {
        { 6, 4, { 6, 7, 0, 1 } },
        { 2, 3, { 2, 3, 4 } },
        { 0, 8, { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { 7, 8, { 7, 0, 1, 2, 3, 4, 5, 6 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "from " << c.readPosition << ", " << c.count);
        TVKChannelBuffer destination;
        // New for each case, so isClear has to be dropped by this very read.
        destination.setSize (2, 8);
        ring.readPosition = c.readPosition;
        ring.read (c.count, destination);

        EXPECT_FALSE (destination.isClear);
        EXPECT_EQ (ring.readPosition, c.readPosition);
        for (int i = 0; i < c.count; ++i)
        {
            EXPECT_EQ (destination.getReadPointer (0)[i], c.expected[static_cast<size_t> (i)]);
            EXPECT_EQ (destination.getReadPointer (1)[i], 10.0f + c.expected[static_cast<size_t> (i)]);
        }
    }

    TVKChannelBuffer untouched;
    untouched.setSize (2, 8);
    // Reading nothing writes nothing, so the buffer keeps its clear flag.
    ring.read (0, untouched);
    EXPECT_TRUE (untouched.isClear);
}

TEST (StereoAndBufferHelpers, FrameLoadCopiesOrWindows)
{
    std::vector<float> left { 1, 2, 3, 4 }, right { -1, -2, -3, -4 };
    const float* channels[] = { left.data(), right.data() };
    const std::vector<float> ramp { 0.0f, 0.5f, 1.0f, 0.5f }, zeros (4, 0.0f);

    struct Case
    {
        const float* window;
        std::vector<float> expectedLeft;
    };
    const Case cases[] = { { nullptr, { 1, 2, 3, 4 } },
                           { ramp.data(), { 0, 1, 3, 2 } },
                           { zeros.data(), { 0, 0, 0, 0 } } };

    for (const auto& c : cases)
    {
        TVKPhaseVocoderFrame frame;
        frame.setSize (2, 4);
        // Moved off zero so that the return to the start by load can be seen.
        frame.position = 3;
        frame.load (channels, c.window);

        EXPECT_TRUE (frame.ready);
        EXPECT_EQ (frame.position, 0);
        EXPECT_FALSE (frame.buffer.isClear);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (frame.buffer.getReadPointer (0)[i], c.expectedLeft[static_cast<size_t> (i)]);
            EXPECT_EQ (frame.buffer.getReadPointer (1)[i], -c.expectedLeft[static_cast<size_t> (i)]);
        }
    }
}
} // namespace
