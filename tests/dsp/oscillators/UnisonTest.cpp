/*
 * Checks how TVKUnison lays out its voices: pitch factors, time offsets and the left and right
 * gain of each voice. Tests call setVoiceCount with a layout and then read the public arrays, or
 * call mixToStereo, which writes the gains and moves a running glide on by one step. The gain
 * tests rest on one rule: detuned voices add by power and identical voices by amplitude, and in
 * both cases the sum keeps the level of a single voice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/oscillators/TVKUnison.h"

namespace
{
// Prepared but without a layout; each test sets its own, so no state passes from one test to the
// next.
TVKUnison makeUnison()
{
    TVKUnison unison;
    unison.prepare (48000.0f, 256.0f);
    return unison;
}

TEST (Unison, PitchFactorsSpreadSymmetricallyOverTheDetune)
{
    auto unison = makeUnison();

    // One voice, an even pair, an odd count with a middle voice, and the maximum.
    for (size_t count : { 1u, 2u, 5u, 16u })
    {
        // Voices i and count - 1 - i are detuned by equal amounts up and down, so their factors
        // multiply to 1. Five voices at 0.5 semitones sit at -0.5, -0.25, 0, 0.25 and 0.5. The
        // middle voice is paired with itself and must be exactly in tune.
        unison.setVoiceCount (count, 0.5f, 0.0f, true, 0.0f, 0.0);
        ASSERT_EQ (unison.voiceCount, count);

        for (size_t i = 0; i < count; ++i)
            EXPECT_NEAR (unison.pitchFactors[i] * unison.pitchFactors[count - 1 - i], 1.0f, 1.0e-5f)
                << count << " voices";

        // The last voice carries the full detune, 2^(0.5 / 12) = 1.0293. A single voice has
        // nothing to spread against and stays at 1.
        const auto expectedTop = count > 1 ? std::exp2 (0.5f / 12.0f) : 1.0f;
        EXPECT_NEAR (unison.pitchFactors[count - 1], expectedTop, 1.0e-6f);
    }
}

TEST (Unison, EachLayoutChangeGivesTheFactorsAndOffsetsOfAFreshUnison)
{
    // Layouts set one after another, repeated and returned to, as owners set them every block.
    struct Layout
    {
        size_t count;
        float detune, timeScale;
        double maxSeconds;
    };
    // The list repeats a layout, changes detune, count and time scale in turn and ends where it
    // began, so values left over from an earlier layout would show.
    const Layout layouts[] = { { 7, 0.3f, 0.0f, 0.0 }, { 7, 0.3f, 0.0f, 0.0 },  { 7, 0.6f, 0.0f, 0.0 },
                               { 5, 0.6f, 0.0f, 0.0 }, { 5, 0.6f, 0.5f, 0.02 }, { 7, 0.3f, 0.0f, 0.0 } };
    auto reused = makeUnison();

    for (const auto& l : layouts)
    {
        reused.setVoiceCount (l.count, l.detune, 0.5f, false, l.timeScale, l.maxSeconds);
        auto fresh = makeUnison();
        fresh.setVoiceCount (l.count, l.detune, 0.5f, false, l.timeScale, l.maxSeconds);
        // Compared as whole containers and exactly: reusing results for a repeated layout must not
        // change a single bit of the sums behind them.
        EXPECT_EQ (reused.pitchFactors, fresh.pitchFactors) << l.count << " voices, detune " << l.detune;
        EXPECT_EQ (reused.timeOffsets, fresh.timeOffsets) << l.count << " voices, detune " << l.detune;
    }
}

TEST (Unison, VoiceCountIsHeldToOneToSixteenAndBadValuesCountAsZero)
{
    auto unison = makeUnison();
    // Zero voices become one, and NaN counts as zero, which leaves the single voice in tune and
    // without a time offset.
    unison.setVoiceCount (0, NAN, NAN, true, NAN, NAN);
    EXPECT_EQ (unison.voiceCount, 1u);
    EXPECT_EQ (unison.pitchFactors[0], 1.0f);
    EXPECT_EQ (unison.timeOffsets[0], 0.0f);

    // The count is held to the maximum, but the infinite detune is not: it counts as zero, so the
    // sixteen factors are 1 and not at the largest detune.
    unison.setVoiceCount (40, INFINITY, 0.5f, true, 1.0f, INFINITY);
    EXPECT_EQ (unison.voiceCount, TVKUnison::maxVoices);
    for (auto factor : unison.pitchFactors)
        EXPECT_EQ (factor, 1.0f);
}

TEST (Unison, TimeOffsetsScaleWithTheFifthValueUpToTheMaximum)
{
    auto unison = makeUnison();
    // The longest offset is scale times maximum, 0.5 x 0.025 = 0.0125 s. The first voice stays at
    // 0 as the reference.
    unison.setVoiceCount (8, 0.0f, 0.0f, true, 0.5f, 0.025);

    EXPECT_EQ (unison.timeOffsets[0], 0.0f);
    auto largest = 0.0f;
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_GE (unison.timeOffsets[i], 0.0f);
        EXPECT_LE (unison.timeOffsets[i], 0.0125f);
        largest = std::max (largest, unison.timeOffsets[i]);
    }
    // Without this a layout with only zero offsets would pass the range checks above.
    EXPECT_GT (largest, 0.01f);

    // Scale 0 has to clear the offsets that the layout before left behind.
    unison.setVoiceCount (8, 0.0f, 0.0f, true, 0.0f, 0.025);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ (unison.timeOffsets[i], 0.0f);
}

// The detune decides which expectation counts: above 0 the power per channel is checked, at 0 the
// summed amplitude, and the other field is left at 0.
struct GainCase
{
    size_t count;
    float detune;
    float spread;
    double expectedPowerPerChannel;     // decorrelated voices
    double expectedAmplitudePerChannel; // identical voices, 0 when not checked
};

class UnisonGains : public ::testing::TestWithParam<GainCase>
{
};

TEST_P (UnisonGains, KeepOneVoicesLevel)
{
    const auto c = GetParam();
    auto unison = makeUnison();
    unison.setVoiceCount (c.count, c.detune, c.spread, true, 0.0f, 0.0);
    std::vector<float> left (c.count), right (c.count);
    unison.mixToStereo (left.data(), right.data());

    double powerLeft = 0.0, powerRight = 0.0, sumLeft = 0.0, sumRight = 0.0;
    for (size_t i = 0; i < c.count; ++i)
    {
        // Left and right squared add up to 2 / N for detuned voices and 2 / N^2 for identical
        // ones, wherever the voice is panned. Four identical voices in the centre have gains of
        // 1/4 each: 2 / 16 = 0.125.
        EXPECT_NEAR (left[i] * left[i] + right[i] * right[i],
                     2.0 * std::pow (static_cast<double> (c.count), c.detune > 0.0f ? -1.0 : -2.0), 1.0e-5);
        powerLeft += left[i] * left[i];
        powerRight += right[i] * right[i];
        sumLeft += left[i];
        sumRight += right[i];
    }

    // Independent voices add by power, so the squares must sum to 1. Identical voices add
    // directly: 4 x 1/4 = 1.
    if (c.detune > 0.0f)
    {
        EXPECT_NEAR (powerLeft, c.expectedPowerPerChannel, 1.0e-4);
        EXPECT_NEAR (powerRight, c.expectedPowerPerChannel, 1.0e-4);
    }
    else
    {
        EXPECT_NEAR (sumLeft, c.expectedAmplitudePerChannel, 1.0e-4);
        EXPECT_NEAR (sumRight, c.expectedAmplitudePerChannel, 1.0e-4);
    }
}

// The detune is 0.3 semitones, where voices count as fully independent, or 0, where they are
// copies. The spreads include both ends, 0 and 1.
INSTANTIATE_TEST_SUITE_P (Laws, UnisonGains,
                          ::testing::Values (GainCase { 1, 0.3f, 1.0f, 1.0, 0.0 }, GainCase { 2, 0.3f, 0.0f, 1.0, 0.0 },
                                             GainCase { 2, 0.3f, 1.0f, 1.0, 0.0 }, GainCase { 7, 0.3f, 0.6f, 1.0, 0.0 },
                                             GainCase { 16, 0.3f, 1.0f, 1.0, 0.0 },
                                             GainCase { 4, 0.0f, 0.0f, 0.0, 1.0 },
                                             GainCase { 16, 0.0f, 0.0f, 0.0, 1.0 }));

TEST (Unison, SpreadGlidesUnlessImmediate)
{
    auto unison = makeUnison();
    unison.setVoiceCount (2, 0.3f, 0.0f, true, 0.0f, 0.0);
    // The first call puts both voices in the centre at once; this one only sets a new target for
    // the gains to glide to.
    unison.setVoiceCount (2, 0.3f, 1.0f, false, 0.0f, 0.0);
    float left[2], right[2];

    unison.mixToStereo (left, right);
    // Two independent voices in the centre have gains of sqrt (1/2) = 0.707 per side. Voice 0
    // moves to the left, so its right gain falls from there to 0.
    EXPECT_GT (right[0], 0.5f) << "the first step is still near the centre";

    // Each call is one step of the glide; 1000 steps are about 21 ms at 48 kHz.
    for (int i = 0; i < 1000; ++i)
        unison.mixToStereo (left, right);
    EXPECT_NEAR (right[0], 0.0f, 1.0e-6f);
    EXPECT_NEAR (left[1], 0.0f, 1.0e-6f);
    EXPECT_NEAR (left[0], 1.0f, 1.0e-5f);
}
TEST (Unison, AFloorOnTheDecorrelationTakesEffectAndTheSameLayoutAgainKeepsTheGainsSteady)
{
    // Owners set the same layout every block; gains computed again each time cost a block's start.
    auto floored = makeUnison();
    auto plain = makeUnison();
    // The seventh value is the floor. A detune of 0.01 semitones gives a decorrelation of only 0.2
    // by itself, which the floor raises to 1.
    floored.setVoiceCount (7, 0.01f, 0.5f, true, 0.0f, 0.0, 1.0f);
    plain.setVoiceCount (7, 0.01f, 0.5f, true, 0.0f, 0.0);
    EXPECT_FLOAT_EQ (floored.decorrelation, 1.0f);
    EXPECT_FLOAT_EQ (plain.decorrelation, 0.2f);

    float left[7], right[7], plainLeft[7], plainRight[7];
    floored.mixToStereo (left, right);
    plain.mixToStereo (plainLeft, plainRight);
    EXPECT_GT (left[0], plainLeft[0]) << "independent voices sum by power, so each is louder";
    ASSERT_TRUE (floored.isSteady());

    // Not immediate this time, so gains worked out afresh would start a glide and isSteady would
    // turn false.
    floored.setVoiceCount (7, 0.01f, 0.5f, false, 0.0f, 0.0, 1.0f);
    EXPECT_TRUE (floored.isSteady());
    // The floor of 0.5 still lies above the 0.2 from the detune, so the decorrelation drops from 1
    // to 0.5 and the gains get new targets.
    floored.setVoiceCount (7, 0.01f, 0.5f, false, 0.0f, 0.0, 0.5f);
    EXPECT_FALSE (floored.isSteady()) << "a lower floor changes the gains";
}
} // namespace
