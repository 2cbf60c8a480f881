/*
 * Measures a four-band equaliser node from outside: an impulse goes through a graph that holds it,
 * and the result is compared with a filter designed directly or with gains worked out by hand.
 * Several tests start from a helper that leaves one band running at 1 kHz, so a level read there
 * belongs to that band alone. Settings reach the node two ways: numbered parameter rows for gains,
 * mix, frequency and Q, and state properties for type, enable, solo and adaptive Q. The tests
 * render a block after a change before they read filter targets, the response curve or the change
 * flag.
 */
#include <gtest/gtest.h>

#include "EffectNodeTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "dsp/filters/TVKMultiFilter.h"
#include "nodes/effects/TVKSimpleEQNode.h"
#include "orvia_test/FilterMeasure.h"
#include "orvia_test/NodeRobustness.h"
#include "orvia_test/Sanitizers.h"

using namespace orvia::test;

namespace
{
using Node = TVKSimpleEQNode;
namespace Keys = TVKConstants::SimpleEQKeys;
constexpr int inputGain = 0, outputGain = 1, mix = 2;
constexpr double rate = 44100.0;
// 1 kHz is the band's centre; the others cover both flanks, near and far, so a wrong Q shows up as
// well as a wrong gain.
constexpr std::array<double, 6> probes { 200.0, 500.0, 800.0, 1000.0, 1300.0, 3000.0 };

// Three rows per band follow the three stage rows, in the order frequency, Q, gain. Band index 1
// gets rows 6, 7 and 8, and band index 3 ends at row 14.
constexpr int frequencyRow (int band)
{
    return 3 + 3 * band;
}
constexpr int qRow (int band)
{
    return 4 + 3 * band;
}
constexpr int gainRow (int band)
{
    return 5 + 3 * band;
}

/** Band 2 (index 1) alone at 1 kHz, the others switched off. */
std::unique_ptr<EffectGraph<Node>> secondBandAlone (float gainDb, float qValue, int type = TVKIIRFilter::peak,
                                                    bool adaptive = true)
{
    auto effect = std::make_unique<EffectGraph<Node>> (rate);
    auto& state = effect->node->getState();

    // A band left on would add its own curve to the measurement.
    for (int band : { 0, 2, 3 })
        state.setProperty (Keys::filterEnabled[static_cast<size_t> (band)], false, nullptr);

    state.setProperty (Keys::filterType[1], type, nullptr);
    state.setProperty (Keys::adaptiveQActive, adaptive, nullptr);
    effect->set (frequencyRow (1), 1000.0f);
    effect->set (qRow (1), qValue);
    effect->set (gainRow (1), gainDb);
    effect->set (mix, 1.0f);
    effect->applyNow();
    return effect;
}

std::vector<float> responseOf (EffectGraph<Node>& effect)
{
    // An impulse at sample 0 makes the output the impulse response itself, from which the level at
    // any frequency can be computed.
    return channelOf (effect.render (stereoOf (impulseAt (0, 16384))), 0);
}

/** The band filter itself, designed with the given Q. */
std::vector<float> referenceResponse (int type, float q, float gainDb)
{
    TVKMultiFilter<0, TVKIIRFilter> filter;
    filter.prepare (static_cast<float> (rate), 512.0f);
    // Q goes in as the final figure, after any adaptive scaling, because the scaling is the node's
    // work and not the filter's. The length matches responseOf, so both are measured over the same
    // span.
    filter.setParameters (type, 1000.0f, q, 0.0f, gainDb, true);
    return impulseResponse ([&filter] (float& l, float& r) { filter.processSample (l, r); }, 16384);
}
} // namespace

