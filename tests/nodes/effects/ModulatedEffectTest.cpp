#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "EffectNodeTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/effects/TVKSimpleEQNode.h"
#include "nodes/modulators/TVKMacroNode.h"
#include "nodes/modulators/TVKSynthClickableEnvelopeNode.h"
#include "nodes/modulators/TVKSynthEnvelopeFollowerNode.h"
#include "nodes/modulators/TVKSynthMorphingLFONode.h"
#include "orvia_test/Sanitizers.h"

using namespace orvia::test;

namespace
{
using EQ = TVKSimpleEQNode;
namespace Keys = TVKConstants::SimpleEQKeys;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr float inputLevel = 0.5f;
constexpr float amount = 0.25f;
constexpr int lowShelfGainRow = EQ::firstBandRow + 2;
constexpr int mixRow = 2;

struct Case
{
    const char* name;
    int source;
    std::function<std::unique_ptr<TVKProcessorNodeBase> (TVKProcessorInterface*)> make;
    std::function<void (NodeTestGraph&, TVKProcessorNodeBase&)> setUp;
    /** The source's lowest and highest values over the measured second. */
    float low;
    float high;
};
} // namespace

// Each source drives the low shelf's gain of an EQ in slot A through the
// framework's modulation: its channel 0 into the row's modulation input for
// that source, the amount in the EQ's state. A steady input is the shelf's
// own region, so the output level is the shelf gain the modulation sets.
TEST (ModulatedEffect, EverySourceMovesAnEffectsMainParameter)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    const auto hz = [] (NodeTestGraph& graph, TVKProcessorNodeBase& node, int rateIndex)
    {
        node.getState().setProperty (TVKConstants::MorphingLFOKeys::rateCurrentMapping, 0, nullptr);
        graph.setParameterText (rateIndex, "2 Hz");
    };

    const Case cases[] {
        { "macro", 3, [] (TVKProcessorInterface* p) { return std::make_unique<TVKMacroNode> (3, p); },
          [] (NodeTestGraph& graph, TVKProcessorNodeBase&) { graph.setParameterText (0, "80%"); }, 0.8f, 0.8f },
        { "LFO", 5, [] (TVKProcessorInterface* p) { return std::make_unique<TVKSynthMorphingLFONode> (5, p); },
          [hz] (NodeTestGraph& graph, TVKProcessorNodeBase& node) { hz (graph, node, 2); }, 0.0f, 1.0f },
        { "curve", 6, [] (TVKProcessorInterface* p) { return std::make_unique<TVKSynthClickableEnvelopeNode> (6, p); },
          [hz] (NodeTestGraph& graph, TVKProcessorNodeBase& node) { hz (graph, node, 6); }, 0.0f, 1.0f },
        { "follower", 7,
          [] (TVKProcessorInterface* p)
          {
              auto follower = std::make_unique<TVKSynthEnvelopeFollowerNode> (7, p);
              follower->setUseVoiceInputs (false);
              return follower;
          },
          [] (NodeTestGraph& graph, TVKProcessorNodeBase&)
          {
              graph.connectStereo (NodeTestGraph::audioInput, 0, 7, 0);
              graph.setParameterText (8, "1");
          },
          inputLevel, inputLevel },
    };

    const auto eqNode = TVKConstants::getEffectNode (0, EQ::effectKind);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NodeTestGraph graph;
        auto& source = graph.add (c.make (graph.interface()));
        auto& eq = graph.add (std::make_unique<EQ> (eqNode, graph.interface()));

        for (int band = 1; band < EQ::numBands; ++band)
            eq.getState().setProperty (Keys::filterEnabled[static_cast<size_t> (band)], false, nullptr);

        graph.connectStereo (NodeTestGraph::audioInput, 0, eqNode, 0);
        graph.connectStereo (eqNode, 0, NodeTestGraph::audioOutput, 0);
        graph.prepare (sampleRate, blockSize);
        c.setUp (graph, source);

        auto& mix = graph.parameter (effectParameterIndex (0, EQ::effectKind, mixRow));
        mix.setValueNotifyingHost (mix.convertToNormalised (1.0f));
        mix.jumpRampToValue();
        auto& gain = graph.parameter (effectParameterIndex (0, EQ::effectKind, lowShelfGainRow));
        gain.setValueNotifyingHost (gain.convertToNormalised (0.0f));
        gain.jumpRampToValue();

        // Connected once the rows are bound, as the graph builder does; the graph rebuilds on the message thread.
        const auto modulator = c.source - TVKConstants::firstMacroNode;
        graph.getGraph().addConnection (c.source, 0, eqNode, gain.getSpec().firstModulationChannel + modulator, false);
        eq.getState().setProperty (gain.getModulationPropertyID (0, modulator), amount, nullptr);
        NodeTestGraph::pumpMessages();
        ASSERT_TRUE (eq.getParameterHandler().rowHasModulation (lowShelfGainRow));

        juce::AudioBuffer<float> input (2, static_cast<int> (2.0 * sampleRate));
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (input.getWritePointer (channel), inputLevel, input.getNumSamples());

        const auto output = graph.render (input);
        const auto* left = output.getReadPointer (0) + static_cast<int> (sampleRate);
        const auto [lowest, highest] = std::minmax_element (left, left + static_cast<int> (sampleRate));

        // The base value (0 dB) plus amount x source on the row's normalised scale; the gain's
        // smoothing and the shelf's settling take a little off the LFO's and curve's extremes.
        const auto base = gain.convertToNormalised (0.0f);
        const auto levelDbAt = [&] (float value)
        { return juce::Decibels::gainToDecibels (inputLevel) + gain.convertToPlain (base + amount * value); };

        EXPECT_NEAR (juce::Decibels::gainToDecibels (*lowest), levelDbAt (c.low), 0.5f);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (*highest), levelDbAt (c.high), 0.5f);
        EXPECT_GT (*highest, 1.5f * inputLevel); // it moved
    }
}
