/*
 * Drives an oversampler through its cycle: upsample hands back a raised buffer, the caller may
 * rewrite it in place, and downsample filters it back into the host block. Quality, channel counts
 * and usually the target rate are set before prepare, which builds the stages from them. The tests
 * check the chosen stage count, latency, tone level, rejection above the host band, silence and
 * allocations. Where juce::dsp::Oversampling serves as reference, both sides get identical input
 * and must agree exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/effects/TVKOversampler.h"
#include "orvia_test/Signals.h"
#include "orvia_test/ToneMeasure.h"
#include "support/AllocationCounter.h"

namespace
{
// Largest block length announced to prepare; the tests then pass blocks of this length or shorter.
constexpr int blockSize = 512;

// Quality and target are set before prepare so that the stages are built once, with both already
// known.
TVKOversampler automaticAt (float rate, bool maxQuality = false)
{
    TVKOversampler oversampler;
    oversampler.maxQuality = maxQuality;
    oversampler.setTargetRate (TVKOversampler::defaultTargetRate);
    oversampler.prepare (rate, blockSize);
    return oversampler;
}

/** Up, nothing in between, and down again, block by block. */
std::vector<float> roundTrip (TVKOversampler& oversampler, const std::vector<float>& input)
{
    // Starts as zeros, and only whole blocks are written into it, so input left over after the
    // last whole block stays zero here.
    std::vector<float> output (input.size());
    juce::AudioBuffer<float> block (2, blockSize);

    for (size_t start = 0; start + blockSize <= input.size(); start += blockSize)
    {
        // Both channels carry the same signal, which is why reading channel 0 back is enough.
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, input.data() + start, blockSize);

        (void) oversampler.upsample (block);
        // Writes the result over the same block; the raised samples live in the oversampler
        // between the two calls, so the order up, then down must hold for each block.
        oversampler.downsample (block);
        std::copy_n (block.getReadPointer (0), blockSize, output.begin() + static_cast<std::ptrdiff_t> (start));
    }

    return output;
}

std::vector<float> tone (double frequency, double rate, int numSamples)
{
    // The frequency is passed as a function; this one ignores its argument, so the pitch stays
    // constant.
    return orvia::test::renderSine ([frequency] (double) { return frequency; }, rate, numSamples);
}

