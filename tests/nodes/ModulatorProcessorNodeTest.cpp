#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/TVKModulatorProcessorNode.h"
#include "orvia_test/NodeRobustness.h"
#include "orvia_test/NodeTestGraph.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"
#include "orvia_test/ToneMeasure.h"

using namespace orvia::test;

namespace
{
constexpr int node27 = TVKConstants::modulatorProcessorNode;
constexpr int formantIndex = 85;
constexpr int shiftIndex = 86;
constexpr int scaleIndex = 87;
constexpr int tiltIndex = 88;
constexpr int sidechainLeft = 2; // of the processor's input node
const auto& eqActive = TVKConstants::ModulatorProcessorKeys::vocoderEqActive;

/** Node 27 as the graph builder wires it, but fed by the processor's input:
    the voice on inputs 0 and 1, the freeze events on input 2 (from the first
    sidechain channel), both outputs to the processor's output. */
struct ModulatorProcessor
{
    explicit ModulatorProcessor (double rate = 44100.0)
        : sampleRate (rate), node (graph.add (std::make_unique<TVKModulatorProcessorNode> (graph.interface())))
    {
        graph.connectStereo (NodeTestGraph::audioInput, 0, node27, 0);
        graph.connect (NodeTestGraph::audioInput, sidechainLeft, node27, TVKModulatorProcessorNode::freezeEventChannel);
        graph.connectStereo (node27, 0, NodeTestGraph::audioOutput, 0);
        graph.prepare (rate, 512);
    }

    void set (int catalogueIndex, float plainValue)
    {
        auto& parameter = graph.parameter (catalogueIndex);
        parameter.setPlainValueNotifyingHost (plainValue);
        parameter.jumpRampToValue();
    }

    /** The voice (left; right as given or the same), freeze events; both outputs. */
    juce::AudioBuffer<float> render (const std::vector<float>& voice, const std::vector<float>& events = {},
                                     const std::vector<float>& right = {})
    {
        const auto n = static_cast<int> (voice.size());
        juce::AudioBuffer<float> in (3, n);
        in.clear();
        in.copyFrom (0, 0, voice.data(), n);
        in.copyFrom (1, 0, right.empty() ? voice.data() : right.data(), n);

        if (! events.empty())
            in.copyFrom (sidechainLeft, 0, events.data(), n);

        return graph.render (in);
    }

    /** One block, so that the node pulls its settings. */
    void pull() { (void) render (std::vector<float> (512, 0.0f)); }

    double sampleRate;
    NodeTestGraph graph;
    TVKModulatorProcessorNode& node;
};

std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int c, int from = 0)
{
    std::vector<float> out (static_cast<size_t> (buffer.getNumSamples() - from));
    const auto* source = buffer.getReadPointer (c);

    for (size_t i = 0; i < out.size(); ++i)
        out[i] = source[static_cast<size_t> (from) + i];

    return out;
}
} // namespace

TEST (ModulatorProcessorNode, ReportsTheFormantStagesLatencyAtEveryRateAndShift)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        double rate;
        int latency;
    };

    for (const auto& c :
         { Case { 44100.0, 1301 }, Case { 48000.0, 1416 }, Case { 88200.0, 2597 }, Case { 96000.0, 2829 } })
    {
        ModulatorProcessor m (c.rate);
        EXPECT_EQ (m.node.getMaximumLatencySamples (c.rate), c.latency) << c.rate;

        for (float semitones : { 0.0f, 12.0f })
        {
            m.set (formantIndex, semitones);
            m.pull();
            EXPECT_EQ (m.node.getLatencySamples(), c.latency) << c.rate << " Hz, " << semitones;
        }
    }

    EXPECT_EQ (ModulatorProcessor().node.getMaximumLatencySamples (48000.0), 1416);
}

