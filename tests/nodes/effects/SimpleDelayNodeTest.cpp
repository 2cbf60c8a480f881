/*
 * Measures where the echoes of the delay node fall and how loud they are. Impulses serve for
 * positions, through echoes and echoDelay; a short windowed tone burst serves for levels, through
 * burstAt and burstLevel, because it passes the band filter and saturator almost unchanged.
 * freeDelay gives the common starting point, with time in seconds and ducking off, and a test that
 * changes rows afterwards calls applyNow again. The synced time test builds its own graph because
 * it needs the row read as a division. Ducking, saturation and allocation have tests of their own,
 * and a row table feeds the shared robustness checks.
 */
#include <gtest/gtest.h>

#include "EffectNodeTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/effects/TVKSimpleDelayNode.h"
#include "orvia_test/NodeRobustness.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Spectrum.h"
#include "orvia_test/ToneMeasure.h"

using namespace orvia::test;

namespace
{
using Node = TVKSimpleDelayNode;
using Row = TVKSimpleDelayNode::Row;
constexpr int inputGain = 0, outputGain = 1, mix = 2;
constexpr double rate = 44100.0;
constexpr int impulsePosition = 100;

/** A delay with a free time, no feedback, no ducking and the band filter wide open. */
std::unique_ptr<EffectGraph<Node>> freeDelay (float seconds, float width = 0.0f, float feedback = 0.0f)
{
    auto effect = std::make_unique<EffectGraph<Node>> (rate);
    // With the mapping at 0 the time row is in seconds; otherwise 0.125 would be taken for a
    // division index.
    effect->node->getState().setProperty (TVKConstants::SimpleDelayKeys::delayTimeCurrentMapping, 0, nullptr);
    effect->set (Row::timeRow, seconds);
    effect->set (Row::widthRow, width);
    effect->set (Row::feedbackRow, feedback);
    effect->set (Row::filterBandWidthRow, 1.0f);
    // Ducking has to be off here, or the dry signal would lower the very echoes whose level is
    // measured.
    effect->set (Row::duckAmountRow, 0.0f);
    effect->set (mix, 1.0f);
    effect->applyNow();
    return effect;
}

std::vector<Tap> echoes (EffectGraph<Node>& effect, int channel, float height = 0.1f, int numSamples = 44100)
{
    const auto output = effect.render (stereoOf (impulseAt (impulsePosition, numSamples, height)));
    // The threshold follows the impulse height, so an echo is counted from a tenth of the input
    // level whatever height the caller picks.
    return tapsOf (channelOf (output, channel), 0.1f * height);
}

int echoDelay (const std::vector<Tap>& taps)
{
    // The -1 for no echo fails even the shortest expected delay of 1 sample, whose tolerance
    // reaches down to 0.
    return taps.empty() ? -1 : taps.front().position - impulsePosition;
}

// A short tone burst well inside the band filter's pass band and small enough
// for the saturator to be linear: each echo's level is measured on its copy.
constexpr int burstLength = 400; // ten periods
// One period is 44100 / 1102.5 = 40 samples, so the burst of 400 holds whole periods and the tone
// measurement has no broken cycle at its end.
constexpr double burstHz = 1102.5;
// The spacing is far longer than the 400-sample burst, so successive echoes do not overlap and
// each can be measured alone.
constexpr int echoSamples = 2205; // 50 ms

// The caller must leave room for the whole burst, position + burstLength <= numSamples, as the
// writes are not checked.
std::vector<float> burstAt (int position, int numSamples)
{
    std::vector<float> signal (static_cast<size_t> (numSamples), 0.0f);

    for (int i = 0; i < burstLength; ++i)
    {
        // The window rises from 0 to 1 and falls back, which keeps the burst's energy close to its
        // own frequency; a hard start would spread it to where the band filter acts.
        const auto window = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / burstLength);
        signal[static_cast<size_t> (position + i)] =
            static_cast<float> (0.05 * window * std::sin (2.0 * juce::MathConstants<double>::pi * burstHz * i / rate));
    }

    return signal;
}

double burstLevel (const std::vector<float>& output, int position)
{
    // Needs burstLength samples from position on. The level includes the fading window, so it is
    // meant for comparison with another burst and not as the 0.05 peak.
    const std::vector<float> part (output.begin() + position, output.begin() + position + burstLength);
    return measureTone (part, burstHz, rate).first;
}
} // namespace

