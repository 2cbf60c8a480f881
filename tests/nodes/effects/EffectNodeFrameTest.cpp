#include <gtest/gtest.h>

#include <complex>
#include <functional>

#include "EffectNodeTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/NodeTestSupport.h"
#include "nodes/effects/TVKCrushDistortionNode.h"
#include "nodes/effects/TVKMorphingFilterNode.h"
#include "nodes/effects/TVKMultiBandCompressorNode.h"
#include "nodes/effects/TVKRingShiftNode.h"
#include "nodes/effects/TVKSimpleChorusNode.h"
#include "nodes/effects/TVKSimpleDelayNode.h"
#include "nodes/effects/TVKSimpleEQNode.h"
#include "nodes/effects/TVKSimpleReverbNode.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"
#include "orvia_test/ToneMeasure.h"

using namespace orvia::test;

namespace
{
using Make = std::function<std::unique_ptr<TVKEffectNodeBase> (int, TVKProcessorInterface*)>;

template <typename Node>
Make maker()
{
    return [] (int number, TVKProcessorInterface* p) { return std::make_unique<Node> (number, p); };
}

struct EffectKind
{
    int k;
    const char* className;
    const char* prefix;
    int kind, rows, inputs;
    Make make;
    int spectrumFeeds; // input only, or input and output
};

const std::vector<EffectKind>& effectKinds()
{
    static const std::vector<EffectKind> kinds {
        { 0, "TVKCrushDistortionNode", "Distortion", 9, 9, 362, maker<TVKCrushDistortionNode>(), 1 },
        { 1, "TVKSimpleReverbNode", "Reverb", 10, 10, 402, maker<TVKSimpleReverbNode>(), 1 },
        { 2, "TVKSimpleChorusNode", "Chorus", 11, 7, 282, maker<TVKSimpleChorusNode>(), 0 },
        { 3, "TVKSimpleDelayNode", "Delay", 8, 10, 402, maker<TVKSimpleDelayNode>(), 1 },
        { 4, "TVKRingShiftNode", "Shifter", 15, 7, 282, maker<TVKRingShiftNode>(), 0 },
        { 5, "TVKMorphingFilterNode", "Filter", 13, 7, 282, maker<TVKMorphingFilterNode>(), 2 },
        { 6, "TVKMultiBandCompressorNode", "Compressor", 14, 23, 362, maker<TVKMultiBandCompressorNode>(), 0 },
        { 7, "TVKSimpleEQNode", "Equalizer", 12, 15, 602, maker<TVKSimpleEQNode>(), 2 },
    };
    return kinds;
}

/** Any effect alone in the processor, from its main input to its output. */
struct AnyEffect
{
    AnyEffect (const EffectKind& kind, int slot, double rate = 44100.0, int blockSize = 256)
        : effectKind (kind), number (TVKConstants::getEffectNode (slot, kind.k))
    {
        node = &graph.add (kind.make (number, graph.interface()));
        graph.connectStereo (NodeTestGraph::audioInput, 0, number, 0);
        graph.connectStereo (number, 0, NodeTestGraph::audioOutput, 0);
        graph.prepare (rate, blockSize);
        slotIndex = slot;
    }

    TVKParameter& parameter (int row) { return graph.parameter (effectParameterIndex (slotIndex, effectKind.k, row)); }

    void set (int row, float plain)
    {
        auto& p = parameter (row);
        p.setValueNotifyingHost (p.convertToNormalised (plain));
        p.jumpRampToValue();
    }

    const EffectKind& effectKind;
    int number;
    int slotIndex = 0;
    NodeTestGraph graph;
    TVKEffectNodeBase* node = nullptr;
};
} // namespace

