#include <gtest/gtest.h>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/NodeTestSupport.h"
#include "nodes/CarrierStandIn.h"
#include "nodes/TVKLPCVocoderNode.h"
#include "nodes/TVKModulatorInputNode.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "nodes/TVKVocoderOutputNode.h"
#include "nodes/TVKVocoderPitchCorrectionNode.h"
#include "orvia_test/NodeRobustness.h"

using namespace orvia::test;

namespace
{
namespace Pitch = TVKConstants::PitchDetectionKeys;

/** Node 24's discrete settings as presets may store them, roots, scale
    types and snap modes beyond their ranges included. The mode is one of two
    of equal latency and the range stays: a latency change rebuilds the graph,
    which on this (the message) thread would allocate inside the counted
    processing. Mode and range changes have allocation tests of their own. */
void pickPitchSettings (TVKPitchDetectionNode& detector, ParameterPicker& p, bool tracking)
{
    auto& state = detector.getState();
    const auto first = tracking ? TVKPitchDetectionNode::pitchTrack : TVKPitchDetectionNode::midiInstrument;
    const auto second = tracking ? TVKPitchDetectionNode::midiTrack : TVKPitchDetectionNode::external;
    state.setProperty (Pitch::globalSynthMode, p.coin() ? first : second, nullptr);
    state.setProperty (Pitch::scaleRoot, p.pickInt (0, 11), nullptr);
    state.setProperty (Pitch::scaleType, p.pickInt (-1, 18), nullptr);
    state.setProperty (Pitch::scaleSnapMode, p.pickInt (0, 2), nullptr);
    state.setProperty (Pitch::pitchGlideActive, p.coin(), nullptr);
    state.setProperty (Pitch::dryPitchCorrectionActive, p.coin(), nullptr);

    if (! tracking)
        state.setProperty (Pitch::pitchDetectorRange, p.pickInt (0, 3), nullptr);

    for (const auto& key : Pitch::noteActive)
        state.setProperty (key, p.coin(), nullptr);
}

/** A pass-through carrier at node 26 takes the input crossed over, so voice
    and carrier differ. */
void wireVocoder (NodeTestGraph& graph, TVKLPCVocoderNode&)
{
    graph.add (std::make_unique<CarrierStandIn> (graph.interface()));
    graph.connect (NodeTestGraph::audioInput, 1, TVKConstants::carrierProcessorNode, 0);
    graph.connect (NodeTestGraph::audioInput, 0, TVKConstants::carrierProcessorNode, 1);
    graph.connectStereo (TVKConstants::carrierProcessorNode, 0, TVKConstants::lpcVocoderNode,
                         TVKLPCVocoderNode::carrierChannel);
    graph.connectStereo (NodeTestGraph::audioInput, 0, TVKConstants::lpcVocoderNode, 0);
    graph.connectStereo (TVKConstants::lpcVocoderNode, 0, NodeTestGraph::audioOutput, 0);
}

std::vector<RobustnessRow> voiceChainRows()
{
    return {
        // +24 dB of input gain on full-scale input.
        NodeRow<TVKModulatorInputNode> ("ModulatorInputNode", 20.0f)
            .properties (
                [] (TVKModulatorInputNode& node, ParameterPicker& p)
                {
                    node.getState().setProperty (TVKConstants::ModulatorInputKeys::gateSpeedMode, p.pickInt (0, 1),
                                                 nullptr);
                    node.getState().setProperty (TVKConstants::ModulatorInputKeys::freezeMode, p.pickInt (0, 1),
                                                 nullptr);
                })
            .perBlock (1.0e-3f, "the input gain and gate settings are pulled once per internal block"),

        // A pitch in Hz, at most the analysis rate.
        NodeRow<TVKPitchDetectionNode> ("PitchDetectionNodeTracking", 24001.0f)
            .properties ([] (TVKPitchDetectionNode& node, ParameterPicker& p) { pickPitchSettings (node, p, true); }),

        // The input, passed; it starts in a passing mode, so the first settings
        // change no latency.
        NodeRow<TVKPitchDetectionNode> ("PitchDetectionNodePassing", 1.01f)
            .make (
                [] (TVKProcessorInterface* processor)
                {
                    auto node = std::make_unique<TVKPitchDetectionNode> (processor);
                    node->getState().setProperty (Pitch::globalSynthMode, TVKPitchDetectionNode::external, nullptr);
                    return node;
                })
            .properties ([] (TVKPitchDetectionNode& node, ParameterPicker& p) { pickPitchSettings (node, p, false); }),

        // Correcting, node 24 beside it holding the settings (fixed: they are
        // not this node's state). Its pitch input takes the input's right
        // channel, so the ratio jumps all over its range; a pitch from node 24
        // would bring the graph's alignment delays, which no node reset clears.
        // The shifter's overlap-add of full-scale input.
        NodeRow<TVKVocoderPitchCorrectionNode> ("PitchCorrectionNode", 20.0f)
            .wire (
                [] (NodeTestGraph& graph, TVKVocoderPitchCorrectionNode&)
                {
                    auto& detector = graph.add (std::make_unique<TVKPitchDetectionNode> (graph.interface()));
                    detector.getState().setProperty (Pitch::dryPitchCorrectionActive, true, nullptr);
                    graph.connect (NodeTestGraph::audioInput, 0, TVKConstants::pitchCorrectionNode, 0);
                    graph.connect (NodeTestGraph::audioInput, 0, TVKConstants::pitchCorrectionNode, 1);
                    graph.connect (NodeTestGraph::audioInput, 1, TVKConstants::pitchCorrectionNode,
                                   TVKVocoderPitchCorrectionNode::pitchInputChannel);
                    graph.connectStereo (TVKConstants::pitchCorrectionNode, 0, NodeTestGraph::audioOutput, 0);
                }),

        // The level ratio is bent below 6; at 96 kHz through one halving and back.
        NodeRow<TVKLPCVocoderNode> ("LPCVocoderNode", 64.0f)
            .wire (wireVocoder)
            .perBlock (1.0e-3f, "the resolution is pulled once per internal block"),
        NodeRow<TVKLPCVocoderNode> ("LPCVocoderNode96k", 64.0f)
            .wire (wireVocoder)
            .rate (96000.0)
            .perBlock (1.0e-3f, "the resolution is pulled once per internal block"),

        // +24 dB on the parabolic blend of full-scale wet and dry (at most 1.5), the limiter off.
        NodeRow<TVKVocoderOutputNode> ("VocoderOutputNode", 25.0f)
            .wire (
                [] (NodeTestGraph& graph, TVKVocoderOutputNode&)
                {
                    graph.connectStereo (NodeTestGraph::audioInput, 0, TVKConstants::vocoderOutputNode, 0);
                    graph.connect (NodeTestGraph::audioInput, 1, TVKConstants::vocoderOutputNode,
                                   TVKVocoderOutputNode::dryChannel);
                    graph.connect (NodeTestGraph::audioInput, 0, TVKConstants::vocoderOutputNode,
                                   TVKVocoderOutputNode::dryChannel + 1);
                    graph.connectStereo (TVKConstants::vocoderOutputNode, 0, NodeTestGraph::audioOutput, 0);
                })
            .properties (
                [] (TVKVocoderOutputNode& node, ParameterPicker& p) {
                    node.getState().setProperty (TVKConstants::VocoderOutputKeys::outputLimiterMode, p.pickInt (0, 2),
                                                 nullptr);
                })
            .perBlock (1.0e-3f, "the gain and the mix are pulled once per internal block"),
    };
}
} // namespace

ORVIA_ROBUSTNESS_TABLE (VoiceChainNodes, voiceChainRows);
