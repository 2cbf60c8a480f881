/*
 * Drives the chorus node mainly with an impulse and reads its voices as separate taps in the
 * output. stillChorus stops the sweep so that tap positions hold still, and impulseResponse
 * renders the left channel for tapsOf to split up. The sweep depth test instead keeps the chorus
 * moving and samples the voice delays between blocks. Values set on a graph take effect through
 * applyNow, so a test that changes a row after stillChorus has to call it again. Gains, voice
 * counts and delays are also compared with the chorus object's own fields, which the display
 * readout must match.
 */
#include <gtest/gtest.h>

#include <optional>

#include "EffectNodeTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/effects/TVKSimpleChorusNode.h"
#include "orvia_test/NodeRobustness.h"
#include "orvia_test/Sanitizers.h"

using namespace orvia::test;

namespace
{
using Node = TVKSimpleChorusNode;
using Row = TVKSimpleChorusNode::Row;
constexpr int inputGain = 0, outputGain = 1, mix = 2;
// The impulse starts away from sample 0, so tap positions are absolute and a delay is the tap's
// position minus this value.
constexpr int impulsePosition = 100;
constexpr float impulseHeight = 0.5f;

/** A still chorus (rate 0): every voice is one fixed echo of an impulse. */
std::unique_ptr<EffectGraph<Node>> stillChorus (std::optional<int> voices, float feedback = 0.0f, float mixValue = 1.0f)
{
    auto graph = std::make_unique<EffectGraph<Node>>();
    auto& effect = *graph;

    // An empty optional removes the property instead of writing a number, so the node has to fall
    // back on its default; that is a different case from a stored 0.
    if (voices.has_value())
        effect.node->getState().setProperty (TVKConstants::SimpleChorusKeys::voiceCountOption, *voices, nullptr);
    else
        effect.node->getState().removeProperty (TVKConstants::SimpleChorusKeys::voiceCountOption, nullptr);

    // Any sweep here would move the echoes during the render and spoil the position checks that
    // rely on this helper.
    effect.set (Row::rateRow, 0.0f);
    effect.set (Row::sizeRow, 0.5f);
    // Full width sets the left and right delays apart, which the readout test depends on.
    effect.set (Row::widthRow, 1.0f);
    effect.set (Row::feedbackRow, feedback);
    effect.set (mix, mixValue);
    effect.applyNow();
    return graph;
}

std::vector<float> impulseResponse (EffectGraph<Node>& effect, int numSamples = 22050)
{
    return channelOf (effect.render (stereoOf (impulseAt (impulsePosition, numSamples, impulseHeight))), 0);
}
} // namespace

TEST (SimpleChorusNode, VoiceCountOptionSetsTheEchoesOfAnImpulse)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        std::optional<int> option;
        size_t voices;
    };

    // Without the property (an older preset) two voices; 0 acts as one, more than four as four.
    const Case cases[] { { std::nullopt, 2 }, { 1, 1 }, { 2, 2 }, { 4, 4 }, { 0, 1 }, { 7, 4 }, { -1, 4 } };

    // A negative option is not treated like 0: -1 has to give four voices, the same as 7, while 0
    // gives one.
    for (const auto& c : cases)
    {
        // The -100 is just a label for the case without the property; it differs from the options
        // in the table.
        SCOPED_TRACE (c.option.value_or (-100));
        auto effect = stillChorus (c.option);
        const auto taps = tapsOf (impulseResponse (*effect), 0.02f);
        EXPECT_EQ (effect->node->chorus.getVoiceCount(), c.voices);
        // Counting taps as well as asking the chorus shows that each voice is really heard and
        // that no two voices fall on the same delay.
        EXPECT_EQ (taps.size(), c.voices);

        // 5 ms is 220.5 samples, cut to 220, and one more is allowed for rounding, so no echo may
        // come sooner than 219 samples after the impulse.
        for (const auto& tap : taps)
            EXPECT_GE (tap.position - impulsePosition, static_cast<int> (0.005 * 44100.0) - 1);
    }
}