// Width w moves the left echo (10^w - 1) / 9 x 25 ms earlier and the right one as much later.
TEST (SimpleDelayNode, TimeAndWidthPlaceTheTwoEchoes)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        float seconds, width;
        int left, right; // echo delays in samples
    };

    // Full width is 25 ms or 1102.5 samples: 5512.5 - 1102.5 = 4410 on the left and 5512.5 +
    // 1102.5 = 6615 on the right. With 10 ms the left side would be 441 - 1102.5, below zero, so
    // it is held at 1 while the right reaches 1543.5.
    const Case cases[] {
        { 0.125f, 0.0f, 5512, 5512 },
        { 0.125f, 1.0f, 4410, 6615 },
        { 0.125f, 0.5f, 5512 - 265, 5512 + 265 }, // 6.006 ms
        { 0.010f, 1.0f, 1, 1543 },                // the left side at the line's one-sample minimum
    };

    for (const auto c : cases)
    {
        SCOPED_TRACE (juce::String (c.seconds) + " s, width " + juce::String (c.width));
        auto effect = freeDelay (c.seconds, c.width);
        EXPECT_NEAR (echoDelay (echoes (*effect, 0)), c.left, 1);
        // This is a second render on the same effect. With no feedback and echoes at most 6615
        // samples late in a 44100-sample render, the first impulse has nothing left to add.
        EXPECT_NEAR (echoDelay (echoes (*effect, 1)), c.right, 1);
        // The published time is the centre time, without the offset that width adds to either
        // side.
        EXPECT_FLOAT_EQ (effect->node->lastDelayTime.load(), c.seconds);
    }
}

TEST (SimpleDelayNode, SyncedTimeFollowsTheTempo)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        double bpm;
        int division;
        double seconds, barSeconds;
    };

    // "1/8" is half a beat, "1 Bar" (the panel's bar) four.
    constexpr Case cases[] { { 120.0, 12, 0.25, 2.0 }, { 90.0, 12, 1.0 / 3.0, 8.0 / 3.0 }, { 120.0, 15, 0.5, 2.0 } };

    // At 90 BPM a beat lasts 2/3 s, so half a beat is 1/3 s and a bar of four is 8/3 s. Division
    // 15 at 120 BPM is one whole beat, 0.5 s.
    for (const auto c : cases)
    {
        SCOPED_TRACE (c.bpm);
        EffectGraph<Node> effect (rate);
        TestTransport transport;
        transport.bpm = c.bpm;
        effect.graph.getProcessor().setPlayHead (&transport);
        // The mapping property is left alone here, and the row then takes a division index in
        // place of seconds.
        effect.set (Row::timeRow, static_cast<float> (c.division));
        effect.set (Row::filterBandWidthRow, 1.0f);
        effect.set (mix, 1.0f);
        effect.applyNow();
        const auto taps = echoes (effect, 0, 0.1f, 60000);
        // The transport is declared after the effect and so is destroyed first; detaching it keeps
        // the processor from holding a dangling pointer.
        effect.graph.getProcessor().setPlayHead (nullptr);

        EXPECT_NEAR (echoDelay (taps), c.seconds * rate, 1.0);
        EXPECT_NEAR (effect.node->barTime.load(), c.barSeconds, 1.0e-5);
    }
}

TEST (SimpleDelayNode, FeedbackReturnsEveryEchoAtItsLoopGain)
{
    struct Case
    {
        float feedback, gain;
    };

    for (const auto c : { Case { 0.0f, 0.0f }, Case { 0.5f, 0.585f }, Case { 1.0f, 0.999f } })
    {
        SCOPED_TRACE (c.feedback);
        auto effect = freeDelay (0.05f, 0.0f, c.feedback);
        // Six spacings make room for the fourth echo, which ends at 100 + 4 x 2205 + 400 = 9320 of
        // 13230 samples.
        const auto output = channelOf (effect->render (stereoOf (burstAt (impulsePosition, 6 * echoSamples))), 0);
        EXPECT_NEAR (effect->node->delayLine.smoothers[TVKSimpleDelay::feedbackSmoother].getTargetValue(), c.gain,
                     1.0e-3f);

        // The first echo has not been round the loop yet, so it must match the input burst for
        // every feedback value.
        const auto first = burstLevel (output, impulsePosition + echoSamples);
        EXPECT_NEAR (first, burstLevel (burstAt (impulsePosition, burstLength + impulsePosition), impulsePosition),
                     1.0e-3);

        // Echo k has passed the loop k - 1 times: with a gain of 0.585 the second to fourth echoes
        // stand at 0.585, 0.342 and 0.200 of the first.
        for (int k = 2; k <= 4; ++k)
            EXPECT_NEAR (burstLevel (output, impulsePosition + k * echoSamples),
                         first * std::pow (c.gain, static_cast<double> (k - 1)), 0.01 * first)
                << k;
    }
}