TEST (Oversampler, AutomaticModeRaisesTheRateToTheTarget)
{
    struct Case
    {
        float rate;
        int stages;
        int oversampledRate;
    };
    // The rate doubles until it reaches the target, and a rate already there gets no stage. 700 Hz
    // needs seven doublings, 700 * 128 = 89600, as six give only 44800. 600 Hz needs eight, since
    // 600 * 128 = 76800 still falls short and 600 * 256 = 153600 is the first to pass.
    const Case cases[] = { { 44100.0f, 1, 88200 }, { 48000.0f, 1, 96000 },   { 88200.0f, 0, 88200 },
                           { 96000.0f, 0, 96000 }, { 192000.0f, 0, 192000 }, { 22050.0f, 2, 88200 },
                           { 11025.0f, 3, 88200 }, { 700.0f, 7, 89600 },     { 600.0f, 8, 153600 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        auto oversampler = automaticAt (c.rate);
        EXPECT_EQ (oversampler.numStages, c.stages);
        EXPECT_EQ (oversampler.oversampledRate, c.oversampledRate);
        // Each stage doubles the length as well: three stages turn 512 samples into 512 << 3 =
        // 4096.
        EXPECT_EQ (oversampler.oversampledBlockSize, blockSize << c.stages);
        EXPECT_EQ (oversampler.oversampling != nullptr, c.stages > 0);
    }
}

TEST (Oversampler, WithoutStagesTheBlockPassesThrough)
{
    auto oversampler = automaticAt (96000.0f);
    juce::AudioBuffer<float> block (2, 64);
    // The buffer's constructor does not clear its memory, so only this sample has a known value
    // and only this one is read back.
    block.setSample (0, 10, 0.5f);

    // Compares addresses: without stages the caller gets its own block back, not a copy, so
    // whatever it writes to the raised buffer lands directly in the host block.
    EXPECT_EQ (&oversampler.upsample (block), &block);
    oversampler.downsample (block);
    EXPECT_EQ (block.getSample (0, 10), 0.5f);
    EXPECT_EQ (oversampler.getLatencyInSamples(), 0.0f);
}

TEST (Oversampler, TheRaisedBlockHasTheRaisedLength)
{
    auto oversampler = automaticAt (44100.0f);
    juce::AudioBuffer<float> block (2, blockSize);
    auto& raised = oversampler.upsample (block);
    EXPECT_EQ (raised.getNumChannels(), 2);
    EXPECT_EQ (raised.getNumSamples(), 2 * blockSize);

    juce::AudioBuffer<float> shorter (2, 100);
    // The raised length follows the block at hand, not the prepared maximum: 100 samples become
    // 200 after preparing for 512.
    EXPECT_EQ (oversampler.upsample (shorter).getNumSamples(), 200);
}

TEST (Oversampler, RoundTripKeepsTheBandAndDelaysByTheWholeLatency)
{
    // Within 0.1 dB at 1 kHz, delayed by the reported latency within 0.02 samples.
    struct Case
    {
        float rate;
        bool maxQuality;
    };
    const Case cases[] = { { 44100.0f, false }, { 48000.0f, false }, { 44100.0f, true }, { 22050.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << (c.maxQuality ? ", maximum quality" : ""));
        auto oversampler = automaticAt (c.rate, c.maxQuality);
        const auto latency = oversampler.getLatencyInSamples();
        // The reported latency must be a whole number of samples, so that rounding it below loses
        // nothing.
        EXPECT_NEAR (latency, std::round (latency), 1.0e-4f);
        EXPECT_GT (latency, 0.0f);

        constexpr double frequency = 1000.0;
        const auto output = roundTrip (oversampler, tone (frequency, c.rate, 40 * blockSize));

        const auto [amplitude, phase] = orvia::test::measureTone (output, frequency, c.rate, output.size() / 2);
        // The rendered tone has amplitude 0.5; 0.1 dB more is 0.5 * 10^(0.1 / 20) = 0.5058, hence
        // the tolerance of 0.006.
        EXPECT_NEAR (amplitude, 0.5, 0.006);

        // Phase advance in radians per host sample, about 0.1425 for 1 kHz at 44.1 kHz.
        const auto w = TVKDspMath::twoPi<double> * frequency / c.rate;
        // A delay of d samples turns the phase by -w * d. Taking off the reported latency leaves
        // the error, which remainder wraps into half a turn either way before the division turns
        // it into samples. At 44.1 kHz the tone repeats every 44.1 samples, so errors are told
        // apart only within about 22 samples.
        const auto delay = std::remainder (-phase - w * std::round (latency), TVKDspMath::twoPi<double>) / w;
        EXPECT_NEAR (delay, 0.0, 0.02);
    }
}

TEST (Oversampler, UpToFourStagesTheFiltersAreTheFrameworksOwn)
{
    for (const auto maxQuality : { false, true })
        for (int stages = 1; stages <= 4; ++stages)
        {
            TVKOversampler oversampler;
            oversampler.maxQuality = maxQuality;
            // Sets the stage count by hand, with no target rate, so prepare takes it as given.
            oversampler.numStages = stages;
            oversampler.prepare (44100.0f, blockSize);

            // The second argument is an exponent: 4 stages mean 16 times the rate. The last one
            // asks for a whole-sample latency.
            juce::dsp::Oversampling<float> framework (2, static_cast<size_t> (stages),
                                                      juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                                      maxQuality, true);
            framework.initProcessing (blockSize);
            // The filters are compared through their total latency, which must match exactly and
            // not just closely.
            EXPECT_EQ (oversampler.getLatencyInSamples(), framework.getLatencyInSamples())
                << stages << " stages" << (maxQuality ? ", maximum quality" : "");
        }
}

TEST (Oversampler, OneStageGivesTheFrameworksSamplesBitForBit)
{
    // Ragged block lengths and a non-linear step at the raised rate, so the
    // histories carry across blocks and the down stage reads what the owner wrote.
    const int lengths[] { 512, 1, 37, 256, 3, 511, 64 };

    for (const auto maxQuality : { false, true })
    {
        SCOPED_TRACE (maxQuality ? "maximum quality" : "normal quality");
        auto oversampler = automaticAt (44100.0f, maxQuality);
        ASSERT_EQ (oversampler.numStages, 1);
        // Leaves the test at once if the stage is absent, before any samples are compared.
        ASSERT_NE (oversampler.ownStage, nullptr);

        juce::dsp::Oversampling<float> framework (2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                                  maxQuality, true);
        framework.initProcessing (blockSize);
        framework.reset();

        // The fixed seed gives both qualities the same signal and makes a failure repeatable.
        juce::Random random (7);
        juce::AudioBuffer<float> ours (2, blockSize), theirs (2, blockSize);

        for (int pass = 0; pass < 3; ++pass)
            for (const auto length : lengths)
            {
                // The last argument keeps the memory allocated for 512 samples, so changing the
                // length does not reallocate. Old contents do not matter, as each sample is
                // overwritten below.
                ours.setSize (2, length, false, false, true);
                theirs.setSize (2, length, false, false, true);

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < length; ++i)
                    {
                        const auto x = random.nextFloat() * 2.0f - 1.0f;
                        ours.setSample (channel, i, x);
                        theirs.setSample (channel, i, x);
                    }

                auto& raised = oversampler.upsample (ours);
                const juce::dsp::AudioBlock<const float> input (theirs.getArrayOfReadPointers(), 2,
                                                                static_cast<size_t> (length));
                auto frameworkRaised = framework.processSamplesUp (input);
                ASSERT_EQ (raised.getNumSamples(), static_cast<int> (frameworkRaised.getNumSamples()));

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < raised.getNumSamples(); ++i)
                    {
                        // Compared before the next lines overwrite both buffers. As the raised
                        // samples are equal here, the same tanh feeds both down stages equal
                        // input, and a later mismatch points to the way down.
                        ASSERT_EQ (raised.getSample (channel, i), frameworkRaised.getSample (channel, i))
                            << "up, channel " << channel << " sample " << i;
                        raised.setSample (channel, i, std::tanh (3.0f * raised.getSample (channel, i)));
                        frameworkRaised.setSample (channel, i,
                                                   std::tanh (3.0f * frameworkRaised.getSample (channel, i)));
                    }

                oversampler.downsample (ours);
                juce::dsp::AudioBlock<float> output (theirs.getArrayOfWritePointers(), 2, static_cast<size_t> (length));
                framework.processSamplesDown (output);

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < length; ++i)
                        ASSERT_EQ (ours.getSample (channel, i), theirs.getSample (channel, i))
                            << "down, channel " << channel << " sample " << i;
            }

        oversampler.reset();
        framework.reset();
    }
}

