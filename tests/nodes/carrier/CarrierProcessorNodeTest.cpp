#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nodes/carrier/CarrierTestGraph.h"
#include "orvia_test/Signals.h"

using namespace orvia::test;

namespace
{
namespace Keys = TVKConstants::CarrierProcessorKeys;
namespace Pitch = TVKConstants::PitchDetectionKeys;

juce::MidiBuffer noteOn (int note, int at = 0)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), at);
    return midi;
}
} // namespace

TEST (CarrierProcessorNode, MidiInstrumentPlaysTheNotesPitch)
{
    for (const auto& [note, hz] : { std::pair { 69, 440.0 }, std::pair { 60, 261.6256 } })
    {
        CarrierTestGraph g (TVKPitchDetectionNode::midiInstrument);
        g.setCarrierProperty (Keys::oscillatorMode, 5);
        const auto out = g.renderSilence (44100, noteOn (note));
        const auto tone = channelOf (out, 0, 22050);
        EXPECT_GT (rmsOf (tone), 0.01) << note;
        EXPECT_NEAR (measurePitch (tone, 44100.0), hz, hz * 0.002) << note;
    }
}
