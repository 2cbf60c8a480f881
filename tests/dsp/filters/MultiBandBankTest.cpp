/*
 * Runs known signals through the multi-band splitter and its per-band meter and checks what comes
 * out. The splitter is judged by its impulse response and against a reference built from single
 * filters; its buffer keeps band b on channels 2b (left) and 2b + 1 (right). The meter tests fill
 * the work buffer with the signal before processing, hand the signal after it to updateGainInfo
 * and read the peaks back, once on one thread and once with writer and reader running together.
 */
#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/filters/TVKFilterMath.h"
#include "dsp/filters/TVKMultiBandBank.h"
#include "orvia_test/FilterMeasure.h"
#include "support/AllocationCounter.h"

using namespace orvia::test;

namespace
{
constexpr double rate = 44100.0;
// At 44.1 kHz this is about 0.37 s, some seven periods of the lowest probe at 20 Hz. The whole
// response passes in one block.
constexpr int length = 16384;

} // namespace

TEST (MultiBandBank, BandsSumFlatAndSplitAtTheCrossovers)
{
    struct Case
    {
        int bands;
        std::vector<float> crossovers;
    };

    const Case cases[] {
        { 2, { 1000.0f } },
        { 3, { 150.0f, 2500.0f } },
        { 4, { 100.0f, 1000.0f, 8000.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bands);
        TVKMultiBandBank bank;
        bank.setNumBands (c.bands);
        bank.prepare (static_cast<float> (rate), static_cast<float> (length));

        // An n-band bank has n - 1 crossovers. They jump to their targets, because a glide while
        // the impulse rings would not give the response of one fixed filter.
        for (size_t k = 0; k < c.crossovers.size(); ++k)
            bank.setCrossover (static_cast<int> (k), c.crossovers[k], true);

        std::vector<float> left (length, 0.0f), right (length, 0.0f);
        left[0] = 1.0f;
        right[0] = 1.0f;
        bank.processBlock (left.data(), right.data(), length);

        const auto& buffer = bank.getBands();
        std::vector<float> sum (length, 0.0f);
        std::vector<std::vector<float>> bands (static_cast<size_t> (c.bands), std::vector<float> (length));

        for (int b = 0; b < c.bands; ++b)
            for (int i = 0; i < length; ++i)
            {
                bands[static_cast<size_t> (b)][static_cast<size_t> (i)] = buffer.getSample (2 * b, i);
                sum[static_cast<size_t> (i)] += buffer.getSample (2 * b, i);
                EXPECT_EQ (buffer.getSample (2 * b, i), buffer.getSample (2 * b + 1, i));
            }

        // The loop makes 31 probes, from 20 Hz to about 16.2 kHz. Only the magnitude of the sum is
        // flat; its phase turns at each split.
        for (double f = 20.0; f < 20000.0; f *= 1.25)
            EXPECT_NEAR (responseDb (sum, f, rate), 0.0, 0.1) << "at " << f << " Hz";

        // Linkwitz-Riley: both neighbours are -6 dB at their split.
        for (size_t k = 0; k < c.crossovers.size(); ++k)
        {
            // Half the amplitude on each side adds up to one when both are in phase. A middle band
            // also passes its other split, but 150 Hz against 2500 Hz costs far less than the 0.1
            // dB allowed.
            EXPECT_NEAR (responseDb (bands[k], c.crossovers[k], rate), -6.02, 0.1);
            EXPECT_NEAR (responseDb (bands[k + 1], c.crossovers[k], rate), -6.02, 0.1);
        }

        // Far from its splits a band is well below the others.
        EXPECT_LT (responseDb (bands.back(), 20.0, rate), -40.0);
        EXPECT_LT (responseDb (bands.front(), 19000.0, rate), -40.0);
    }
}

TEST (MultiBandBank, OneBandPassesTheInput)
{
    TVKMultiBandBank bank;
    bank.setNumBands (1);
    bank.prepare (static_cast<float> (rate), 64.0f);
    std::vector<float> left (64, 0.25f), right (64, -0.5f);
    bank.processBlock (left.data(), right.data(), 64);
    EXPECT_EQ (bank.getBands().getSample (0, 10), 0.25f);
    EXPECT_EQ (bank.getBands().getSample (1, 10), -0.5f);

    // A request above the limit is clamped to maxBands, not refused.
    bank.setNumBands (9);
    EXPECT_EQ (bank.getNumBands(), TVKMultiBandBank::maxBands);
}

TEST (MultiBandGainDifference, PublishesPeaksPerBand)
{
    TVKMultiBandGainDifference meter;
    constexpr int block = 32;
    meter.prepare (static_cast<float> (rate), static_cast<float> (block));

    juce::AudioBuffer<float> after (8, block);
    after.clear();

    for (int ch = 0; ch < 8; ++ch)
        for (int i = 0; i < block; ++i)
        {
            // Each channel has its own scale, so a peak taken from the wrong channel shows:
            // channel 2 peaks at 0.8 x 3 / 8 = 0.3, channel 3 at 0.4.
            meter.workBuffer.setSample (ch, i, (i == 3 ? 0.8f : 0.1f) * (ch + 1) / 8.0f);
            // The output peak is negative, so it is found only by comparing absolute values.
            after.setSample (ch, i, i == 5 ? -0.4f * (ch + 1) / 8.0f : 0.0f);
        }

    meter.updateGainInfo (after);
    const auto info = meter.getGainInfo();
    ASSERT_EQ (info.numBands, 4);
    EXPECT_FLOAT_EQ (info.bands[1].inputPeakLeft, 0.8f * 3.0f / 8.0f);
    EXPECT_FLOAT_EQ (info.bands[1].inputPeakRight, 0.8f * 4.0f / 8.0f);
    EXPECT_FLOAT_EQ (info.bands[1].outputPeakLeft, 0.4f * 3.0f / 8.0f);
    // The difference is output peak minus input peak in linear terms, here 0.2 - 0.4 = -0.2, so a
    // drop in level is negative.
    EXPECT_FLOAT_EQ (info.bands[1].differenceRight, 0.4f * 4.0f / 8.0f - 0.8f * 4.0f / 8.0f);

    // A buffer too small for the work buffer is ignored.
    juce::AudioBuffer<float> small (2, block);
    small.clear();
    meter.updateGainInfo (small);
    EXPECT_FLOAT_EQ (meter.getGainInfo().bands[1].inputPeakLeft, 0.8f * 3.0f / 8.0f);

    // A buffer marked clear reports silent outputs.
    juce::AudioBuffer<float> cleared (8, block);
    cleared.clear();
    meter.updateGainInfo (cleared);
    EXPECT_EQ (meter.getGainInfo().bands[2].outputPeakLeft, 0.0f);
}

TEST (MultiBandGainDifference, AReaderOnAnotherThreadSeesOnlyWholeBlocks)
{
    TVKMultiBandGainDifference meter;
    constexpr int block = 16;
    constexpr int numBlocks = 20000;
    meter.prepare (static_cast<float> (rate), static_cast<float> (block));
    std::atomic<bool> done { false };

    // Block b puts level(b) x (ch + 1) / 8 on channel ch before and half that after.
    const auto level = [] (int b) { return static_cast<float> (b % 997 + 1) / 1024.0f; };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> after (8, block);
            orvia::test::AllocationCounter allocations;
            // Counting starts after the buffer above has been allocated, so only the publishing
            // loop is held to zero allocations.
            allocations.start();

            for (int b = 0; b < numBlocks; ++b)
            {
                for (int ch = 0; ch < 8; ++ch)
                {
                    // Levels are whole multiples of 1/1024, from 1 to 997, and the channel factor
                    // adds only three bits, so these products are exact in float. That lets the
                    // reader compare with ==.
                    const auto peak = level (b) * static_cast<float> (ch + 1) / 8.0f;
                    meter.workBuffer.clear (ch, 0, block);
                    meter.workBuffer.setSample (ch, 3, peak);
                    after.clear (ch, 0, block);
                    after.setSample (ch, 5, -0.5f * peak);
                }
                meter.updateGainInfo (after);
            }

            EXPECT_EQ (allocations.stop(), 0);
            done = true;
        });

    int torn = 0, reads = 0;
    // At least one read, after the writer's end if the scheduler never let this
    // thread in before it.
    while (! done.load() || reads == 0)
    {
        const auto info = meter.getGainInfo();
        if (info.numBands == 0)
            continue; // nothing published yet

        ++reads;
        // Channel 0 carries an eighth of the level, and the other figures must fit that same
        // level. Neighbouring blocks have different levels, so a mixture of two of them fails at
        // least one comparison.
        const auto base = info.bands[0].inputPeakLeft * 8.0f; // level of the block read
        for (int k = 0; k < TVKMultiBandGainDifference::maxBands; ++k)
        {
            const auto& band = info.bands[static_cast<size_t> (k)];
            const auto left = base * static_cast<float> (2 * k + 1) / 8.0f;
            const auto right = base * static_cast<float> (2 * k + 2) / 8.0f;
            torn += band.inputPeakLeft == left && band.inputPeakRight == right && band.outputPeakLeft == 0.5f * left &&
                            band.outputPeakRight == 0.5f * right
                        ? 0
                        : 1;
        }
    }

    audio.join();
    EXPECT_EQ (torn, 0);
    EXPECT_GT (reads, 0);
    // 19999 % 997 + 1 is 60, so the last level is 60 / 1024. Band 3 right is channel 7, whose
    // factor is 8 / 8, and shows the level itself. The join above puts this read after the last
    // publish.
    EXPECT_EQ (meter.getGainInfo().bands[3].inputPeakRight, level (numBlocks - 1)) << "the newest block wins";
}

