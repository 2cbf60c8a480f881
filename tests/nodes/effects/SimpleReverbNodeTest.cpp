/*
 * Checks a reverb node against figures worked out from its mapping formulas, and against its own
 * output under simpler settings. Parameters are set by row, a signal is rendered, and then either
 * the settings inside the reverb and its input filter are read or the sound is measured. A short
 * noise burst feeds the tail and mix tests, while ducking uses a steady square wave. Comparisons
 * between two instances rely on equal input giving equal output from a fresh start.
 */
#include <gtest/gtest.h>

#include "EffectNodeTestSupport.h"
#include "nodes/effects/TVKSimpleReverbNode.h"
#include "orvia_test/NodeRobustness.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"

using namespace orvia::test;

namespace
{
using Node = TVKSimpleReverbNode;
using Row = TVKSimpleReverbNode::Row;
constexpr int inputGain = 0, outputGain = 1, mix = 2;
constexpr double rate = 44100.0;

// Rows not set here keep their defaults. Ducking is turned off, because it would lower the reverb
// according to the dry level and spoil the comparisons.
std::unique_ptr<EffectGraph<Node>> reverbWith (float mixValue, float decay = 0.5f)
{
    auto effect = std::make_unique<EffectGraph<Node>> (rate);
    effect->set (mix, mixValue);
    effect->set (Row::decayRow, decay);
    effect->set (Row::duckAmountRow, 0.0f);
    effect->applyNow();
    return effect;
}

/** A 50 ms noise burst, then silence. */
juce::AudioBuffer<float> burst (int numSamples)
{
    auto noise = renderWhiteNoise (numSamples, 0.5f, 7);
    // 0.05 * 44100 = 2205 samples. The minimum keeps the start of the fill inside short buffers: a
    // burst of 512 samples is noise from end to end.
    std::fill (noise.begin() + std::min (2205, numSamples), noise.end(), 0.0f);
    return stereoOf (noise);
}

double levelDb (const std::vector<float>& signal, double fromSeconds, double toSeconds)
{
    // The end time must lie within the signal, as the range is copied by iterator. From 1.0 to 1.5
    // s it takes samples 44100 up to, but not including, 66150.
    const std::vector<float> part (signal.begin() + static_cast<long> (fromSeconds * rate),
                                   signal.begin() + static_cast<long> (toSeconds * rate));
    return toDb (rms (part));
}
} // namespace

TEST (SimpleReverbNode, SizeDecayAndModulationMapOntoTheReverb)
{
    struct Case
    {
        float size, decay, modulation;
        float roomSize, tilt, rateHz, plateDecay, damping, depth;
    };

    // Depth follows a curve from 0 to 0.5 rather than a line: (1.778 - 1) / 2.162 = 0.36, so the
    // middle is 0.5 - 0.5 * 0.36 = 0.32.
    const auto midDepth = 0.5f - 0.5f * (std::sqrt (3.1622777f) - 1.0f) / 2.1622777f;
    // The three controls move together: top, bottom and middle. The middle row tells straight
    // mappings from curved ones: the plate decay is 0.99 * 0.5 = 0.495, whereas the rate is 0.31 +
    // 0.42 * 0.24 = 0.411, not the 0.52 of a straight line.
    const Case cases[] {
        { 1.0f, 1.0f, 1.0f, 0.95f, -0.75f, 0.31f, 0.99f, 0.4975f, 0.5f },
        { 0.0f, 0.0f, 0.0f, 0.05f, -0.25f, 0.73f, 0.0f, 0.25f, 0.0f },
        { 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.31f + 0.42f * (std::sqrt (10.0f) - 1.0f) / 9.0f, 0.495f, 0.37375f,
          midDepth },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        EffectGraph<Node> effect (rate);
        effect.set (Row::sizeRow, c.size);
        effect.set (Row::decayRow, c.decay);
        effect.set (Row::modulationRow, c.modulation);
        effect.applyNow();
        (void) effect.render (burst (1024));
        // Read after a render, since the rows are pulled when a block is processed.
        const auto& s = effect.node->reverb.getSettings();
        EXPECT_NEAR (s.size, c.roomSize, 1.0e-5f);
        EXPECT_NEAR (s.tilt, c.tilt, 1.0e-5f);
        EXPECT_NEAR (s.modulationRateHz, c.rateHz, 1.0e-4f);
        EXPECT_NEAR (s.decay, c.plateDecay, 1.0e-5f);
        EXPECT_NEAR (s.damping, c.damping, 1.0e-5f);
        EXPECT_NEAR (s.modulationDepth, c.depth, 1.0e-4f);
    }
}