// Size s sweeps each delay from 5 ms up to 5 + 65 (10^s - 1) / 9 ms.
TEST (SimpleChorusNode, SizeSetsTheSweepDepth)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        float size;
        double longestMs;
    };

    // For size 0.5, (10^0.5 - 1) / 9 is about 0.2403, so the longest delay is 5 + 15.6 = 20.6 ms.
    // Size 0 gives no sweep at all, and the longest and shortest delay are both 5 ms.
    for (const auto c : { Case { 0.0f, 5.0 }, Case { 0.5f, 5.0 + 65.0 * 0.2403 }, Case { 1.0f, 70.0 } })
    {
        SCOPED_TRACE (c.size);
        EffectGraph<Node> effect;
        effect.set (Row::rateRow, 4.0f);
        effect.set (Row::widthRow, 1.0f);
        effect.set (Row::sizeRow, c.size);
        effect.applyNow();

        // Both start beyond what a voice can reach, in seconds, so the first reading replaces
        // them: 1.0 is far above 70 ms and 0.0 is below 5 ms.
        double shortest = 1.0, longest = 0.0;
        (void) effect.renderBlocks (stereoOf (sineOf (300.0, 44100.0, 44100, 0.1f)), 256,
                                    [&] (int block)
                                    {
                                        // The first 1024 samples are left out of the extremes, so
                                        // start-up values do not count as part of the sweep.
                                        if (block < 4)
                                            return;
                                        for (const auto* delay : { &effect.node->chorus.voiceDelayLeft[0],
                                                                   &effect.node->chorus.voiceDelayRight[0] })
                                        {
                                            shortest = std::min (shortest, static_cast<double> (delay->load()));
                                            longest = std::max (longest, static_cast<double> (delay->load()));
                                        }
                                    });

        // The delays are seen once per 256-sample block, so a turning point between two readings
        // is missed by a little; the 0.6 ms tolerance takes that up.
        EXPECT_NEAR (longest * 1000.0, c.longestMs, 0.6);
        EXPECT_NEAR (shortest * 1000.0, 5.0, 0.6);
    }
}

TEST (SimpleChorusNode, FeedbackReturnsEachEchoAtItsLoopGain)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        float feedback;
        float gain;
    };

    // The control is not linear: half feedback gives 0.5126, about 0.586 of the full 0.875, and
    // full feedback still loses level on each pass.
    for (const auto c : { Case { 0.0f, 0.0f }, Case { 0.5f, 0.5126f }, Case { 1.0f, 0.875f } })
    {
        SCOPED_TRACE (c.feedback);
        auto effect = stillChorus (1, c.feedback);
        const auto taps = tapsOf (impulseResponse (*effect), 0.01f);
        EXPECT_NEAR (effect->node->chorus.smoothers[0].getTargetValue(), c.gain, 1.0e-4f);
        // A second tap must exist exactly when the loop gain is above zero. This is an assertion
        // because the checks below read both taps.
        ASSERT_EQ (taps.size() > 1, c.gain > 0.0f);

        if (taps.size() > 1)
        {
            EXPECT_NEAR (taps[1].sum / taps[0].sum, c.gain, 0.01);
            // The returned echo runs through the same still delay a second time, so it lies twice
            // as far from the impulse, give or take two samples.
            EXPECT_NEAR (taps[1].position - impulsePosition, 2 * (taps[0].position - impulsePosition), 2);
        }
    }
}

// The parabolic law: at mix 0.5 dry and wet each weigh 0.75.
TEST (SimpleChorusNode, MixAndGainsScaleTheDryTapAndTheEcho)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        float mixValue, inputDb, outputDb;
        double dry, wet; // the impulse's own sample and its echo, per unit of input
    };

    const auto half = std::pow (10.0, -6.0 / 20.0);
    // Dry weighs 1 - m^2 and wet 1 - (1 - m)^2 at mix m, which gives 0.75 for both at 0.5. The
    // input gain scales both paths here: with -6 dB each becomes 0.75 x 0.501 = 0.376.
    const Case cases[] {
        { "wet", 1.0f, 0.0f, 0.0f, 0.0, 1.0 },
        { "dry", 0.0f, 0.0f, 0.0f, 1.0, 0.0 },
        { "half", 0.5f, 0.0f, 0.0f, 0.75, 0.75 },
        { "half, input -6 dB", 0.5f, -6.0f, 0.0f, 0.75 * half, 0.75 * half },
        { "half, output -6 dB", 0.5f, 0.0f, -6.0f, 0.75 * half, 0.75 * half },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto effect = stillChorus (1, 0.0f, c.mixValue);
        effect->set (inputGain, c.inputDb);
        effect->set (outputGain, c.outputDb);
        effect->applyNow();
        auto response = impulseResponse (*effect);
        const auto dry = response[static_cast<size_t> (impulsePosition)];
        // The dry sample is read and then cleared, so that tapsOf finds nothing but the echo and
        // the tap count speaks for the wet path alone.
        response[static_cast<size_t> (impulsePosition)] = 0.0f;
        const auto taps = tapsOf (response, 0.01f);

        EXPECT_NEAR (dry, c.dry * impulseHeight, 1.0e-3);
        ASSERT_EQ (taps.size(), c.wet > 0.0 ? 1u : 0u);

        if (! taps.empty())
            EXPECT_NEAR (taps[0].sum, c.wet * impulseHeight, 2.0e-3);
    }
}

