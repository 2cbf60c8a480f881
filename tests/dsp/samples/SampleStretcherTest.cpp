/*
 * Drives the stretcher one output sample at a time with synthetic input and checks pitch, speed,
 * timing and the end of the input. The stretcher pulls its input through a callable that skips
 * some frames, fills a buffer and says whether more will come, so the tests can count exactly how
 * much was consumed. Quality settings go in before prepare, ratio and speed after it, and
 * rendering comes last. Ratio changes the pitch and speed the rate of consumption, and the two
 * must not affect each other.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/TVKDspMath.h"
#include "dsp/samples/TVKSampleStretcher.h"
#include "orvia_test/Spectrum.h"

namespace
{
using orvia::test::zeroCrossingFrequency;

constexpr double rate = 48000.0;

/** An endless sine as the stretcher's input, counting the frames it passed. */
struct SineInput
{
    double hz = 1000.0;
    long long position = 0;

    // Skipped frames move the position without being written; the count frames after them go to
    // the start of the buffer. Skip 10 and count 4 from position 0 write frames 10 to 13 and leave
    // the position at 14. Returning true means the input has not ended.
    bool operator() (int skip, int count, TVKChannelBuffer& buffer)
    {
        position += skip;

        for (int c = 0; c < buffer.numChannels; ++c)
        {
            auto* out = buffer.getWritePointer (c);

            for (int k = 0; k < count; ++k)
                out[k] = valueAt (position + k);
        }

        position += count;
        return true;
    }

    // Computed from the absolute frame rather than by adding up a phase, so tests can ask for the
    // exact value expected at any output sample.
    [[nodiscard]] float valueAt (long long frame) const
    {
        return static_cast<float> (0.5 *
                                   std::sin (TVKDspMath::twoPi<double> * hz * static_cast<double> (frame) / rate));
    }
};

struct Rendered
{
    std::vector<float> left, right;
};

Rendered render (TVKSampleStretcher& stretcher, SineInput& input, int numSamples)
{
    TVKChannelBuffer buffer;
    // The buffer needs room for the largest input request, although each rendered sample comes
    // back in element 0 alone.
    buffer.setSize (stretcher.numChannels, stretcher.getMaximumInputRequest());
    Rendered out;

    for (int i = 0; i < numSamples; ++i)
    {
        stretcher.renderSample (buffer, input);
        out.left.push_back (buffer.getReadPointer (0)[0]);
        // The last channel, so with a mono stretcher right is a copy of left.
        out.right.push_back (buffer.getReadPointer (stretcher.numChannels - 1)[0]);
    }

    return out;
}

// prepare receives only the rate and channel count, so the quality's values have to be in the
// public fields before it is called.
void useQuality (TVKSampleStretcher& stretcher, int quality, int channels)
{
    const auto q = TVKSampleStretcher::getQuality (quality);
    stretcher.frameSeconds = q.frameSeconds;
    stretcher.overlap = q.overlap;
    stretcher.qualityFlag = q.flag;
    stretcher.prepare (rate, channels);
}

TEST (SampleStretcher, AtSpeedAndRatioOneTheInputPassesWithoutDelay)
{
    for (int quality = 0; quality < TVKSampleStretcher::numQualities; ++quality)
    {
        TVKSampleStretcher stretcher;
        useQuality (stretcher, quality, 2);
        stretcher.setRatioAndSpeed (1.0, 1.0);

        SineInput input;
        const auto out = render (stretcher, input, 9600);
        float largestError = 0.0f;

        // The priming makes output sample i the input frame i.
        for (size_t i = 0; i < out.left.size(); ++i)
            largestError = std::max (largestError, std::abs (out.left[i] - input.valueAt (static_cast<long long> (i))));

        EXPECT_LT (largestError, 1.0e-3f) << "quality " << quality;
        // Both channels get identical input, so even the rounding must match.
        EXPECT_EQ (out.left, out.right);
    }
}

TEST (SampleStretcher, PitchAndSpeedAreIndependent)
{
    // The expected pitch is 1000 Hz times the ratio, whatever the speed: ratio 1.5 at speed 3
    // gives 1500 Hz.
    const struct
    {
        double ratio, speed;
        double expectedHz;
    } cases[] = {
        { 2.0, 1.0, 2000.0 }, { 0.5, 1.0, 500.0 }, { 1.0, 2.0, 1000.0 }, { 1.0, 0.5, 1000.0 }, { 1.5, 3.0, 1500.0 },
    };

    for (const auto& c : cases)
    {
        TVKSampleStretcher stretcher;
        useQuality (stretcher, 0, 1);
        stretcher.setRatioAndSpeed (c.ratio, c.speed);

        SineInput input;
        constexpr int numSamples = 24000;
        const auto out = render (stretcher, input, numSamples);
        // Drops the first 0.1 s, so that the start does not affect the frequency count.
        const std::vector<float> steady (out.left.begin() + 4800, out.left.end());

        // Frequency within 0.5 %; the input runs at the speed, ahead by the primed frames.
        EXPECT_NEAR (zeroCrossingFrequency (steady, rate), c.expectedHz, c.expectedHz * 0.005)
            << c.ratio << " x " << c.speed;
        // The latency is in output samples; speed / ratio turns it into input frames, and one
        // vocoder frame is added. This is how far the input may run from the plain product, such
        // as 24000 * 2 = 48000 frames at speed 2.
        const auto primed =
            static_cast<double> (stretcher.vocoder.getLatencySamples()) * c.speed / c.ratio + stretcher.vocoder.frame;
        EXPECT_NEAR (static_cast<double> (input.position), numSamples * c.speed, primed + 64.0)
            << c.ratio << " x " << c.speed;
    }
}