TEST (ModulatorProcessorNode, BuildsTheBandTableFromShiftScaleAndTheDrawnGains)
{
    ModulatorProcessor m;
    auto& state = m.node.getState();
    EXPECT_TRUE (state.hasProperty ("EqBand29"));

    // Spectrum shift 0: 30 bands, nothing collapsed.
    m.pull();
    ASSERT_EQ (m.node.getNumBands(), 30);
    EXPECT_NEAR (m.node.getBandFrequency (0), 39.1, 0.05);
    EXPECT_NEAR (m.node.getBandFrequency (10), 912.1, 0.05);
    EXPECT_NEAR (m.node.getBandFrequency (20), 4963.9, 0.05);
    EXPECT_NEAR (m.node.getBandFrequency (29), 20359.8, 0.05);

    // -1: bands 0 to 14 clamp to the bottom, the last of them stays.
    state.setProperty ("EqBand14", 3.0, nullptr);
    m.set (shiftIndex, -1.0f);
    m.pull();
    ASSERT_EQ (m.node.getNumBands(), 16);
    EXPECT_EQ (m.node.getBandFrequency (0), 21.400778f);
    EXPECT_EQ (m.node.getBandGainDb (0), 3.0f);
    EXPECT_NEAR (m.node.getBandFrequency (1), 39.1, 0.05);

    // +1: bands 15 to 29 clamp to the top, the first of them stays.
    m.set (shiftIndex, 1.0f);
    m.pull();
    ASSERT_EQ (m.node.getNumBands(), 16);
    EXPECT_EQ (m.node.getBandFrequency (15), 22000.0f);
    EXPECT_LT (m.node.getBandFrequency (14), 22000.0f);

    for (int i = 1; i < m.node.getNumBands(); ++i)
        EXPECT_GT (m.node.getBandFrequency (i), m.node.getBandFrequency (i - 1)) << i;

    // The same shift again (frequencies kept from the last pull) builds the same collapsed table.
    const auto lowBand = m.node.getBandFrequency (0);
    m.pull();
    ASSERT_EQ (m.node.getNumBands(), 16);
    EXPECT_EQ (m.node.getBandFrequency (0), lowBand);
    EXPECT_EQ (m.node.getBandFrequency (15), 22000.0f);

    // The scale pushes the gains: 2 takes +6 dB to +12 and -6 dB to -24.
    m.set (shiftIndex, 0.0f);
    state.setProperty ("EqBand0", 6.0, nullptr);
    state.setProperty ("EqBand1", -6.0, nullptr);
    state.setProperty ("EqBand2", "4.5", nullptr); // as a preset's XML holds it
    state.setProperty ("EqBand3", "loud", nullptr);
    state.removeProperty ("EqBand4", nullptr);

    struct Case
    {
        float scale, band0, band1, band2;
    };

    for (const auto& c : { Case { 2.0f, 12.0f, -24.0f, 4.5f + 7.5f }, Case { 1.0005f, 6.0f, -6.0f, 4.5f },
                           Case { 0.5f, 3.0f, -3.0f, 2.25f }, Case { 0.0f, 0.0f, 0.0f, 0.0f } })
    {
        m.set (scaleIndex, c.scale);
        m.pull();
        EXPECT_FLOAT_EQ (m.node.getBandGainDb (0), c.band0) << c.scale;
        EXPECT_FLOAT_EQ (m.node.getBandGainDb (1), c.band1) << c.scale;
        EXPECT_FLOAT_EQ (m.node.getBandGainDb (2), c.band2) << c.scale;
        EXPECT_EQ (m.node.getBandGainDb (3), 0.0f) << c.scale; // not a number
        EXPECT_EQ (m.node.getBandGainDb (4), 0.0f) << c.scale; // missing
    }

    // Off: every gain 0 dB. A preset without the node's properties switches it back on.
    m.set (scaleIndex, 1.0f);
    state.setProperty (eqActive, false, nullptr);
    m.pull();
    EXPECT_EQ (m.node.getBandGainDb (0), 0.0f);
    m.node.bindStateValues();
    EXPECT_TRUE (m.node.isSpectrumFilterActive());
}

TEST (ModulatorProcessorNode, ADrawnGainMovedAloneReachesItsBandAtTheNextBlock)
{
    // Shift, scale and the other gains stay: the first band, one between and
    // the last, each moved on its own between two blocks, and moved back.
    ModulatorProcessor m;
    auto& state = m.node.getState();
    m.pull();
    m.pull();

    for (const int band : { 0, 13, 29 })
    {
        const auto name = "EqBand" + juce::String (band);

        for (const float gain : { 4.0f, -7.5f, 0.0f })
        {
            state.setProperty (name, gain, nullptr);
            m.pull();
            EXPECT_FLOAT_EQ (m.node.getBandGainDb (band), gain) << name;
        }
    }
}

// Blocks with nothing moved hand the processor nothing; a drawn gain moved
// after many of them still reaches what it renders: its output parts from a
// twin's that kept the gain.
TEST (ModulatorProcessorNode, ADrawnGainMovedAfterQuietBlocksChangesTheOutput)
{
    ModulatorProcessor moved, kept;
    const auto noise = renderWhiteNoise (512, 0.25f, 7);
    auto largestDifference = 0.0f;

    for (int block = 0; block < 24; ++block)
    {
        if (block == 8)
            moved.node.getState().setProperty ("EqBand13", 12.0f, nullptr);

        const auto a = moved.render (noise);
        const auto b = kept.render (noise);

        for (int i = 0; i < a.getNumSamples(); ++i)
            largestDifference = std::max (largestDifference, std::abs (a.getSample (0, i) - b.getSample (0, i)));
    }

    EXPECT_GT (largestDifference, 1.0e-3f);
}