TEST (MultiBandBank, BandsAreTheCrossoverFiltersRunOneByOne)
{
    // Reference: the same filters, each over the whole block in turn. Three
    // and four bands, a crossover that glides, and a runaway-sized sample
    // that restarts the filters mid-block.
    constexpr float rate = 48000.0f;
    constexpr int block = 512;
    constexpr int numBlocks = 8;

    struct Unit
    {
        TVKMultiFilter<1, TVKIIRFilter> lowPass, highPass;
        // Unit k corrects the k bands below it, so with four bands the third unit needs two of
        // these.
        std::array<TVKMultiFilter<0, TVKIIRFilter>, 2> allPasses;
    };

    for (const auto numBands : { 3, 4 })
    {
        SCOPED_TRACE (numBands);
        TVKMultiBandBank bank;
        bank.setNumBands (numBands);
        bank.prepare (rate, static_cast<float> (block));
        std::array<Unit, TVKMultiBandBank::maxUnits> units;

        const auto tune = [&] (int k, float hz, bool immediate)
        {
            bank.setCrossover (k, hz, immediate);
            auto& u = units[static_cast<size_t> (k)];
            u.lowPass.setParameters (TVKIIRFilter::lowPass, hz, immediate);
            u.highPass.setParameters (TVKIIRFilter::highPass, hz, immediate);

            // A Linkwitz-Riley pair sums to a second-order all-pass with the Butterworth Q at the
            // same frequency. This is the phase shift a lower band misses by not passing through a
            // later split.
            for (auto& allPass : u.allPasses)
                allPass.setParameters (TVKIIRFilter::allPass, hz, TVKFilterMath::butterworthQ, 0.0f, 0.0f, immediate);
        };

        const float crossovers[] { 200.0f, 2000.0f, 8000.0f };

        for (int k = 0; k < TVKMultiBandBank::maxUnits; ++k)
        {
            auto& u = units[static_cast<size_t> (k)];

            for (auto* f : { &u.lowPass, &u.highPass })
                f->prepare (rate, static_cast<float> (block));

            for (auto& allPass : u.allPasses)
                allPass.prepare (rate, static_cast<float> (block));

            tune (k, crossovers[k], true);
        }

        juce::Random random (4);
        std::vector<float> left (block), right (block);
        std::vector<std::vector<float>> expected (2 * static_cast<size_t> (numBands), std::vector<float> (block));

        for (int b = 0; b < numBlocks; ++b)
        {
            if (b == 2)
                tune (1, 1200.0f, false);

            for (int i = 0; i < block; ++i)
            {
                left[static_cast<size_t> (i)] = random.nextFloat() - 0.5f;
                right[static_cast<size_t> (i)] = random.nextFloat() - 0.5f;
            }

            if (b == 5)
                left[300] = 1.0e7f;

            bank.processBlock (left.data(), right.data(), block);

            // The reference reads left and right after the bank has run, so it relies on
            // processBlock leaving its input untouched. The top band's channels, 6 and 7 for four
            // bands, hold the remainder still to be split.
            const auto activeUnits = numBands - 1;
            auto& restL = expected[static_cast<size_t> (2 * activeUnits)];
            auto& restR = expected[static_cast<size_t> (2 * activeUnits + 1)];
            restL = left;
            restR = right;

            for (int k = 0; k < activeUnits; ++k)
            {
                auto& u = units[static_cast<size_t> (k)];
                auto& lowL = expected[static_cast<size_t> (2 * k)];
                auto& lowR = expected[static_cast<size_t> (2 * k + 1)];
                // The copy comes before the high-pass overwrites the remainder, since both filters
                // need the same input.
                lowL = restL;
                lowR = restR;
                u.lowPass.processBlock (lowL.data(), lowR.data(), block);
                u.highPass.processBlock (restL.data(), restR.data(), block);

                // Unit 1 corrects band 0, unit 2 corrects bands 0 and 1, each with its own filter
                // because each band needs its own state.
                for (int band = 0; band < k; ++band)
                    u.allPasses[static_cast<size_t> (band)].processBlock (
                        expected[static_cast<size_t> (2 * band)].data(),
                        expected[static_cast<size_t> (2 * band + 1)].data(), block);
            }

            // Equality is exact, so the bank must give the same rounding as the single filters,
            // glide and restart included.
            for (size_t channel = 0; channel < expected.size(); ++channel)
                for (int i = 0; i < block; ++i)
                    ASSERT_EQ (bank.getBands().getSample (static_cast<int> (channel), i),
                               expected[channel][static_cast<size_t> (i)])
                        << "block " << b << " channel " << channel << " sample " << i;
        }
    }
}
