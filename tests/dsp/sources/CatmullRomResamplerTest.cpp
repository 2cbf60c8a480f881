/*
 * Checks the resampler by setting its position, step and history by hand, running process and
 * comparing with values worked out another way. Positions count from the first sample of the block
 * passed in, so -4 to -1 fall in the history of the four samples before it. A call moves the
 * position on by outputs times step, then takes off the inputs consumed, which lets the tests
 * predict where the next call starts. bufferOf builds the input blocks, and referenceAt gives the
 * expected curve for the last test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/TVKCatmullRomResampler.h"
#include "dsp/TVKDspMath.h"

namespace
{
TVKChannelBuffer bufferOf (const std::vector<std::vector<float>>& channels)
{
    TVKChannelBuffer buffer;
    // The first channel sets the length for all, so the list must not be empty and no other
    // channel may be longer, or the copy below would write past the buffer.
    buffer.setSize (static_cast<int> (channels.size()), static_cast<int> (channels[0].size()));

    for (size_t c = 0; c < channels.size(); ++c)
        std::copy (channels[c].begin(), channels[c].end(), buffer.getWritePointer (static_cast<int> (c)));

    return buffer;
}
} // namespace

TEST (CatmullRomResampler, UnitStepAtMinusTwoIsATwoSampleDelayAcrossCalls)
{
    constexpr int blockSize = 8;
    constexpr int numBlocks = 3;

    TVKCatmullRomResampler resampler;
    resampler.numChannels = 2;
    resampler.numOutputSamples = blockSize;
    resampler.step = 1.0;
    // At a whole position of -2 the curve passes through history[2], then history[3], then input
    // 0. Eight outputs at step 1 use up the eight inputs, so each block ends where it began.
    resampler.position = { -2.0, -2.0 };
    resampler.history[0] = { 0.5f, 0.25f, -1.0f, -2.0f };
    resampler.history[1] = { 5.0f, 6.0f, 7.0f, 8.0f };

    // Seeded with the last two history values, so that entry n is the expected output n with no
    // offset in the comparison.
    std::vector<float> streamLeft { -1.0f, -2.0f }, streamRight { 7.0f, 8.0f };
    std::vector<float> outLeft, outRight;
    TVKChannelBuffer output;
    output.setSize (2, blockSize);

    for (int b = 0; b < numBlocks; ++b)
    {
        std::vector<float> left (blockSize), right (blockSize);

        for (int n = 0; n < blockSize; ++n)
        {
            left[static_cast<size_t> (n)] = std::sin (0.7f * static_cast<float> (b * blockSize + n));
            right[static_cast<size_t> (n)] = static_cast<float> ((b * blockSize + n) % 5) - 2.0f;
        }

        streamLeft.insert (streamLeft.end(), left.begin(), left.end());
        streamRight.insert (streamRight.end(), right.begin(), right.end());

        output.isClear = true;
        resampler.process (bufferOf ({ left, right }), blockSize, output);
        EXPECT_FALSE (output.isClear);
        EXPECT_EQ (resampler.position[0], -2.0);
        EXPECT_EQ (resampler.position[1], -2.0);

        outLeft.insert (outLeft.end(), output.getReadPointer (0), output.getReadPointer (0) + blockSize);
        outRight.insert (outRight.end(), output.getReadPointer (1), output.getReadPointer (1) + blockSize);
    }

    // Output n is input n - 2, the first two coming from the history.
    for (size_t n = 0; n < outLeft.size(); ++n)
    {
        // Exact equality is fair here: at a whole position the fraction is 0 and the curve reduces
        // to the sample itself.
        EXPECT_EQ (outLeft[n], streamLeft[n]) << n;
        EXPECT_EQ (outRight[n], streamRight[n]) << n;
    }
}

TEST (CatmullRomResampler, HistoryKeepsTheFourNewestInputs)
{
    struct Case
    {
        // How many samples of the six-sample buffer count as new; with 2, the history keeps 3 and
        // 4 and takes in 10 and 11.
        int numInputs;
        std::array<float, 4> expected;
    };

    // Old history 1 2 3 4, new inputs 10 11 12 ...
    const Case cases[] {
        { 0, { 1.0f, 2.0f, 3.0f, 4.0f } },     { 1, { 2.0f, 3.0f, 4.0f, 10.0f } },
        { 2, { 3.0f, 4.0f, 10.0f, 11.0f } },   { 4, { 10.0f, 11.0f, 12.0f, 13.0f } },
        { 6, { 12.0f, 13.0f, 14.0f, 15.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.numInputs);
        TVKCatmullRomResampler resampler;
        resampler.numOutputSamples = 1;
        resampler.position[0] = -3.0;
        resampler.history[0] = { 1.0f, 2.0f, 3.0f, 4.0f };

        const auto input = bufferOf ({ { 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f } });
        TVKChannelBuffer output;
        output.setSize (1, 1);
        resampler.process (input, c.numInputs, output);

        EXPECT_EQ (resampler.history[0], c.expected);
        // One output moves the position from -3 to -2, then the inputs come off: after 6 of them
        // it is -8, counted from the start of the next block.
        EXPECT_EQ (resampler.position[0], -3.0 + 1.0 - c.numInputs);
    }

    // No output requested: nothing moves.
    TVKCatmullRomResampler idle;
    idle.history[0] = { 1.0f, 2.0f, 3.0f, 4.0f };
    TVKChannelBuffer output;
    output.setSize (1, 4);
    idle.process (bufferOf ({ { 9.0f, 9.0f } }), 2, output);
    EXPECT_EQ (idle.history[0][3], 4.0f);
    EXPECT_EQ (idle.position[0], 0.0);
    EXPECT_TRUE (output.isClear);
}

TEST (CatmullRomResampler, HalfStepUpsamplesASineCleanly)
{
    constexpr double rate = 48000.0;
    constexpr double frequency = 1000.0;
    constexpr int inputBlock = 64;
    constexpr int outputBlock = 2 * inputBlock;
    constexpr int numBlocks = 20;
    constexpr double twoPi = TVKDspMath::twoPi<double>;

    TVKCatmullRomResampler resampler;
    resampler.numOutputSamples = outputBlock;
    resampler.step = 0.5;
    // The last output reads at -2 + 127 * 0.5 = 61.5 and needs points 60 to 63, the final input; a
    // later start would run into the clamped edge.
    resampler.position[0] = -2.0; // the reach of the four points stays inside each block

    TVKChannelBuffer output;
    output.setSize (1, outputBlock);
    double maxError = 0.0;

    for (int b = 0; b < numBlocks; ++b)
    {
        std::vector<float> block (inputBlock);
        for (int n = 0; n < inputBlock; ++n)
            block[static_cast<size_t> (n)] =
                static_cast<float> (std::sin (twoPi * frequency * (b * inputBlock + n) / rate));

        resampler.process (bufferOf ({ block }), inputBlock, output);
        ASSERT_EQ (resampler.position[0], -2.0);

        // Skip the first block, whose history was silent.
        if (b == 0)
            continue;

        for (int k = 0; k < outputBlock; ++k)
        {
            const auto inputTime = b * inputBlock - 2.0 + 0.5 * k;
            const auto expected = std::sin (twoPi * frequency * inputTime / rate);
            maxError = std::max (maxError, std::abs (output.getReadPointer (0)[k] - expected));
        }
    }

    // Catmull-Rom at 48 points per cycle: well under -60 dB of error, seams included.
    EXPECT_LT (maxError, 1.0e-3);
}

TEST (CatmullRomResampler, ReadsOutsideTheWindowAreClampedToTheEdges)
{
    struct Case
    {
        const char* name;
        double position;
        // May exceed the four samples in the buffer; the count is then limited to the buffer's
        // length, so 40 still ends at 13.
        int numInputs;
        float expected;
    };

    // History 1 2 3 4, input 10 .. 13: far past the end reads the last input,
    // far before the start the oldest history value, no input at all the newest history.
    const Case cases[] {
        { "past the end", 100.0, 4, 13.0f },
        { "before the history", -50.0, 4, 1.0f },
        { "beyond the buffer's length", 10.0, 40, 13.0f },
        { "no input", 5.0, 0, 4.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TVKCatmullRomResampler resampler;
        resampler.numOutputSamples = 3;
        // Step 0 keeps all three outputs on the position under test.
        resampler.step = 0.0;
        resampler.position[0] = c.position;
        resampler.history[0] = { 1.0f, 2.0f, 3.0f, 4.0f };

        TVKChannelBuffer output;
        output.setSize (1, 3);
        resampler.process (bufferOf ({ { 10.0f, 11.0f, 12.0f, 13.0f } }), c.numInputs, output);

        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (output.getReadPointer (0)[k], c.expected) << k;
    }
}

namespace
{
/** The interpolation written out with std::floor and clamped reads, for one channel. */
float referenceAt (const std::vector<float>& history, const std::vector<float>& input, double p)
{
    // Floor rounds towards minus infinity, so -3.75 splits into -4 and 0.25; truncation would give
    // -3 and a negative fraction.
    const auto whole = std::floor (p);
    // Clamping before the cast keeps far positions within int range. The upper limit lies far
    // enough out for all four points to fall on the last sample.
    const auto n = static_cast<int> (std::clamp (whole, -4.0, static_cast<double> (input.size()) + 3.0));
    const auto t = static_cast<float> (p - whole);
    const auto at = [&] (int j)
    {
        // Indices -4 to -1 map to history[0] to history[3]. With an empty input the upper bound is
        // -1, so reads end at the newest history value.
        j = std::clamp (j, -4, static_cast<int> (input.size()) - 1);
        return j >= 0 ? input[static_cast<size_t> (j)] : history[static_cast<size_t> (j + 4)];
    };
    const auto p0 = at (n - 1), p1 = at (n), p2 = at (n + 1), p3 = at (n + 2);
    // Gives p1 at t = 0 and p2 at t = 1, so neighbouring segments meet. The test compares exactly,
    // so regrouping these terms could change the rounding and break the match.
    return p1 + 0.5f * t * (p2 - p0) + t * t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) +
           t * t * t * (1.5f * p1 - 0.5f * p0 - 1.5f * p2 + 0.5f * p3);
}
} // namespace

