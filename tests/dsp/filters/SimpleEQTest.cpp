/*
 * Runs a four-band equaliser on noise and impulses and checks its output, its solo mode and the
 * way it tracks settings. A small fixture prepares the equaliser and then applies the bands at
 * once, so a measurement starts with the filters on their targets. Enabled bands act one after
 * another, which makes their levels in dB add up. The last two tests look at state and not sound:
 * the changed flag, the display copy and the ramp after a second prepare.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "dsp/filters/TVKSimpleEQ.h"
#include "orvia_test/FilterMeasure.h"
#include "orvia_test/Signals.h"

using namespace orvia::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int impulseLength = 16384;
using Band = TVKSimpleEQ::BandSettings;
using Bands = std::array<Band, 4>;

struct PreparedEQ
{
    TVKSimpleEQ eq { 4 };

    explicit PreparedEQ (const Bands& bands)
    {
        eq.prepare (static_cast<float> (rate), 512.0f);
        // The bands are applied after prepare and without a ramp, so the first sample already
        // meets the final tuning.
        eq.setBands (bands.data(), bands.size(), true);
    }

    std::vector<float> response()
    {
        // The impulse runs through the live equaliser and leaves its filters ringing. The tests
        // therefore build a new fixture for each response they compare.
        return impulseResponse ([this] (float& l, float& r) { eq.processSample (l, r); }, impulseLength);
    }
};

Band on (int type, float hz, float q, float gainDb)
{
    return { true, type, hz, q, gainDb };
}
} // namespace

TEST (SimpleEQ, AllBandsOffIsTheIdentity)
{
    // Disabled bands are tuned all the same; none may touch the signal.
    Bands bands { on (TVKIIRFilter::lowPass, 100.0f, 4.0f, 0.0f), on (TVKIIRFilter::peak, 1000.0f, 1.0f, 12.0f),
                  on (TVKIIRFilter::highShelf, 5000.0f, 0.7f, -12.0f), on (TVKIIRFilter::notch, 300.0f, 2.0f, 0.0f) };

    for (auto& band : bands)
        band.enabled = false;

    PreparedEQ eq (bands);
    const auto left = renderWhiteNoise (4096, 0.5f, 3);
    const auto right = renderWhiteNoise (4096, 0.5f, 4);

    for (size_t i = 0; i < left.size(); ++i)
    {
        auto l = left[i], r = right[i];
        eq.eq.processSample (l, r);
        // The match must be exact: a disabled band has to be skipped, since even a filter that is
        // flat on paper could change the last bits.
        ASSERT_EQ (l, left[i]) << "sample " << i;
        ASSERT_EQ (r, right[i]) << "sample " << i;
    }
}

TEST (SimpleEQ, EnabledBandsShapeTheResponseInSeries)
{
    struct Case
    {
        const char* name;
        Bands bands;
        std::vector<std::pair<double, double>> expectedDb; // frequency, level
    };

    // A default-made record counts as a disabled band, which the cases below use to fill unused
    // places.
    const Band off {};
    const std::vector<Case> cases {
        { "bell +6 dB",
          { off, on (TVKIIRFilter::peak, 1000.0f, 1.0f, 6.0f), off, off },
          { { 1000.0, 6.0 }, { 30.0, 0.0 }, { 18000.0, 0.0 } } },
        { "two bells at one frequency add",
          { on (4, 1000.0f, 1.0f, 6.0f), off, on (4, 1000.0f, 1.0f, 6.0f), off },
          { { 1000.0, 12.0 }, { 30.0, 0.0 } } },
        { "low-pass and high shelf",
          { on (TVKIIRFilter::lowPass, 8000.0f, 0.70710677f, 0.0f), off, off,
            on (TVKIIRFilter::highShelf, 500.0f, 0.70710677f, -12.0f) },
          { { 8000.0, -3.01 - 12.0 }, { 30.0, 0.0 }, { 3000.0, -12.0 } } },
        { "high-pass",
          { off, off, off, on (TVKIIRFilter::highPass, 200.0f, 0.70710677f, 0.0f) },
          { { 200.0, -3.01 }, { 20.0, -40.0 }, { 10000.0, 0.0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PreparedEQ eq (c.bands);
        const auto h = eq.response();

        // Within 0.15 dB: the shelf's slope leaves a little at 3 kHz, the
        // high-pass is 40 dB down at a decade by its second order.
        for (const auto& [hz, db] : c.expectedDb)
            EXPECT_NEAR (responseDb (h, hz, rate), db, 0.15) << "at " << hz << " Hz";
    }
}

TEST (SimpleEQ, SoloGivesWhatTheBandChanges)
{
    const Band off {};
    const auto bell = on (TVKIIRFilter::peak, 1000.0f, 1.0f, 6.0f);

    {
        // The soloed output is the band's response minus the input's.
        PreparedEQ soloed ({ on (TVKIIRFilter::lowPass, 300.0f, 0.7f, 0.0f), bell, off, off });
        PreparedEQ alone ({ off, bell, off, off });
        soloed.eq.setSolo (1, true);
        const auto h = soloed.response();
        const auto reference = alone.response();

        // The subtraction is done on complex values, because the band's phase counts as well as
        // its level; a difference of two magnitudes would miss it.
        for (const auto hz : { 20.0, 300.0, 1000.0, 4000.0, 20000.0 })
            EXPECT_NEAR (std::abs (responseAt (h, hz, rate) - (responseAt (reference, hz, rate) - 1.0)), 0.0, 1.0e-5)
                << "at " << hz << " Hz";

        EXPECT_NEAR (std::abs (responseAt (h, 1000.0, rate)), 0.9953, 0.001); // 10^(6/20) - 1
    }

    struct SilentCase
    {
        const char* name;
        Band band;
    };

    for (const auto& c : { SilentCase { "0 dB bell", on (TVKIIRFilter::peak, 1000.0f, 1.0f, 0.0f) },
                           SilentCase { "disabled band", { false, TVKIIRFilter::peak, 1000.0f, 1.0f, 12.0f } } })
    {
        SCOPED_TRACE (c.name);
        PreparedEQ eq ({ bell, c.band, bell, off });
        eq.eq.setSolo (1, true);

        // A band that changes nothing has output equal to input, so the solo difference is zero
        // although the enabled bells around it would boost the signal.
        for (const auto x : eq.response())
            ASSERT_NEAR (x, 0.0f, 1.0e-6f);
    }

    {
        // A band index past the end turns solo off: every enabled band runs.
        PreparedEQ soloed ({ bell, off, bell, off });
        PreparedEQ plain ({ bell, off, bell, off });
        soloed.eq.setSolo (1, true);
        // Valid indices run from 0 to 3, so 4 is the first one past the end. Solo is switched on
        // first, so the call has something to turn off.
        soloed.eq.setSolo (4, true);
        EXPECT_FALSE (soloed.eq.isSoloActive());
        EXPECT_EQ (soloed.response(), plain.response());
    }
}

TEST (SimpleEQ, SettingsChangedOnlyWhenARecordDiffers)
{
    Bands bands { on (TVKIIRFilter::peak, 1000.0f, 1.0f, 3.0f), Band {}, Band {}, Band {} };
    PreparedEQ eq (bands);
    // The exchange reads the flag and clears it in one step, so the next check reports only what
    // the following setBands call does.
    EXPECT_TRUE (eq.eq.settingsChanged.exchange (false));
    EXPECT_EQ (eq.eq.getDisplaySettings()[0].gainDb, 3.0f);

    eq.eq.setBands (bands.data(), bands.size(), false);
    EXPECT_FALSE (eq.eq.settingsChanged.load());

    // One float step above 3 dB must already count as a change, so records are compared exactly
    // and not within a tolerance.
    bands[0].gainDb = std::nextafter (3.0f, 4.0f);
    eq.eq.setBands (bands.data(), bands.size(), false);
    EXPECT_TRUE (eq.eq.settingsChanged.load());
    EXPECT_EQ (eq.eq.getDisplaySettings()[0].gainDb, bands[0].gainDb);
}

TEST (SimpleEQ, PrepareRestartsTheFiltersAndKeepsTheSettings)
{
    PreparedEQ eq ({ on (TVKIIRFilter::lowPass, 500.0f, 0.7f, 0.0f), Band {}, Band {}, Band {} });
    (void) eq.response();
    eq.eq.prepare (static_cast<float> (rate), 512.0f);
    EXPECT_TRUE (eq.eq.getBandSettings (0).enabled);

    // The filter ramps again from its prepared cut-off (22 kHz) towards 500 Hz.
    const Bands same { on (TVKIIRFilter::lowPass, 500.0f, 0.7f, 0.0f), Band {}, Band {}, Band {} };
    eq.eq.setBands (same.data(), same.size(), false);
    // Had the second prepare left the filter at 500 Hz, setting the same target again would start
    // no ramp and this would be false.
    EXPECT_TRUE (eq.eq.getBandFilter (0).smoothers[0].isSmoothing());
}
