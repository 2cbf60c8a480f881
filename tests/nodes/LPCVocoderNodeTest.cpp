#include <gtest/gtest.h>

#include <cmath>

#include "base/TVKServiceKeys.h"
#include "constants/TVKConverterAndSessionKeys.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/CarrierStandIn.h"
#include "nodes/TVKLPCVocoderNode.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "orvia_test/NodeTestGraph.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Signals.h"
#include "services/TVKGlobalInfo.h"
#include "support/StubProcessorInterface.h"

using namespace orvia::test;

namespace
{
constexpr int resolutionIndex = 89;
// First of the two sidechain channels; render puts the voice in channels 0 and 1 and the carrier
// in 2 and 3.
constexpr int sidechainLeft = 2;

/** Node 24 (the global mode), a pass-through stand-in for the carrier at 26
    and node 28: the main input is the voice, the sidechain the carrier. */
struct VocoderGraph
{
    explicit VocoderGraph (double rate = 44100.0)
        : detector (graph.add (std::make_unique<TVKPitchDetectionNode> (graph.interface()))),
          carrier (graph.add (std::make_unique<CarrierStandIn> (graph.interface()))),
          node (graph.add (std::make_unique<TVKLPCVocoderNode> (graph.interface())))
    {
        graph.connectStereo (NodeTestGraph::audioInput, sidechainLeft, TVKConstants::carrierProcessorNode, 0);
        graph.connectStereo (TVKConstants::carrierProcessorNode, 0, TVKConstants::lpcVocoderNode,
                             TVKLPCVocoderNode::carrierChannel);
        graph.connectStereo (NodeTestGraph::audioInput, 0, TVKConstants::lpcVocoderNode, 0);
        graph.connectStereo (TVKConstants::lpcVocoderNode, 0, NodeTestGraph::audioOutput, 0);
        // Prepared last, when all nodes and connections are in place.
        graph.prepare (rate, 512);
    }

    void setPlain (int index, float plain)
    {
        auto& p = graph.parameter (index);
        p.setValueNotifyingHost (p.convertToNormalised (plain));
        // Skips the parameter's ramp, so the next block already works with the final value.
        p.jumpRampToValue();
    }

    void enableVoices (std::initializer_list<bool> enabled)
    {
        size_t k = 0;
        // Sets voices from 0 upwards; voices beyond the list keep their state, and the list must
        // not be longer than the readout's array.
        for (const auto on : enabled)
            carrier.readout.voiceEnabled[k++].set (on);
    }

    /** What the carrier publishes of one voice. */
    void setVoice (int voice, float weight, float pan)
    {
        carrier.readout.voiceWeight[static_cast<size_t> (voice)].set (weight);
        carrier.readout.voicePan[static_cast<size_t> (voice)].set (pan);
    }

    void setMode (int mode)
    {
        detector.getState().setProperty (TVKConstants::PitchDetectionKeys::globalSynthMode, mode, nullptr);
    }

    /** Voice and carrier (both channels each) through the processor. */
    juce::AudioBuffer<float> render (const std::vector<float>& voice, const std::vector<float>& carrierSignal)
    {
        // The length comes from the voice, so carrierSignal must have at least as many samples.
        const auto n = static_cast<int> (voice.size());
        juce::AudioBuffer<float> input (4, n);
        for (int i = 0; i < n; ++i)
        {
            input.setSample (0, i, voice[static_cast<size_t> (i)]);
            input.setSample (1, i, voice[static_cast<size_t> (i)]);
            input.setSample (2, i, carrierSignal[static_cast<size_t> (i)]);
            input.setSample (3, i, carrierSignal[static_cast<size_t> (i)]);
        }
        return graph.render (input);
    }

    /** A short block, so that the settings of this state are taken. */
    void settle() { render (std::vector<float> (1024, 0.0f), std::vector<float> (1024, 0.0f)); }

    // Declared before the references, because their initialisers add the nodes to it and members
    // are initialised in order of declaration.
    NodeTestGraph graph;
    TVKPitchDetectionNode& detector;
    CarrierStandIn& carrier;
    TVKLPCVocoderNode& node;
};

// Looks at the left channel only and compares exactly, so even the faintest sample counts. A
// result of -1 means digital silence.
int firstNonZero (const juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (0, i) != 0.0f)
            return i;
    return -1;
}

/** Turns the developer switches on for one test and everything off again after. */
struct DeveloperSwitch
{
    DeveloperSwitch (TVKGlobalInfo& settings, const juce::Identifier& key) : info (settings)
    {
        info.setProperty (TVKServiceKeys::DEV_FEATURES_MODE, true);
        info.loadFromFile();
        info.setDevFeature (key, true);
        switchKey = key;
    }

