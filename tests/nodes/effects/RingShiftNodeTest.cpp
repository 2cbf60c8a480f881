/*
 * Renders sines through a ring shift node in an EffectGraph and measures the amplitude left at
 * chosen frequencies, so that a shift shows up as a tone that has moved. The tone tests set state
 * properties and parameter rows first, call applyNow so that the values are in force, and then
 * render. Some tests also look into waveShifter for its applied settings, smoothers or sample
 * rate, which pins down values too small to hear in a spectrum. The table-driven tests build a new
 * graph for each case, so no loop content or smoother position carries over. A separate row table
 * feeds the shared robustness checks.
 */
#include <gtest/gtest.h>

#include "EffectNodeTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/effects/TVKRingShiftNode.h"
#include "orvia_test/NodeRobustness.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Spectrum.h"
#include "orvia_test/ToneMeasure.h"

using namespace orvia::test;

namespace
{
using Node = TVKRingShiftNode;
// Row indices as effect.set takes them; they have to match the node's own parameter order, or a
// test quietly sets another control.
constexpr int mix = 2, outputGain = 1, frequency = 3, feedback = 4;
constexpr double rate = 44100.0;

void useSyncedFrequency (EffectGraph<Node>& effect)
{
    // With the mapping at 1 the frequency row holds an index into the signed divisions instead of
    // a value in hertz, so 41 means a division and not 41 Hz.
    effect.node->getState().setProperty (TVKConstants::RingShiftKeys::ringShiftFrequencyCurrentMapping, 1, nullptr);
}

/** Amplitude of a tone in the left output, over the steady part. */
double toneIn (const std::vector<float>& output, double hz)
{
    return measureTone (output, hz, rate, output.size() / 4).first;
}
} // namespace

// At 120 BPM (the tempo without a host) index i of the signed divisions is 2 / beats(i) Hz.
TEST (RingShiftNode, SyncedFrequencyFollowsTheSignedDivisionsAtTheTempo)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        int index;
        float expectedHz;
    };

    // The table is symmetric about index 28, which is no shift: 28 + 13 = 41 gives 2 Hz and 28 -
    // 13 = 15 gives -2 Hz. Indices 0 and 56 are the fastest pair, 1/32 beat each, since 2 / (1/32)
    // = 64 Hz. Index 29 is the slowest upward step, 32 beats or 0.0625 Hz.
    constexpr Case cases[] { { 28, 0.0f }, { 41, 2.0f }, { 15, -2.0f }, { 56, 64.0f }, { 0, -64.0f }, { 29, 0.0625f } };

    for (const auto c : cases)
    {
        SCOPED_TRACE (c.index);
        EffectGraph<Node> effect;
        useSyncedFrequency (effect);
        effect.set (mix, 1.0f);
        effect.set (frequency, static_cast<float> (c.index));
        effect.applyNow();
        // Three seconds are rendered because the 2 Hz case has to tell 1002 Hz from 998 Hz, which
        // a short measurement would blur together.
        const auto output = channelOf (effect.render (stereoOf (sineOf (1000.0, rate, 3 * 44100, 0.25f))), 0);

        const auto& applied = effect.node->waveShifter.getAppliedSettings();
        EXPECT_FLOAT_EQ (applied.frequency, c.expectedHz);
        EXPECT_EQ (applied.frequencyKind, 3);

        // The shift moves the tone by that much, up or down.
        if (std::abs (c.expectedHz) >= 2.0f)
        {
            // The input amplitude is 0.25, so 0.2 asks for nearly the whole tone on the shifted
            // side, and 0.01 for almost nothing on the mirrored side. A shift with the wrong sign
            // fails both.
            EXPECT_GT (toneIn (output, 1000.0 + c.expectedHz), 0.2);
            EXPECT_LT (toneIn (output, 1000.0 - c.expectedHz), 0.01);
        }
    }
}