// Slot x, effect k: node 32 + 11 x + k, "<prefix> <letter>", rows bound to catalogue 90 + 88 x + offset(k) + r.
TEST (EffectNodeFrame, EveryEffectSitsAtItsSlotNumberWithItsNamesBusesAndRows)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    for (const auto& kind : effectKinds())
    {
        for (const auto slot : { 0, 6, 11 })
        {
            const auto letter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
            SCOPED_TRACE (juce::String (kind.className) + " in slot " + letter);
            AnyEffect effect (kind, slot);
            auto& node = *effect.node;

            EXPECT_EQ (node.getNodeId(), 32 + 11 * slot + kind.k);
            EXPECT_EQ (node.getDisplayName(), juce::String (kind.prefix) + " " + letter);
            EXPECT_EQ (node.getState().getType().toString(), juce::String (kind.className) + "_Slot" + letter);
            EXPECT_EQ (node.getNodeKind(), kind.kind);
            EXPECT_EQ (node.getNumRows(), kind.rows);
            EXPECT_EQ (node.getTotalNumInputChannels(), kind.inputs);
            EXPECT_EQ (node.getTotalNumOutputChannels(), 2);

            for (int bus = 0; bus < node.getBusCount (true); ++bus)
                EXPECT_LE (node.getChannelCountOfBus (true, bus), TVKProcessorNodeBase::maxChannelsPerBus);

            for (int row = 0; row < kind.rows; ++row)
            {
                const auto* bound = node.getParameterHandler().getParameter (row);
                ASSERT_EQ (bound, &effect.parameter (row)) << row;
                EXPECT_TRUE (
                    bound->getParameterID().startsWith (juce::String (kind.className) + "_Slot" + letter + "_"));
            }

            for (const auto& [row, key] : { std::pair { 0, "InputGain" }, std::pair { 1, "OutputGain" } })
                EXPECT_EQ (node.getParameterHandler().getParameter (row)->getSpec().key, key);
        }
    }
}

// The spectrum displays' feeds: the mid of the block before the effect (and,
// for the filter and the EQ, after it) at the node's rate, the newest first
// to a reader; a feed nobody reads fills once and then takes nothing more.
TEST (EffectNodeFrame, EffectsWithASpectrumDisplayFeedItThroughTheirReadout)
{
    constexpr int blockSize = 256;

    for (const auto& kind : effectKinds())
    {
        SCOPED_TRACE (kind.className);
        AnyEffect effect (kind, 3, 48000.0, blockSize);
        auto* readout = readoutCast<TVKEffectReadout> (effect.node->getReadout());

        if (kind.spectrumFeeds == 0)
        {
            // The shifter, the chorus and the compressor show values of their own, without feeds.
            if (effect.node->getReadout() != nullptr)
            {
                ASSERT_NE (readout, nullptr);
                EXPECT_EQ (readout->numFeeds, 0);
            }
            continue;
        }

        ASSERT_NE (readout, nullptr);
        EXPECT_EQ (readout->numFeeds, kind.spectrumFeeds);
        EXPECT_EQ (readout->sampleRate.get(), 48000.0f);
        EXPECT_EQ (readout->getSpectrumFeed (TVKEffectReadout::outputSpectrum) != nullptr, kind.spectrumFeeds == 2);

        juce::AudioBuffer<float> input (2, blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            input.setSample (0, i, 0.5f);
            input.setSample (1, i, static_cast<float> (i) / blockSize);
        }
        (void) effect.graph.render (input);

        auto& feed = *readout->getSpectrumFeed (TVKEffectReadout::inputSpectrum);
        std::vector<float> taken (blockSize + 1);
        ASSERT_EQ (feed.copyLatest (taken.data(), blockSize + 1), blockSize);
        EXPECT_FLOAT_EQ (taken[0], 0.25f);
        EXPECT_FLOAT_EQ (taken[blockSize - 1], 0.5f * (0.5f + (blockSize - 1.0f) / blockSize));

        for (int block = 0; block < TVKEffectReadout::feedCapacity / blockSize + 2; ++block)
            (void) effect.graph.render (input);
        EXPECT_EQ (feed.getNumReady(), TVKEffectReadout::feedCapacity);
    }
}