TEST (SimpleEQNode, StartsAsLowShelfTwoPeaksAndHighShelfWithAdaptiveQAndNoSolo)
{
    EffectGraph<Node> effect (rate);
    auto& node = *effect.node;
    const auto expectDefaults = [&node]
    {
        EXPECT_FALSE (node.soloModeActive.get());
        EXPECT_TRUE (node.adaptiveQActive.get());
        for (size_t band = 0; band < 4; ++band)
        {
            EXPECT_EQ (node.filterType[band].get(), Node::defaultTypes[band]);
            EXPECT_TRUE (node.filterEnabled[band].get());
        }
    };

    expectDefaults();
    // The lambda compares the node with this same array and would follow any change to it, so the
    // literal numbers pin the array down.
    EXPECT_EQ (Node::defaultTypes, (std::array<int, 4> { 5, 4, 4, 6 }));

    // Each kind of setting is moved off its default first; otherwise a reset that did nothing
    // would still pass.
    auto& state = node.getState();
    state.setProperty (Keys::soloModeActive, true, nullptr);
    state.setProperty (Keys::filterType[2], 0, nullptr);
    state.setProperty (Keys::filterEnabled[3], false, nullptr);
    node.resetToDefaults();
    expectDefaults();

    // A state from before adaptive Q and solo: adaptive on, solo off; a stored solo stays on.
    juce::ValueTree older (state.getType());
    // Only one filter type is stored, so the adaptive and solo values are absent from the tree and
    // must come from the fallback.
    older.setProperty (Keys::filterType[0], 4, nullptr);
    node.loadStateKeepingLockedProperties (older, true);
    node.validateLoadedState (false);
    EXPECT_TRUE (node.adaptiveQActive.get());
    EXPECT_FALSE (node.soloModeActive.get());
    // The same tree now carries a solo value, which must survive the load instead of being
    // replaced by the fallback.
    older.setProperty (Keys::soloModeActive, true, nullptr);
    node.loadStateKeepingLockedProperties (older, true);
    node.validateLoadedState (false);
    EXPECT_TRUE (node.soloModeActive.get());
}

// Q = 10^(v / 20) of the row value v; bell and shelf bands with adaptive Q
// run at 0.5x at 0 dB, 1x at 6 dB, in proportion above; pass and stop types never change.
TEST (SimpleEQNode, QRowAndAdaptiveQSetTheBandsQ)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        float gainDb, qValue;
        int type;
        bool adaptive;
        // Expected Q after both the row curve and the adaptive factor.
        float q;
    };

    // The factor goes by the size of the gain, so -6 dB gives 1x just like 6 dB. At 3 dB it is
    // halfway from 0.5 to 1, hence 0.75; at 24 dB it is 24 / 6 = 4. Row 20 gives 10^(20 / 20) = 10
    // and row -20 gives 0.1. The notch keeps 10^(6 / 20) = 1.995 although its gain is 12 dB, which
    // would double a bell's Q.
    constexpr Case cases[] {
        { "row 0 at 6 dB", 6.0f, 0.0f, TVKIIRFilter::peak, true, 1.0f },
        { "row 0 at 0 dB", 0.0f, 0.0f, TVKIIRFilter::peak, true, 0.5f },
        { "row 0 at 3 dB", 3.0f, 0.0f, TVKIIRFilter::peak, true, 0.75f },
        { "row 0 at 12 dB", 12.0f, 0.0f, TVKIIRFilter::peak, true, 2.0f },
        { "row 0 at -6 dB", -6.0f, 0.0f, TVKIIRFilter::peak, true, 1.0f },
        { "row 0 at 24 dB", 24.0f, 0.0f, TVKIIRFilter::peak, true, 4.0f },
        { "row 20 at 6 dB", 6.0f, 20.0f, TVKIIRFilter::peak, true, 10.0f },
        { "row -20 at 6 dB", 6.0f, -20.0f, TVKIIRFilter::peak, true, 0.1f },
        { "adaptive off at 12 dB", 12.0f, 0.0f, TVKIIRFilter::peak, false, 1.0f },
        { "low shelf at 12 dB", 12.0f, 0.0f, TVKIIRFilter::lowShelf, true, 2.0f },
        { "band-pass at 12 dB", 12.0f, 0.0f, TVKIIRFilter::bandPass, true, 1.0f },
        { "notch at 12 dB", 12.0f, 6.0f, TVKIIRFilter::notch, true, 1.9952623f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto effect = secondBandAlone (c.gainDb, c.qValue, c.type, c.adaptive);
        const auto h = responseOf (*effect);
        const auto reference = referenceResponse (c.type, c.q, c.gainDb);
        using Filter = TVKMultiFilter<0, TVKIIRFilter>;
        // The smoother's target is the designed Q, whatever point the ramp has reached. The
        // tolerance scales with Q because the table runs from 0.1 to 10.
        EXPECT_NEAR (effect->node->eq.getBandFilter (1).smoothers[Filter::qSmoother].getTargetValue(), c.q,
                     1.0e-4f * c.q);

        for (const auto hz : probes)
        {
            const auto expected = responseDb (reference, hz, rate);

            // Close to a zero the level in dB falls steeply, and tiny rounding differences become
            // many dB, so both sides only need to be below -60 dB.
            if (expected < -60.0) // the notch's zero
                EXPECT_LT (responseDb (h, hz, rate), -60.0) << hz;
            else
                EXPECT_NEAR (responseDb (h, hz, rate), expected, 0.02) << hz;
        }
    }
}

