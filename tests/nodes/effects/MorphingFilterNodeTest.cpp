/*
 * Checks the morphing filter node by measuring impulse responses and comparing their levels with
 * the analogue formulas. A Setting goes through responseOf, which builds a fresh graph, writes the
 * order into the node's state and the other values into parameter rows, and renders one impulse;
 * responseDb then reads the level at a frequency. Further tests cover how the filter order is
 * defaulted and restored from state, that processing does not allocate, and the shared robustness
 * table.
 */
#include <gtest/gtest.h>

#include "EffectNodeTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/effects/TVKMorphingFilterNode.h"
#include "orvia_test/FilterMeasure.h"
#include "orvia_test/NodeRobustness.h"
#include "orvia_test/Sanitizers.h"

using namespace orvia::test;

namespace
{
using Node = TVKMorphingFilterNode;
using Row = TVKMorphingFilterNode::Row;
constexpr int inputGain = 0, outputGain = 1, mix = 2;
constexpr double rate = 44100.0;

// The defaults are a fully wet low-pass at 0 dB gains. Order 0 is one 12 dB section, unlike the
// node's own default of 1, so responseOf writes the order in every case.
struct Setting
{
    int order = 0;
    float morph = 0.0f, resonance = 0.0f, mixValue = 1.0f, inputDb = 0.0f, outputDb = 0.0f;
};

/** The node's response (left channel) at a 1 kHz cut-off. */
std::vector<float> responseOf (const Setting& s)
{
    EffectGraph<Node> effect (rate);
    effect.node->getState().setProperty (TVKConstants::MorphingFilterKeys::filterOrder, s.order, nullptr);
    effect.set (Row::cutoffRow, 1000.0f);
    effect.set (Row::resonanceRow, s.resonance);
    effect.set (Row::morphRow, s.morph);
    effect.set (mix, s.mixValue);
    effect.set (inputGain, s.inputDb);
    effect.set (outputGain, s.outputDb);
    // Comes after the rows are set and before the render: the impulse sits at sample 0 and would
    // otherwise pass through a filter still ramping to its values.
    effect.applyNow();
    // 32768 samples are 0.74 s. At the highest resonance measured here, Q 22.627 at 1 kHz, the
    // ringing decays with a time constant of about 7 ms, so the cut tail does not matter.
    return channelOf (effect.render (stereoOf (impulseAt (0, 32768))), 0);
}
} // namespace

// Morph 0, 1/3, 2/3 and 1 are the pure low-pass, band-pass, high-pass and
// notch outputs: the bilinear images of the analogue responses (one section,
// Q 0.7071, the band-pass peaking at Q).
TEST (MorphingFilterNode, MorphPassesThroughTheFourResponses)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    enum Shape
    {
        lowPass,
        bandPass,
        highPass,
        notch
    };

    // r is the frequency over the cut-off. For the low-pass at r = 1 the denominator is 1 / q =
    // 1.414, which gives -3.01 dB. The floor of 1e-12 keeps the logarithm finite where the notch's
    // numerator is 0.
    const auto analogueDb = [] (Shape shape, double r)
    {
        constexpr double q = 0.70710678;
        const auto denominator = std::hypot (1.0 - r * r, r / q);
        // Indexed by Shape, so the two must keep the same order.
        const double numerator[] { 1.0, r, r * r, std::abs (1.0 - r * r) };
        return 20.0 * std::log10 (std::max (numerator[shape] / denominator, 1.0e-12));
    };

    struct Case
    {
        const char* name;
        float morph;
        Shape shape;
    };

    constexpr Case cases[] { { "low-pass", 0.0f, lowPass },
                             { "band-pass", 1.0f / 3.0f, bandPass },
                             { "high-pass", 2.0f / 3.0f, highPass },
                             { "notch", 1.0f, notch } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Setting s;
        s.morph = c.morph;
        const auto h = responseOf (s);

        for (const auto hz : { 100.0, 500.0, 1000.0, 2000.0, 10000.0 })
        {
            const auto expected = analogueDb (c.shape, warpedRatio (hz, 1000.0, rate));

            // Of these shapes and frequencies just the notch at 1 kHz goes this low. Its exact
            // depth is rounding noise, so a bound is checked instead of a value.
            if (expected < -60.0)
                EXPECT_LT (responseDb (h, hz, rate), -60.0) << hz;
            else
                EXPECT_NEAR (responseDb (h, hz, rate), expected, 0.2) << hz;
        }
    }

    // At 1/6 the low-pass and the band-pass each weigh 0.75.
    Setting lowBand;
    lowBand.morph = 1.0f / 6.0f;
    Setting low;
    Setting band;
    band.morph = 1.0f / 3.0f;
    // Compared as responses, not as levels in dB: the two outputs differ in phase, so their
    // weighted sum is not the weighted sum of their levels.
    const auto blend = responseAt (responseOf (lowBand), 3000.0, rate);
    const auto expected =
        0.75 * responseAt (responseOf (low), 3000.0, rate) + 0.75 * responseAt (responseOf (band), 3000.0, rate);
    EXPECT_NEAR (std::abs (blend - expected), 0.0, 1.0e-3);
}