// An effect switched on while audio runs is prepared and takes all its
// values before its first block: mix 0 and -6 dB input are there from the
// first sample, with no ramp from the stage's fully wet start.
TEST (EffectNodeFrame, AnEffectEnabledDuringPlaybackStartsAtItsValues)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    constexpr int blockSize = 256;
    const auto input = sineOf (440.0, 44100.0, 8 * blockSize, 0.5f);

    for (const auto& kind : effectKinds())
    {
        SCOPED_TRACE (kind.className);
        AnyEffect effect (kind, 3, 44100.0, blockSize);
        auto& graph = effect.graph.getGraph();
        (void) effect.graph.render (stereoOf (input));
        graph.setNodeBypassed (effect.number, true);
        (void) effect.graph.render (stereoOf (input));
        EXPECT_FALSE (effect.node->isPreparedNode());

        effect.set (0, -6.0f);
        effect.set (2, 0.0f);

        // One band: with more the dry copy passes the crossovers' all-passes.
        if (kind.k == 6)
            effect.node->getState().setProperty (TVKConstants::MultiBandCompressorKeys::numberOfBands, 1, nullptr);

        graph.setNodeBypassed (effect.number, false);
        const auto output = channelOf (effect.graph.render (stereoOf (input)), 0);
        const auto latency = static_cast<size_t> (effect.node->getLatencySamples());
        const auto gain = std::pow (10.0f, -6.0f / 20.0f);

        // The input gain of the delay and the reverb acts after the dry copy.
        const auto dryGain = kind.k == 1 || kind.k == 3 ? 1.0f : gain;

        for (size_t i = 0; i < output.size(); ++i)
            ASSERT_NEAR (output[i], i < latency ? 0.0f : dryGain * input[i - latency], 1.0e-5f) << i;
    }
}

// A modulation source's output reaches an effect row through the row's input
// channel: the filter's cut-off moves up and a tone above it comes through.
TEST (EffectNodeFrame, ModulationOnARowsInputChannelMovesTheEffect)
{
    const auto toneLevel = [] (float modulation)
    {
        EffectGraph<TVKMorphingFilterNode> effect;
        auto& source = effect.graph.add (std::make_unique<TestNode> (3, 18, 0, 1, effect.graph.interface()));
        source.recordEvents = false;
        source.sourceValue = modulation;

        auto& cutoff = effect.parameter (TVKMorphingFilterNode::cutoffRow);
        const auto channel = cutoff.getSpec().firstModulationChannel;
        effect.graph.getGraph().addConnection (3, 0, effect.node->getNodeId(), channel, false);
        effect.node->getState().setProperty (cutoff.getModulationPropertyID (0, 0), 1.0f, nullptr);
        effect.set (TVKMorphingFilterNode::cutoffRow, 100.0f);
        effect.graph.prepare (44100.0, 256);
        effect.applyNow();

        const auto output = channelOf (effect.render (stereoOf (sineOf (5000.0, 44100.0, 8192, 0.5f))), 0);
        return measureTone (output, 5000.0, 44100.0, 4096).first;
    };

    EXPECT_LT (toneLevel (0.0f), 0.001);
    EXPECT_GT (toneLevel (1.0f), 0.4);
}

