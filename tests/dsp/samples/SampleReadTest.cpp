/*
 * Checks how a loaded sample is read at fractional positions. The fixture loads four known stereo
 * frames from scrambled WAV data before each test, and the tests read single points and compare
 * them with values worked out by hand. The right channel is the left one negated, so swapped
 * channels show as a wrong sign.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "dsp/samples/SampleTestSupport.h"
#include "dsp/samples/TVKInMemorySample.h"

namespace
{
using namespace orvia::test;

class SampleReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Left 0, 0.5, -0.5, 0.25; right the same times -1.
        juce::AudioBuffer<float> source (2, 4);
        const float values[] = { 0.0f, 0.5f, -0.5f, 0.25f };

        for (int i = 0; i < 4; ++i)
        {
            source.setSample (0, i, values[i]);
            source.setSample (1, i, -values[i]);
        }

        const auto content = scrambled (writeWav (source, 48000.0, 32));
        // A fatal failure here keeps the test body from running, so no test reads a sample that
        // failed to load.
        ASSERT_TRUE (sample.loadFromMemory (content.getData(), content.getSize()));
    }

    std::unique_ptr<juce::AudioFormatManager> manager = makeContentFormatManager();
    TVKInMemorySample sample { *manager };
};

TEST_F (SampleReadTest, InterpolatesAndWrapsOrClamps)
{
    struct ReadCase
    {
        float position;
        bool looping;
        float expected;
    };

    // At 1.25 the value lies a quarter of the way from 0.5 to -0.5, so 0.25. Looping wraps over
    // four frames: 5.25 reads as 1.25 and -0.5 as 3.5. Positions that are not finite give 0, while
    // a merely large one holds the last frame.
    const ReadCase cases[] = {
        { 0.0f, false, 0.0f },
        { 0.5f, false, 0.25f },
        { 1.25f, false, 0.25f },
        { 2.5f, false, -0.125f },
        { 3.0f, false, 0.25f },
        { 3.5f, false, 0.25f }, // clamped to the last frame
        { 100.0f, false, 0.25f },
        { -2.0f, false, 0.0f }, // clamped to the first frame
        { 3.5f, true, 0.125f }, // the last frame blends into the first
        { 4.0f, true, 0.0f },
        { 5.25f, true, 0.25f },
        { -0.5f, true, 0.125f },
        { -3.0f, true, 0.5f },
        { std::numeric_limits<float>::quiet_NaN(), true, 0.0f },
        { std::numeric_limits<float>::infinity(), false, 0.0f },
    };

    for (const auto& [position, looping, expected] : cases)
    {
        // 9 lies outside the signal, so an output left unwritten fails.
        float left = 9.0f, right = 9.0f;
        sample.readStereo (position, 1.0f, left, right, looping);
        EXPECT_NEAR (left, expected, 1.0e-6f) << "position " << position << (looping ? " looping" : "");
        EXPECT_NEAR (right, -0.5f, 1.0e-6f);
    }
}

TEST_F (SampleReadTest, ChannelsReadAtTheirOwnPositions)
{
    float left = 0.0f, right = 0.0f;
    // 2.5 is halfway between 0.5 and -0.25 on the right, hence 0.125.
    sample.readStereo (1.0f, 2.5f, left, right, false);
    EXPECT_FLOAT_EQ (left, 0.5f);
    EXPECT_FLOAT_EQ (right, 0.125f);
}

TEST_F (SampleReadTest, NothingLoadedReadsSilence)
{
    sample.clear();
    float left = 9.0f, right = 9.0f;
    sample.readStereo (1.0f, 1.0f, left, right, true);
    EXPECT_EQ (left, 0.0f);
    EXPECT_EQ (right, 0.0f);
}
} // namespace