TEST (CatmullRomResampler, EveryPositionReadsAsTheFlooredFourPointCurve)
{
    struct Case
    {
        double start, step;
    };

    // Fractional starts below zero (floor is not truncation there), across the
    // history boundary, up to and beyond the end of the input.
    const Case cases[] = { { -3.75, 0.37 }, { -1.5, 1.0 }, { -0.25, 0.5 }, { 0.0, 1.37 }, { 2.9, 2.0 }, { -6.5, 0.9 } };
    const std::vector<float> history { 0.3f, -0.6f, 0.9f, -0.1f };
    std::vector<float> input (24);

    for (size_t i = 0; i < input.size(); ++i)
        input[i] = std::sin (0.7f * static_cast<float> (i)) + 0.1f * static_cast<float> (i);

    constexpr int outputs = 16;

    for (const auto& c : cases)
    {
        TVKCatmullRomResampler resampler;
        resampler.numChannels = 1;
        resampler.numOutputSamples = outputs;
        resampler.step = c.step;
        resampler.position = { c.start, c.start };
        std::copy (history.begin(), history.end(), resampler.history[0].begin());

        auto in = bufferOf ({ input });
        TVKChannelBuffer out;
        out.setSize (1, outputs);
        resampler.process (in, static_cast<int> (input.size()), out);

        // Positions accumulate step by step, as the resampler moves them.
        auto position = c.start;

        // Start + k * step could round differently from the repeated sum, and an exact comparison
        // would notice.
        for (int k = 0; k < outputs; ++k, position += c.step)
            EXPECT_EQ (out.getReadPointer (0)[k], referenceAt (history, input, position))
                << "start " << c.start << " step " << c.step << " output " << k;
    }
}
