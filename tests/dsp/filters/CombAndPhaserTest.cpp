/*
 * Measures a comb filter and a phaser through their impulse responses and compares the levels with
 * the gains their transfer functions predict. Each test prepares a filter, applies its settings at
 * once, records a response and reads single frequencies from it in dB. A filter keeps its state
 * after a recording, so it must be reset before it is measured again. Other checks cover separate
 * tuning of the two sides, extreme frequencies and the decay of the feedback loop.
 */
#include <gtest/gtest.h>

#include "dsp/TVKDspMath.h"
#include "dsp/filters/TVKPhaserFilter.h"
#include "dsp/filters/TVKSimpleCombFilter.h"
#include "orvia_test/FilterMeasure.h"

using namespace orvia::test;

namespace
{
constexpr double rate = 44100.0;
// 65536 samples, about 1.5 s, so the feedback tails have died away: at 0.9 per 100 samples the
// loop has gone round some 655 times.
constexpr int length = 1 << 16;

std::vector<float> combResponse (TVKSimpleCombFilter& comb, bool right = false)
{
    return impulseResponse ([&comb] (float& l, float& r) { comb.processSample (&l, &r); }, length, right);
}
} // namespace

TEST (SimpleCombFilter, PeaksAndTroughsMatchTheDesign)
{
    struct Case
    {
        const char* name;
        float frequency;
        float feedback;
        float inputGainDb;
        bool feedForward;
    };

    // 441 Hz is a whole 100-sample delay at 44.1 kHz, 630 Hz a whole 70.
    const Case cases[] {
        { "feedback 0.9", 441.0f, 0.9f, 0.0f, false },
        { "feedback -0.7", 630.0f, -0.7f, 0.0f, false },
        { "feedback 0.5 with -6 dB input", 441.0f, 0.5f, -6.0f, false },
        { "feed-forward 0.8", 441.0f, 0.8f, 0.0f, true },
        { "feed-forward -1", 630.0f, -1.0f, 0.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TVKSimpleCombFilter comb;
        comb.prepare (static_cast<float> (rate), 512.0f);
        comb.setParameters (c.frequency, c.frequency, c.feedback, c.inputGainDb, c.feedForward, true);
        const auto h = combResponse (comb);
        // The model uses the limit of 0.999 on the feedback, so the -1 case is predicted with
        // -0.999.
        const auto fb = std::clamp (static_cast<double> (c.feedback), -0.999, 0.999);

        for (int k = 1; k <= 6; ++k)
        {
            // Whole multiples of the frequency, halfway between them, and a quarter in between.
            // For feedback 0.9 that is 1 / 0.1 = 10 (20 dB) at a whole multiple and 1 / 1.9 (-5.6
            // dB) halfway.
            for (double offset : { 0.0, 0.25, 0.5 })
            {
                const auto f = (k + offset) * c.frequency;
                // The delay lasts one period of the tuned frequency, so the phase turns once for
                // each multiple of it.
                const auto phase = std::polar (1.0, -TVKDspMath::twoPi<double> * f / c.frequency);
                const auto g = std::pow (10.0, c.inputGainDb / 20.0);
                const auto expected = c.feedForward ? g * (1.0 + fb * phase) : g / (1.0 - fb * phase);

                // Leaves out levels of -60 dB and below, where a tiny absolute error is a large
                // one in dB.
                if (std::abs (expected) > 1.0e-3)
                {
                    EXPECT_NEAR (responseDb (h, f, rate), magnitudeDb (expected), 0.5) << "at " << f << " Hz";
                }
            }
        }
    }
}

TEST (SimpleCombFilter, ChannelsTuneApartAndResetClears)
{
    TVKSimpleCombFilter comb;
    comb.prepare (static_cast<float> (rate), 512.0f);
    comb.setParameters (441.0f, 630.0f, 0.9f, 0.0f, false, true);
    const auto left = combResponse (comb, false);
    comb.reset();
    const auto right = combResponse (comb, true);
    EXPECT_NEAR (responseDb (left, 441.0, rate), 20.0, 0.5);
    EXPECT_NEAR (responseDb (right, 630.0, rate), 20.0, 0.5);
    // 441 Hz is 0.7 of a turn in the right side's 630 Hz loop, which gives about -3.7 dB; a right
    // side tuned like the left would give 20 dB.
    EXPECT_LT (responseDb (right, 441.0, rate), 0.0);

    comb.reset();
    float l = 0.0f, r = 0.0f;
    // Silence right after the reset must give exact silence, since any remainder in the delay line
    // would come out here.
    comb.processSample (&l, &r);
    EXPECT_EQ (l, 0.0f);

    // Frequencies below the lowest are held at it; nothing reads outside the line.
    comb.setParameters (0.1f, 1.0e6f, 0.999f, 0.0f, false, true);
    for (int i = 0; i < 10000; ++i)
    {
        l = r = (i % 100 == 0) ? 1.0f : 0.0f;
        comb.processSample (&l, &r);
        ASSERT_TRUE (std::isfinite (l) && std::isfinite (r));
    }
}

TEST (PhaserFilter, NotchesWhereTheChainTurnsHalfACycle)
{
    struct Case
    {
        int stages;
        float frequency;
        float amount;
    };

    const Case cases[] { { 4, 1000.0f, 1.0f }, { 8, 500.0f, 1.0f }, { 2, 2000.0f, -1.0f }, { 6, 3000.0f, 0.5f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stages);
        TVKPhaserFilter phaser;
        phaser.prepare (static_cast<float> (rate), 512.0f);
        phaser.setParameters (c.stages, c.frequency, 0.0f, 0.0f, c.amount, true);
        const auto h = impulseResponse ([&phaser] (float& l, float& r) { phaser.processSample (&l, &r); }, length);

        for (double f = 50.0; f < 20000.0; f *= 1.3)
        {
            // The output is half the input plus half the chain scaled by amount; the filter's own
            // chainPhase supplies the angle.
            const auto expected =
                0.5 * std::abs (1.0 + static_cast<double> (c.amount) * std::polar (1.0, phaser.chainPhase (f)));

            if (expected > 1.0e-3)
            {
                EXPECT_NEAR (responseDb (h, f, rate), magnitudeDb (expected), 0.5) << "at " << f << " Hz";
            }
        }

        // The first notch (or peak) where each section turns 180 / stages degrees.
        const auto pi = TVKDspMath::pi<double>;
        // A section turns 2 atan (tan (pi f / rate) / tan (pi frequency / rate)), solved here for
        // f. With 2 stages the last tangent is 1, so the notch sits at the set 2000 Hz; with 4
        // stages at 1000 Hz it is near 415 Hz.
        const auto notch =
            rate / pi * std::atan (std::tan (pi * c.frequency / rate) * std::tan (pi / (2.0 * c.stages)));
        if (c.amount > 0.99f)
        {
            EXPECT_LT (responseDb (h, notch, rate), -40.0);
        }

        // A negative amount turns the cancellation into a sum: 0.5 * (1 + 1) = 1, which is 0 dB.
        if (c.amount < -0.99f)
        {
            EXPECT_NEAR (responseDb (h, notch, rate), 0.0, 0.05);
        }
    }
}

TEST (PhaserFilter, FeedbackDeepensTheResponseAndStaysStable)
{
    TVKPhaserFilter phaser;
    phaser.prepare (static_cast<float> (rate), 512.0f);
    phaser.setParameters (4, 1000.0f, 1.0f, 0.3f, 1.0f, true);
    const auto h = impulseResponse ([&phaser] (float& l, float& r) { phaser.processSample (&l, &r); }, length);
    EXPECT_LT (std::abs (h.back()), 1.0e-6f) << "the feedback loop decays";

    float peak = 0.0f;
    for (double f = 50.0; f < 20000.0; f *= 1.05)
        peak = std::max (peak, static_cast<float> (responseDb (h, f, rate)));
    // Without feedback the half-and-half mix can't exceed 0 dB, so a peak above 6 dB has to come
    // from the loop.
    EXPECT_GT (peak, 6.0f) << "feedback adds resonance";
}
