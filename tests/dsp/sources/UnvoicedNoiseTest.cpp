/*
 * Tests the noise source against its own recipe rebuilt from outside: two uniform draws a sample,
 * left first, a shared high-pass, then a blend between a mono mix and the separate channels by a
 * smoothed width. The fixed seed makes this possible, since the samples match only if the draws
 * are taken in the same order and number. Spectrum and level are measured statistically, and
 * processBlock is held to the output and state steps of processSample.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKFFT.h"
#include "dsp/oscillators/TVKUnvoicedNoise.h"

namespace
{
constexpr float rate = 48000.0f;
constexpr float block = 256.0f;
constexpr juce::int64 seed = 1234;

void prepareWithWidth (TVKUnvoicedNoise& noise, float width)
{
    // Must come first: prepare sets the width back to 0, so a width given before it would be lost.
    noise.prepare (rate, block);
    noise.random.setSeed (seed);
    // The last argument true makes the width jump to its value, so the first sample already has
    // it; false, used further down, starts a ramp.
    noise.setSmoothed (TVKUnvoicedNoise::widthSmoother, width, true);
}
} // namespace

TEST (UnvoicedNoise, WidthBlendsMonoToIndependentChannels)
{
    struct Case
    {
        float width;
    };

    const Case cases[] { { 0.0f }, { 0.5f }, { 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        TVKUnvoicedNoise noise;
        prepareWithWidth (noise, c.width);

        // The two channels before the blend: same draws, same high-pass.
        juce::Random reference (seed);
        TVKMultiFilter<0, TVKTPTFilter> highpass;
        highpass.prepare (rate, block);
        highpass.setParameters (TVKTPTFilter::highPass, 320.0f, 0.70710677f, 0.0f, true);

        for (int n = 0; n < 2000; ++n)
        {
            float left = 0.0f, right = 0.0f;
            noise.processSample (&left, &right);

            auto rawLeft = 0.06f * reference.nextFloat() - 0.03f;
            auto rawRight = 0.06f * reference.nextFloat() - 0.03f;
            highpass.processSample (rawLeft, rawRight);
            // Scaled by 1 / sqrt 2 rather than 1 / 2, which keeps the level of two independent
            // channels when they are summed. Width 0 leaves this value on both sides, width 1 the
            // raw channels up to rounding.
            const auto mid = (rawLeft + rawRight) * 0.70710677f;

            ASSERT_FLOAT_EQ (left, (rawLeft - mid) * c.width + mid) << n;
            ASSERT_FLOAT_EQ (right, (rawRight - mid) * c.width + mid) << n;

            if (c.width == 0.0f)
            {
                ASSERT_EQ (left, right) << n;
            }
        }
    }
}

TEST (UnvoicedNoise, WidthRestartsAtZeroOnPrepare)
{
    TVKUnvoicedNoise noise;
    prepareWithWidth (noise, 1.0f);
    noise.prepare (rate, block);
    EXPECT_EQ (noise.smoothers[TVKUnvoicedNoise::widthSmoother].getCurrentValue(), 0.0f);

    float left = 0.0f, right = 0.0f;
    noise.processSample (&left, &right);
    // Equal channels also show that no ramp towards the old width of 1 is still running.
    EXPECT_EQ (left, right);
}

TEST (UnvoicedNoise, IsHighPassedWhiteNoiseOfTheRightLevel)
{
    constexpr int order = 12;
    constexpr int frameSize = 1 << order;
    constexpr int numFrames = 48;
    constexpr double binHz = rate / frameSize;

    TVKUnvoicedNoise noise;
    prepareWithWidth (noise, 1.0f);
    TVKFFT fft (order);
    std::vector<double> power (frameSize / 2, 0.0);
    std::vector<float> frame (frameSize);
    double sumSquares = 0.0;
    float peak = 0.0f;

    // Let the filter settle before measuring.
    for (int n = 0; n < 4800; ++n)
    {
        float l, r;
        noise.processSample (&l, &r);
    }

    for (int f = 0; f < numFrames; ++f)
    {
        for (int n = 0; n < frameSize; ++n)
        {
            float left = 0.0f, right = 0.0f;
            noise.processSample (&left, &right);
            sumSquares += static_cast<double> (left) * left;
            peak = std::max (peak, std::abs (left));
            // The window keeps the strong pass band from leaking into the weak bins below 100 Hz.
            // Level and peak are taken from the unwindowed sample.
            const auto hann = 0.5 - 0.5 * std::cos (TVKDspMath::twoPi<double> * n / frameSize);
            frame[static_cast<size_t> (n)] = static_cast<float> (left * hann);
        }

        fft.performForward (frame.data());

        for (int k = 1; k < frameSize / 2; ++k)
        {
            const double re = frame[static_cast<size_t> (2 * k)], im = frame[static_cast<size_t> (2 * k + 1)];
            power[static_cast<size_t> (k)] += re * re + im * im;
        }
    }

    // Mean power per bin, so bands of different widths compare directly. With bins 11.72 Hz apart,
    // 20 to 100 Hz covers bins 2 to 8; a band without a bin would divide by zero.
    const auto bandPower = [&] (double lowHz, double highHz)
    {
        double sum = 0.0;
        int count = 0;

        for (int k = static_cast<int> (std::ceil (lowHz / binHz)); k * binHz < highHz; ++k, ++count)
            sum += power[static_cast<size_t> (k)];

        return sum / count;
    };

    // White above the corner, strongly cut below 100 Hz (second order at 320 Hz:
    // about -20 dB at 100 Hz, more further down).
    const auto pass = bandPower (2000.0, 10000.0);
    EXPECT_LT (10.0 * std::log10 (bandPower (20.0, 100.0) / pass), -20.0);
    EXPECT_NEAR (10.0 * std::log10 (bandPower (1000.0, 2000.0) / pass), 0.0, 1.0);
    EXPECT_NEAR (10.0 * std::log10 (bandPower (12000.0, 20000.0) / pass), 0.0, 1.0);

    // Uniform +-0.03 has an RMS of 0.03 / sqrt 3; the high-pass takes ~1% of it.
    const auto rms = std::sqrt (sumSquares / (numFrames * frameSize));
    EXPECT_NEAR (rms, 0.03 / std::sqrt (3.0), 0.03 * 0.03);
    EXPECT_LT (peak, 0.06f);
}

// A block gives, where the voicing lets noise in, exactly the samples one call
// per such sample gives, the width ramping on through the voiced ones too.
TEST (UnvoicedNoise, ABlockIsItsNoisySamplesOneByOne)
{
    TVKUnvoicedNoise bySample, byBlock;
    prepareWithWidth (bySample, 0.0f);
    prepareWithWidth (byBlock, 0.0f);
    bySample.setSmoothed (TVKUnvoicedNoise::widthSmoother, 1.0f, false);
    byBlock.setSmoothed (TVKUnvoicedNoise::widthSmoother, 1.0f, false);

    // A separate generator for lengths and voicing leaves the noise draws of both objects in step.
    juce::Random random (9);
    int mismatches = 0;

    for (int chunk = 0; chunk < 200; ++chunk)
    {
        const auto n = 1 + random.nextInt (TVKUnvoicedNoise::maximumBlock);
        std::vector<float> voicing (static_cast<size_t> (n));
        // About a third of the entries are exactly 1, fully voiced; nextFloat stays below 1, so
        // the others let noise in.
        for (auto& v : voicing)
            v = random.nextInt (3) == 0 ? 1.0f : random.nextFloat();

        std::vector<float> left (voicing.size()), right (voicing.size());
        byBlock.processBlock (left.data(), right.data(), voicing.data(), n);

        for (size_t t = 0; t < voicing.size(); ++t)
        {
            float l = 0.0f, r = 0.0f;

            // A voiced sample takes no draw and does not run the filter, yet the width moves on
            // one step; skipping that would leave the two ramps apart.
            if (voicing[t] < 1.0f)
                bySample.processSample (&l, &r);
            else
                juce::ignoreUnused (bySample.smoothers[TVKUnvoicedNoise::widthSmoother].getNextValue());

            mismatches += (l != left[t] || r != right[t]) ? 1 : 0;
        }
    }

    EXPECT_EQ (mismatches, 0);
}
