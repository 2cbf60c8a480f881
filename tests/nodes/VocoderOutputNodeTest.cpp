/*
 * Checks a vocoder output node by its results: the blend of wet and dry, the output gain, the
 * limiter mode, the peak meter and the allocations made while processing. Most tests put the node
 * in a small graph, feed the left channels with known levels and read the rendered output or the
 * meter. Where the node's calls to its processor or its bare meter history matter, a node is built
 * directly on a recording stub. Parameters are set by index through the graph, while the limiter
 * mode is a property of the node's state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/TVKVocoderOutputNode.h"
#include "orvia_test/NodeTestGraph.h"
#include "support/StubProcessorInterface.h"

using namespace orvia::test;

namespace
{
constexpr int outputGainIndex = 1146;
constexpr int dryWetIndex = 1147;
// First channel of the second input pair, which OutputGraph connects to the node's dry inputs.
constexpr int sidechainLeft = 2;

/** Node 163 between the main input (wet) and the sidechain (dry) and the output. */
struct OutputGraph
{
    explicit OutputGraph (int blockSize = 512)
        : node (graph.add (std::make_unique<TVKVocoderOutputNode> (graph.interface())))
    {
        graph.connectStereo (NodeTestGraph::audioInput, 0, TVKConstants::vocoderOutputNode, 0);
        graph.connectStereo (NodeTestGraph::audioInput, 2, TVKConstants::vocoderOutputNode,
                             TVKVocoderOutputNode::dryChannel);
        graph.connectStereo (TVKConstants::vocoderOutputNode, 0, NodeTestGraph::audioOutput, 0);
        graph.prepare (44100.0, blockSize);
    }

    // Takes the host's normalised value, not decibels or a percentage, and jumps the parameter's
    // ramp to it before any audio runs.
    void set (int index, float normalised)
    {
        auto& p = graph.parameter (index);
        p.setValueNotifyingHost (normalised);
        p.jumpRampToValue();
    }

    /** Steady wet and dry levels on the left channels; the output's last left sample. */
    float steadyOutput (float wet, float dry, int numSamples = 8192)
    {
        juce::AudioBuffer<float> input (4, numSamples);
        // A new AudioBuffer holds undefined samples, and the loop writes the left channels only,
        // so the right ones need this clear.
        input.clear();
        for (int i = 0; i < numSamples; ++i)
        {
            input.setSample (0, i, wet);
            input.setSample (sidechainLeft, i, dry);
        }
        return graph.render (input).getSample (0, numSamples - 1);
    }

    // Must stay declared before `node`: members are initialised in declaration order, and the
    // initialiser of `node` calls graph.add().
    NodeTestGraph graph;
    TVKVocoderOutputNode& node;
};

class ClippingRecorder final : public StubProcessorInterface
{
public:
    void setOutputClippingEnabled (bool shouldClip) override { clipping = shouldClip; }
    // An int rather than a bool, so that -1 (never called) differs from 0 (off) and 1 (on).
    int clipping = -1;
};
} // namespace

TEST (VocoderOutputNode, GlobalDryWetBlendsTheDryVoiceIntoTheWetSignalParabolically)
{
    struct Case
    {
        float mix;
        float expected;
    };

    // At mix 0.5 both signals weigh 0.75, which is 1 - 0.5 * 0.5, giving 0.375 + 0.1875 = 0.5625.
    // A linear blend would give 0.375.
    for (const auto& c : { Case { 0.0f, 0.25f }, Case { 1.0f, 0.5f }, Case { 0.5f, 0.75f * 0.5f + 0.75f * 0.25f } })
    {
        OutputGraph g;
        g.set (dryWetIndex, c.mix);
        EXPECT_NEAR (g.steadyOutput (0.5f, 0.25f), c.expected, 1.0e-4f) << c.mix;
    }
}

TEST (VocoderOutputNode, OutputGainFadesToSilenceAtTheBottomOfItsRange)
{
    struct Case
    {
        const char* text;
        float expectedGain;
    };

    // -54 dB is half way from the fade's start (-48 dB) to the floor (-60 dB).
    for (const auto& c : { Case { "-60 dB", 0.0f }, Case { "-54 dB", 0.5f * std::pow (10.0f, -54.0f / 20.0f) },
                           Case { "-6 dB", std::pow (10.0f, -6.0f / 20.0f) } })
    {
        OutputGraph g;
        g.graph.setParameterText (outputGainIndex, c.text);
        // At -54 dB the plain gain is about 0.002, the fade halves it, and the 0.5 input comes out
        // near 0.0005. The tolerance has to be this small to tell such levels from silence.
        EXPECT_NEAR (g.steadyOutput (0.5f, 0.0f), 0.5f * c.expectedGain, 1.0e-6f) << c.text;
    }
}