// A reset (a host seek) applies the values again: a synced division stays that division.
TEST (RingShiftNode, ASyncedFrequencySurvivesAReset)
{
    EffectGraph<Node> effect;
    useSyncedFrequency (effect);
    effect.set (mix, 1.0f);
    effect.set (frequency, 41.0f);
    effect.applyNow();
    const auto input = stereoOf (sineOf (1000.0, rate, 1024, 0.25f));
    (void) effect.render (input);
    // Held by reference, so the reads after the reset see the live smoother and not a copy from
    // before it.
    const auto& shift = effect.node->waveShifter.smoothers[TVKWaveShifter::shiftLeftSmoother];
    // Stops here if the 2 Hz shift was not in force before the reset, since the checks below would
    // then prove nothing.
    ASSERT_FLOAT_EQ (shift.getCurrentValue(), 2.0f);

    effect.node->reset();
    (void) effect.render (input);
    // Read as hertz, index 41 would leave 41 here. Checking the current value as well as the
    // target shows that no glide is left after the 1024 samples.
    EXPECT_FLOAT_EQ (shift.getCurrentValue(), 2.0f);
    EXPECT_FLOAT_EQ (shift.getTargetValue(), 2.0f);
}

TEST (RingShiftNode, ShiftModeChoosesTheModulationAndIsHeldToItsThreeModes)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        int mode;
        // For a 0.5 input, ring modulation splits the tone into two side bands of 0.5 / 2 = 0.25.
        // Amplitude modulation leaves 0.5 / 2 = 0.25 at the carrier and 0.25 / 2 = 0.125 on each
        // side.
        double carrier, lowerSideband, upperSideband; // amplitudes of 1000, 800, 1200 Hz for a 0.5 input
    };

    // Shift: the tone moves up 200 Hz; ring: both side bands, no carrier;
    // amplitude: the carrier at half and each side band at a quarter.
    constexpr Case cases[] {
        { 0, 0.0, 0.0, 0.5 },  { 1, 0.0, 0.25, 0.25 },    { 2, 0.25, 0.125, 0.125 },
        { -1, 0.0, 0.0, 0.5 }, { 5, 0.25, 0.125, 0.125 },
    };

    // The last two cases lie outside the valid modes: -1 must sound like mode 0 and 5 like mode 2,
    // so a stored value is held to the nearest end.
    for (const auto c : cases)
    {
        SCOPED_TRACE (c.mode);
        EffectGraph<Node> effect;
        effect.node->getState().setProperty (TVKConstants::RingShiftKeys::shiftMode, c.mode, nullptr);
        effect.set (mix, 1.0f);
        effect.set (frequency, 200.0f);
        effect.applyNow();
        const auto output = channelOf (effect.render (stereoOf (sineOf (1000.0, rate, 44100, 0.5f))), 0);

        EXPECT_NEAR (toneIn (output, 1000.0), c.carrier, 0.02);
        EXPECT_NEAR (toneIn (output, 800.0), c.lowerSideband, 0.02);
        EXPECT_NEAR (toneIn (output, 1200.0), c.upperSideband, 0.02);
    }
}

TEST (RingShiftNode, MixZeroIsTheDryInputLateByTheLatencyWithTheOutputGain)
{
    for (const auto gainDb : { 0.0f, -6.0f })
    {
        SCOPED_TRACE (gainDb);
        EffectGraph<Node> effect;
        effect.set (mix, 0.0f);
        effect.set (outputGain, gainDb);
        effect.set (frequency, 300.0f);
        effect.applyNow();
        const auto latency = effect.node->getLatencySamples();
        // A latency of 0 would turn the comparison below into a plain copy check, so it has to be
        // positive.
        ASSERT_GT (latency, 0);
        const auto input = sineOf (700.0, rate, 4096, 0.5f);
        const auto output = channelOf (effect.render (stereoOf (input)), 0);
        const auto gain = std::pow (10.0f, gainDb / 20.0f);

        // Starting at the latency keeps i - latency from wrapping round, as size_t has no negative
        // values. At -6 dB the gain is 10^(-0.3), about 0.501.
        for (size_t i = static_cast<size_t> (latency); i < output.size(); ++i)
            ASSERT_NEAR (output[i], gain * input[i - static_cast<size_t> (latency)], 1.0e-5f) << i;
    }
}

