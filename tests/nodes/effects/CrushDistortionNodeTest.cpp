/*
 * These tests run the distortion node alone in a small graph and check its rates, latency, dry
 * path, harmonics, stored state and allocations. Each case builds a fresh effect, so no filter
 * memory or parameter value carries over from one measurement to the next. Where a sound is
 * measured, rows are set first, applyNow follows, and only then is a signal rendered and its first
 * channel examined. The last part hands the same node to the shared robustness table, with its
 * filter mode varied as well.
 */
#include <gtest/gtest.h>

#include "EffectNodeTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/effects/TVKCrushDistortionNode.h"
#include "orvia_test/NodeRobustness.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Spectrum.h"
#include "orvia_test/ToneMeasure.h"

using namespace orvia::test;

namespace
{
using Node = TVKCrushDistortionNode;
// Row numbers as effect.set takes them. Row 3, the drive, is written as a plain number in the
// tests below.
constexpr int mix = 2, inputGain = 0, outputGain = 1;
} // namespace

TEST (CrushDistortionNode, RunsTheDistortionAtTheRaisedRateAndReportsTheOversamplersLatency)
{
    struct Case
    {
        double rate;
        float distortionRate;
        bool latent;
    };

    // The two lower rates are doubled (44100 to 88200, 48000 to 96000) and so carry latency; 96000
    // stays as it is and must report none.
    for (const auto c :
         { Case { 44100.0, 88200.0f, true }, Case { 48000.0, 96000.0f, true }, Case { 96000.0, 96000.0f, false } })
    {
        SCOPED_TRACE (c.rate);
        EffectGraph<Node> effect (c.rate);
        auto& node = *effect.node;
        EXPECT_EQ (node.distortion.sampleRate, c.distortionRate);
        EXPECT_EQ (node.getLatencySamples() > 0, c.latent);
        // The dry delay must match the reported latency exactly, or a partial mix would add two
        // copies of the signal shifted against each other.
        EXPECT_EQ (node.getDryDelayLength(), node.getLatencySamples());
        // Known before any prepare at a rate, as the processor needs it for a bypassed slot.
        EXPECT_EQ (Node (32, nullptr).getMaximumLatencySamples (c.rate), node.getLatencySamples());
    }
}

// The dry path waits for the wet one: an impulse leaves both in the same sample.
TEST (CrushDistortionNode, DryAndWetPartsOfAnImpulseLeaveInTheSameSample)
{
    constexpr int position = 300;

    for (const auto m : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (m);
        EffectGraph<Node> effect;
        effect.set (mix, m);
        effect.applyNow();
        const auto latency = effect.node->getLatencySamples();
        const auto output = channelOf (effect.render (stereoOf (impulseAt (position, 2048, 0.5f))), 0);

        // Mix 1 tests the wet path's own peak, mix 0 the dry delay, and 0.5 their sum, all against
        // the same index.
        EXPECT_EQ (peakIndex (output), position + latency);

        // Dry alone: the impulse itself, only later (0 dB comes out of the gain range within a float step).
        if (m == 0.0f)
            for (size_t i = 0; i < output.size(); ++i)
                ASSERT_NEAR (output[i], i == static_cast<size_t> (position + latency) ? 0.5f : 0.0f, 1.0e-6f) << i;
    }
}

TEST (CrushDistortionNode, GainsAndMixScaleTheDryPathAsTheStageSays)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        // The mix is 0 in all the cases, so the distortion cannot colour the measured level.
        float inputDb, outputDb, mixValue;
        double expectedDb;
    };

    // The input gain acts before the dry copy; its range bottom (-48 dB) is
    // silence, with a linear fade over the 12 dB above it.
    constexpr Case cases[] {
        { "input -6 dB", -6.0f, 0.0f, 0.0f, -6.0 },
        { "output -6 dB", 0.0f, -6.0f, 0.0f, -6.0 },
        { "input -42 dB, half way into the fade", -42.0f, 0.0f, 0.0f, -42.0 + 20.0 * std::log10 (0.5) },
        { "input at the range bottom", -48.0f, 0.0f, 0.0f, -400.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EffectGraph<Node> effect;
        effect.set (inputGain, c.inputDb);
        effect.set (outputGain, c.outputDb);
        effect.set (mix, c.mixValue);
        effect.applyNow();
        const auto input = sineOf (1000.0, 44100.0, 8192, 0.25f);
        const auto output = channelOf (effect.render (stereoOf (input)), 0);
        // Measuring from sample 4096 keeps the silent start caused by the dry delay out of the
        // level.
        const auto db = toDb (rms (output, 4096) / rms (input, 4096));
        // Silence can give minus infinity in decibels, which has no usable distance to an expected
        // value, so the level is floored at -400. The fade case expects about -48.02 dB: -42 is 6
        // dB above the bottom, half of the 12 dB fade, which costs a further 6.02 dB.
        EXPECT_NEAR (std::max (db, -400.0), c.expectedDb, 0.05);
    }
}