// Solo outputs what the band changes (output minus input): a 0 dB bell solos as silence.
TEST (SimpleEQNode, SoloPlaysWhatOneBandChanges)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        // Solo needs the mode property and an active request together; the last two rows of the
        // table take away one each.
        bool soloMode, requestActive, bandEnabled;
        float gainDb;
        double at1k; // |H| at 1 kHz
    };

    // 6 dB is a factor of 1.995, so solo, which subtracts the input, leaves 0.995 at the centre.
    const auto six = std::pow (10.0, 6.0 / 20.0);
    const Case cases[] {
        { "solo of a 0 dB bell", true, true, true, 0.0f, 0.0 },
        { "solo of a 6 dB bell", true, true, true, 6.0f, six - 1.0 },
        { "solo of a disabled band", true, true, false, 6.0f, 0.0 },
        { "solo mode off ignores the request", false, true, true, 6.0f, six },
        { "solo mode on without a request", true, false, true, 6.0f, six },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto effect = secondBandAlone (c.gainDb, 0.0f);
        effect->node->getState().setProperty (Keys::soloModeActive, c.soloMode, nullptr);
        effect->node->getState().setProperty (Keys::filterEnabled[1], c.bandEnabled, nullptr);
        effect->node->setSoloRequest ({ 1, c.requestActive });
        const auto h = responseOf (*effect);
        EXPECT_NEAR (std::abs (responseAt (h, 1000.0, rate)), c.at1k, 0.005);

        // Silence is checked on every sample, since a reading at 1 kHz would miss sound elsewhere.
        // The exact comparison works because the silent rows hold a literal 0.0.
        if (c.at1k == 0.0)
            for (const auto x : h)
                ASSERT_EQ (x, 0.0f);
    }

    // The dry part of the mix is left as it is.
    auto effect = secondBandAlone (0.0f, 0.0f);
    // With the bell at 0 dB the soloed wet half is silent, so the 0.5 measured is the dry half
    // alone. A solo that also replaced the dry signal would give 0.
    effect->node->getState().setProperty (Keys::soloModeActive, true, nullptr);
    effect->node->setSoloRequest ({ 1, true });
    effect->set (mix, 0.5f);
    effect->applyNow();
    EXPECT_NEAR (std::abs (responseAt (responseOf (*effect), 1000.0, rate)), 0.5, 1.0e-4);
}

TEST (SimpleEQNode, GainsAndMixScaleTheStage)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        float mixValue, inputDb, outputDb;
        double at1k;
    };

    // 12 dB is a factor of 3.981. At half mix the dry and wet signals add linearly, so 0.5 * (1 +
    // 3.981) = 2.491.
    const auto twelve = std::pow (10.0, 12.0 / 20.0);
    // The dry row expects 0.501: the input gain acts on the dry signal too, while the bell's 12 dB
    // does not reach it.
    const Case cases[] {
        { "wet", 1.0f, 0.0f, 0.0f, twelve },
        { "dry, input -6 dB", 0.0f, -6.0f, 0.0f, std::pow (10.0, -6.0 / 20.0) },
        { "wet, output -6 dB", 1.0f, 0.0f, -6.0f, twelve * std::pow (10.0, -6.0 / 20.0) },
        { "half", 0.5f, 0.0f, 0.0f, 0.5 * (1.0 + twelve) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto effect = secondBandAlone (12.0f, 0.0f);
        effect->set (mix, c.mixValue);
        effect->set (inputGain, c.inputDb);
        effect->set (outputGain, c.outputDb);
        effect->applyNow();
        EXPECT_NEAR (std::abs (responseAt (responseOf (*effect), 1000.0, rate)), c.at1k, 0.01 * c.at1k);
    }
}