TEST (MorphingFilterNode, ResonanceSetsTheQAndTheOrderTheSlope)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        int order;
        float resonance;
        // 4 kHz is two octaves up, near -24 dB for one section and -48 dB for two. The bilinear
        // transform stretches the ratio from 4 to about 4.1, which makes the levels slightly
        // lower.
        double atCutoff, at4k;
    };

    // Resonance 1 is Q 22.627 (+27.09 dB at the cut-off); a second section
    // doubles the slope (and both are Butterworth at resonance 0).
    const Case cases[] {
        { "12 dB, resonance 0", 0, 0.0f, -3.01, -24.4 },
        { "12 dB, resonance 1", 0, 1.0f, 20.0 * std::log10 (22.627), -23.8 },
        { "24 dB, resonance 0", 1, 0.0f, -3.01, -49.2 },
        { "24 dB for any order above 0", 5, 0.0f, -3.01, -49.2 },
        { "12 dB for any order at or below 0", -3, 0.0f, -3.01, -24.4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Setting s;
        s.order = c.order;
        s.resonance = c.resonance;
        const auto h = responseOf (s);
        EXPECT_NEAR (responseDb (h, 1000.0, rate), c.atCutoff, 0.3);
        EXPECT_NEAR (responseDb (h, 4000.0, rate), c.at4k, 1.5);
    }
}

TEST (MorphingFilterNode, MixAndGainsScaleTheStage)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        float mixValue, inputDb, outputDb;
        double at10k; // dB, where the low-pass leaves nearly nothing
    };

    // The dry cases with a gain show that both gains act on the dry signal too, not just on the
    // filtered one.
    const Case cases[] {
        { "dry", 0.0f, 0.0f, 0.0f, 0.0 },
        { "half", 0.5f, 0.0f, 0.0f, -6.02 },
        { "dry, input -6 dB", 0.0f, -6.0f, 0.0f, -6.0 },
        { "dry, output -6 dB", 0.0f, 0.0f, -6.0f, -6.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Setting s;
        // With two sections the wet signal at 10 kHz is about -87 dB, so a half mix leaves half
        // the dry signal: 20 log10 (0.5) = -6.02 dB.
        s.order = 1;
        s.mixValue = c.mixValue;
        s.inputDb = c.inputDb;
        s.outputDb = c.outputDb;
        EXPECT_NEAR (responseDb (responseOf (s), 10000.0, rate), c.at10k, 0.1);
    }
}

TEST (MorphingFilterNode, FilterOrderDefaultsTo24DecibelsAndOlderStatesGetIt)
{
    EffectGraph<Node> effect (rate);
    auto& node = *effect.node;
    EXPECT_EQ (static_cast<int> (node.getState()[TVKConstants::MorphingFilterKeys::filterOrder]), 1);
    (void) effect.render (stereoOf (impulseAt (0, 512)));
    // Read after a render, because the filter takes its order over while processing.
    EXPECT_EQ (node.filter.getOrder(), TVKTPTMorphFilter::doubleOrder);

    // An empty tree of the node's type stands for a state saved without the order. Loading leaves
    // the property missing; validateLoadedState is the step that fills in 1.
    juce::ValueTree older (node.getState().getType());
    node.loadStateKeepingLockedProperties (older, true);
    EXPECT_FALSE (node.getState().hasProperty (TVKConstants::MorphingFilterKeys::filterOrder));
    node.validateLoadedState (false);
    EXPECT_EQ (static_cast<int> (node.getState()[TVKConstants::MorphingFilterKeys::filterOrder]), 1);

    // A 0 that is present is a real choice and must survive validation; just a missing property
    // gets the default.
    node.getState().setProperty (TVKConstants::MorphingFilterKeys::filterOrder, 0, nullptr);
    node.validateLoadedState (false);
    EXPECT_EQ (node.filterOrder.get(), 0);
}

TEST (MorphingFilterNode, DoesNotAllocateInProcessBlock)
{
    EffectGraph<Node> effect (rate);
    juce::AudioBuffer<float> block (4, 256);
    juce::MidiBuffer midi;
    const auto run = [&]
    {
        for (int i = 0; i < 25; ++i)
        {
            block.clear();
            // An impulse in each block keeps the filter working on signal rather than on silence.
            block.setSample (0, 0, 0.5f);
            effect.graph.process (block, midi);
        }
    };

    EXPECT_EQ (NodeTestGraph::allocationsWhile (run), 0);
    // Changed outside the counted run, since setting a property may itself allocate. The blocks
    // that follow pick up the new order and must do so without allocating.
    effect.node->getState().setProperty (TVKConstants::MorphingFilterKeys::filterOrder, 0, nullptr);
    EXPECT_EQ (NodeTestGraph::allocationsWhile (run), 0);
}

std::vector<RobustnessRow> morphingFilterRows()
{
    return { NodeRow<Node> ("MorphingFilter", 64.0f)
                 .make ([] (TVKProcessorInterface* p) { return std::make_unique<Node> (37, p); })
                 .properties (
                     [] (Node& node, ParameterPicker& picker) {
                         // The order is a state property, not a parameter row, so it needs its own
                         // picker here to have both slopes exercised.
                         node.getState().setProperty (TVKConstants::MorphingFilterKeys::filterOrder,
                                                      picker.pickInt (0, 1), nullptr);
                     })
                 .perBlock (1.0e-2f, "rows are pulled once per block") };
}

ORVIA_ROBUSTNESS_TABLE (MorphingFilterNodeRobustness, morphingFilterRows);