// Decay 1 (plate decay 0.99) rings on long after the burst; decay 0 dies away at once.
TEST (SimpleReverbNode, DecaySetsHowLongTheTailRings)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        float decay;
        double tailAbove, tailBelow; // level 1 to 1.5 s after the burst, dB relative to 0 to 0.5 s
    };

    // The ranges are wide, as only the rough length of the tail matters. For decay 0 the bound of
    // -400 dB leaves the lower side practically open.
    for (const auto c : { Case { 0.0f, -400.0, -60.0 }, Case { 0.5f, -70.0, -15.0 }, Case { 1.0f, -25.0, 0.0 } })
    {
        SCOPED_TRACE (c.decay);
        auto effect = reverbWith (1.0f, c.decay);
        const auto output = channelOf (effect->render (burst (static_cast<int> (1.6 * rate))), 0);
        // Both levels come from one render, so the overall loudness of the reverb drops out of the
        // difference.
        const auto tail = levelDb (output, 1.0, 1.5) - levelDb (output, 0.0, 0.5);
        EXPECT_GT (tail, c.tailAbove);
        EXPECT_LT (tail, c.tailBelow);
    }
}

// The reverb is linear: gains and the parabolic mix act on its output sample by sample.
TEST (SimpleReverbNode, MixAndGainsScaleDryAndWetAsTheStageSays)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        float mixValue, inputDb, outputDb;
        double dry, wet; // weights of the input and of the 0 dB wet output
    };

    const auto half = std::pow (10.0, -6.0 / 20.0);
    // The parabolic mix weighs each side by 1 - 0.5^2 = 0.75 at the middle, more than the 0.5 of a
    // straight crossfade. The input gain appears in the wet weights only; the output gain, 0.501
    // at -6 dB, scales both.
    const Case cases[] {
        { "dry, input -6 dB", 0.0f, -6.0f, 0.0f, 1.0, 0.0 },
        { "wet, input -6 dB", 1.0f, -6.0f, 0.0f, 0.0, half },
        { "half", 0.5f, 0.0f, 0.0f, 0.75, 0.75 },
        { "half, input -6 dB", 0.5f, -6.0f, 0.0f, 0.75, 0.75 * half },
        { "half, output -6 dB", 0.5f, 0.0f, -6.0f, 0.75 * half, 0.75 * half },
    };

    const auto input = burst (8192);
    auto reference = reverbWith (1.0f);
    // Full wet with both gains at 0 dB is the unit that the wet weights multiply.
    const auto wet = channelOf (reference->render (input), 0);
    const auto dry = channelOf (input, 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new node for each case starts with an empty tail, like the reference; leftovers from a
        // former render would break the sample match.
        auto effect = reverbWith (c.mixValue);
        effect->set (inputGain, c.inputDb);
        effect->set (outputGain, c.outputDb);
        effect->applyNow();
        const auto output = channelOf (effect->render (input), 0);

        for (size_t i = 0; i < output.size(); ++i)
            ASSERT_NEAR (output[i], c.dry * dry[i] + c.wet * wet[i], 2.0e-5) << i;
    }
}