    // As a destructor this also runs when a failed ASSERT leaves the test early. It switches off
    // in any case and does not bring back earlier settings.
    ~DeveloperSwitch()
    {
        info.setDevFeature (switchKey, false);
        info.setProperty (TVKServiceKeys::DEV_FEATURES_MODE, false);
        info.loadFromFile();
    }

    TVKGlobalInfo& info;
    juce::Identifier switchKey;
};
} // namespace

// Each stage halves the rate: 96000 needs one to reach 48000, and 176400 needs two to reach 44100,
// while 48000 itself is left alone. The same node is prepared again for each rate, so nothing may
// remain from the one before.
TEST (LPCVocoderNode, DecimatesToAtMost48kHzAndReportsTheDecimatorsAndOneFrameAsLatency)
{
    struct Case
    {
        double rate;
        int stages;
        double decimatedRate;
    };

    StubProcessorInterface stub;
    TVKLPCVocoderNode node (&stub);

    for (const auto& c : { Case { 44100.0, 0, 44100.0 }, Case { 48000.0, 0, 48000.0 }, Case { 96000.0, 1, 48000.0 },
                           Case { 176400.0, 2, 44100.0 } })
    {
        node.prepareToPlay (c.rate, 512);
        EXPECT_EQ (node.getNumDecimationStages(), c.stages) << c.rate;
        EXPECT_EQ (node.getDecimatedSampleRate(), c.decimatedRate) << c.rate;
        EXPECT_EQ (node.getLatencySamples(), TVKLPCVocoderNode::latencyFor (c.rate, true)) << c.rate;
        EXPECT_EQ (node.getMaximumLatencySamples (c.rate), node.getLatencySamples()) << c.rate;
        // The balance gains wait for the audio in the vocoder's own samples.
        EXPECT_NEAR (node.getGainDelaySamples(), node.getLatencySamples() * c.decimatedRate / c.rate, 1.0) << c.rate;
    }

    node.prepareToPlay (44100.0, 512);
    // Without decimation stages at these two rates, the figure is the frame's share of the latency
    // alone.
    EXPECT_EQ (node.getLatencySamples(), 1022);
    node.prepareToPlay (48000.0, 512);
    EXPECT_EQ (node.getLatencySamples(), 1115);
}

TEST (LPCVocoderNode, AnOnsetOfTheCarrierLeavesOneFrameLessOneSampleLater)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    VocoderGraph g;
    constexpr int onset = 5000;
    const auto voice = renderWhiteNoise (12000, 0.3f, 4);
    auto carrier = renderWhiteNoise (12000, 0.3f, 5);
    // Silences the carrier up to the onset while the voice runs from the start, so the first
    // output sample can be due only to the carrier.
    std::fill (carrier.begin(), carrier.begin() + onset, 0.0f);

    const auto out = g.render (voice, carrier);
    // With the carrier starting at 5000, the first output sample is 6022.
    EXPECT_EQ (firstNonZero (out), onset + 1022);
    // The onset check would pass on a single tiny sample; this makes sure that a real signal
    // follows.
    EXPECT_GT (out.getRMSLevel (0, onset + 1100, 4000), 1.0e-3f);

    // A carrier of digital silence keeps the output silent whatever the voice.
    VocoderGraph silent;
    std::vector<float> loud (voice);
    for (auto& v : loud)
        v *= 3.0f;
    EXPECT_EQ (firstNonZero (silent.render (loud, std::vector<float> (loud.size(), 0.0f))), -1);
}