// Each pass round the loop shifts again: a 200 Hz shift with feedback puts echoes of 1000 Hz at 1400 Hz and on.
TEST (RingShiftNode, FeedbackShiftsAgainOnEveryPassAndStaysBelowOne)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        float amount, expectedGain;
        bool echoes;
    };

    // The expected gain is 0.999 sin(a pi / 2) for amount a: 0 at 0, about 0.706 at 0.5 and 0.999
    // at 1, so the loop gain stays below one even at full feedback.
    const Case cases[] { { 0.0f, 0.0f, false },
                         { 0.5f, 0.999f * std::sin (juce::MathConstants<float>::pi / 4.0f), true },
                         { 1.0f, 0.999f, true } };

    for (const auto c : cases)
    {
        SCOPED_TRACE (c.amount);
        EffectGraph<Node> effect;
        effect.set (mix, 1.0f);
        effect.set (frequency, 200.0f);
        effect.set (feedback, c.amount);
        effect.applyNow();
        const auto output = channelOf (effect.render (stereoOf (sineOf (1000.0, rate, 22050, 0.25f))), 0);

        EXPECT_NEAR (effect.node->waveShifter.getAppliedSettings().feedback, c.expectedGain, 1.0e-5f);
        // The first pass lands on 1200 Hz and the second on 1400 Hz, so a tone at 1400 Hz is there
        // exactly when the loop feeds back.
        EXPECT_EQ (toneIn (output, 1400.0) > 0.01, c.echoes) << toneIn (output, 1400.0);
        // With the mix fully wet and the shift going upward, no pass can leave anything at the
        // input's own 1000 Hz.
        EXPECT_LT (toneIn (output, 1000.0), 0.01);
    }
}

TEST (RingShiftNode, RunsAtTheRaisedRate)
{
    struct Case
    {
        double hostRate;
        float shifterRate;
    };

    // The expected factors are 2 for 44100 and 48000, 4 for 22050 and 1 for 88200, where the host
    // rate is already high enough.
    for (const auto c : { Case { 44100.0, 88200.0f }, Case { 48000.0, 96000.0f }, Case { 88200.0, 88200.0f },
                          Case { 22050.0, 88200.0f } })
    {
        SCOPED_TRACE (c.hostRate);
        EffectGraph<Node> effect (c.hostRate);
        EXPECT_EQ (effect.node->waveShifter.sampleRate, c.shifterRate);
        // Compares two conditions: latency must appear for the raised rates and be absent at
        // 88200, where nothing is resampled.
        EXPECT_EQ (effect.node->getLatencySamples() > 0, c.hostRate < 88200.0);
    }
}

TEST (RingShiftNode, DoesNotAllocateInProcessBlock)
{
    EffectGraph<Node> effect;
    effect.set (frequency, 120.0f);
    // The buffers are built before the count starts, so their own memory is not charged to the
    // node.
    juce::AudioBuffer<float> block (4, 256);
    juce::MidiBuffer midi;
    const auto allocations = NodeTestGraph::allocationsWhile (
        [&]
        {
            for (int i = 0; i < 50; ++i)
            {
                block.clear();
                block.setSample (0, 0, 0.5f);
                // An update requested in the middle of the run brings the request itself, and what
                // the later blocks do to serve it, under the count.
                if (i == 20)
                    effect.node->requestUpdate (0);
                effect.graph.process (block, midi);
            }
        });
    EXPECT_EQ (allocations, 0);
}

std::vector<RobustnessRow> ringShiftRows()
{
    return { NodeRow<Node> ("RingShift", 64.0f)
                 .make ([] (TVKProcessorInterface* p) { return std::make_unique<Node> (36, p); })
                 .properties (
                     [] (Node& node, ParameterPicker& picker)
                     {
                         auto& state = node.getState();
                         // Picks among the three valid modes; values outside them are covered by
                         // the shift mode test.
                         state.setProperty (TVKConstants::RingShiftKeys::shiftMode, picker.pickInt (0, 2), nullptr);
                         state.setProperty (TVKConstants::RingShiftKeys::ringShiftFrequencyCurrentMapping,
                                            picker.coin() ? 1 : 0, nullptr);
                     })
                 .perBlock (1.0e-2f, "rows are pulled once per block") };
}

ORVIA_ROBUSTNESS_TABLE (RingShiftNodeRobustness, ringShiftRows);