TEST (SimpleChorusNode, DoesNotAllocateInProcessBlock)
{
    EffectGraph<Node> effect;
    juce::AudioBuffer<float> block (4, 256);
    juce::MidiBuffer midi;
    const auto run = [&]
    {
        for (int i = 0; i < 25; ++i)
        {
            block.clear();
            block.setSample (0, 0, 0.5f);
            effect.graph.process (block, midi);
        }
    };

    EXPECT_EQ (NodeTestGraph::allocationsWhile (run), 0);
    // A new voice count, as the chorus panel sets it, is served within the blocks.
    effect.node->getState().setProperty (TVKConstants::SimpleChorusKeys::voiceCountOption, 3, nullptr);
    // The property is set between the two counted runs, so the setter's own memory is left out and
    // what the blocks do to take up the third voice is counted.
    const auto allocations = NodeTestGraph::allocationsWhile (run);
    EXPECT_EQ (allocations, 0);
}

std::vector<RobustnessRow> chorusRows()
{
    return { NodeRow<Node> ("SimpleChorus", 64.0f)
                 .make ([] (TVKProcessorInterface* p) { return std::make_unique<Node> (34, p); })
                 .properties (
                     [] (Node& node, ParameterPicker& picker) {
                         // The range includes 0, which acts as one voice, so this edge is mixed
                         // with the other random settings.
                         node.getState().setProperty (TVKConstants::SimpleChorusKeys::voiceCountOption,
                                                      picker.pickInt (0, 4), nullptr);
                     })
                 .perBlock (1.0e-2f, "rows are pulled and the sweep read once per block") };
}

ORVIA_ROBUSTNESS_TABLE (SimpleChorusNodeRobustness, chorusRows);

// The panel's display reads the voices through the node's readout.
TEST (SimpleChorusNode, TheReadoutHandsOnTheVoices)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    auto effect = stillChorus (3, 0.5f);
    auto* readout = readoutCast<TVKEffectReadout> (effect->node->getReadout());
    ASSERT_NE (readout, nullptr);
    // The reader is a callable that may be unset, so it is checked before the call below.
    ASSERT_NE (readout->readChorusVoices, nullptr);
    (void) impulseResponse (*effect, 4096);

    const auto voices = readout->readChorusVoices();
    const auto& chorus = effect->node->chorus;
    EXPECT_EQ (voices.voiceCount, 3u);
    // Exact equality holds because no block is processed between taking the readout and loading
    // the chorus fields.
    EXPECT_EQ (voices.feedback, chorus.displayFeedback.load());
    // Without this, a readout and a chorus both stuck at zero would pass the comparison above.
    EXPECT_GT (voices.feedback, 0.0f);

    // Runs over every slot the readout carries, not just the three voices in use, so unused slots
    // must agree too.
    for (size_t v = 0; v < voices.delayLeft.size(); ++v)
    {
        EXPECT_EQ (voices.delayLeft[v], chorus.voiceDelayLeft[v].load()) << v;
        EXPECT_EQ (voices.delayRight[v], chorus.voiceDelayRight[v].load()) << v;
    }
    // If both sides had the same delay, a readout that swapped left and right would pass the loop
    // above.
    EXPECT_NE (voices.delayLeft[0], voices.delayRight[0]) << "left and right apart";
}
