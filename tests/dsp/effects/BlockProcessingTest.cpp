#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "dsp/effects/TVKSimpleChorus.h"
#include "dsp/effects/TVKSimpleCombStereoizer.h"

// Block processing must give exactly the samples of per-sample processing,
// whatever the block length and however the settings move between blocks.
namespace
{
constexpr float rate = 48000.0f;
constexpr int maximumBlock = 512;
constexpr int totalSamples = 6000;

/** Two unrelated tones with an impulse, so feedback and every delay tap show. */
void fillInput (std::vector<float>& left, std::vector<float>& right)
{
    left.resize (totalSamples);
    right.resize (totalSamples);

    for (int i = 0; i < totalSamples; ++i)
    {
        const auto u = static_cast<size_t> (i);
        left[u] = 0.4f * std::sin (0.037f * static_cast<float> (i)) + (i == 10 ? 1.0f : 0.0f);
        right[u] = 0.3f * std::sin (0.011f * static_cast<float> (i) + 1.0f);
    }
}

/** Runs both paths through the same sequence of block lengths (cycling
    `lengths`), handing `settings (blockIndex, length, target)` over before each
    block, and expects identical output. */
template <typename Block, typename Settings>
void expectBlockMatchesSamples (Block& perSample, Block& perBlock, const std::vector<int>& lengths, Settings settings)
{
    std::vector<float> inLeft, inRight;
    fillInput (inLeft, inRight);
    auto blockLeft = inLeft, blockRight = inRight;

    int start = 0;

    for (int b = 0; start < totalSamples; ++b)
    {
        const auto n = std::min (lengths[static_cast<size_t> (b) % lengths.size()], totalSamples - start);
        settings (b, n, perSample);
        settings (b, n, perBlock);

        for (int i = start; i < start + n; ++i)
            perSample.processSample (inLeft[static_cast<size_t> (i)], inRight[static_cast<size_t> (i)]);

        perBlock.processBlock (blockLeft.data() + start, blockRight.data() + start, n);
        start += n;
    }

    for (int i = 0; i < totalSamples; ++i)
    {
        const auto u = static_cast<size_t> (i);
        ASSERT_EQ (inLeft[u], blockLeft[u]) << "left sample " << i;
        ASSERT_EQ (inRight[u], blockRight[u]) << "right sample " << i;
    }
}

struct ChorusCase
{
    const char* name;
    std::uint64_t voices;
    bool rotation;
    float depth, lfoRate, width, feedback;
    /** From this block on the voice count is 2 (a change silences the voices); -1 never. */
    int voiceChangeBlock;
    std::vector<int> lengths;
};

/** Cases print by name (their padding bytes are not values). */
void PrintTo (const ChorusCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChorusBlockTest : public ::testing::TestWithParam<ChorusCase>
{
};

TEST_P (ChorusBlockTest, BlockOutputIsThePerSampleOutput)
{
    const auto& c = GetParam();
    TVKSimpleChorus a, b;

    for (auto* chorus : { &a, &b })
    {
        chorus->prepare (rate, static_cast<float> (maximumBlock));
        chorus->setLfoOffsets (0.2f, 0.7f);
    }

    expectBlockMatchesSamples (
        a, b, c.lengths,
        [&c] (int block, int n, TVKSimpleChorus& chorus)
        {
            const auto voices = c.voiceChangeBlock >= 0 && block >= c.voiceChangeBlock ? 2 : c.voices;
            // The depth moves every block, so the delays keep gliding.
            const auto depth = c.depth * (0.5f + 0.5f * std::sin (0.3f * block));
            chorus.setParameters (depth, c.lfoRate, c.width, c.feedback, voices, c.rotation, n, block == 0);
        });

    EXPECT_EQ (a.displayFeedback.load(), b.displayFeedback.load());

    for (size_t k = 0; k < TVKSimpleChorus::maximumVoices; ++k)
    {
        EXPECT_EQ (a.voiceDelayLeft[k].load(), b.voiceDelayLeft[k].load());
        EXPECT_EQ (a.voiceDelayRight[k].load(), b.voiceDelayRight[k].load());
    }
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ChorusBlockTest,
    ::testing::Values (ChorusCase { "oneVoiceSingleSamples", 1, false, 0.6f, 0.8f, 1.0f, 0.0f, -1, { 1 } },
                       ChorusCase { "twoVoicesOddLengths", 2, false, 0.4f, 3.0f, 0.5f, 0.5f, -1, { 7, 130, 1, 61 } },
                       ChorusCase { "fourVoicesFullBlocks", 4, false, 1.0f, 0.2f, 0.0f, 0.9f, -1, { 512 } },
                       ChorusCase { "rotationWithFeedback", 4, true, 0.7f, 1.5f, 1.0f, -0.95f, -1, { 64, 200 } },
                       ChorusCase { "voiceCountChange", 4, false, 0.5f, 0.5f, 0.8f, 0.6f, 5, { 100, 333 } },
                       ChorusCase { "zeroDepthZeroLength", 3, true, 0.0f, 5.0f, 1.0f, 0.3f, -1, { 0, 65, 128 } },
                       ChorusCase { "slowShallowSweep", 2, false, 0.03f, 0.1f, 0.6f, 0.5f, -1, { 512, 37, 256 } }),
    [] (const auto& row) { return std::string (row.param.name); });

// Without feedback the voices may share one line; feedback so small that every
// fed-back value flushes to zero keeps the lines apart yet must sound the same,
// across several switches between no feedback and feedback.
TEST (ChorusLines, NoFeedbackSoundsAsFeedbackThatFlushesToZero)
{
    constexpr int block = 256;
    constexpr int blocks = 60;
    constexpr float flushedFeedback = 1.0e-37f;

    const auto feedbackFor = [] (int b, float zero) { return (b / 12) % 2 == 1 ? 0.6f : zero; };

    for (const bool useBlocks : { false, true })
    {
        TVKSimpleChorus shared, apart;

        for (auto* chorus : { &shared, &apart })
            chorus->prepare (rate, static_cast<float> (maximumBlock));

        std::vector<float> inLeft, inRight;
        fillInput (inLeft, inRight);

        for (int b = 0; b < blocks; ++b)
        {
            // Immediate settings: both feedback values jump alike.
            shared.setParameters (0.5f, 0.7f, 0.8f, feedbackFor (b, 0.0f), 4, false, block, true);
            apart.setParameters (0.5f, 0.7f, 0.8f, feedbackFor (b, flushedFeedback), 4, false, block, true);

            std::vector<float> l1 (block), r1 (block);

            for (int i = 0; i < block; ++i)
            {
                const auto u = static_cast<size_t> ((b * block + i) % totalSamples);
                l1[static_cast<size_t> (i)] = inLeft[u];
                r1[static_cast<size_t> (i)] = inRight[u];
            }

            auto l2 = l1, r2 = r1;

            if (useBlocks)
            {
                shared.processBlock (l1.data(), r1.data(), block);
                apart.processBlock (l2.data(), r2.data(), block);
            }
            else
            {
                for (size_t i = 0; i < static_cast<size_t> (block); ++i)
                {
                    shared.processSample (l1[i], r1[i]);
                    apart.processSample (l2[i], r2[i]);
                }
            }

            for (size_t i = 0; i < static_cast<size_t> (block); ++i)
            {
                ASSERT_EQ (l1[i], l2[i]) << "block " << b << " sample " << i << (useBlocks ? " (blocks)" : "");
                ASSERT_EQ (r1[i], r2[i]) << "block " << b << " sample " << i << (useBlocks ? " (blocks)" : "");
            }
        }
    }
}

// A silence longer than the lines lets the block path skip the reads of
// silent lines; the sound that follows must meet the same lines, glides and
// positions as per-sample processing, with and without feedback.
TEST (ChorusLines, SilenceLongerThanTheLinesThenSoundMatchesPerSample)
{
    constexpr int length = 16000;
    const auto sounding = [] (int i) { return i < 3000 || i >= 11000; };

    for (const auto feedback : { 0.0f, 0.7f, -0.4f })
    {
        TVKSimpleChorus a, b;

        for (auto* chorus : { &a, &b })
            chorus->prepare (rate, static_cast<float> (maximumBlock));

        std::vector<float> inLeft (length), inRight (length);

        for (int i = 0; i < length; ++i)
        {
            const auto u = static_cast<size_t> (i);
            inLeft[u] = sounding (i) ? 0.4f * std::sin (0.05f * static_cast<float> (i)) : 0.0f;
            inRight[u] = sounding (i) ? 0.3f * std::sin (0.021f * static_cast<float> (i)) : 0.0f;
        }

        auto blockLeft = inLeft, blockRight = inRight;
        const std::vector<int> lengths { 256, 77, 512, 3 };
        int start = 0;

        for (int block = 0; start < length; ++block)
        {
            const auto n = std::min (lengths[static_cast<size_t> (block) % lengths.size()], length - start);
            // The depth moves every block, so the delays keep gliding through the silence.
            const auto depth = 0.5f + 0.4f * std::sin (0.4f * static_cast<float> (block));

            for (auto* chorus : { &a, &b })
                chorus->setParameters (depth, 1.3f, 0.7f, feedback, 3, feedback < 0.0f, n, block == 0);

            for (int i = start; i < start + n; ++i)
                a.processSample (inLeft[static_cast<size_t> (i)], inRight[static_cast<size_t> (i)]);

            b.processBlock (blockLeft.data() + start, blockRight.data() + start, n);
            start += n;
        }

        for (int i = 0; i < length; ++i)
        {
            const auto u = static_cast<size_t> (i);
            ASSERT_EQ (inLeft[u], blockLeft[u]) << "feedback " << feedback << " left sample " << i;
            ASSERT_EQ (inRight[u], blockRight[u]) << "feedback " << feedback << " right sample " << i;
        }

        EXPECT_EQ (a.displayFeedback.load(), b.displayFeedback.load());
        EXPECT_EQ (a.voiceDelayLeft[2].load(), b.voiceDelayLeft[2].load());
    }
}

struct StereoizerCase
{
    const char* name;
    bool compensation;
    /** Amount and frequency per block, cycling. */
    std::vector<float> amounts, frequencies;
    std::vector<int> lengths;
};

/** Cases print by name (their padding bytes are not values). */
void PrintTo (const StereoizerCase& c, std::ostream* os)
{
    *os << c.name;
}

class StereoizerBlockTest : public ::testing::TestWithParam<StereoizerCase>
{
};

TEST_P (StereoizerBlockTest, BlockOutputIsThePerSampleOutput)
{
    const auto& c = GetParam();
    TVKSimpleCombStereoizer a, b;

    for (auto* stereoizer : { &a, &b })
    {
        stereoizer->prepare (rate, static_cast<float> (maximumBlock));
        stereoizer->levelCompensation = c.compensation;
    }

    expectBlockMatchesSamples (a, b, c.lengths,
                               [&c] (int block, int, TVKSimpleCombStereoizer& stereoizer)
                               {
                                   const auto u = static_cast<size_t> (block);
                                   stereoizer.setParameters (c.amounts[u % c.amounts.size()],
                                                             c.frequencies[u % c.frequencies.size()], false);
                               });
}

INSTANTIATE_TEST_SUITE_P (
    Cases, StereoizerBlockTest,
    ::testing::Values (
        // Settled settings after the first ramp: the constant-settings path.
        StereoizerCase { "settled", false, { 0.7f }, { 330.0f }, { 512 } },
        StereoizerCase { "compensatedRamps", true, { 0.2f, 1.0f, 0.5f }, { 330.0f, 90.0f, 2000.0f }, { 100, 7, 300 } },
        // Below 20 Hz the period holds at 50 ms; at and above the rate it is one sample.
        StereoizerCase { "frequencyLimits", true, { 1.0f, -0.5f }, { 5.0f, 48000.0f, 96000.0f, 20.0f }, { 1, 250 } },
        StereoizerCase { "singleSamples", false, { 0.3f, 0.9f }, { 150.0f, 151.0f }, { 1 } }),
    [] (const auto& row) { return std::string (row.param.name); });
} // namespace
