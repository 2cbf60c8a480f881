/*
 * Checks the single-precision FFT, in its packed in-place form and on its own buffers, and the
 * double-precision FFT on its own buffers. Forward passes are unscaled. The packed inverse divides
 * by the size, whereas the inverse on the buffers leaves that to the caller, which is why some
 * comparisons here scale the result first. The suite with parameters runs each case at orders 10
 * to 13, that is 1024 to 8192 samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKFFT.h"

namespace
{
constexpr double pi = TVKDspMath::pi<double>;
}

// The parameter is the order, the base-two logarithm of the transform size.
class FFTSizes : public ::testing::TestWithParam<int>
{
};

TEST_P (FFTSizes, RoundTripIsTheIdentity)
{
    const auto order = GetParam();
    TVKFFT fft (order);
    const auto size = fft.getSize();
    ASSERT_EQ (size, 1 << order);

    // Seeding with the order gives the same input on each run, so a failure can be repeated.
    std::mt19937 generator (static_cast<unsigned> (order));
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> input (static_cast<size_t> (size));
    for (auto& v : input)
        v = uniform (generator);

    auto data = input;
    fft.performForward (data.data());
    fft.performInverse (data.data());

    for (int i = 0; i < size; ++i)
        ASSERT_NEAR (data[static_cast<size_t> (i)], input[static_cast<size_t> (i)], 1.0e-5f) << i;
}

// The packed layout puts the real DC bin in element 0 and the real Nyquist bin in element 1; bin k
// then has its real part at 2k and its imaginary part at 2k + 1.
TEST_P (FFTSizes, KnownSpectrumInPackedLayout)
{
    const auto order = GetParam();
    TVKFFT fft (order);
    const auto size = fft.getSize();
    // Must stay below size / 2, which is 512 at the smallest order, and must not be 0, where the
    // tone would merge with DC.
    const int bin = 37;
    const float dc = 0.25f, cosine = 0.5f, sine = 0.75f, nyquist = 0.125f;

    std::vector<float> data (static_cast<size_t> (size));
    for (int n = 0; n < size; ++n)
    {
        // The phase is computed in double, so rounding to float happens once, when the sample is
        // stored.
        const auto phase = 2.0 * pi * bin * n / size;
        data[static_cast<size_t> (n)] = static_cast<float> (dc + cosine * std::cos (phase) + sine * std::sin (phase) +
                                                            nyquist * ((n % 2 == 0) ? 1.0 : -1.0));
    }

    fft.performForward (data.data());
    const auto n = static_cast<float> (size);
    // The bins grow with the size, so the tolerance does too. At 1024 samples DC is 0.25 * 1024 =
    // 256, the cosine 0.5 * 512 = 256 and the sine -384, each within about 1.
    const auto tolerance = 1.0e-3f * n;

    EXPECT_NEAR (data[0], dc * n, tolerance);
    EXPECT_NEAR (data[1], nyquist * n, tolerance);
    EXPECT_NEAR (data[2 * bin], cosine * n / 2.0f, tolerance);
    // The forward transform uses a negative exponent, so a positive sine lands in the imaginary
    // part with a minus sign.
    EXPECT_NEAR (data[2 * bin + 1], -sine * n / 2.0f, tolerance);

    for (int k = 1; k < size / 2; ++k)
    {
        if (k == bin)
            continue;
        ASSERT_NEAR (data[static_cast<size_t> (2 * k)], 0.0f, tolerance) << k;
        ASSERT_NEAR (data[static_cast<size_t> (2 * k + 1)], 0.0f, tolerance) << k;
    }
}

TEST_P (FFTSizes, TransformsOnTheOwnBuffersGiveThePackedOnesBitForBit)
{
    const auto order = GetParam();
    TVKFFT packed (order), onBuffers (order);
    const auto size = packed.getSize();

    std::mt19937 generator (static_cast<unsigned> (order) + 7u);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> data (static_cast<size_t> (size));
    for (auto& v : data)
        v = uniform (generator);

    // Both pointers lead into the FFT object's own storage, so the input is copied in before the
    // transform and the results are read back in place.
    auto* real = onBuffers.getRealBuffer();
    auto* bins = onBuffers.getComplexBuffer();
    std::copy (data.begin(), data.end(), real);
    packed.performForward (data.data());
    onBuffers.performForwardOnBuffers();

    ASSERT_EQ (bins[0], data[0]);
    // The buffer form holds size / 2 + 1 full complex bins, so Nyquist has its own place at the
    // end instead of sharing the first pair with DC.
    ASSERT_EQ (bins[size], data[1]);
    for (int i = 2; i < size; ++i)
        ASSERT_EQ (bins[i], data[static_cast<size_t> (i)]) << i;

    // Back from a spectrum with real bins 0 and size / 2 in both layouts.
    bins[1] = bins[size + 1] = 0.0f;
    packed.performInverse (data.data());
    onBuffers.performInverseOnBuffers();

    // The size is a power of two, so its reciprocal is exact and the scaling adds no rounding that
    // could upset the exact comparison.
    const auto scale = 1.0f / static_cast<float> (size);
    for (int i = 0; i < size; ++i)
        ASSERT_EQ (real[i] * scale, data[static_cast<size_t> (i)]) << i;
}

INSTANTIATE_TEST_SUITE_P (Orders10To13, FFTSizes, ::testing::Values (10, 11, 12, 13));

TEST (FFT, ObjectsOfOneOrderShareAPlanAcrossThreads)
{
    // Plans are made under one lock; transforms on separate objects may overlap.
    std::vector<std::thread> threads;
    // Starting at 1 makes a result that was never written fail the final check.
    std::vector<float> errors (4, 1.0f);

    for (int t = 0; t < 4; ++t)
    {
        // t is captured by value because the loop goes on changing it. The errors vector is shared
        // by reference without a lock, as each thread writes only its own element.
        threads.emplace_back (
            [t, &errors]
            {
                // Orders alternate between 9 and 10, so two threads use each order at the same
                // time.
                TVKFFT fft (9 + t % 2);
                std::vector<float> data (static_cast<size_t> (fft.getSize()));
                for (size_t i = 0; i < data.size(); ++i)
                    data[i] = std::sin (static_cast<float> (i) * 0.1f);
                const auto input = data;

                float worst = 0.0f;
                for (int repeat = 0; repeat < 50; ++repeat)
                {
                    data = input;
                    fft.performForward (data.data());
                    fft.performInverse (data.data());
                    for (size_t i = 0; i < data.size(); ++i)
                        worst = std::max (worst, std::abs (data[i] - input[i]));
                }
                errors[static_cast<size_t> (t)] = worst;
            });
    }

    // Joining makes the threads' writes visible before the errors are read, and keeps the vector
    // alive until they finish.
    for (auto& thread : threads)
        thread.join();

    for (auto error : errors)
        EXPECT_LT (error, 1.0e-5f);
}

// The double-precision transform at the sizes sizeFor picks: the smallest
// 2^a 3^b holding the samples, and a forward and inverse pass giving the
// input back (times the size) within double rounding, with a known tone in
// its bin.
TEST (DoubleFFT, SizeForPicksTheSmallestTwoThreeSizeAndTheTransformsRoundTrip)
{
    struct Case
    {
        int minimum;
        int size;
    };

    // Covers an exact fit (1024), one sample too many (1025 gives 1152 = 2^7 * 3^2) and sizes with
    // more factors of three (1728 = 2^6 * 3^3). A minimum of 3 gives 4.
    for (const auto& c : { Case { 3, 4 }, Case { 1024, 1024 }, Case { 1025, 1152 }, Case { 1151, 1152 },
                           Case { 1537, 1728 }, Case { 2049, 2304 } })
    {
        ASSERT_EQ (TVKDoubleFFT::sizeFor (c.minimum), c.size) << c.minimum;

        TVKDoubleFFT fft (c.size);
        ASSERT_EQ (fft.getSize(), c.size);
        std::mt19937 generator (5);
        std::uniform_real_distribution<double> uniform (-1.0, 1.0);
        std::vector<double> input (static_cast<size_t> (c.size));
        // Each size in the table divides by 4, so the tone makes a whole number of cycles and
        // stays in one bin. Its real part is then half the size, 576 at 1152 samples.
        const auto bin = c.size / 4;

        for (size_t i = 0; i < input.size(); ++i)
            input[i] = std::cos (TVKDspMath::twoPi<double> * bin * static_cast<double> (i) / c.size);

        std::copy (input.begin(), input.end(), fft.getRealBuffer());
        fft.performForwardOnBuffers();
        EXPECT_NEAR (fft.getComplexBuffer()[2 * bin], 0.5 * c.size, 1.0e-9 * c.size) << c.size;

        for (auto& x : input)
            x = uniform (generator);

        // The samples are copied into the buffer again, so input keeps the original values for the
        // comparison after the round trip.
        std::copy (input.begin(), input.end(), fft.getRealBuffer());
        fft.performForwardOnBuffers();
        fft.performInverseOnBuffers();

        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (fft.getRealBuffer()[i] / c.size, input[i], 1.0e-14) << c.size << " " << i;
    }
}