// Checks both ends of the resolution range. The vocoder keeps its orders as times, so an order is
// seconds times sample rate: 128 at 44100 Hz is about 0.0029 s.
TEST (LPCVocoderNode, LPCResolutionSetsTheOrdersTheLagWindowAndTheMakeupGain)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        float resolution;
        float voiceOrder, carrierOrder, lagWindowHz, makeupDb;
    };

    for (const auto& c : { Case { 1.0f, 128.0f, 8.0f, 20.0f, -3.0f }, Case { 0.0f, 4.0f, 4.0f, 2560.0f, -4.5f } })
    {
        VocoderGraph g;
        g.setPlain (resolutionIndex, c.resolution);
        g.settle();
        const auto& settings = g.node.getVocoder().settings;
        EXPECT_NEAR (settings.voiceOrderSeconds * 44100.0f, c.voiceOrder, 1.0e-3f) << c.resolution;
        EXPECT_NEAR (settings.carrierOrderSeconds * 44100.0f, c.carrierOrder, 1.0e-3f) << c.resolution;
        EXPECT_NEAR (settings.lagWindowHz, c.lagWindowHz, 1.0e-3f) << c.resolution;
        EXPECT_NEAR (g.node.getMakeupGainDb(), c.makeupDb, 1.0e-4f) << c.resolution;
        EXPECT_EQ (g.node.getVocoder().voiceOrder, static_cast<size_t> (c.voiceOrder)) << c.resolution;
        EXPECT_EQ (g.node.getVocoder().carrierOrder, static_cast<size_t> (c.carrierOrder)) << c.resolution;
        // The bandwidth does not depend on the resolution, so it is the same in both cases.
        EXPECT_EQ (settings.bandwidthHz, 5.0f);
    }

    // The carrier's blur smooths the voice model: none at 0 s, one hop of 2 s at 2 s.
    VocoderGraph g;
    g.carrier.readout.blurSeconds.set (0.0f);
    g.settle();
    // The value 1 is the limit of the formula below as the blur time goes to 0, where the formula
    // itself would divide by zero.
    EXPECT_EQ (g.node.getVocoder().settings.smoothing, 1.0f);
    g.carrier.readout.blurSeconds.set (2.0f);
    g.settle();
    // The coefficient is 1 - exp(-hop / blur). With a hop of about 7.74 ms and a blur of 2 s this
    // is about 0.00387, so the model follows very slowly.
    EXPECT_NEAR (g.node.getVocoder().settings.smoothing, 1.0f - std::exp (-0.007739985f / 2.0f), 1.0e-6f);
}

TEST (LPCVocoderNode, BalanceGainsFollowTheCarriersEnabledVoicesTheirWeightsAndPans)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* what;
        int mode;
        std::initializer_list<bool> enabled;
        float pan;
        float left, right, extraMakeupDb;
    };

    const auto sqrt2 = std::sqrt (2.0f);
    // The last number of a case is added to a base of -3 dB. For four voices, 2.5 * log10(2.5) is
    // about 0.995, so about -2.005 dB is expected.
    const Case cases[] = {
        { "four voices, centred",
          TVKPitchDetectionNode::pitchTrack,
          { true, true, true, true },
          0.0f,
          1.6f,
          1.6f,
          2.5f * std::log10 (2.5f) },
        { "one voice, right",
          TVKPitchDetectionNode::pitchTrack,
          { true, false, false, false },
          1.0f,
          0.0f,
          sqrt2,
          0.0f },
        { "MIDI Track counts voices too",
          TVKPitchDetectionNode::midiTrack,
          { true, true, false, false },
          0.0f,
          2.0f / 1.5f,
          2.0f / 1.5f,
          0.0f },
        { "no voice", TVKPitchDetectionNode::pitchTrack, { false, false, false, false }, 0.0f, 0.0f, 0.0f, 0.0f },
        { "MIDI Instrument",
          TVKPitchDetectionNode::midiInstrument,
          { false, false, false, false },
          0.0f,
          1.0f,
          1.0f,
          0.0f },
    };

    for (const auto& c : cases)
    {
        VocoderGraph g;
        g.setMode (c.mode);
        g.enableVoices (c.enabled);
        // All four voices get the same weight and pan, including the disabled ones, so a disabled
        // voice that still counted would show up in the gains.
        for (int k = 0; k < 4; ++k)
            g.setVoice (k, 1.0f, c.pan);
        g.settle();

        const auto gains = g.node.getBalanceGainTargets();
        EXPECT_NEAR (gains.left, c.left, 2.0e-3f) << c.what;
        EXPECT_NEAR (gains.right, c.right, 2.0e-3f) << c.what;
        EXPECT_NEAR (g.node.getMakeupGainDb(), -3.0f + c.extraMakeupDb, 1.0e-3f) << c.what;
    }

    // No voice sounds: silence.
    VocoderGraph g;
    // Gains of zero must give exact silence, although voice and carrier both carry noise.
    g.enableVoices ({ false, false, false, false });
    const auto voice = renderWhiteNoise (8000, 0.3f, 4);
    EXPECT_EQ (firstNonZero (g.render (voice, renderWhiteNoise (8000, 0.3f, 5))), -1);
}

