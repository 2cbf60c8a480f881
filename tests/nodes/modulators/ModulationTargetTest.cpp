/*
 * Runs each modulation source into the gain of a second node and measures the effect on audio. A
 * Case builds its source and sets it up; the test then adds GainTarget, prepares the graph, and
 * only after that connects the modulation and stores its amount. A constant input makes the output
 * level a direct reading of the gain. The extremes of the second half of the render are compared
 * with those computed from the source's range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ModulatorTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/NodeTestSupport.h"
#include "nodes/modulators/TVKMacroNode.h"
#include "nodes/modulators/TVKSynthClickableEnvelopeNode.h"
#include "nodes/modulators/TVKSynthEnvelopeFollowerNode.h"
#include "nodes/modulators/TVKSynthMorphingLFONode.h"
#include "orvia_test/Sanitizers.h"

using namespace orvia::test;

namespace
{
constexpr int targetNode = 32; // Distortion A
constexpr int distortionKind = 9;
constexpr int distortionInputs = 362;
constexpr int inputGainIndex = 90; // its row 0, in dB
constexpr double sampleRate = 44100.0;
constexpr float inputLevel = 0.5f;
// Negative, so the source's highest value gives the lowest gain; the comparisons at the end of the
// test cross over for this reason.
constexpr float amount = -0.5f;

/** Stands in for an effect: scales its audio by row 0 (the input gain, in dB). */
class GainTarget final : public TestNode
{
public:
    explicit GainTarget (TVKProcessorInterface* processorInterface)
        : TestNode (targetNode, distortionKind, distortionInputs, 2, processorInterface)
    {
        recordEvents = false;
    }

    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // JUCE turns levels at or below its floor into silence. The floor of -1000 dB, in place of
        // the default -100, keeps low settings on the ordinary decibel curve.
        const auto gain = juce::Decibels::decibelsToGain (values[0], -1000.0f);
        buffer.applyGain (0, 0, buffer.getNumSamples(), gain);
        buffer.applyGain (1, 0, buffer.getNumSamples(), gain);
    }
};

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

// Each source reaches a parameter of another node through the framework's
// modulation: its channel 0 into the parameter's modulation input for that
// source, with the connection's amount in the target's state.
TEST (ModulationTarget, EverySourceMovesAParameterOfAnotherNode)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    const auto hz = [] (NodeTestGraph& graph, TVKProcessorNodeBase& node, int rateIndex, const char* rate)
    {
        // Mapping 0 goes in before the text, so that the rate is read in Hz.
        node.getState().setProperty (TVKConstants::MorphingLFOKeys::rateCurrentMapping, 0, nullptr);
        graph.setParameterText (rateIndex, rate);
    };

    // Macro and follower hold one value, so low equals high. The LFO and the curve run at 2 Hz and
    // complete two cycles in the measured second, which takes them through 0 and 1 whatever their
    // phase.
    const Case cases[] {
        { "macro", 3, [] (TVKProcessorInterface* p) { return std::make_unique<TVKMacroNode> (3, p); },
          [] (NodeTestGraph& graph, TVKProcessorNodeBase&) { graph.setParameterText (0, "80%"); }, 0.8f, 0.8f },
        { "LFO", 5, [] (TVKProcessorInterface* p) { return std::make_unique<TVKSynthMorphingLFONode> (5, p); },
          [hz] (NodeTestGraph& graph, TVKProcessorNodeBase& node) { hz (graph, node, 2, "2 Hz"); }, 0.0f, 1.0f },
        { "curve", 6, [] (TVKProcessorInterface* p) { return std::make_unique<TVKSynthClickableEnvelopeNode> (6, p); },
          [hz] (NodeTestGraph& graph, TVKProcessorNodeBase& node) { hz (graph, node, 6, "2 Hz"); }, 0.0f, 1.0f },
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

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NodeTestGraph graph;
        auto& source = graph.add (c.make (graph.interface()));
        auto& target = graph.add (std::make_unique<GainTarget> (graph.interface()));
        graph.connectStereo (NodeTestGraph::audioInput, 0, targetNode, 0);
        graph.connectStereo (targetNode, 0, NodeTestGraph::audioOutput, 0);
        graph.prepare (sampleRate, 512);
        c.setUp (graph, source);

        // Connected by the graph manager once the rows are bound, as the graph builder does; the graph
        // rebuilds on the message thread.
        auto& gain = graph.parameter (inputGainIndex);
        // The source's offset from the first macro node selects both the target's input channel
        // and the property holding the amount. The two must use the same offset, or the amount
        // would belong to another source.
        const auto modulator = c.source - TVKConstants::firstMacroNode;
        graph.getGraph().addConnection (c.source, 0, targetNode, gain.getSpec().firstModulationChannel + modulator,
                                        false);
        target.getState().setProperty (gain.getModulationPropertyID (0, modulator), amount, nullptr);
        NodeTestGraph::pumpMessages();
        // Pumping the messages lets the rebuild take place before this check. Without modulation
        // on the row, the render would only measure the unmodulated gain.
        ASSERT_TRUE (target.getParameterHandler().rowHasModulation (0));

        juce::AudioBuffer<float> input (2, static_cast<int> (2.0 * sampleRate));
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (input.getWritePointer (channel), inputLevel, input.getNumSamples());

        const auto output = graph.render (input);
        // The first second is skipped so that the follower and the gain can settle; the measured
        // one runs to the end of the buffer.
        const auto* left = output.getReadPointer (0) + static_cast<int> (sampleRate);
        const auto [lowest, highest] = std::minmax_element (left, left + static_cast<int> (sampleRate));

        // The base value (0 dB) plus amount x source on the parameter's normalised scale.
        const auto base = gain.convertToNormalised (0.0f);
        // The sum is formed on the normalised scale and only then turned back into decibels. For
        // the macro at 0.8 that is base - 0.4; a source at 0 leaves 0 dB and an output of 0.5.
        const auto gainAt = [&] (float value)
        { return inputLevel * juce::Decibels::decibelsToGain (gain.convertToPlain (base + amount * value)); };

        EXPECT_NEAR (juce::Decibels::gainToDecibels (*lowest), juce::Decibels::gainToDecibels (gainAt (c.high)), 0.3f);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (*highest), juce::Decibels::gainToDecibels (gainAt (c.low)), 0.3f);
        EXPECT_LT (*highest, inputLevel * 1.0001f);
        // The lowest sample must be under 0.4, about 1.9 dB down, so a gain that stayed at its
        // base value cannot pass.
        EXPECT_LT (*lowest, 0.8f * inputLevel); // it moved
    }
}