TEST (SampleStretcher, TimingErrorOfASpeedChangeIsPaidBack)
{
    // A ratio change strands the queued frames at the old hop ratio; the next
    // frames make up for it, so the input consumed follows the request.
    TVKSampleStretcher stretcher;
    useQuality (stretcher, 2, 1);
    stretcher.setRatioAndSpeed (1.0, 1.0);

    SineInput input;
    (void) render (stretcher, input, 1000);
    // Taken after the first 1000 samples, so the frames consumed by priming do not count below.
    const auto before = input.position;

    stretcher.setRatioAndSpeed (3.0, 1.0);
    double heard = 0.0;
    TVKChannelBuffer buffer;
    buffer.setSize (1, stretcher.getMaximumInputRequest());

    for (int i = 0; i < 48000; ++i)
    {
        stretcher.renderSample (buffer, input);
        // Sums the speed in effect at each sample, which may stray from the requested 1 for a
        // while as long as the total comes out right.
        heard += stretcher.getEffectiveSpeed();
    }

    // The effective advance sums to the requested one within a few frames' rounding.
    EXPECT_NEAR (heard, 48000.0, 8.0);
    // The input is pulled in blocks ahead of the output, so its count is allowed two vocoder
    // frames of slack, far more than the speed sum.
    EXPECT_NEAR (static_cast<double> (input.position - before), 48000.0, 2.0 * stretcher.vocoder.frame);
}

TEST (SampleStretcher, BandLimitFollowsTheRatio)
{
    TVKSampleStretcher stretcher;
    useQuality (stretcher, 0, 1);
    const auto allBins = stretcher.getFullNumBins();

    // Above ratio 1 the cutoff is 24000 / ratio, so that content raised in pitch stays below half
    // the rate; at or below 1 it stays at 24000.
    const struct
    {
        double ratio;
        float cutoff;
    } cases[] = { { 1.0, 24000.0f }, { 0.5, 24000.0f }, { 2.0, 12000.0f }, { 64.001, 24000.0f / 64.001f } };

    for (const auto& c : cases)
    {
        stretcher.setRatioAndSpeed (c.ratio, 1.0);
        EXPECT_FLOAT_EQ (stretcher.getBandLimit(), c.cutoff) << c.ratio;
        // At ratio 2 the cutoff of 12000 Hz is a quarter of the rate, so the count is a quarter of
        // the FFT size. A partly covered bin is rounded up, and without a limit the full count
        // applies.
        const auto expectedBins =
            c.cutoff >= 24000.0f ? allBins : static_cast<int> (std::ceil (c.cutoff / rate * stretcher.getFFTSize()));
        EXPECT_EQ (stretcher.getNumBins(), expectedBins) << c.ratio;
    }

    // Settings beyond the limits are held to them.
    stretcher.setRatioAndSpeed (1000.0, 100.0);
    EXPECT_EQ (stretcher.stretchRatio, TVKSampleStretcher::maximumRatio);
    EXPECT_EQ (stretcher.requestedSpeed, TVKSampleStretcher::maximumRequestedSpeed);
    // A ratio that is not a number falls back to 1, and a negative speed is held at 0.
    stretcher.setRatioAndSpeed (std::nan (""), -3.0);
    EXPECT_EQ (stretcher.stretchRatio, 1.0);
    EXPECT_EQ (stretcher.requestedSpeed, 0.0);
}

TEST (SampleStretcher, EndedInputFadesToSilence)
{
    TVKSampleStretcher stretcher;
    useQuality (stretcher, 0, 1);
    stretcher.setRatioAndSpeed (1.0, 1.0);

    long long remaining = 4800;
    // Supplies 0.1 s of a constant 0.5, then zeros. Skipped and written frames both count down,
    // and the result turns false once the count reaches 0; later calls still fill the buffer, with
    // zeros.
    auto ending = [&remaining] (int skip, int count, TVKChannelBuffer& buffer)
    {
        remaining -= skip;
        auto* out = buffer.getWritePointer (0);

        for (int k = 0; k < count; ++k, --remaining)
            out[k] = remaining > 0 ? 0.5f : 0.0f;

        return remaining > 0;
    };

    TVKChannelBuffer buffer;
    buffer.setSize (1, stretcher.getMaximumInputRequest());
    std::vector<float> out;

    for (int i = 0; i < 24000; ++i)
    {
        stretcher.renderSample (buffer, ending);
        out.push_back (buffer.getReadPointer (0)[0]);
    }

    EXPECT_TRUE (stretcher.inputEnded);
    // Sample 2400 is well inside the 4800 input frames, so the constant must come through at full
    // level before the fade.
    EXPECT_NEAR (out[2400], 0.5f, 1.0e-3f);

    // Silent input leaves exact zeros or normal numbers, never denormals.
    for (size_t i = 9600; i < out.size(); ++i)
        ASSERT_TRUE (out[i] == 0.0f || std::abs (out[i]) >= std::numeric_limits<float>::min()) << i;

    EXPECT_LT (std::abs (out.back()), 1.0e-6f);
}
} // namespace