TEST (LPCVocoderNode, ABalanceChangeReachesTheOutputExactlyTheGainDelayLater)
{
    // Two renders alike but for a pan that moves at a block boundary: they
    // part exactly the gains' delay after it, on the side that loses level.
    constexpr int changeAt = 4096;
    // Leaves 9000 - 4096 = 4904 samples after the change, enough for the delay to pass and the new
    // gain to show.
    constexpr int length = 9000;
    const auto voice = renderWhiteNoise (length, 0.3f, 21);
    const auto carrier = renderWhiteNoise (length, 0.3f, 22);
    // Takes the samples from "from" up to but not including "to", so the two parts join without a
    // gap or overlap.
    const auto part = [] (const std::vector<float>& x, int from, int to)
    { return std::vector<float> (x.begin() + from, x.begin() + to); };

    juce::AudioBuffer<float> outputs[2];

    // Each pass builds a new graph, so the two renders start from the same state. The comparison
    // has to wait for the second pass, when both outputs are filled.
    for (int moved = 0; moved < 2; ++moved)
    {
        VocoderGraph g;
        g.setMode (TVKPitchDetectionNode::pitchTrack);
        g.enableVoices ({ true, false, false, false });
        g.setVoice (0, 1.0f, 0.0f);
        const auto before = g.render (part (voice, 0, changeAt), part (carrier, 0, changeAt));
        if (moved == 1)
            g.setVoice (0, 1.0f, 1.0f);
        const auto after = g.render (part (voice, changeAt, length), part (carrier, changeAt, length));
        // With a delay of 0 the check below would say nothing about the waiting of the gains.
        ASSERT_GT (g.node.getGainDelaySamples(), 0);
        // Joins both parts into one buffer, so that sample positions count from the start of the
        // whole render.
        outputs[moved].setSize (2, length);
        outputs[moved].copyFrom (0, 0, before, 0, 0, changeAt);
        outputs[moved].copyFrom (1, 0, before, 1, 0, changeAt);
        outputs[moved].copyFrom (0, changeAt, after, 0, 0, length - changeAt);
        outputs[moved].copyFrom (1, changeAt, after, 1, 0, length - changeAt);

        if (moved == 1)
        {
            int firstDifference = -1;
            // Compares the left channel, because the move to the right takes its gain from 1 to 0.
            // The samples must be identical up to the change, so the comparison is exact.
            for (int i = 0; i < length && firstDifference < 0; ++i)
                if (outputs[0].getSample (0, i) != outputs[1].getSample (0, i))
                    firstDifference = i;

            ASSERT_NE (firstDifference, -1);
            EXPECT_EQ (firstDifference, changeAt + g.node.getGainDelaySamples());
            // Shows that the change goes the right way: by the last sample the left side is
            // quieter in the moved render.
            EXPECT_LT (std::abs (outputs[1].getSample (0, length - 1)),
                       std::abs (outputs[0].getSample (0, length - 1)));
        }
    }
}

TEST (LPCVocoderNode, CarrierPassthroughHandsTheCarrierOnWithoutTheFrameLatency)
{
    VocoderGraph g;
    auto* info = g.graph.getProcessor().getGlobalInfo();
    ASSERT_NE (info, nullptr);
    // Declared after the graph and so destroyed before it, while the settings it refers to still
    // exist.
    const DeveloperSwitch passthrough (*info, TVKServiceKeys::CARRIER_PASSTHROUGH);
    // The node takes the switch over while processing, so the latency is read only after a render.
    g.settle();
    EXPECT_EQ (g.node.getLatencySamples(), 0);

    const auto carrier = renderWhiteNoise (4096, 0.3f, 5);
    const auto out = g.render (renderWhiteNoise (4096, 0.3f, 4), carrier);
    // From here on the output must equal the carrier bit for bit at the same position, which rules
    // out both a delay and a gain. The first 2048 samples are not checked.
    for (int i = 2048; i < 4096; ++i)
        ASSERT_EQ (out.getSample (0, i), carrier[static_cast<size_t> (i)]) << i;
}

TEST (LPCVocoderNode, ProcessingAfterPrepareAllocatesNothing)
{
    VocoderGraph g;
    g.enableVoices ({ true, true, false, false });
    g.setPlain (resolutionIndex, 0.7f);
    // Lets the node take over the voices and the resolution before counting starts, so that only
    // steady processing is measured.
    g.settle();
    // The block and the MIDI buffer are created outside the counted part, so their own memory does
    // not add to the result.
    juce::AudioBuffer<float> block (4, 512);
    juce::MidiBuffer midi;
    const auto allocations = NodeTestGraph::allocationsWhile (
        [&]
        {
            for (int b = 0; b < 64; ++b)
            {
                // Each channel gets a sine of its own frequency, and the phase runs on over block
                // boundaries through b * 512 + i.
                for (int channel = 0; channel < 4; ++channel)
                    for (int i = 0; i < 512; ++i)
                        block.setSample (channel, i,
                                         0.5f * std::sin (0.013f * static_cast<float> ((channel + 1) * (b * 512 + i))));
                g.graph.process (block, midi);
            }
        });
    // A single allocation in the 64 blocks fails the test, as allocating on the audio thread can
    // cause dropouts.
    EXPECT_EQ (allocations, 0);
}