TEST (CrushDistortionNode, DriveRaisesTheHarmonics)
{
    constexpr double f0 = 441.0; // 100 samples per period at 44.1 kHz
    // Returns the third harmonic relative to the fundamental, so a plain level change from the
    // drive cancels out. The 80 periods of 100 samples from 8192 end at 16192, inside the 16384
    // rendered; whole periods keep the fundamental from leaking into the harmonic.
    const auto thirdHarmonicDb = [f0] (float driveDb)
    {
        EffectGraph<Node> effect;
        effect.set (3, driveDb);
        effect.applyNow();
        const auto output = channelOf (effect.render (stereoOf (sineOf (f0, 44100.0, 16384, 0.25f))), 0);
        return toDb (harmonicAmplitude (output, 8192, 100, 80, 3) / harmonicAmplitude (output, 8192, 100, 80, 1));
    };

    EXPECT_LT (thirdHarmonicDb (0.0f), -40.0);
    EXPECT_GT (thirdHarmonicDb (24.0f), -25.0);
}

TEST (CrushDistortionNode, FilterModeIsKeptInTheStateAndLeavesTheSoundAlone)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    const auto render = [] (int filterMode)
    {
        EffectGraph<Node> effect;
        EXPECT_EQ (static_cast<int> (effect.node->getState()[TVKConstants::CrushDistortionKeys::filterMode]), 1);
        effect.node->getState().setProperty (TVKConstants::CrushDistortionKeys::filterMode, filterMode, nullptr);
        EXPECT_EQ (effect.node->filterMode.get(), filterMode);
        effect.set (3, 12.0f);
        effect.applyNow();
        return channelOf (effect.render (stereoOf (sineOf (300.0, 44100.0, 4096, 0.5f))), 0);
    };

    // The vectors are compared sample for sample without tolerance, which works because each
    // render starts from a new node with the same input.
    EXPECT_EQ (render (0), render (1));
    EXPECT_EQ (render (2), render (1));

    EffectGraph<Node> effect;
    // Moves the mode off its default of 1 first; otherwise the check after the reset would pass
    // even if nothing was restored.
    effect.node->getState().setProperty (TVKConstants::CrushDistortionKeys::filterMode, 2, nullptr);
    effect.node->resetToDefaults();
    EXPECT_EQ (effect.node->filterMode.get(), 1);
}

TEST (CrushDistortionNode, DoesNotAllocateInProcessBlock)
{
    EffectGraph<Node> effect;
    effect.set (3, 12.0f);
    juce::AudioBuffer<float> block (4, 256);
    juce::MidiBuffer midi;
    // The graph, the buffer and the MIDI buffer exist before counting starts, so only what happens
    // inside the loop is counted.
    const auto allocations = NodeTestGraph::allocationsWhile (
        [&]
        {
            for (int i = 0; i < 50; ++i)
            {
                // The block is both input and output, so without clearing it the previous output
                // would be fed back in.
                block.clear();
                block.setSample (0, 0, 0.5f);
                // Puts an update request in the middle of the run, so that the blocks after it are
                // counted too.
                if (i == 20)
                    effect.node->requestUpdate (0);
                effect.graph.process (block, midi);
            }
        });
    EXPECT_EQ (allocations, 0);
}

std::vector<RobustnessRow> crushDistortionRows()
{
    return { NodeRow<Node> ("CrushDistortion", 16.0f)
                 .make ([] (TVKProcessorInterface* p) { return std::make_unique<Node> (32, p); })
                 .properties (
                     [] (Node& node, ParameterPicker& picker) {
                         // The filter mode lives in the node's state and not in a parameter row,
                         // so it is picked here, from the same modes 0 to 2 that are rendered
                         // above.
                         node.getState().setProperty (TVKConstants::CrushDistortionKeys::filterMode,
                                                      picker.pickInt (0, 2), nullptr);
                     })
                 .perBlock (1.0e-3f, "rows are pulled once per block") };
}

ORVIA_ROBUSTNESS_TABLE (CrushDistortionNodeRobustness, crushDistortionRows);