// A loud dry input turns the reverb down by (level / threshold)^(1 / ratio - 1).
TEST (SimpleReverbNode, DuckAmountDucksTheReverbByTheDryLevel)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        float amount, level;
        double expectedDb;
    };

    // Level 0.125 is -18.06 dB, which lies 41.94 dB above the threshold of -60. With a ratio of 4
    // the reverb changes by 41.94 * (1 / 4 - 1) = -31.45 dB. The half amount gives 17.98 * (1 /
    // 1.75 - 1) = -7.71 dB.
    const auto duckDb = [] (float level, double thresholdDb, double ratio)
    { return (20.0 * std::log10 (level) - thresholdDb) * (1.0 / ratio - 1.0); };
    const Case cases[] { { 1.0f, 0.125f, duckDb (0.125f, -60.0, 4.0) }, { 0.5f, 0.5f, duckDb (0.5f, -24.0, 1.75) } };

    const auto reverbLevel = [] (float amount, float level)
    {
        auto effect = reverbWith (1.0f);
        effect->set (Row::duckAmountRow, amount);
        effect->applyNow();
        // A square wave has the same magnitude at every sample, so its peak and RMS levels agree
        // and the formula needs just one level. Fifty samples per half period make 441 Hz.
        std::vector<float> square (44100);
        for (size_t i = 0; i < square.size(); ++i)
            square[i] = (i / 50) % 2 == 0 ? level : -level;
        return rms (channelOf (effect->render (stereoOf (square)), 0), 22050);
    };

    for (const auto c : cases)
    {
        SCOPED_TRACE (c.amount);
        // Dividing by the same signal without ducking removes the reverb's own gain.
        EXPECT_NEAR (toDb (reverbLevel (c.amount, c.level) / reverbLevel (0.0f, c.level)), c.expectedDb, 0.3);
    }
}

// The input band sits on a three-decade axis from 20 Hz to 20 kHz; width 0 closes it on the centre.
TEST (SimpleReverbNode, FilterWidthOpensTheInputBandAroundItsCentre)
{
    struct Case
    {
        float centre, width, upperHz, lowerHz;
    };

    // The middle of the axis is 20 + 20 * (31.62 - 1) = 632.5 Hz, the geometric mean of 20 Hz and
    // 20 kHz. From there full width reaches both ends.
    const auto midScale = 20.0f + 20.0f * (std::pow (10.0f, 1.5f) - 1.0f);
    const Case cases[] { { midScale, 1.0f, 20000.0f, 20.0f }, { 650.0f, 0.0f, 650.0f, 650.0f } };

    for (const auto c : cases)
    {
        SCOPED_TRACE (c.width);
        EffectGraph<Node> effect (rate);
        effect.set (Row::filterFrequencyRow, c.centre);
        effect.set (Row::filterWidthRow, c.width);
        effect.applyNow();
        (void) effect.render (burst (512));
        using Filter = TVKMultiFilter<0, TVKIIRFilter>;
        // Targets are read, so the result does not depend on how far the cutoffs have glided
        // within the 512 samples.
        const auto upper = effect.node->bandFilter.upperEdge.smoothers[Filter::cutoffSmoother].getTargetValue();
        const auto lower = effect.node->bandFilter.lowerEdge.smoothers[Filter::cutoffSmoother].getTargetValue();
        EXPECT_NEAR (upper, c.upperHz, 0.01f * c.upperHz);
        EXPECT_NEAR (lower, c.lowerHz, 0.01f * c.lowerHz);
    }
}

TEST (SimpleReverbNode, DoesNotAllocateInProcessBlock)
{
    auto effect = reverbWith (0.5f, 0.8f);
    juce::AudioBuffer<float> block (4, 256);
    juce::MidiBuffer midi;
    const auto allocations = NodeTestGraph::allocationsWhile (
        [&]
        {
            // Fifty blocks of 256 samples are about 0.29 s, and an impulse in each keeps the tail
            // fed.
            for (int i = 0; i < 50; ++i)
            {
                block.clear();
                block.setSample (0, 0, 0.5f);
                effect->graph.process (block, midi);
            }
        });
    EXPECT_EQ (allocations, 0);
}

std::vector<RobustnessRow> reverbRows()
{
    return { NodeRow<Node> ("SimpleReverb", 64.0f)
                 .make ([] (TVKProcessorInterface* p) { return std::make_unique<Node> (33, p); })
                 .perBlock (1.0e-2f, "rows are pulled and the modulation moved once per block") };
}

ORVIA_ROBUSTNESS_TABLE (SimpleReverbNodeRobustness, reverbRows);
