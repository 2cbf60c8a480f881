#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/NodeTestSupport.h"
#include "nodes/TVKModulatorInputNode.h"
#include "orvia_test/NodeTestGraph.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"

using namespace orvia::test;

namespace
{
namespace Keys = TVKConstants::ModulatorInputKeys;

constexpr int inputGainIndex = 56;
constexpr int gateAmountIndex = 57;
constexpr int freezeIndex = 58;
constexpr int freezeRateIndex = 59;
constexpr int node = TVKConstants::modulatorInputNode;

/** Node 23 alone behind the audio input; two of its output channels go to the
    processor's output. */
struct ModulatorInput
{
    explicit ModulatorInput (int firstOutput = 0, int secondOutput = 1, double rate = 48000.0, int block = 512)
        : input (graph.add (std::make_unique<TVKModulatorInputNode> (graph.interface())))
    {
        graph.connectStereo (NodeTestGraph::audioInput, 0, node, 0);
        graph.connect (node, firstOutput, NodeTestGraph::audioOutput, 0);
        graph.connect (node, secondOutput, NodeTestGraph::audioOutput, 1);
        graph.prepare (rate, block);
    }

    void set (int catalogueIndex, float normalised)
    {
        auto& p = graph.parameter (catalogueIndex);
        p.setValueNotifyingHost (normalised);
        p.jumpRampToValue();
    }

    juce::AudioBuffer<float> render (const std::vector<float>& left, const std::vector<float>& right)
    {
        juce::AudioBuffer<float> in (2, static_cast<int> (left.size()));
        for (int i = 0; i < in.getNumSamples(); ++i)
        {
            in.setSample (0, i, left[static_cast<size_t> (i)]);
            in.setSample (1, i, right[static_cast<size_t> (i)]);
        }
        return graph.render (in);
    }

    juce::AudioBuffer<float> renderSilence (int numSamples)
    {
        const std::vector<float> silence (static_cast<size_t> (numSamples), 0.0f);
        return render (silence, silence);
    }

    NodeTestGraph graph;
    TVKModulatorInputNode& input;
};

std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int c, int from = 0)
{
    return { buffer.getReadPointer (c) + from, buffer.getReadPointer (c) + buffer.getNumSamples() };
}

std::vector<int> eventPositions (const juce::AudioBuffer<float>& buffer, int c, float value)
{
    std::vector<int> positions;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (c, i) == value)
            positions.push_back (i);
    return positions;
}

int countNonZero (const juce::AudioBuffer<float>& buffer, int c)
{
    int count = 0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        count += buffer.getSample (c, i) != 0.0f ? 1 : 0;
    return count;
}

std::vector<float> tone (double hz, double dbfs, int numSamples, double rate = 48000.0)
{
    return renderSine ([hz] (double) { return hz; }, rate, numSamples,
                       static_cast<float> (std::pow (10.0, dbfs / 20.0)));
}
} // namespace

TEST (ModulatorInputNode, GateThresholdFollowsTheGateAmount)
{
    struct Case
    {
        float amount;
        float thresholdDb;
    };

    for (const auto& c : { Case { 0.0f, -195.0f }, Case { 0.25f, -75.0f }, Case { 0.5f, -35.0f },
                           Case { 0.75f, -19.0f }, Case { 1.0f, -3.0f } })
        EXPECT_NEAR (TVKModulatorInputNode::gateThresholdDb (c.amount), c.thresholdDb, 1.0e-4f) << c.amount;
}

// A tone 10 dB under the threshold is pushed down by the expander (ratio 6:
// about 50 dB), one 10 dB above passes within 0.5 dB, and at GateAmount 0 even
// a -100 dB tone passes. Measured after half a second, DC filter settled.
TEST (ModulatorInputNode, GateClosesBelowItsThresholdAndPassesAbove)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        float gateAmount;
        double toneDb;
        double lowestGainDb;
        double highestGainDb;
    };

    for (const auto& c : { Case { 0.5f, -25.0, -0.5, 0.5 }, Case { 0.5f, -45.0, -200.0, -30.0 },
                           Case { 0.0f, -100.0, -0.5, 0.5 }, Case { 1.0f, -10.0, -200.0, -20.0 } })
    {
        ModulatorInput m;
        m.set (gateAmountIndex, c.gateAmount);
        const auto in = tone (440.0, c.toneDb, 48000);
        const auto out = m.render (in, in);
        const auto gainDb =
            toDb (rms (channel (out, 0, 24000)) / rms (std::vector<float> (in.begin() + 24000, in.end())));
        EXPECT_GE (gainDb, c.lowestGainDb) << c.gateAmount << " at " << c.toneDb << " dB";
        EXPECT_LE (gainDb, c.highestGainDb) << c.gateAmount << " at " << c.toneDb << " dB";
    }
}

