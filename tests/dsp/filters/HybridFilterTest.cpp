/*
 * Drives the hybrid filter by type number and checks that the number selects the expected engine
 * and that the engine gives the expected level at one probe frequency. Expected levels come from
 * closed formulas or known cutoff values, measured on an impulse response. A second test covers
 * out-of-range settings, agreement of block and sample processing, and clearing of state when the
 * type changes.
 */
#include <gtest/gtest.h>

#include "dsp/TVKDspMath.h"
#include "dsp/filters/TVKHybridFilter.h"
#include "orvia_test/FilterMeasure.h"

using namespace orvia::test;

namespace
{
constexpr double rate = 44100.0;
constexpr int length = 1 << 16;
constexpr double pi = TVKDspMath::pi<double>;

// Runs the impulse through the given filter and so leaves its state changed; reset the filter
// before using it for an exact comparison.
std::vector<float> measure (TVKHybridFilter& filter)
{
    return impulseResponse ([&filter] (float& l, float& r) { filter.processSample (&l, &r); }, length);
}

// Butterworth magnitude at the warped frequency ratio x. At the cutoff x is 1, which gives -10
// log10 (2), or -3.01 dB.
double secondOrderLowPassDb (double f, double fc)
{
    const auto x = warpedRatio (f, fc, rate);
    return -10.0 * std::log10 (1.0 + x * x * x * x);
}
} // namespace

TEST (HybridFilter, EachTypeRangeRunsItsEngine)
{
    struct Case
    {
        const char* name;
        int type;
        float cutoff;
        float resonance;
        float amount;
        double probeHz;
        // A value below -100 marks a notch and is not compared as a number.
        double expectedDb;
        TVKHybridFilter::Engine engine;
    };

    // At resonance 0.5 the feedback is 0.49, so one comb peaks at 1 / 0.51, or 5.85 dB. Two equal
    // combs in series double that to 11.7 dB.
    const auto comb = 20.0 * std::log10 (1.0 / (1.0 - 0.98 * 0.5)) * 2.0;
    // Four stages cancel the dry signal where each turns the phase by 45 degrees, 180 in total.
    // For a first-order all-pass that is where the warped ratio equals tan (pi / 8), here about
    // 415 Hz. With a negative amount the same frequency adds up instead, hence the 0 dB case.
    const auto notch4 = rate / pi * std::atan (std::tan (pi * 1000.0 / rate) * std::tan (pi / 8.0));

    const Case cases[] {
        { "12 dB low-pass", 0, 1000.0f, 0.0f, 0.0f, 1000.0, -3.01, TVKHybridFilter::Engine::iir },
        { "24 dB low-pass", 1, 1000.0f, 0.0f, 0.0f, 3000.0, 2.0 * secondOrderLowPassDb (3000.0, 1000.0),
          TVKHybridFilter::Engine::iir },
        { "48 dB low-pass", 2, 1000.0f, 0.0f, 0.0f, 1000.0, -12.04, TVKHybridFilter::Engine::iir },
        { "48 dB high-pass", 5, 1000.0f, 0.0f, 0.0f, 1000.0, -12.04, TVKHybridFilter::Engine::iir },
        { "peak at a quarter amount", 10, 2000.0f, 0.0f, 0.25f, 2000.0, 6.0, TVKHybridFilter::Engine::iir },
        { "morph low-pass", 17, 1000.0f, 0.0f, 0.0f, 1000.0, -3.01, TVKHybridFilter::Engine::morph },
        { "morph band-pass (0.3)", 20, 1000.0f, 0.0f, 0.0f, 1000.0, 20.0 * std::log10 (0.70710677),
          TVKHybridFilter::Engine::morph },
        { "morph notch", 27, 1000.0f, 0.0f, 0.0f, 1000.0, -200.0, TVKHybridFilter::Engine::morph },
        { "morph four-pole low-pass", 28, 1000.0f, 0.0f, 0.0f, 1000.0, -3.01, TVKHybridFilter::Engine::morph },
        { "comb pair in unison", 38, 441.0f, 0.5f, 0.0f, 441.0, comb, TVKHybridFilter::Engine::comb },
        { "four-stage phaser notch", 53, 1000.0f, 0.0f, 1.0f, notch4, -200.0, TVKHybridFilter::Engine::phaser },
        { "phaser with negative amount", 53, 1000.0f, 0.0f, -1.0f, notch4, 0.0, TVKHybridFilter::Engine::phaser },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new filter per case, so no ringing or smoothing carries over from the one before.
        TVKHybridFilter filter;
        filter.prepare (static_cast<float> (rate), 256.0f);
        TVKHybridFilter::Parameters p;
        p.type = c.type;
        p.cutoff = c.cutoff;
        p.resonance = c.resonance;
        p.amount = c.amount;
        // The immediate flag makes the settings hold from the first sample, so the impulse
        // response is that of one fixed filter.
        filter.setParameters (p, true);
        EXPECT_EQ (filter.getEngine(), c.engine);

        const auto h = measure (filter);
        const auto measured = responseDb (h, c.probeHz, rate);

        if (c.expectedDb < -100.0)
        {
            // A notch is limited by float precision and by the finite response, so any depth
            // beyond 40 dB passes.
            EXPECT_LT (measured, -40.0);
        }
        else
        {
            EXPECT_NEAR (measured, c.expectedDb, 0.5);
        }
    }
}

TEST (HybridFilter, ClampsItsRangesAndResetsOnATypeChange)
{
    TVKHybridFilter filter;
    filter.prepare (static_cast<float> (rate), 512.0f);

    // Before any type the filter passes the signal.
    std::vector<float> l (16, 0.5f), r (16, -0.5f);
    filter.processBlock (l.data(), r.data(), 16);
    EXPECT_EQ (l[7], 0.5f);

    TVKHybridFilter::Parameters p;
    p.type = 99;
    p.cutoff = 2000.0f;
    p.resonance = -1.0f; // signed in the phaser range
    p.amount = -1.0f;
    filter.setParameters (p, true);
    EXPECT_EQ (filter.getType(), TVKHybridFilter::numTypes - 1);
    EXPECT_EQ (filter.getEngine(), TVKHybridFilter::Engine::phaser);

    p.type = 0;
    p.resonance = -1.0f; // unsigned below the comb range: becomes 0, a Butterworth
    p.amount = -1.0f;
    filter.setParameters (p, true);
    const auto h = measure (filter);
    EXPECT_NEAR (responseDb (h, 2000.0, rate), -3.01, 0.05);

    // Block and sample processing agree, and the state clears on a type change.
    filter.setParameters (p, true);
    std::vector<float> a (512), b (512);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = b[i] = std::sin (0.1f * static_cast<float> (i));
    // Copies are taken before processBlock overwrites the originals, so both filters receive the
    // same input.
    auto a2 = a, b2 = b;
    TVKHybridFilter twin;
    twin.prepare (static_cast<float> (rate), 256.0f);
    twin.setParameters (p, true);
    // The measurement above ran an impulse through this filter, while the twin is new; both must
    // start from silence for an exact match.
    filter.reset();
    filter.processBlock (a.data(), b.data(), 512);
    for (size_t i = 0; i < a2.size(); ++i)
        twin.processSample (&a2[i], &b2[i]);
    EXPECT_EQ (a, a2);

    // The filter still holds the state of the sine and reset is not called here, so a zero output
    // for a zero input depends on the type change clearing it.
    p.type = 40;
    filter.setParameters (p, true);
    float x = 0.0f, y = 0.0f;
    filter.processSample (&x, &y);
    EXPECT_EQ (x, 0.0f) << "the comb starts from silence";
}