TEST (SimpleEQNode, MagnitudeResponseComesFromTheBandsInUse)
{
    std::array<float, probes.size()> frequencies {}, left {}, right {};
    for (size_t i = 0; i < probes.size(); ++i)
        frequencies[i] = static_cast<float> (probes[i]);

    // Both output arrays are shared by every call, so each call overwrites the curve before it and
    // its checks must come before the next one.
    const auto response = [&] (Node& node, Node::SoloRequest solo) {
        node.getMagnitudeResponse (frequencies.data(), left.data(), right.data(), static_cast<int> (probes.size()),
                                   solo);
    };

    // This node is built outside a graph and never prepared; the query must still fill the array,
    // with a gain of exactly 1.
    Node unprepared (39, nullptr);
    response (unprepared, {});
    for (size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ (left[i], 1.0f);

    auto effect = secondBandAlone (9.0f, 3.0f);
    // The query that follows must describe the filter heard here. At 9 dB and row value 3,
    // adaptive Q makes its Q 10^(3 / 20) * 1.5 = 2.12.
    const auto h = responseOf (*effect);
    response (*effect->node, {});
    for (size_t i = 0; i < probes.size(); ++i)
    {
        // The query returns linear gain, so it is converted to dB before the comparison.
        EXPECT_NEAR (20.0 * std::log10 (left[i]), responseDb (h, probes[i], rate), 0.01) << probes[i];
        EXPECT_EQ (left[i], right[i]);
    }

    // A soloed band other than the one in use, or no band on at all: flat.
    response (*effect->node, { 2, true });
    // Band index 2 is switched off, so soloing it leaves nothing to show, even though index 1
    // still boosts by 9 dB.
    for (const auto x : left)
        EXPECT_FLOAT_EQ (x, 1.0f);

    // The render that follows lets the node process a block with its last band off before the
    // curve is asked for again.
    effect->node->getState().setProperty (Keys::filterEnabled[1], false, nullptr);
    (void) responseOf (*effect);
    response (*effect->node, {});
    for (const auto x : left)
        EXPECT_FLOAT_EQ (x, 1.0f);
}

// What the display asks before it redraws: a block with new settings says
// so once; a block with the same settings says nothing.
TEST (SimpleEQNode, TheFaceTellsOnceThatTheResponseChanged)
{
    auto effect = secondBandAlone (9.0f, 3.0f);
    TVKEQFace& face = *effect->node;
    // The equaliser can also be reached through the general face type, and both routes must lead
    // to the same object.
    ASSERT_EQ (static_cast<TVKNodeFace&> (*effect->node).getEQFace(), &face);

    (void) responseOf (*effect);
    (void) face.takeResponseChanged();
    (void) responseOf (*effect);
    // The take after the first render threw away the change made by the setup, so this one answers
    // for the second render alone.
    EXPECT_FALSE (face.takeResponseChanged()) << "nothing moved";

    effect->set (gainRow (1), -6.0f);
    (void) responseOf (*effect);
    EXPECT_TRUE (face.takeResponseChanged());
    EXPECT_FALSE (face.takeResponseChanged()) << "the flags were cleared";
    EXPECT_NEAR (face.getDisplaySettings()[1].gainDb, -6.0f, 0.01f);
}

TEST (SimpleEQNode, BandControlsBindTheBandsParametersAndState)
{
    EffectGraph<Node> effect (rate, 256, 2);
    std::array<Node::BandControls, 4> controls;
    effect.node->getBandControls (controls);

    for (int band = 0; band < 4; ++band)
    {
        SCOPED_TRACE (band);
        const auto& c = controls[static_cast<size_t> (band)];
        // Addresses are compared, not values, since two parameters can hold equal values.
        EXPECT_EQ (c.frequencyParameter, &effect.parameter (frequencyRow (band)));
        EXPECT_EQ (c.qParameter, &effect.parameter (qRow (band)));
        EXPECT_EQ (c.gainParameter, &effect.parameter (gainRow (band)));
        // Keys count bands from 1 while indices count from 0: index 2 uses Filter3Type.
        EXPECT_EQ (c.typeKey, "Filter" + juce::String (band + 1) + "Type");
        EXPECT_EQ (c.enabledKey, "Filter" + juce::String (band + 1) + "Enabled");
    }

    effect.set (frequencyRow (2), 2000.0f);
    effect.set (qRow (2), 20.0f);
    effect.set (gainRow (2), -3.0f);
    // Assigning to the bound value must write through to the node's own property.
    controls[2].typeValue = 0;
    EXPECT_EQ (effect.node->filterType[2].get(), 0);

    TVKSimpleEQ::BandSettings settings;
    controls[2].getSettings (settings);
    EXPECT_TRUE (settings.enabled);
    EXPECT_EQ (settings.type, 0);
    EXPECT_NEAR (settings.frequencyHz, 2000.0f, 0.5f);
    // Row 20 comes back as Q 10 without adaptive scaling, which is on by default and at -3 dB
    // would have made it 7.5.
    EXPECT_NEAR (settings.q, 10.0f, 0.01f);
    EXPECT_NEAR (settings.gainDb, -3.0f, 0.01f);
}

TEST (SimpleEQNode, DoesNotAllocateInProcessBlock)
{
    auto effect = secondBandAlone (6.0f, 0.0f);
    // Block and MIDI buffer are created before the measurement, so their own memory is not
    // counted.
    juce::AudioBuffer<float> block (4, 256);
    juce::MidiBuffer midi;
    const auto run = [&]
    {
        for (int i = 0; i < 25; ++i)
        {
            block.clear();
            block.setSample (0, 0, 0.5f);
            effect->graph.process (block, midi);
        }
    };

    EXPECT_EQ (NodeTestGraph::allocationsWhile (run), 0);
    // Solo is measured separately because it makes the node output a difference from its input, a
    // path the first run does not take.
    effect->node->getState().setProperty (Keys::soloModeActive, true, nullptr);
    effect->node->setSoloRequest ({ 1, true });
    EXPECT_EQ (NodeTestGraph::allocationsWhile (run), 0);
}

std::vector<RobustnessRow> eqRows()
{
    // Resonant bands (Q up to 63, six times that with adaptive Q at 36 dB)
    // ring loudly when the picks jump between extremes, and the stage adds
    // 24 dB: the band bank's own ringing bound, times the stage.
    return { NodeRow<Node> ("SimpleEQ", 1.6e8f)
                 .make ([] (TVKProcessorInterface* p) { return std::make_unique<Node> (39, p); })
                 .properties (
                     [] (Node& node, ParameterPicker& picker)
                     {
                         // State is picked here because type, enable, solo and adaptive Q are not
                         // parameter rows and would otherwise keep their defaults.
                         auto& state = node.getState();
                         state.setProperty (Keys::soloModeActive, picker.coin(), nullptr);
                         state.setProperty (Keys::adaptiveQActive, picker.coin(), nullptr);
                         for (size_t band = 0; band < 4; ++band)
                         {
                             state.setProperty (Keys::filterType[band], picker.pickInt (0, 11), nullptr);
                             state.setProperty (Keys::filterEnabled[band], picker.coin(), nullptr);
                         }
                         // The picked band can be one that is switched off, and the request can be
                         // active while solo mode is off.
                         node.setSoloRequest ({ static_cast<std::uint64_t> (picker.pickInt (0, 3)), picker.coin() });
                     })
                 .perBlock (1.0e-2f, "rows are pulled once per block") };
}

ORVIA_ROBUSTNESS_TABLE (SimpleEQNodeRobustness, eqRows);