TEST (Oversampler, FirstStageMatchesTheFactorConstructorWithMoreChannelsUpThanDown)
{
    // As the processor runs it: four channels up, two down, no latency rounding.
    constexpr int up = 4, down = 2;
    // The stage is used directly here, without the oversampler around it; the caller passes the
    // channel count and length with each call.
    auto stage = TVKEquirippleStage::makeFirstStage (false, up, blockSize);
    ASSERT_NE (stage, nullptr);
    juce::dsp::Oversampling<float> framework (up, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, false,
                                              false);
    framework.initProcessing (blockSize);
    framework.reset();

    juce::Random random (11);
    juce::AudioBuffer<float> ours (up, blockSize), theirs (up, blockSize);

    for (const auto length : { 512, 5, 300, 1, 512 })
    {
        for (int channel = 0; channel < up; ++channel)
            for (int i = 0; i < length; ++i)
            {
                const auto x = random.nextFloat() * 2.0f - 1.0f;
                ours.setSample (channel, i, x);
                theirs.setSample (channel, i, x);
            }

        stage->up (ours.getArrayOfReadPointers(), up, length);
        const juce::dsp::AudioBlock<const float> input (theirs.getArrayOfReadPointers(), up,
                                                        static_cast<size_t> (length));
        auto raised = framework.processSamplesUp (input);

        for (int channel = 0; channel < up; ++channel)
            for (int i = 0; i < 2 * length; ++i)
            {
                ASSERT_EQ (stage->getRaised (channel)[i], raised.getSample (channel, i)) << "up, channel " << channel;
                // Computed once and written to both sides, so the two down stages start from the
                // same bits.
                const auto bent = std::tanh (2.0f * raised.getSample (channel, i));
                stage->getRaised (channel)[i] = bent;
                raised.setSample (channel, i, bent);
            }

        // Only the first two of the four raised channels come down; the other two in the host
        // buffers keep their input until the next round refills them.
        stage->down (ours.getArrayOfWritePointers(), down, length);
        juce::dsp::AudioBlock<float> output (theirs.getArrayOfWritePointers(), down, static_cast<size_t> (length));
        framework.processSamplesDown (output);

        for (int channel = 0; channel < down; ++channel)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (ours.getSample (channel, i), theirs.getSample (channel, i)) << "down, channel " << channel;
    }
}