TEST (VocoderOutputNode, LimiterModeZeroPassesAndTurnsTheProcessorsClippingOff)
{
    for (const auto mode : { 0, 1, 2 })
    {
        OutputGraph g;
        g.node.getState().setProperty (TVKConstants::VocoderOutputKeys::outputLimiterMode, mode, nullptr);
        // The input lies above full scale, so a limiter at work must change it.
        const auto out = g.steadyOutput (1.5f, 0.0f);
        if (mode == 0)
            EXPECT_FLOAT_EQ (out, 1.5f);
        else
            EXPECT_LT (out, 1.0f) << mode;
    }

    ClippingRecorder recorder;
    TVKVocoderOutputNode node (&recorder);
    node.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (TVKVocoderOutputNode::numInputs, 64);
    juce::MidiBuffer midi;

    // Starting at 0 shows that "off" is reported too, not just assumed; the last 0 shows that
    // clipping is switched off again after being on.
    for (const auto mode : { 0, 2, 1, 0 })
    {
        node.getState().setProperty (TVKConstants::VocoderOutputKeys::outputLimiterMode, mode, nullptr);
        buffer.clear();
        node.processBlock (buffer, midi);
        EXPECT_EQ (recorder.clipping, mode != 0 ? 1 : 0) << mode;
    }
}

TEST (VocoderOutputNode, TheMeterHoldsTheHighestBlockPeakOfAbout25Milliseconds)
{
    {
        ClippingRecorder recorder;
        TVKVocoderOutputNode node (&recorder);
        EXPECT_EQ (node.getMeterHistoryLength(), 1u);
        node.prepareToPlay (44100.0, 512);
        // The length is the whole number of blocks in 25 ms: 1102.5 / 512 gives 2 here, and 1200 /
        // 128 gives 9 below.
        EXPECT_EQ (node.getMeterHistoryLength(), 2u);
        node.prepareToPlay (48000.0, 128);
        EXPECT_EQ (node.getMeterHistoryLength(), 9u);

        // A prepare without a block keeps the history and meters nothing.
        node.prepareToPlay (44100.0, 0);
        juce::AudioBuffer<float> empty (TVKVocoderOutputNode::numInputs, 0);
        juce::MidiBuffer midi;
        node.processBlock (empty, midi);
        EXPECT_EQ (node.getMeterValue ("OUTPUT_AMP_LEFT"), 0.0f);
    }

    // Internal blocks of 64 samples at 44.1 kHz: 17 blocks, 24.7 ms.
    OutputGraph g (64);
    juce::AudioBuffer<float> block (4, 64);
    juce::MidiBuffer midi;
    // The sign alternates from sample to sample, so the peak equals `level` in either polarity.
    // The meter's history carries over from one call to the next.
    const auto run = [&] (float level, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            block.clear();
            for (int i = 0; i < 64; ++i)
                block.setSample (0, i, level * (i % 2 == 0 ? 1.0f : -1.0f));
            g.graph.process (block, midi);
        }
    };

    run (0.5f, 200);
    EXPECT_NEAR (g.node.getMeterValue ("OUTPUT_AMP_LEFT"), 0.5f, 1.0e-5f);
    EXPECT_EQ (g.node.getMeterValue ("OUTPUT_AMP_RIGHT"), 0.0f);

    // The readout's meters are what the names read.
    const auto* levels = readoutCast<TVKLevelReadout> (g.node.getReadout());
    ASSERT_NE (levels, nullptr);
    EXPECT_EQ (levels->getMeter (TVKLevelReadout::outputLeft), g.node.getMeterValue ("OUTPUT_AMP_LEFT"));
    EXPECT_EQ (levels->getMeter (TVKLevelReadout::outputRight), 0.0f);
    // Ten silent blocks are fewer than the 17 held, so the peak remains; ten more push it out.
    run (0.0f, 10);
    EXPECT_NEAR (g.node.getMeterValue ("OUTPUT_AMP_LEFT"), 0.5f, 1.0e-5f);
    run (0.0f, 10);
    EXPECT_EQ (g.node.getMeterValue ("OUTPUT_AMP_LEFT"), 0.0f);

    // After a peak, a lower level shows once the peak has left the window.
    run (0.5f, 1);
    run (0.25f, 10);
    EXPECT_NEAR (g.node.getMeterValue ("OUTPUT_AMP_LEFT"), 0.5f, 1.0e-5f);
    run (0.25f, 10);
    EXPECT_NEAR (g.node.getMeterValue ("OUTPUT_AMP_LEFT"), 0.25f, 1.0e-5f);
}

TEST (VocoderOutputNode, ProcessingAfterPrepareAllocatesNothing)
{
    OutputGraph g;
    g.set (dryWetIndex, 0.5f);
    g.set (outputGainIndex, 0.3f);
    g.node.getState().setProperty (TVKConstants::VocoderOutputKeys::outputLimiterMode, 1, nullptr);
    // The buffers are created before counting starts, so their own allocations are not counted.
    juce::AudioBuffer<float> block (4, 512);
    juce::MidiBuffer midi;
    const auto allocations = NodeTestGraph::allocationsWhile (
        [&]
        {
            // The sine's phase runs on through b * 512, so the signal has no jumps at block
            // borders.
            for (int b = 0; b < 64; ++b)
            {
                for (int channel = 0; channel < 4; ++channel)
                    for (int i = 0; i < 512; ++i)
                        block.setSample (channel, i,
                                         0.8f * std::sin (0.01f * static_cast<float> (b * 512 + i + channel)));

                g.graph.process (block, midi);
            }
        });
    EXPECT_EQ (allocations, 0);
}