// Loud dry input ducks the echoes: amount a gives a threshold of -12 - 48 a^2 dB
// and a ratio of 1 + 3 a^2. A square keeps the detector's level at its amplitude.
TEST (SimpleDelayNode, DuckAmountSetsTheDuckersThresholdAndRatio)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        float amount, level;
        double expectedDb;
    };

    // Gain change of a compressor for a level above its threshold; below it the formula would give
    // a boost. For level 0.5, amount 0.5: -6.02 dB is 17.98 dB over -24, times (1 / 1.75 - 1),
    // which is about -7.7 dB.
    const auto duckDb = [] (float level, double thresholdDb, double ratio)
    { return (20.0 * std::log10 (level) - thresholdDb) * (1.0 / ratio - 1.0); };
    const Case cases[] {
        { 0.0f, 0.5f, 0.0 },
        { 0.5f, 0.5f, duckDb (0.5f, -24.0, 1.75) },
        { 0.5f, 0.125f, duckDb (0.125f, -24.0, 1.75) },
        { 1.0f, 0.125f, duckDb (0.125f, -60.0, 4.0) },
    };

    const auto echoLevel = [] (float amount, float level)
    {
        auto effect = freeDelay (0.05f);
        effect->set (Row::duckAmountRow, amount);
        effect->applyNow();
        std::vector<float> square (44100);
        // The sign flips every 50 samples, giving a 441 Hz square whose absolute value never
        // leaves the level.
        for (size_t i = 0; i < square.size(); ++i)
            square[i] = (i / 50) % 2 == 0 ? level : -level;
        const auto output = channelOf (effect->render (stereoOf (square)), 0);
        // Just half of the render is measured, so the ducker's attack at the start does not weigh
        // on the result.
        return rms (output, 22050);
    };

    for (const auto c : cases)
    {
        SCOPED_TRACE (juce::String (c.amount) + " at " + juce::String (c.level));
        // Dividing by the same level with ducking off cancels what the rest of the path does to
        // the square and leaves the ducker's share.
        EXPECT_NEAR (toDb (echoLevel (c.amount, c.level) / echoLevel (0.0f, c.level)), c.expectedDb, 0.3);
    }

    // Checks the mapping from controls to settings directly, including the attack and release
    // times that the steady level above cannot show.
    const auto duck = TVKDuckSettings::forControls (0.5f, 0.5f);
    EXPECT_FLOAT_EQ (duck.thresholdDb, -24.0f);
    EXPECT_FLOAT_EQ (duck.ratio, 1.75f);
    EXPECT_NEAR (duck.attackSeconds, 0.01f, 1.0e-6f);
    EXPECT_NEAR (duck.releaseSeconds, 0.5f, 1.0e-3f);
}