// After a drop from -20 dB to -60 dB (threshold -35 dB) the slow gate
// (150 ms release) still lets clearly more through 40 ms later than the fast
// one (25 ms): 7.5 dB more here, 5 asked for.
TEST (ModulatorInputNode, GateSpeedModeZeroReleasesMoreSlowly)
{
    std::vector<double> levelAfterDrop;

    for (const auto speedMode : { 0, 1 })
    {
        ModulatorInput m;
        m.input.getState().setProperty (Keys::gateSpeedMode, speedMode, nullptr);
        m.set (gateAmountIndex, 0.5f);
        auto in = tone (440.0, -20.0, 48000);
        for (size_t i = 24000; i < in.size(); ++i)
            in[i] *= 0.01f;
        const auto out = m.render (in, in);
        const auto window = channel (out, 0, 24000 + 1920);
        levelAfterDrop.push_back (rms (std::vector<float> (window.begin(), window.begin() + 480)));
    }

    EXPECT_GT (toDb (levelAfterDrop[0] / levelAfterDrop[1]), 5.0);
}

// The copies: 2 to 5 carry the conditioned voice; 6 and 7 the input exactly,
// even at -24 dB input gain with the gate closed.
TEST (ModulatorInputNode, OutputChannelsCarryTheConditionedAndTheRawVoice)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    const auto left = tone (220.0, -20.0, 9000);
    const auto right = tone (330.0, -20.0, 9000);

    struct Case
    {
        int first, second;
        bool raw;
    };

    for (const auto& c : { Case { 0, 1, false }, Case { 2, 3, false }, Case { 4, 5, false }, Case { 6, 7, true } })
    {
        ModulatorInput m (c.first, c.second);
        m.set (inputGainIndex, 0.0f);
        m.set (gateAmountIndex, 1.0f);
        const auto out = m.render (left, right);

        if (c.raw)
        {
            EXPECT_EQ (channel (out, 0), left);
            EXPECT_EQ (channel (out, 1), right);
        }
        else
        {
            // -24 dB of gain and a gate 17 dB above the tone: far below the input.
            EXPECT_LT (toDb (rms (channel (out, 0, 4800)) / rms (left)), -60.0) << c.first;
            EXPECT_LT (toDb (rms (channel (out, 1, 4800)) / rms (right)), -60.0) << c.second;
        }
    }
}

TEST (ModulatorInputNode, InputGainScalesTheConditionedVoice)
{
    ModulatorInput m;
    m.set (inputGainIndex, 1.0f);
    const auto in = tone (440.0, -30.0, 24000);
    const auto out = m.render (in, in);
    EXPECT_NEAR (toDb (rms (channel (out, 0, 12000)) / rms (in)), 24.0, 0.1);
}

// The first block after prepare ends any freeze (-1 at sample 0) with Freeze
// off; held freezes start once (+1) and end once (-1) at the first block
// with Freeze off.
TEST (ModulatorInputNode, HeldFreezeSendsOneStartAndOneEnd)
{
    {
        ModulatorInput m (8, 8);
        const auto out = m.renderSilence (4096);
        EXPECT_EQ (eventPositions (out, 0, -1.0f), std::vector<int> { 0 });
        EXPECT_EQ (countNonZero (out, 0), 1);
    }

    ModulatorInput m (8, 8);
    m.set (freezeIndex, 1.0f);
    const auto on = m.renderSilence (8192);
    EXPECT_EQ (eventPositions (on, 0, 1.0f), std::vector<int> { 0 });
    EXPECT_EQ (countNonZero (on, 0), 1);

    m.set (freezeIndex, 0.0f);
    const auto off = m.renderSilence (4096);
    EXPECT_EQ (eventPositions (off, 0, -1.0f), std::vector<int> { 0 });
    EXPECT_EQ (countNonZero (off, 0), 1);
}

