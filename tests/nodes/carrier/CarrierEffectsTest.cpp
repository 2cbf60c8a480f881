#include <gtest/gtest.h>

#include <vector>

#include "nodes/carrier/TVKCarrierEffects.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"
#include "orvia_test/ToneMeasure.h"

using namespace orvia::test;

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 512;

/** A prepared effect stage in one mode, applied at once as after a change of global mode. */
struct Effects
{
    explicit Effects (const TVKCarrierEffects::Settings& settings)
    {
        effects.prepare (static_cast<float> (rate), static_cast<float> (blockSize));
        effects.applySettings (settings, true);
    }

    /** The same signal on both channels, block by block; the left channel. */
    std::vector<float> process (std::vector<float> left)
    {
        auto right = left;
        for (int start = 0; start < static_cast<int> (left.size()); start += blockSize)
            effects.processBlock (left.data() + start, right.data() + start,
                                  std::min (blockSize, static_cast<int> (left.size()) - start));
        return left;
    }

    TVKCarrierEffects effects;
};

std::vector<float> tone (double hz, int numSamples = 32768)
{
    return renderSine ([hz] (double) { return hz; }, rate, numSamples, 0.25f);
}

/** A tone's level after the stage over its level before, in dB (the steady half). */
double gainDb (const TVKCarrierEffects::Settings& settings, double inHz, double outHz)
{
    const auto input = tone (inHz);
    const auto output = Effects (settings).process (input);
    const auto from = input.size() / 2;
    return toneDb (output, from, outHz, rate) - toneDb (input, from, inHz, rate);
}
} // namespace

// The filter modes, the shifts with and without feedback and their mixes, as
// tones through the stage: settings (mode, shape, colour, width), a tone in,
// the level of a tone out relative to it.
TEST (CarrierEffects, TheEffectModesShapeToneAsTheirSettingsSay)
{
    struct Case
    {
        const char* what;
        TVKCarrierEffects::Settings settings;
        double inHz, outHz;
        double lowestDb, highestDb;
    };

    const Case cases[] {
        // 5: a resonant filter (0.375) with its peak at 200 Hz at colour 0 and at
        // 800 Hz at colour 1, cutting below it; far above it the tone passes.
        { "5 peak at 200 Hz", { 5, 0.5f, 0.0f, 0.5f }, 200, 200, 9, 15 },
        { "5 peak at 800 Hz", { 5, 0.5f, 1.0f, 0.5f }, 800, 800, 9, 15 },
        { "5 cuts below its peak", { 5, 0.5f, 1.0f, 0.5f }, 200, 200, -30, -15 },
        { "5 passes highs", { 5, 0.5f, 1.0f, 0.5f }, 8000, 8000, -0.5, 0.5 },
        // 9: shape 0 is all dry; shape 1 all wet, the mid/side filter (peak at
        // 160 Hz) times 1.5; shape 0.5 mixes them by its square root.
        { "9 dry", { 9, 0.0f, 0.0f, 0.5f }, 1000, 1000, -0.001, 0.001 },
        { "9 wet highs", { 9, 1.0f, 0.0f, 0.5f }, 8000, 8000, 3.52 - 0.2, 3.52 + 0.2 },
        { "9 wet peak at 160 Hz", { 9, 1.0f, 0.0f, 0.5f }, 160, 160, 12, 19 },
        { "9 wet cut below it", { 9, 1.0f, 0.0f, 0.5f }, 80, 80, -100, -30 },
        { "9 half wet highs", { 9, 0.5f, 0.0f, 0.5f }, 8000, 8000, 2.63 - 0.2, 2.63 + 0.2 },
        // 13 and 15 shift down by the shape's share of 1250 to 10000 Hz (colour):
        // 4000 Hz becomes 2750 Hz. 13 feeds half its output back into the shift:
        // 1500 Hz at -6 dB (and 250 Hz below it); 15 has no feedback.
        { "13 shifted", { 13, 1.0f, 0.0f, 0.5f }, 4000, 2750, -0.5, 0.5 },
        { "13 nothing left at the input", { 13, 1.0f, 0.0f, 0.5f }, 4000, 4000, -300, -60 },
        { "13 fed back", { 13, 1.0f, 0.0f, 0.5f }, 4000, 1500, -6.02 - 0.5, -6.02 + 0.5 },
        { "15 shifted", { 15, 1.0f, 0.0f, 0.5f }, 4000, 2750, -0.5, 0.5 },
        { "15 no feedback", { 15, 1.0f, 0.0f, 0.5f }, 4000, 1500, -300, -60 },
        // 14: shape 0 shifts by 0 Hz with no wet part: the input through the DC
        // blocker. Shape 1 shifts by 640 Hz with feedback, all wet: the input at
        // 0.70710677 beside its shifted copies.
        { "14 shape 0", { 14, 0.0f, 0.0f, 0.5f }, 2000, 2000, -0.01, 0.01 },
        { "14 shape 0 shifts nothing", { 14, 0.0f, 0.0f, 0.5f }, 2000, 1360, -300, -60 },
        { "14 keeps the input", { 14, 1.0f, 0.0f, 0.5f }, 2000, 2000, -3.01 - 0.2, -3.01 + 0.2 },
        { "14 shifted", { 14, 1.0f, 0.0f, 0.5f }, 2000, 1360, -2, 2 },
        { "14 shifted again", { 14, 1.0f, 0.0f, 0.5f }, 2000, 720, -8, -3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto db = gainDb (c.settings, c.inHz, c.outHz);
        EXPECT_GE (db, c.lowestDb);
        EXPECT_LE (db, c.highestDb);
    }
}

// A change of mode clears the old effect's state before the new mode's first
// sample: mode 13's feedback and shifter ring on after the input stops while
// the mode stays, and nothing of them reaches mode 14.
TEST (CarrierEffects, AModeChangeClearsTheOldEffectsTail)
{
    const auto tailAfter = [] (int nextMode)
    {
        Effects stage ({ 13, 1.0f, 0.5f, 0.5f });
        (void) stage.process (tone (2000.0, 8 * blockSize));
        stage.effects.applySettings ({ nextMode, 1.0f, 0.5f, 0.5f }, false);
        return rms (stage.process (std::vector<float> (blockSize, 0.0f)));
    };

    EXPECT_GT (tailAfter (13), 1.0e-4);
    EXPECT_EQ (tailAfter (14), 0.0);
}