// The parabolic law, with the input gain after the dry copy: the dry path keeps the input level.
TEST (SimpleDelayNode, MixAndGainsScaleTheDrySampleAndTheEcho)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        float mixValue, inputDb, outputDb;
        double dry, echo;
    };

    const auto half = std::pow (10.0, -6.0 / 20.0);
    // With the input at -6 dB the dry part stays at 0.75 and the echo alone falls to 0.75 x 0.501
    // = 0.376; the output gain scales both.
    const Case cases[] {
        { "wet", 1.0f, 0.0f, 0.0f, 0.0, 1.0 },
        { "dry", 0.0f, 0.0f, 0.0f, 1.0, 0.0 },
        { "half", 0.5f, 0.0f, 0.0f, 0.75, 0.75 },
        { "half, input -6 dB", 0.5f, -6.0f, 0.0f, 0.75, 0.75 * half },
        { "half, output -6 dB", 0.5f, 0.0f, -6.0f, 0.75 * half, 0.75 * half },
    };

    const auto input = burstAt (impulsePosition, 4096);
    const auto inputLevel = burstLevel (input, impulsePosition);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto effect = freeDelay (0.05f);
        // These rows replace the fully wet setting from freeDelay, and the applyNow below is what
        // brings them into force.
        effect->set (mix, c.mixValue);
        effect->set (inputGain, c.inputDb);
        effect->set (outputGain, c.outputDb);
        effect->applyNow();
        const auto output = channelOf (effect->render (stereoOf (input)), 0);
        EXPECT_NEAR (burstLevel (output, impulsePosition) / inputLevel, c.dry, 0.005);
        // Both levels are taken relative to the input burst, so the window's share drops out and
        // the table can hold plain path gains.
        EXPECT_NEAR (burstLevel (output, impulsePosition + echoSamples) / inputLevel, c.echo, 0.005);
    }
}

// Every repeat passes the saturator, so a full feedback settles at its ceiling.
TEST (SimpleDelayNode, SaturatorHoldsTheLoopWithinOne)
{
    struct Case
    {
        float x, y;
    };

    // The curve is not symmetric. The positive points follow a sine up to the ceiling of 1; the
    // negative ones agree with x (27 + x^2) / (27 + 9 x^2), which gives -28/36 at -1 and reaches
    // -1 at -3. At -10 that fraction alone would be about -1.37, so the result must be held at -1.
    for (const auto c : { Case { 0.0f, 0.0f }, Case { 0.5f, std::sin (0.5f) }, Case { 2.0f, 1.0f },
                          Case { -1.0f, -28.0f / 36.0f }, Case { -3.0f, -1.0f }, Case { -10.0f, -1.0f } })
        EXPECT_NEAR (Node::saturate (c.x), c.y, 1.0e-5f) << c.x;

    // A 10 ms delay holds two whole periods of 200 Hz, so the repeats add up in phase. Over 2 s
    // that is about 200 passes at a gain of 0.999, which without the saturator would grow far past
    // the bound below.
    auto effect = freeDelay (0.01f, 0.0f, 1.0f);
    const auto output = channelOf (effect->render (stereoOf (sineOf (200.0, rate, 88200, 0.9f))), 0);
    float peak = 0.0f;
    for (const auto x : output)
        peak = std::max (peak, std::abs (x));
    EXPECT_LT (peak, 1.5f);
}

TEST (SimpleDelayNode, DoesNotAllocateInProcessBlock)
{
    // Width and feedback are both on, so the counted blocks run with split delay times and an
    // active loop.
    auto effect = freeDelay (0.3f, 0.5f, 0.5f);
    juce::AudioBuffer<float> block (4, 256);
    juce::MidiBuffer midi;
    const auto allocations = NodeTestGraph::allocationsWhile (
        [&]
        {
            for (int i = 0; i < 50; ++i)
            {
                block.clear();
                block.setSample (0, 0, 0.5f);
                effect->graph.process (block, midi);
            }
        });
    EXPECT_EQ (allocations, 0);
}

std::vector<RobustnessRow> delayRows()
{
    // The infinite tolerance lets any finite difference between block partitions pass, because the
    // glide of the delay times depends on where the blocks are cut.
    return { NodeRow<Node> ("SimpleDelay", 64.0f)
                 .make ([] (TVKProcessorInterface* p) { return std::make_unique<Node> (35, p); })
                 .properties (
                     [] (Node& node, ParameterPicker& picker)
                     {
                         // The coin switches the time row between seconds and division index, so
                         // both readings of the same row are exercised.
                         node.getState().setProperty (TVKConstants::SimpleDelayKeys::delayTimeCurrentMapping,
                                                      picker.coin() ? 1 : 0, nullptr);
                     })
                 .perBlock (std::numeric_limits<float>::infinity(),
                            "the delay times glide from block to block, so partitions move the echoes") };
}

ORVIA_ROBUSTNESS_TABLE (SimpleDelayNodeRobustness, delayRows);