TEST (Oversampler, DownsamplingRemovesWhatLiesAboveTheHostBand)
{
    // A 30 kHz tone written at 88.2 kHz is above the host's 22.05 kHz.
    auto oversampler = automaticAt (44100.0f);
    juce::AudioBuffer<float> block (2, blockSize);
    double energy = 0.0;
    int phase = 0;

    for (int b = 0; b < 40; ++b)
    {
        block.clear();
        // Silence goes up, then the tone replaces the raised samples, so the result shows the down
        // filter alone. Unfiltered, 30 kHz would fold to 44.1 - 30 = 14.1 kHz, well inside the
        // host band.
        auto& raised = oversampler.upsample (block);
        for (int i = 0; i < raised.getNumSamples(); ++i, ++phase)
            for (int channel = 0; channel < 2; ++channel)
                raised.setSample (
                    channel, i,
                    static_cast<float> (0.5 * std::sin (TVKDspMath::twoPi<double> * 30000.0 * phase / 88200.0)));

        oversampler.downsample (block);
        // The first 20 blocks are left out so that the filter's start-up does not count.
        if (b >= 20)
            for (int i = 0; i < blockSize; ++i)
                energy += block.getSample (0, i) * block.getSample (0, i);
    }

    const auto rms = std::sqrt (energy / (20.0 * blockSize));
    // Level relative to the RMS of a sine of amplitude 0.5, about 0.354; -55 dB leaves an RMS of
    // at most about 0.00063.
    EXPECT_LT (20.0 * std::log10 (rms / (0.5 / std::sqrt (2.0))), -55.0);
}

TEST (Oversampler, SettingTheTargetPreparesAgainOnlyWhenItChanges)
{
    TVKOversampler oversampler;
    oversampler.prepare (44100.0f, blockSize);
    EXPECT_EQ (oversampler.numStages, 0) << "manual mode without stages";

    // Coming after prepare, this must build the stage at once, with no second call to prepare.
    oversampler.setTargetRate (88200);
    EXPECT_EQ (oversampler.numStages, 1);
    const auto* built = oversampler.oversampling.get();
    oversampler.setTargetRate (88200);
    // An unchanged address shows that repeating the same target did not replace the framework
    // object.
    EXPECT_EQ (oversampler.oversampling.get(), built);

    oversampler.setTargetRate (176400);
    EXPECT_EQ (oversampler.numStages, 2);
}

TEST (Oversampler, SilenceAfterSoundAndAfterResetIsExact)
{
    // One stage for the first two rates, two for 22.05 kHz.
    for (const auto rate : { 44100.0f, 48000.0f, 22050.0f })
    {
        SCOPED_TRACE (rate);
        auto oversampler = automaticAt (rate);
        (void) roundTrip (oversampler, tone (3000.0, rate, 8 * blockSize));

        // The fractional-delay compensation decays; it must not leave denormals behind.
        const auto tail = roundTrip (oversampler, std::vector<float> (static_cast<size_t> (rate), 0.0f));
        // min() is the smallest normal float, about 1.2e-38, so anything between it and zero is a
        // denormal and fails.
        for (const auto x : tail)
            ASSERT_TRUE (x == 0.0f || std::abs (x) >= std::numeric_limits<float>::min()) << x;
        EXPECT_EQ (tail.back(), 0.0f);

        (void) roundTrip (oversampler, tone (3000.0, rate, 8 * blockSize));
        // Without the reset the filter histories would still ring with the tone; after it the very
        // first block must be exactly zero.
        oversampler.reset();
        for (const auto x : roundTrip (oversampler, std::vector<float> (blockSize, 0.0f)))
            ASSERT_EQ (x, 0.0f);
    }
}

TEST (Oversampler, ManyChannelsRunWithoutAllocating)
{
    TVKOversampler oversampler;
    // Set before prepare, so that the buffers and filters are sized for 16 channels.
    oversampler.numChannelsUp = oversampler.numChannelsDown = 16;
    oversampler.setTargetRate (88200);
    oversampler.prepare (48000.0f, blockSize);
    juce::AudioBuffer<float> block (16, blockSize);
    block.clear();

    // Counting starts after all set-up, so what prepare and the block allocate is not counted; the
    // processing and the reset are.
    orvia::test::AllocationCounter counter;
    counter.start();
    for (int b = 0; b < 4; ++b)
    {
        auto& raised = oversampler.upsample (block);
        raised.applyGain (0.5f);
        oversampler.downsample (block);
    }
    oversampler.reset();
    EXPECT_EQ (counter.stop(), 0);
    EXPECT_EQ (oversampler.upsample (block).getNumChannels(), 16);
}
} // namespace
