/*
 * Drives node 26 with random settings, changing chords and one input that serves as several
 * signals at once, and checks that its output stays well behaved. carrierRow() bundles a name, the
 * graph wiring, a settings picker and a note player into one row, and the test passes each row to
 * three checks. A row covers two detector modes: the wiring sets the first, and every settings
 * pick then chooses between the two.
 */
#include <gtest/gtest.h>

#include "nodes/carrier/CarrierTestGraph.h"
#include "orvia_test/NodeRobustness.h"
#include "orvia_test/Sanitizers.h"

using namespace orvia::test;

namespace
{
namespace Keys = TVKConstants::CarrierProcessorKeys;
namespace Pitch = TVKConstants::PitchDetectionKeys;

/** The carrier's discrete settings and node 24's mode and scale as presets may
    store them, values beyond their ranges included. */
void pickCarrierSettings (TVKCarrierProcessorNode& node, ParameterPicker& p, int firstMode, int secondMode)
{
    auto& state = node.getState();
    state.setProperty (Keys::oscillatorMode, p.pickInt (1, 15), nullptr);
    state.setProperty (Keys::intervalHoldActive, p.coin(), nullptr);
    state.setProperty (Keys::pitchBendRangeSemitones, p.pickInt (0, 96), nullptr);
    // The loop is bounded by oscEnabled but indexes oscFixedTuningActive too, so the second array
    // needs at least as many keys.
    for (size_t k = 0; k < Keys::oscEnabled.size(); ++k)
    {
        state.setProperty (Keys::oscEnabled[k], p.coin(), nullptr);
        state.setProperty (Keys::oscFixedTuningActive[k], p.coin(), nullptr);
    }

    // A null detector leaves only the carrier's own settings randomised.
    if (auto* detector = node.getVoiceChainNode())
    {
        auto& settings = detector->getState();
        settings.setProperty (Pitch::globalSynthMode, p.coin() ? firstMode : secondMode, nullptr);
        settings.setProperty (Pitch::scaleRoot, p.pickInt (0, 11), nullptr);
        settings.setProperty (Pitch::scaleType, p.pickInt (-1, 18), nullptr);
        settings.setProperty (Pitch::scaleSnapMode, p.pickInt (0, 2), nullptr);
        for (const auto& key : Pitch::noteActive)
            settings.setProperty (key, p.coin(), nullptr);
    }
}

/** Chords that come and go on three channels, with pitch bend between. */
void playNotes (juce::MidiBuffer& midi, int block, int numSamples)
{
    // Worked for block 5: channel 3, notes 75 and 79, bend 13655. In block 6 the bend wraps, as 6
    // x 2731 = 16386 gives 2 within the wheel's 14-bit range.
    const auto channel = 1 + block % 3;
    const auto note = 40 + (block * 7) % 36;
    midi.addEvent (juce::MidiMessage::noteOn (channel, note, 0.7f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (channel, note + 4, 0.5f), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (channel, (block * 2731) % 16384), numSamples / 3);
    // Releases the chord of two blocks ago by repeating its formulas, so a change to the channel
    // or note pattern above must be made here too: block 5 ends notes 61 and 65 on channel 1,
    // which block 3 started. The clamp makes blocks 0, 1 and 2 all release block 0's chord, so
    // some note-offs repeat an earlier one.
    const auto before = std::max (0, block - 2);
    midi.addEvent (juce::MidiMessage::noteOff (1 + before % 3, 40 + (before * 7) % 36), numSamples / 2);
    midi.addEvent (juce::MidiMessage::noteOff (1 + before % 3, 44 + (before * 7) % 36), numSamples - 1);
}

/** Node 24 beside node 26 for the settings; the input is the sidechain, the
    voice and (its right channel) the pitch, so the pitch jumps all over. */
NodeRow<TVKCarrierProcessorNode> carrierRow (const char* name, int firstMode, int secondMode)
{
    return NodeRow<TVKCarrierProcessorNode> (name, 1000.0f)
        .wire (
            [firstMode] (NodeTestGraph& graph, TVKCarrierProcessorNode&)
            {
                constexpr int n26 = TVKConstants::carrierProcessorNode;
                // Gets no audio connection: it is here for its settings, which
                // pickCarrierSettings() reaches through the carrier.
                auto& detector = graph.add (std::make_unique<TVKPitchDetectionNode> (graph.interface()));
                detector.getState().setProperty (Pitch::globalSynthMode, firstMode, nullptr);
                graph.connectStereo (NodeTestGraph::audioInput, 0, n26, 0);
                graph.connectStereo (NodeTestGraph::audioInput, 0, n26, 2);
                graph.connect (NodeTestGraph::audioInput, 1, n26, TVKCarrierProcessorNode::pitchInputChannel);
                graph.connect (NodeTestGraph::audioInput, 0, n26, TVKCarrierProcessorNode::freezeInputChannel);
                graph.connectMidi (NodeTestGraph::midiInput, n26);
                graph.connectStereo (n26, 0, NodeTestGraph::audioOutput, 0);
            })
        .properties ([firstMode, secondMode] (TVKCarrierProcessorNode& node, ParameterPicker& p)
                     { pickCarrierSettings (node, p, firstMode, secondMode); })
        .notes (playNotes);
}
} // namespace

// The carrier's LFOs and choruses move per block, so runs are compared by the
// fixture's finite, tail and allocation checks only.
TEST (CarrierProcessorNodeRobustness, StaysFiniteAndBoundedLeavesNoDenormalsAndNeverAllocates)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    const std::vector<RobustnessRow> rows {
        carrierRow ("CarrierTracking", TVKPitchDetectionNode::pitchTrack, TVKPitchDetectionNode::midiTrack),
        carrierRow ("CarrierMidiExternal", TVKPitchDetectionNode::midiInstrument, TVKPitchDetectionNode::external),
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        robustness::expectFiniteAndBounded (row);
        robustness::expectNoDenormalsInSilentTail (row);
        robustness::expectNoAllocation (row);
    }
}