// A loop or locate in the host leaves every effect running, so its tail plays
// on as if nothing happened; any other reset of the graph (a preset load
// resets it) clears the tail, so nothing of the old state is heard after it.
TEST (EffectNodeFrame, ALocateKeepsAnEffectsTailAndOtherResetsClearIt)
{
    constexpr int blockSize = 256, burstBlocks = 4, numBlocks = 200;
    const auto burst = renderWhiteNoise (burstBlocks * blockSize, 0.5f, 7);

    enum class Event
    {
        none,
        locate,
        reset
    };

    // The wet output after the burst, with the event at the burst's end.
    const auto tail = [&] (const EffectKind& kind, Event event)
    {
        AnyEffect effect (kind, 2, 44100.0, blockSize);
        effect.set (2, 1.0f);
        // The EQ is flat by default: a boosted band has memory to keep or clear.
        if (kind.k == 7)
            effect.set (5, 12.0f);
        TestTransport transport;
        effect.graph.getProcessor().setPlayHead (&transport);
        std::vector<float> output;

        for (int block = 0; block < numBlocks; ++block)
        {
            if (block == burstBlocks && event == Event::locate)
                transport.time += 10 * 44100;
            if (block == burstBlocks && event == Event::reset)
                effect.node->reset();

            juce::AudioBuffer<float> buffer (4, blockSize);
            buffer.clear();
            for (int i = 0; i < blockSize && block < burstBlocks; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, i, burst[static_cast<size_t> (block * blockSize + i)]);

            juce::MidiBuffer midi;
            effect.graph.process (buffer, midi);
            transport.time += blockSize;

            if (block >= burstBlocks)
                output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }

        effect.graph.getProcessor().setPlayHead (nullptr);
        return output;
    };

    for (const auto& kind : effectKinds())
    {
        SCOPED_TRACE (kind.className);
        const auto plain = tail (kind, Event::none);
        ASSERT_GT (rms (plain), 0.0);
        EXPECT_EQ (tail (kind, Event::locate), plain);
        EXPECT_EQ (rms (tail (kind, Event::reset)), 0.0);
    }
}

// The band-pass displays' copy: the delay, distortion and reverb hand their
// band filter's coefficients to the readout at prepare and whenever a block
// changes them (a settled band publishes nothing), and the readout says
// whether the node is prepared.
TEST (EffectNodeFrame, EffectsWithABandFilterPublishItThroughTheirReadout)
{
    struct BandCase
    {
        int k, frequencyRow, widthRow;
        std::function<const TVKVariableBandpass&(TVKEffectNodeBase&)> filterOf;
    };

    const BandCase cases[] {
        { 0, 7, 8,
          [] (TVKEffectNodeBase& n) -> const TVKVariableBandpass&
          { return dynamic_cast<TVKCrushDistortionNode&> (n).distortion.bandFilter; } },
        { 1, 8, 9,
          [] (TVKEffectNodeBase& n) -> const TVKVariableBandpass&
          { return dynamic_cast<TVKSimpleReverbNode&> (n).bandFilter; } },
        { 3, 6, 7,
          [] (TVKEffectNodeBase& n) -> const TVKVariableBandpass&
          { return dynamic_cast<TVKSimpleDelayNode&> (n).bandFilter; } },
    };

    for (const auto& c : cases)
    {
        const auto& kind = effectKinds()[static_cast<size_t> (c.k)];
        SCOPED_TRACE (kind.className);
        AnyEffect effect (kind, 2, 48000.0, 256);
        auto& readout = *readoutCast<TVKEffectReadout> (effect.node->getReadout());
        const auto& filter = c.filterOf (*effect.node);
        juce::AudioBuffer<float> input (2, 256);
        input.clear();

        EXPECT_TRUE (readout.prepared.get());
        EXPECT_TRUE (readout.bandpassChanged.get()) << "published at prepare";

        effect.set (c.frequencyRow, 1000.0f);
        effect.set (c.widthRow, 0.3f);

        for (int block = 0; block < 60; ++block)
            (void) effect.graph.render (input);

        ASSERT_TRUE (readout.bandpass.takeNewest());
        const auto response = readout.bandpass.getReadSlot();
        EXPECT_EQ (response.sampleRate, static_cast<double> (filter.sampleRate));
        EXPECT_EQ (response.lowerEdgeEnabled, filter.lowerEdgeEnabled);

        for (const auto hz : { 50.0f, 400.0f, 1000.0f, 3000.0f, 15000.0f })
        {
            const auto upper = std::abs (filter.upperEdge.getComplexResponse (hz).first);
            const auto lower = std::abs (filter.lowerEdge.getComplexResponse (hz).first);
            EXPECT_NEAR (response.magnitudeAt (hz), upper * lower, 1.0e-9 + 1.0e-6 * upper * lower) << hz;
        }

        readout.bandpassChanged.set (false);
        (void) effect.graph.render (input);
        EXPECT_FALSE (readout.bandpassChanged.get()) << "a settled band publishes nothing";
        EXPECT_FALSE (readout.bandpass.takeNewest());

        effect.set (c.frequencyRow, 4000.0f);
        (void) effect.graph.render (input);
        EXPECT_TRUE (readout.bandpassChanged.get());
        ASSERT_TRUE (readout.bandpass.takeNewest());
        EXPECT_GT (readout.bandpass.getReadSlot().magnitudeAt (4000.0), response.magnitudeAt (4000.0));

        effect.node->releaseResources();
        EXPECT_FALSE (readout.prepared.get());
    }
}