// Retriggered freezes fall on the grid of FreezeRate from the host position:
// 0.5 s at 48 kHz starts at 0, 24000, 48000; switched on in mid-grid, a
// freeze starts at once and again at the next grid point.
TEST (ModulatorInputNode, RetriggeredFreezeFollowsTheGrid)
{
    const auto prepareRetrigger = [] (ModulatorInput& m)
    {
        m.input.getState().setProperty (Keys::freezeMode, 1, nullptr);
        m.input.getState().setProperty (Keys::freezeRateCurrentMapping, 0, nullptr);
        auto& rate = m.graph.parameter (freezeRateIndex);
        ASSERT_EQ (rate.getCurrentMappingIndex(), 0);
        rate.setPlainValue (0.5f);
        rate.jumpRampToValue();
    };

    {
        ModulatorInput m (8, 8);
        prepareRetrigger (m);
        m.set (freezeIndex, 1.0f);
        const auto out = m.renderSilence (60000);
        EXPECT_EQ (eventPositions (out, 0, 1.0f), (std::vector<int> { 0, 24000, 48000 }));
        EXPECT_TRUE (eventPositions (out, 0, -1.0f).empty());
    }

    ModulatorInput m (8, 8);
    prepareRetrigger (m);
    (void) m.renderSilence (10240);
    m.set (freezeIndex, 1.0f);
    const auto out = m.renderSilence (20000);
    EXPECT_EQ (eventPositions (out, 0, 1.0f), (std::vector<int> { 0, 24000 - 10240 }));
}

// A playhead jump keeps the freeze (no new events); any other reset forgets
// it, and the next block starts the held freeze again.
TEST (ModulatorInputNode, OnlyResetsThatAreNotJumpsClearTheFreeze)
{
    ModulatorInput m (8, 8);
    m.set (freezeIndex, 1.0f);
    (void) m.renderSilence (2048);

    m.input.resetState (true);
    EXPECT_EQ (countNonZero (m.renderSilence (2048), 0), 0);

    m.input.resetState (false);
    const auto out = m.renderSilence (2048);
    EXPECT_EQ (eventPositions (out, 0, 1.0f), std::vector<int> { 0 });
    EXPECT_EQ (countNonZero (out, 0), 1);
}

TEST (ModulatorInputNode, BindsItsStateDefaultsAndKeepsThemOnTheTree)
{
    NodeTestGraph graph;
    auto& input = graph.add (std::make_unique<TVKModulatorInputNode> (graph.interface()));
    input.getState().setProperty (Keys::gateSpeedMode, 0, nullptr);
    input.getState().setProperty (Keys::freezeMode, 3, nullptr);
    input.bindStateValues();
    EXPECT_EQ (static_cast<int> (input.getState()[Keys::gateSpeedMode]), 1);
    EXPECT_EQ (static_cast<int> (input.getState()[Keys::freezeMode]), 0);
}

TEST (ModulatorInputNode, ProcessingAfterPrepareAllocatesNothing)
{
    ModulatorInput m (6, 8);
    m.set (freezeIndex, 1.0f);
    m.input.getState().setProperty (Keys::freezeMode, 1, nullptr);
    juce::AudioBuffer<float> block (4, 512);
    juce::MidiBuffer midi;
    const auto noise = renderWhiteNoise (512, 0.5f, 1);

    const auto allocations = NodeTestGraph::allocationsWhile (
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                block.copyFrom (0, 0, noise.data(), 512);
                block.copyFrom (1, 0, noise.data(), 512);
                m.graph.process (block, midi);
            }
        });
    EXPECT_EQ (allocations, 0);
}

// Blocks whose settings come from the same inputs leave the gain, gate and
// freeze as they are; after many of them one moved input still lands at the
// next block: the conditioned voice parts from a twin's that kept it, and the
// freeze takes its new period.
TEST (ModulatorInputNode, SettingsHeldAcrossBlocksStillTakeEachChange)
{
    struct Case
    {
        const char* name;
        int index;
        float normalised;
    };

    const auto in = tone (440.0, -40.0, 512);

    for (const auto& c : { Case { "input gain", inputGainIndex, 0.9f }, Case { "gate amount", gateAmountIndex, 1.0f },
                           Case { "freeze rate", freezeRateIndex, 0.2f } })
    {
        SCOPED_TRACE (c.name);
        ModulatorInput moved, kept;

        for (int block = 0; block < 8; ++block)
        {
            (void) moved.render (in, in);
            (void) kept.render (in, in);
        }

        const auto periodBefore = moved.input.getFreezeController().periodSamples;
        moved.set (c.index, c.normalised);
        auto largestDifference = 0.0f;

        for (int block = 0; block < 8; ++block)
        {
            const auto a = moved.render (in, in);
            const auto b = kept.render (in, in);

            for (int i = 0; i < a.getNumSamples(); ++i)
                largestDifference = std::max (largestDifference, std::abs (a.getSample (0, i) - b.getSample (0, i)));
        }

        if (c.index == freezeRateIndex)
            EXPECT_NE (moved.input.getFreezeController().periodSamples, periodBefore);
        else
            EXPECT_GT (largestDifference, 1.0e-4f);
    }
}
