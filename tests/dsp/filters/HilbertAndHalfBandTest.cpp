/*
 * Checks the Hilbert transformer and the half-band designer against properties computed
 * independently in the tests. The transformer's two outputs must keep unit gain and a 90 degree
 * phase difference, and must not depend on how the input is split or on whether the stereo form is
 * used. The designer's coefficients are put into a directly evaluated transfer function, which is
 * then measured in both bands and compared with the library's own phase delay.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/filters/TVKHalfBandDesigner.h"
#include "dsp/filters/TVKHilbertTransformer.h"
#include "orvia_test/FilterMeasure.h"
#include "orvia_test/Sanitizers.h"

using namespace orvia::test;

TEST (HilbertTransformer, KeepsNinetyDegreesAcrossItsBand)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        double rate;
        // Lower band edge; the upper one is derived from it as half the rate minus this value, so
        // 15 Hz at 44.1 kHz gives 22035 Hz.
        double lowHz;
    };

    // The stated band: from 15 Hz (at 44.1 kHz) to the same distance below Nyquist.
    const Case cases[] { { 44100.0, 15.0 }, { 48000.0, 17.0 }, { 96000.0, 34.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        TVKHilbertTransformerState state;
        hilbertTransformerInit (state);

        // 131072 samples last almost 3 s at 44.1 kHz, about 45 cycles of the lowest test
        // frequency. A much shorter response would cut off the tail and spoil the readings there.
        constexpr int length = 1 << 17;
        std::vector<float> impulse (length, 0.0f), first (length), second (length);
        impulse[0] = 1.0f;
        hilbertTransformerProcess (state, impulse.data(), first.data(), second.data(), length);

        double worst = 0.0;
        const auto highHz = 0.5 * c.rate - c.lowHz;

        // Steps of 5 percent spread the points evenly over the octaves, about 150 of them for the
        // first case.
        for (double f = c.lowHz; f <= highHz; f *= 1.05)
        {
            const auto a = responseAt (first, f, c.rate);
            const auto b = responseAt (second, f, c.rate);
            EXPECT_NEAR (std::abs (a), 1.0, 1.0e-3) << f;
            EXPECT_NEAR (std::abs (b), 1.0, 1.0e-3) << f;

            // The quotient cancels the phase common to both outputs and leaves the lead of the
            // second over the first. A swapped pair would give -90 and so an error of 180 degrees.
            const auto lead = std::arg (b / a) * 180.0 / TVKDspMath::pi<double>;
            worst = std::max (worst, std::abs (lead - 90.0));
        }

        EXPECT_LT (worst, 1.0);
    }
}

TEST (HilbertTransformer, ProcessesInChunksLikeOneRun)
{
    TVKHilbertTransformerState whole, parts;
    hilbertTransformerInit (whole);
    hilbertTransformerInit (parts);

    std::vector<float> in (1000), a1 (1000), b1 (1000), a2 (1000), b2 (1000);
    // The squared index modulo 977 makes the sine's phase jump: 31 gives 9.61, while 32 wraps
    // round to 0.47.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin (0.01f * static_cast<float> (i * i % 977));

    hilbertTransformerProcess (whole, in.data(), a1.data(), b1.data(), 1000);
    hilbertTransformerProcess (parts, in.data(), a2.data(), b2.data(), 333);
    // The second call continues at sample 333 with the same state. Exact equality holds only if
    // that state carries everything the next sample depends on.
    hilbertTransformerProcess (parts, in.data() + 333, a2.data() + 333, b2.data() + 333, 667);
    EXPECT_EQ (a1, a2);
    EXPECT_EQ (b1, b2);
    EXPECT_EQ (a1[0], 0.0f) << "the first output is delayed by one sample";
}

TEST (HilbertTransformer, StereoLanesGiveEachChannelsOwnTransformer)
{
    // A loud start and a long fade, so the flushes of the quiet tail count too.
    TVKHilbertTransformerState left, right;
    TVKHilbertTransformerStereoState stereo;
    hilbertTransformerInit (left);
    hilbertTransformerInit (right);
    hilbertTransformerInit (stereo);

    for (int i = 0; i < 4000; ++i)
    {
        // The fade falls to roughly 1e-35 by the last sample, close to the smallest normal float.
        const auto fade = std::pow (0.98f, static_cast<float> (i));
        const auto inLeft = fade * std::sin (0.03f * static_cast<float> (i));
        // The right input differs clearly from the left, so lanes that were swapped or mixed would
        // show up.
        const auto inRight = i % 7 == 0 ? -fade : 0.5f * fade;
        float a, b, c, d, sa, sb, sc, sd;
        hilbertTransformerProcess (left, &inLeft, &a, &b, 1);
        hilbertTransformerProcess (right, &inRight, &c, &d, 1);
        hilbertTransformerProcess (stereo, inLeft, inRight, sa, sb, sc, sd);
        ASSERT_EQ (sa, a) << i;
        ASSERT_EQ (sb, b) << i;
        ASSERT_EQ (sc, c) << i;
        ASSERT_EQ (sd, d) << i;
    }

    hilbertTransformerReset (stereo);
    float a, b, c, d;
    hilbertTransformerProcess (stereo, 0.0f, 0.0f, a, b, c, d);
    EXPECT_EQ (std::abs (a) + std::abs (b) + std::abs (c) + std::abs (d), 0.0f);
}

TEST (HalfBandDesigner, DesignsAHalfBandWithTheStatedTransition)
{
    struct Case
    {
        int count;
        double transition;
        double stopbandDb; // required attenuation beyond the transition
    };

    const Case cases[] { { 4, 0.1, -35.0 }, { 8, 0.05, -60.0 }, { 12, 0.02, -70.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.count);
        std::vector<double> coefs (static_cast<size_t> (c.count));
        // The return value is the last coefficient, which is also the largest, as the loop below
        // confirms.
        const auto last = halfBandComputeCoefsForCount (coefs.data(), c.count, c.transition);
        EXPECT_EQ (last, coefs.back());

        for (size_t i = 0; i < coefs.size(); ++i)
        {
            EXPECT_GT (coefs[i], 0.0);
            EXPECT_LT (coefs[i], 1.0);
            if (i > 0)
            {
                EXPECT_GT (coefs[i], coefs[i - 1]);
            }
        }

        // H(z) = (A0(z^2) + z^-1 A1(z^2)) / 2, evaluated directly.
        const auto response = [&coefs] (double fNorm)
        {
            const auto w = TVKDspMath::twoPi<double> * fNorm;
            // One delay step of a section, which is two samples long.
            const auto z2 = std::polar (1.0, -2.0 * w);
            std::complex<double> a0 = 1.0, a1 = 1.0;
            for (size_t i = 0; i < coefs.size(); ++i)
            {
                // Each section is an all-pass. Even indices go to the direct path and odd ones to
                // the path with the extra sample of delay.
                const auto section = (coefs[i] + z2) / (1.0 + coefs[i] * z2);
                (i % 2 == 0 ? a0 : a1) *= section;
            }
            // At zero frequency both paths equal 1 and the sum is 1. At half the sample rate the
            // extra delay turns the second path to -1 and the sum is 0.
            return 0.5 * (a0 + std::polar (1.0, -w) * a1);
        };

        // The transition is centred on a quarter of the sample rate: a width of 0.1 gives edges at
        // 0.2 and 0.3.
        const auto passEdge = 0.25 - 0.5 * c.transition;
        const auto stopEdge = 0.25 + 0.5 * c.transition;

        for (double f = 0.001; f < passEdge; f += 0.005)
            EXPECT_NEAR (magnitudeDb (response (f)), 0.0, 0.01) << f;

        for (double f = stopEdge; f < 0.5; f += 0.005)
            EXPECT_LT (magnitudeDb (response (f)), c.stopbandDb) << f;

        // Phase delay against the phase of the directly evaluated response.
        for (double f : { 0.01, 0.05, 0.1, 0.2 })
        {
            const auto expected = -std::arg (response (f)) / (TVKDspMath::twoPi<double> * f);
            const auto measured = halfBandComputePhaseDelay (coefs.data(), c.count, f, false);
            // The direct phase is wrapped; compare modulo one period.
            const auto period = 1.0 / f;
            // fmod keeps the sign of its first argument, so the remainder can lie near either end
            // of the period. The two folds bring it within half a period of zero; at f = 0.2 a
            // remainder of 4.9999999 becomes -0.0000001.
            auto difference = std::fmod (measured - expected, period);
            if (difference > 0.5 * period)
                difference -= period;
            if (difference < -0.5 * period)
                difference += period;
            EXPECT_NEAR (difference, 0.0, 1.0e-6) << f;
            // The comparison above ignores whole periods, so the sign is checked separately.
            EXPECT_GT (measured, 0.0);
        }
    }

    EXPECT_EQ (halfBandComputeCoefsForCount (nullptr, 4, 0.1), 0.0);
    // The marker value shows that a count of zero leaves the array untouched.
    double one = -1.0;
    EXPECT_EQ (halfBandComputeCoefsForCount (&one, 0, 0.1), 0.0);
    EXPECT_EQ (one, -1.0);
}