// The filter's and the shifter's display copies: each hands its record to
// the readout when a block changed it (a settled effect publishes nothing).
TEST (EffectNodeFrame, TheFilterAndTheShifterPublishTheirDisplayRecords)
{
    juce::AudioBuffer<float> input (2, 256);
    input.clear();

    {
        AnyEffect effect (effectKinds()[5], 0, 48000.0, 256);
        auto& node = dynamic_cast<TVKMorphingFilterNode&> (*effect.node);
        auto& readout = *readoutCast<TVKEffectReadout> (node.getReadout());
        effect.set (TVKMorphingFilterNode::cutoffRow, 800.0f);
        effect.set (TVKMorphingFilterNode::morphRow, 0.5f);

        for (int block = 0; block < 60; ++block)
            (void) effect.graph.render (input);

        ASSERT_TRUE (readout.morphFilterChanged.get());
        ASSERT_TRUE (readout.morphFilter.takeNewest());
        const auto& shown = readout.morphFilter.getReadSlot();
        EXPECT_EQ (shown.order, node.filter.getOrder());
        EXPECT_EQ (shown.morph, node.filter.getMorph());
        EXPECT_EQ (shown.rates[0], 48000.0);

        for (const auto hz : { 100.0, 800.0, 5000.0 })
        {
            // m = 1.5 between band-pass and high-pass, both sections in series.
            std::complex<double> h = 1.0;

            for (const auto* section : { &node.filter.sectionA, &node.filter.sectionB })
            {
                const auto r = section->getSection (0, 0).getComplexResponses (hz, 48000.0);
                h *= 0.75 * r.bandPass + 0.75 * r.highPass;
            }

            EXPECT_NEAR (shown.magnitudeAt (0, hz), std::abs (h), 1.0e-9) << hz;
        }

        readout.morphFilterChanged.set (false);
        (void) effect.graph.render (input);
        EXPECT_FALSE (readout.morphFilterChanged.get()) << "settled: nothing new";

        effect.set (TVKMorphingFilterNode::morphRow, 0.9f);
        (void) effect.graph.render (input);
        EXPECT_TRUE (readout.morphFilterChanged.get());
    }

    {
        AnyEffect effect (effectKinds()[4], 0, 48000.0, 256);
        auto& readout = *readoutCast<TVKEffectReadout> (effect.node->getReadout());
        effect.set (TVKRingShiftNode::frequencyRow, -300.0f);
        effect.set (TVKRingShiftNode::stereoRow, 0.5f);
        (void) effect.graph.render (input);

        ASSERT_TRUE (readout.ringShiftChanged.get());
        ASSERT_TRUE (readout.ringShift.takeNewest());
        const auto shown = readout.ringShift.getReadSlot();
        EXPECT_FLOAT_EQ (shown.shift, effect.parameter (TVKRingShiftNode::frequencyRow).getPlainValue());
        EXPECT_FLOAT_EQ (shown.stereo, 0.5f);
        EXPECT_FLOAT_EQ (shown.axisRange, 7500.0f);
        EXPECT_FLOAT_EQ (shown.axisDecades, 3.0f);
        EXPECT_EQ (shown.shiftMode, 0);

        readout.ringShiftChanged.set (false);
        (void) effect.graph.render (input);
        EXPECT_FALSE (readout.ringShiftChanged.get()) << "unchanged: nothing new";
    }
}