TEST (ModulatorProcessorNode, SpectrumFilterOffForcesTheTiltToZeroAndKeepsTheFormantShift)
{
    const auto input = renderSine ([] (double) { return 15000.0; }, 44100.0, 30000, 0.25f);
    const auto gainDb = [&input] (ModulatorProcessor& m, double hz)
    {
        const auto output = m.render (input);
        return toneDb (channel (output, 0, 10000), 0, hz, 44100.0) - toneDb (input, 10000, 15000.0, 44100.0);
    };

    ModulatorProcessor on;
    on.set (tiltIndex, 12.0f);
    EXPECT_NEAR (gainDb (on, 15000.0), 12.0, 2.0);
    EXPECT_EQ (on.node.getModulatorProcessor().getTiltDb(), 12.0f);

    ModulatorProcessor off;
    off.set (tiltIndex, 12.0f);
    off.node.getState().setProperty (eqActive, false, nullptr);
    EXPECT_NEAR (gainDb (off, 15000.0), 0.0, 0.2);
    EXPECT_EQ (off.node.getModulatorProcessor().getTiltDb(), 0.0f);

    // An octave down: 15 kHz becomes 7.5 kHz.
    off.set (formantIndex, -12.0f);
    EXPECT_NEAR (gainDb (off, 7500.0), 0.0, 2.0);
}

TEST (ModulatorProcessorNode, SilenceStaysSilentAndTheRightInputIsIgnored)
{
    ModulatorProcessor m;
    m.set (tiltIndex, -10.0f);
    m.set (formantIndex, 5.0f);
    m.node.getState().setProperty ("EqBand7", 9.0, nullptr);

    const auto silent = m.render (std::vector<float> (20000, 0.0f));
    EXPECT_EQ (silent.getMagnitude (0, 0, silent.getNumSamples()), 0.0f);
    EXPECT_EQ (silent.getMagnitude (1, 0, silent.getNumSamples()), 0.0f);

    // The same voice with two different right channels: the same output, on both channels.
    const auto voice = renderSine ([] (double) { return 330.0; }, 44100.0, 20000, 0.3f);
    ModulatorProcessor a, b;
    const auto outA = a.render (voice, {}, std::vector<float> (voice.size(), 0.0f));
    const auto outB = b.render (voice, {}, renderWhiteNoise (static_cast<int> (voice.size()), 0.8f, 3));
    EXPECT_EQ (channel (outA, 0), channel (outB, 0));
    EXPECT_EQ (channel (outA, 0), channel (outA, 1));
    EXPECT_GT (rms (channel (outA, 0)), 0.1);
}

TEST (ModulatorProcessorNode, AFreezeEventOnInputTwoSustainsTheVoiceAndProcessingNeverAllocates)
{
    ModulatorProcessor m;
    const auto latency = m.node.getLatencySamples();
    constexpr int freezeAt = 12000;
    constexpr int silentFrom = 18000;
    auto voice = renderSine ([] (double) { return 250.0; }, 44100.0, 60000, 0.3f);
    std::fill (voice.begin() + silentFrom, voice.end(), 0.0f);
    std::vector<float> events (voice.size(), 0.0f);
    events[freezeAt] = 1.0f;

    const auto output = m.render (voice, events);

    // Sustained with the input silent, at the voice's level.
    const auto frozen = channel (output, 0, silentFrom + latency + 3000);
    EXPECT_NEAR (toDb (rms (frozen) / (0.3 / std::sqrt (2.0))), 0.0, 1.0);
    EXPECT_NEAR (toneDb (frozen, 0, 250.0, 44100.0), toDb (0.3), 1.0);

    // Host blocks after prepare, a freeze with its capture and a release included.
    juce::AudioBuffer<float> block (4, 512);
    juce::MidiBuffer midi;
    const auto allocations = NodeTestGraph::allocationsWhile (
        [&]
        {
            for (int start = 0; start < 16 * 2048; start += 512)
            {
                block.clear();

                for (int i = 0; i < 512; ++i)
                    block.setSample (0, i, 0.3f * std::sin (0.05f * static_cast<float> (start + i)));

                if (start == 1024)
                    block.setSample (sidechainLeft, 7, 1.0f);
                if (start == 20480)
                    block.setSample (sidechainLeft, 3, -1.0f);

                m.graph.process (block, midi);
            }
        });
    EXPECT_EQ (allocations, 0);
}

// The discrete settings as presets may store them; drawn gains of up to 12 dB
// and 24 dB of tilt may lift full-scale noise by 36 dB.
std::vector<RobustnessRow> modulatorProcessorRows()
{
    return { NodeRow<TVKModulatorProcessorNode> ("ModulatorProcessorNode", 400.0f)
                 .properties (
                     [] (TVKModulatorProcessorNode& node, ParameterPicker& p)
                     {
                         node.getState().setProperty (eqActive, p.coin(), nullptr);

                         for (const auto& name : TVKModulatorProcessorNode::bandPropertyNames)
                             node.getState().setProperty (name, p.pick (-12.0f, 12.0f), nullptr);
                     })
                 .perBlock (1.0e-3f, "the rows are pulled once per block") };
}

ORVIA_ROBUSTNESS_TABLE (ModulatorProcessorNodeRows, modulatorProcessorRows);
