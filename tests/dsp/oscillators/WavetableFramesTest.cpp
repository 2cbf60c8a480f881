/*
 * Checks how makeFromSamples cuts a run of samples into frames of fixed size and what it stores
 * with them. A known signal goes in, and the frames are compared with it sample by sample; the
 * stored spectra are checked by transforming them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/TVKFFT.h"
#include "dsp/oscillators/TVKRawWavetableFrames.h"

namespace
{
// Rises from -0.4 in steps of 0.001 and starts over every 997 samples. 997 does not divide the
// frame size, so frames differ: sample 2048 is step 54, or -0.346, and a frame cut at a wrong
// place is noticed.
std::vector<float> ramp (int length)
{
    std::vector<float> data (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        data[static_cast<size_t> (i)] = 0.001f * static_cast<float> (i % 997) - 0.4f;
    return data;
}

struct CuttingCase
{
    int length;
    int expectedFrames;
};

class FrameCutting : public ::testing::TestWithParam<CuttingCase>
{
};

TEST_P (FrameCutting, WholeFramesFromTheStartAndZeroPaddingBelowOneFrame)
{
    const auto [length, expectedFrames] = GetParam();
    const auto data = ramp (length);
    const auto table = TVKRawWavetableFrames::makeFromSamples (data.data(), length);

    ASSERT_NE (table, nullptr);
    // Tables made from samples carry no name, unlike a default-built one, which is called "None".
    EXPECT_TRUE (table->name.isEmpty());
    ASSERT_EQ (table->getNumFrames(), expectedFrames);

    for (int f = 0; f < expectedFrames; ++f)
    {
        const auto& frame = table->frames[static_cast<size_t> (f)];
        ASSERT_EQ (frame.getNumChannels(), 1);
        ASSERT_EQ (frame.getNumSamples(), TVKRawWavetableFrames::frameSize);

        for (int i = 0; i < TVKRawWavetableFrames::frameSize; ++i)
        {
            // Index into the source for this frame and sample. A length of 4097 gives two frames
            // and drops the last sample; 2047 gives one frame whose last sample has no source and
            // must be 0.
            const auto source = f * TVKRawWavetableFrames::frameSize + i;
            const auto expected = source < length ? data[static_cast<size_t> (source)] : 0.0f;
            ASSERT_EQ (frame.getSample (0, i), expected) << "frame " << f << " sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Lengths, FrameCutting,
                          ::testing::Values (CuttingCase { 2047, 1 }, CuttingCase { 2048, 1 }, CuttingCase { 4097, 2 },
                                             CuttingCase { 6144, 3 }, CuttingCase { 1, 1 }));

TEST (WavetableFrames, NoDataGivesOneSilentFrameAndNewTablesAreNamedNone)
{
    EXPECT_EQ (TVKRawWavetableFrames().name, "None");

    // The missing data counts, not the stated length: 5000 samples would otherwise make two
    // frames.
    const auto table = TVKRawWavetableFrames::makeFromSamples (nullptr, 5000);
    ASSERT_EQ (table->getNumFrames(), 1);
    EXPECT_EQ (table->frames[0].getMagnitude (0, 0, TVKRawWavetableFrames::frameSize), 0.0f);
}

TEST (WavetableFrames, NonFiniteSamplesBecomeZero)
{
    auto data = ramp (2048);
    data[10] = std::numeric_limits<float>::quiet_NaN();
    data[20] = std::numeric_limits<float>::infinity();
    const auto table = TVKRawWavetableFrames::makeFromSamples (data.data(), 2048);

    EXPECT_EQ (table->frames[0].getSample (0, 10), 0.0f);
    EXPECT_EQ (table->frames[0].getSample (0, 20), 0.0f);
    // Only the bad samples are replaced; the rest of the frame keeps its values.
    EXPECT_EQ (table->frames[0].getSample (0, 30), data[30]);
}

TEST (WavetableFrames, EachFrameCarriesItsSpectrum)
{
    const auto data = ramp (4096);
    const auto table = TVKRawWavetableFrames::makeFromSamples (data.data(), 4096);
    TVKFFT fft (TVKRawWavetableFrames::frameOrder);

    ASSERT_EQ (table->spectra.size(), 2u);
    // Frames 0 and 1 exist, so 2 is the first index out of range, and it answers with null.
    EXPECT_EQ (table->getSpectrum (2), nullptr);

    for (int f = 0; f < 2; ++f)
    {
        const auto* spectrum = table->getSpectrum (f);
        ASSERT_NE (spectrum, nullptr);
        // Copied first, because the inverse transform overwrites its buffer and the table's
        // spectrum is const.
        std::vector<float> back (spectrum, spectrum + TVKRawWavetableFrames::frameSize);
        fft.performInverse (back.data());

        // The round trip only matches up to rounding, hence the tolerance.
        for (int i = 0; i < TVKRawWavetableFrames::frameSize; ++i)
            ASSERT_NEAR (back[static_cast<size_t> (i)], table->frames[static_cast<size_t> (f)].getSample (0, i),
                         1.0e-5f);
    }
}
} // namespace
