/*
 * Plays MIDI notes, sine waves and sidechain audio through a carrier node and compares the result
 * with known pitches, sample positions and readout values. Two routes lead to the node:
 * CarrierTestGraph renders through a whole graph, where a detector node can add latency and set
 * the scale and mode, while DirectCarrierBlocks drives the carrier alone, one block at a time, for
 * sample-exact timing. Settings go in as properties or parameters, and results come back as audio,
 * as the synthesiser's voices and settings, or through the readout. Mapping changes and sample
 * loading depend on the message loop, so those tests pump messages before they judge the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graph/NodeTestSupport.h"
#include "nodes/carrier/CarrierTestGraph.h"
#include "orvia_test/NodeRobustness.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Signals.h"
#include "orvia_test/ToneMeasure.h"

using namespace orvia::test;

namespace
{
namespace Keys = TVKConstants::CarrierProcessorKeys;
namespace Pitch = TVKConstants::PitchDetectionKeys;

// Builds a buffer with one note-on, on channel 1 at velocity 0.8. The position counts samples from
// the start of the block or render the buffer is passed to. Callers add further events to the
// returned buffer to form chords.
juce::MidiBuffer noteOn (int note, int at = 0)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), at);
    return midi;
}

// The cast result is dereferenced unchecked, so the index must name an existing voice of this
// type. The reference reads live state: one taken before a block shows the voice's new frequency
// after it.
TVKOrviaMidiSynthVoice& midiVoice (TVKCarrierProcessorNode& node, int index)
{
    return *dynamic_cast<TVKOrviaMidiSynthVoice*> (node.getProcessor().synthesiser.getVoice (index));
}

// Returns the first index from the given start at which either of the first two channels differs
// from exact zero, or -1 if none does. The buffer must have at least two channels. With no
// threshold, even tiny leakage ahead of a note counts as its start.
int firstNonZero (const juce::AudioBuffer<float>& buffer, int from = 0)
{
    for (int i = from; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (0, i) != 0.0f || buffer.getSample (1, i) != 0.0f)
            return i;
    return -1;
}

// Scans backwards, so it gives the last sounding index rather than a length: a tail that fills
// samples 0 to 479 yields 479. A silent or empty buffer gives -1.
int lastNonZero (const juce::AudioBuffer<float>& buffer)
{
    for (int i = buffer.getNumSamples() - 1; i >= 0; --i)
        if (buffer.getSample (0, i) != 0.0f || buffer.getSample (1, i) != 0.0f)
            return i;
    return -1;
}
} // namespace

TEST (CarrierProcessorNode, MidiInstrumentPlaysTheNotesPitch)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    // Equal temperament around A = 440 Hz gives the second value: note 60 lies nine semitones
    // below 69, and 440 * 2^(-9/12) = 261.6256.
    for (const auto& [note, hz] : { std::pair { 69, 440.0 }, std::pair { 60, 261.6256 } })
    {
        CarrierTestGraph g (TVKPitchDetectionNode::midiInstrument);
        g.setCarrierProperty (Keys::oscillatorMode, 5);
        const auto out = g.renderSilence (44100, noteOn (note));
        // Judges only what follows the first half second, so the attack has no part in the
        // measurement. The 0.2 % tolerance below is 0.88 Hz at 440 Hz, about 3.5 cents.
        const auto tone = channelOf (out, 0, 22050);
        EXPECT_GT (rmsOf (tone), 0.01) << note;
        EXPECT_NEAR (measurePitch (tone, 44100.0), hz, hz * 0.002) << note;
        EXPECT_FLOAT_EQ (midiVoice (g.carrier, 0).getCurrentFrequency(), static_cast<float> (hz)) << note;
    }
}

TEST (CarrierProcessorNode, PitchBendGlidesOverTheRampAndEachNoteStartsAtItsSample)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    // No drift; preparing again decodes the new mode's sources at once, so no
    // graph waits for the background loader.
    auto deterministic = [] (CarrierTestGraph& graph)
    {
        // Order matters here: the mode and drift are set first, a short block is rendered, and
        // only then is the graph prepared again, so that the second prepare sees the new mode.
        graph.setCarrierProperty (Keys::oscillatorMode, 5);
        graph.set (CarrierIndex::drift, 0.0f);
        (void) graph.renderSilence (64);
        graph.graph.prepare (44100.0, 64);
    };

    // Note-ons inside a 64-sample block start at their own samples, alone and
    // two in one block. Each graph is judged on its own output.
    const auto firstSounding = [&] (const juce::MidiBuffer& notes, std::vector<int>& playing)
    {
        CarrierTestGraph g (TVKPitchDetectionNode::midiInstrument, 44100.0, 64);
        deterministic (g);
        DirectCarrierBlocks blocks (g.carrier, 512);
        auto midi = notes;
        // The expected index is the note's own position, so the samples before it must be exactly
        // zero and the voice's very first sample must already be non-zero.
        const auto start = firstNonZero (blocks.process (64, midi));

        for (int v = 0; v < g.carrier.getProcessor().synthesiser.getNumVoices(); ++v)
            if (midiVoice (g.carrier, v).isActive())
                playing.push_back (midiVoice (g.carrier, v).getCurrentlyPlayingNote().initialNote);

        // Voices are collected by voice index, which need not follow pitch, so sorting makes the
        // list comparable with an ascending one.
        std::sort (playing.begin(), playing.end());
        return start;
    };

    std::vector<int> playing;
    EXPECT_EQ (firstSounding (noteOn (60, 17), playing), 17);
    EXPECT_EQ (playing, std::vector<int> { 60 });

    playing.clear();
    EXPECT_EQ (firstSounding (noteOn (67, 20), playing), 20);
    EXPECT_EQ (playing, std::vector<int> { 67 });

    playing.clear();
    // The first sound at 17 can only show when note 60 starts. That 67 plays as well is seen from
    // the list of active voices, which must hold both notes after this single block.
    auto two = noteOn (60, 17);
    two.addEvent (juce::MidiMessage::noteOn (1, 67, 0.8f), 20);
    EXPECT_EQ (firstSounding (two, playing), 17);
    EXPECT_EQ (playing, (std::vector<int> { 60, 67 }));

    // +2 semitones of master bend (range 2) on note 69: a glide of 255 samples.
    CarrierTestGraph b (TVKPitchDetectionNode::midiInstrument, 44100.0, 512);
    DirectCarrierBlocks bend (b.carrier, 512);
    auto start = noteOn (69);
    bend.process (512, start);
    auto& voice = midiVoice (b.carrier, 0);
    EXPECT_FLOAT_EQ (voice.getCurrentFrequency(), 440.0f);
    juce::MidiBuffer wheel;
    // 16383 is the top of the 14-bit wheel, so the full range of 2 semitones applies: 440 *
    // 2^(2/12) = 493.8833 Hz.
    wheel.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 0);
    // Stops one sample short of the 255-sample glide. An even glide climbs about 0.2 Hz per
    // sample, so the voice then stands near 493.67 Hz, still under the 493.8 limit; the single
    // sample processed next must bring it to the target.
    bend.process (254, wheel);
    EXPECT_LT (voice.getCurrentFrequency(), 493.8f);
    EXPECT_GT (voice.getCurrentFrequency(), 440.0f);
    juce::MidiBuffer none;
    bend.process (1, none);
    EXPECT_NEAR (voice.getCurrentFrequency(), 493.8833f, 0.01f);
}

TEST (CarrierProcessorNode, TheAttackTakesFortyFourSamplesAtEveryRateAndTheReleaseTenMilliseconds)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        CarrierTestGraph g (TVKPitchDetectionNode::midiInstrument, rate, 512);
        // No carrier effect, so nothing rings on after the voice.
        g.setCarrierProperty (Keys::oscillatorMode, 3);
        DirectCarrierBlocks blocks (g.carrier, 512);
        auto on = noteOn (57);
        const auto& attack = blocks.process (512, on);
        // The early peak covers the first 10 samples. On a linear 44-sample ramp the gain there
        // reaches at most about 10/44 = 0.23 of full level, which is why the limit is 0.3 of the
        // steady peak. A ramp that grew with the sample rate would still pass, but a much shorter
        // one would not.
        auto early = 0.0f, steady = 0.0f;
        for (int i = 0; i < 10; ++i)
            early = std::max (early, std::abs (attack.getSample (0, i)));
        juce::MidiBuffer none;
        // Eight blocks are 4096 samples, about 43 ms at 96 kHz, so the steady peak spans several
        // periods of the 220 Hz note at each of the three rates.
        for (int k = 0; k < 8; ++k)
        {
            const auto& block = blocks.process (512, none);
            steady = std::max (steady, block.getMagnitude (0, 0, 512));
        }
        EXPECT_GT (steady, 0.01f) << rate;
        EXPECT_LT (early, 0.3f * steady) << rate;

        // At 48 kHz, 10 ms is 480 samples, so a note-off at sample 0 leaves 479 as the last
        // sounding index, inside the 512-sample block. At 96 kHz the tail would be 960 samples and
        // run past it.
        if (rate == 48000.0)
        {
            juce::MidiBuffer off;
            off.addEvent (juce::MidiMessage::noteOff (1, 57), 0);
            const auto& release = blocks.process (512, off);
            EXPECT_NEAR (lastNonZero (release), 479, 1);
        }
    }
}

TEST (CarrierProcessorNode, PitchTrackRetunesA450HzVoiceTo440Hz)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    CarrierTestGraph g (TVKPitchDetectionNode::pitchTrack);
    // With -1 as the scale type and each note switched on, the target is the nearest semitone. 450
    // Hz is 69 + 12 * log2(450/440) = 69.39, which rounds to note 69.
    g.setDetectorProperty (Pitch::scaleType, -1);
    for (const auto& key : Pitch::noteActive)
        g.setDetectorProperty (key, true);
    g.set (CarrierIndex::retuneAmount, 100.0f);
    g.set (CarrierIndex::octave (0), 0.0f);
    g.setCarrierProperty (Keys::oscillatorMode, 5);
    const auto voice = renderSine ([] (double) { return 450.0; }, 44100.0, 3 * 44100, 0.3f);
    const auto out = g.render (voice);
    // Uses the last of the three seconds, when detection and retuning have had time to settle. The
    // 0.5 % tolerance is 2.2 Hz, so an output left at 450 Hz would fail.
    const auto tone = channelOf (out, 0, 2 * 44100);
    EXPECT_GT (rmsOf (tone), 0.01);
    EXPECT_NEAR (measurePitch (tone, 44100.0), 440.0, 440.0 * 0.005);
    // The readout is checked for null with an assertion that ends the test, because the lines
    // after it dereference the pointer.
    const auto* shown = readoutCast<TVKCarrierReadout> (g.carrier.getReadout());
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->targetNote.get(), 69);
    EXPECT_NEAR (shown->inputHz.get(), 450.0f, 1.0f);
    EXPECT_NEAR (shown->outputNote.get(), 69.0f, 0.05f);
    EXPECT_EQ (shown->synthMode.get(), TVKPitchDetectionNode::pitchTrack);
}

// The keyboard's lit keys: in "MIDI Instrument" the pitch classes that sound,
// in "MIDI Track" the ones held; each after the block that played them (the
// graph holds MIDI back by node 24's latency in "MIDI Track").
TEST (CarrierProcessorNode, ReadoutShowsThePitchClassesOfTheNotesItPlays)
{
    struct Case
    {
        int mode;
        // One bit per pitch class, counted from C: notes 60 and 76 give 60 % 12 = 0 and 76 % 12 =
        // 4, so the mask is 1 + 16 = 17. The mask that does not belong to the mode must stay 0.
        int heldMask, soundingMask;
    };

    for (const auto& c : { Case { TVKPitchDetectionNode::midiInstrument, 0, (1 << 0) | (1 << 4) },
                           Case { TVKPitchDetectionNode::midiTrack, (1 << 0) | (1 << 4), 0 } })
    {
        CarrierTestGraph g (c.mode);
        const auto* shown = readoutCast<TVKCarrierReadout> (g.carrier.getReadout());
        ASSERT_NE (shown, nullptr);
        auto chord = noteOn (60);
        // Note 76 lies an octave above the E next to note 60, so the masks come out right only if
        // octaves are folded together.
        chord.addEvent (juce::MidiMessage::noteOn (1, 76, 0.8f), 0);
        (void) g.renderSilence (512, chord);
        (void) g.renderSilence (g.detector.getLatencySamples() + 512);

        EXPECT_EQ (shown->synthMode.get(), c.mode);
        EXPECT_EQ (shown->heldPitchClasses.get(), c.heldMask) << c.mode;
        EXPECT_EQ (shown->soundingPitchClasses.get(), c.soundingMask) << c.mode;
        EXPECT_EQ (shown->isHeldPitchClass (4) || shown->isSoundingPitchClass (4), true);
        // Pitch classes run from 0 to 11, so 12 must read as not held instead of wrapping round to
        // C, whose bit is set in one of the two cases.
        EXPECT_FALSE (shown->isHeldPitchClass (12)) << "no such pitch class";
    }
}

TEST (CarrierProcessorNode, MidiTrackWithoutAHeldNoteFadesOutOverTenMilliseconds)
{
    CarrierTestGraph g (TVKPitchDetectionNode::midiTrack);
    // Mode 3 has no carrier effect to ring on after the voice, which lets the check after the
    // release ask for exact zero.
    g.setCarrierProperty (Keys::oscillatorMode, 3);
    const auto voice = renderSine ([] (double) { return 220.0; }, 44100.0, 2 * 44100, 0.3f);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 57), 44100);
    const auto out = g.render (voice, midi);

    // Sounding while the note is held, silent from 10 ms after it is let go
    // (the graph delays MIDI and pitch alike, by node 24's latency).
    const auto latency = g.detector.getLatencySamples();
    EXPECT_GT (rmsOf (channelOf (out, 0, 22050 + latency, 44100 + latency)), 0.01);
    // 441 samples are 10 ms at 44.1 kHz, and the 2 extra samples allow for rounding at the end of
    // the fade.
    const auto releaseEnd = 44100 + latency + 441 + 2;
    EXPECT_EQ (rmsOf (channelOf (out, 0, releaseEnd)), 0.0);
    // The first 200 samples after the release lie well inside the 441-sample fade. Sound there
    // proves that the voice fades rather than being cut at the note-off.
    EXPECT_GT (rmsOf (channelOf (out, 0, 44100 + latency, 44100 + latency + 200)), 0.0);
}

TEST (CarrierProcessorNode, EveryOscillatorModeRendersAFiniteToneAndThePitchedModesHitTheNote)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    for (int mode = 1; mode <= 15; ++mode)
    {
        CarrierTestGraph g (TVKPitchDetectionNode::midiInstrument);
        g.setCarrierProperty (Keys::oscillatorMode, mode);
        g.set (CarrierIndex::shape, 0.0f);
        g.set (CarrierIndex::color, 0.5f);
        const auto out = g.renderSilence (2 * 44100, noteOn (57));
        const auto tone = channelOf (out, 0, 44100);
        // Gathers the whole check into one flag, so a mode that produces NaN or infinity reports
        // one failure and not one per sample.
        auto finite = true;
        for (const auto x : tone)
            finite = finite && std::isfinite (x);
        EXPECT_TRUE (finite) << mode;
        EXPECT_GT (rmsOf (tone), 1.0e-3) << mode;
        // Mode 9's wavetable sits an octave down, mode 14's sample (at colour
        // 0.5) an octave up; modes 12, 13 and 15 bend their sample's pitch.
        const auto expected = mode == 9 ? 110.0 : (mode == 14 ? 440.0 : 220.0);
        // Note 57 is 220 Hz, an octave below 440, and this is the expected pitch for the other
        // modes checked. The three modes left out are still held to the finite and loudness checks
        // above.
        if (mode != 12 && mode != 13 && mode != 15)
            EXPECT_NEAR (measurePitch (tone, 44100.0, 50.0, 1000.0), expected, expected * 0.01) << mode;
    }
}

TEST (CarrierProcessorNode, ExternalModeFiltersTheSidechainThroughTheShelvesOnly)
{
    CarrierTestGraph g (TVKPitchDetectionNode::external);
    // An oscillator mode and a shape far from neutral are set on purpose: if either affected
    // external mode, the output would no longer match the bare shelves below.
    g.setCarrierProperty (Keys::oscillatorMode, 13);
    g.set (CarrierIndex::shape, 1.0f);
    g.set (CarrierIndex::color, 1.0f);
    const auto sidechain = renderSine ([] (double) { return 1000.0; }, 44100.0, 44100, 0.1f);
    // The main input is silence as long as the sidechain, so whatever comes out must stem from the
    // sidechain.
    const auto out = g.render (std::vector<float> (sidechain.size(), 0.0f), {}, sidechain);

    // The reference is a separate shelf pair with opposite gains of -32 and 32, standing for
    // colour at its maximum.
    TVKTiltShelf shelf;
    shelf.prepare (44100.0f, 512.0f);
    shelf.lowShelf.setParameters (5, 105.40933f, 0.35355338f, 0.0f, -32.0f, true);
    shelf.highShelf.setParameters (6, 3794.7358f, 0.35355338f, 0.0f, 32.0f, true);
    // processBlock overwrites the buffers it is given, so it works on copies, and left holds the
    // expected output afterwards.
    auto left = sidechain, right = sidechain;
    shelf.processBlock (left.data(), right.data(), static_cast<int> (left.size()));

    // The comparison starts at sample 0 with no offset, so a delayed output or a filter that
    // starts from another state shows up as an error.
    auto largestError = 0.0f;
    for (size_t i = 0; i < left.size(); ++i)
        largestError = std::max (largestError, std::abs (out.getSample (0, static_cast<int> (i)) - left[i]));
    EXPECT_LT (largestError, 1.0e-4f);
}

TEST (CarrierProcessorNode, PitchBendRangeBlurAndIntervalsReachTheEngine)
{
    CarrierTestGraph g (TVKPitchDetectionNode::midiInstrument);
    // The pairs show the limits on the range: 0 is raised to 1, 200 is lowered to 96, and a
    // negative value counts by its size, so -5 becomes 5.
    for (const auto& [range, master] : { std::pair { 0, 1 }, std::pair { 200, 96 }, std::pair { -5, 5 } })
    {
        g.setCarrierProperty (Keys::pitchBendRangeSemitones, range);
        (void) g.renderSilence (512);
        EXPECT_EQ (g.carrier.getProcessor().synthesiser.getZoneLayout().getLowerZone().masterPitchbendRange, master)
            << range;
    }

    g.set (CarrierIndex::blur, 0.5f);
    (void) g.renderSilence (512);
    EXPECT_FLOAT_EQ (g.carrier.getProcessor().settings.voicingHoldSeconds, 0.0625f);

    // Voice 2 at interval 3, one octave up, shifted by -2: semitones with a
    // chromatic scale, degrees with a seven-note one.
    CarrierTestGraph t (TVKPitchDetectionNode::pitchTrack);
    // Interval 3, one octave and a shift of -2 add up in the scale's own steps: 3 + 12 - 2 = 13
    // semitones in the chromatic case, 3 + 7 - 2 = 8 degrees in the seven-note one.
    for (const auto& [scaleType, expected] : { std::pair { -1, 13 }, std::pair { 0, 8 } })
    {
        t.setDetectorProperty (Pitch::scaleType, scaleType);
        (void) t.renderSilence (512);
        const auto mapping = scaleType == -1 ? 1 : 0;
        auto& voiceInterval = t.graph.parameter (CarrierIndex::interval (1));
        // The interval may be set only after the mapping has switched. A switch re-expresses the
        // stored value, so a 3 set earlier would be converted and no longer be 3 in the new unit.
        EXPECT_TRUE (orvia::test::pumpUntil ([&] { return voiceInterval.getCurrentMappingIndex() == mapping; }));
        t.set (CarrierIndex::interval (1), 3.0f);
        t.set (CarrierIndex::octave (1), 1.0f);
        t.set (CarrierIndex::intervalShift, -2.0f);
        (void) t.renderSilence (512);
        EXPECT_EQ (t.carrier.getProcessor().settings.voiceInterval[1], expected) << scaleType;
    }
}

// What the LPC vocoder follows is what the carrier's block applied: the blur
// in the carrier's own seconds, modulation included, and the voices' switches,
// levels and pans; the flag follows the graph's prepare and release.
TEST (CarrierProcessorNode, ItsReadoutHoldsWhatTheVocoderFollowsAsTheBlockAppliedIt)
{
    CarrierTestGraph g (TVKPitchDetectionNode::pitchTrack);
    const auto* readout = readoutCast<TVKCarrierReadout> (g.carrier.getReadout());
    ASSERT_NE (readout, nullptr);
    EXPECT_TRUE (readout->prepared.get());

    g.set (CarrierIndex::blur, 0.5f);
    // Voice index 2 is switched on while index 1 keeps its defaults, so the checks can tell a
    // value published for the right voice from one published for its neighbour.
    g.setCarrierProperty (Keys::oscEnabled[2], true);
    g.set (CarrierIndex::weight (2), 0.5f);
    g.set (CarrierIndex::pan (2), -1.0f);
    (void) g.renderSilence (512);
    EXPECT_FLOAT_EQ (readout->blurSeconds.get(), 0.0625f);
    // Compared exactly, since the readout must publish the very value the block used, not one
    // worked out a second time.
    EXPECT_EQ (readout->blurSeconds.get(), g.carrier.getProcessor().settings.voicingHoldSeconds);
    EXPECT_TRUE (readout->voiceEnabled[0].get());
    EXPECT_FALSE (readout->voiceEnabled[1].get());
    EXPECT_TRUE (readout->voiceEnabled[2].get());
    EXPECT_EQ (readout->voiceWeight[2].get(), 0.5f);
    EXPECT_EQ (readout->voicePan[2].get(), -1.0f);
    EXPECT_EQ (readout->voiceWeight[1].get(), 1.0f);

    // A source at half scale on the blur's first modulation input, amount 1.
    constexpr int sourceNode = TVKConstants::firstMacroNode;
    auto& source = g.graph.add (
        std::make_unique<TestNode> (sourceNode, TVKChannelMaps::getNodeKind (sourceNode), 0, 1, g.graph.interface()));
    source.recordEvents = false;
    source.sourceValue = 0.5f;
    auto& blur = g.graph.parameter (CarrierIndex::blur);
    // The parameter itself goes to 0, so the blur can only come from modulation: 0 + 1.0 * 0.5 =
    // 0.5, the setting that gave 0.0625 seconds above.
    g.set (CarrierIndex::blur, 0.0f);
    g.graph.getGraph().addConnection (sourceNode, 0, TVKConstants::carrierProcessorNode,
                                      blur.getSpec().firstModulationChannel, false);
    g.setCarrierProperty (blur.getModulationPropertyID (0, 0), 1.0f);
    // The graph has gained a node and a connection, so it is prepared again before rendering.
    g.graph.prepare (g.sampleRate, 512);
    // Past the delay that aligns the source with node 24's latency.
    (void) g.renderSilence (16384);
    EXPECT_FLOAT_EQ (readout->blurSeconds.get(), 0.0625f);
    EXPECT_EQ (readout->blurSeconds.get(), g.carrier.getProcessor().settings.voicingHoldSeconds);

    // Releasing the node clears the flag but leaves the readout object readable through the same
    // pointer.
    g.graph.getGraph().releaseNode (TVKConstants::carrierProcessorNode);
    EXPECT_FALSE (readout->prepared.get());
}

TEST (CarrierProcessorNode, AChromaticScaleReExpressesTheIntervalsInSemitonesAndBack)
{
    CarrierTestGraph g (TVKPitchDetectionNode::pitchTrack);
    g.setDetectorProperty (Pitch::scaleType, 0);
    (void) g.renderSilence (512);
    auto& interval = g.graph.parameter (CarrierIndex::interval (0));
    // The mapping check runs on a message-thread timer: wait for it, however loaded the machine.
    EXPECT_TRUE (orvia::test::pumpUntil ([&interval] { return interval.getCurrentMappingIndex() == 0; }));
    g.set (CarrierIndex::interval (0), 3.0f);
    // 0.7142857 is 10/14, which is what a linear range from -7 to 7 gives for degree 3: (3 + 7) /
    // 14.
    EXPECT_NEAR (interval.getValue(), 0.7142857f, 1.0e-5f);

    // The mapping check runs on a message-thread timer: wait for it, however loaded the machine.
    g.setDetectorProperty (Pitch::scaleType, -1);
    (void) g.renderSilence (512);
    EXPECT_TRUE (orvia::test::pumpUntil ([&interval] { return interval.getCurrentMappingIndex() == 1; }));
    // The mapping index is also written to the node's state, so the stored interval value and the
    // unit it is expressed in stay together.
    EXPECT_EQ (g.carrier.getState()[Keys::oscIntervalCurrentMapping[0]], juce::var (1));
    // Three degrees up from the root of a major or natural minor scale are 5 semitones, so the
    // normalised value must have changed to keep the interval sounding the same.
    EXPECT_FLOAT_EQ (interval.getCurrentMapping().range.convertFrom0to1 (interval.getValue()), 5.0);

    g.setDetectorProperty (Pitch::scaleType, 0);
    (void) g.renderSilence (512);
    EXPECT_TRUE (orvia::test::pumpUntil ([&interval] { return interval.getCurrentMappingIndex() == 0; }));
    // Going back must restore 3 degrees. The small tolerance covers float rounding from converting
    // the value twice.
    EXPECT_NEAR (interval.getCurrentMapping().range.convertFrom0to1 (interval.getValue()), 3.0, 1.0e-4);
}

TEST (CarrierProcessorNode, ProcessingAllocatesNothingAcrossModeAndSourceChanges)
{
    CarrierTestGraph g (TVKPitchDetectionNode::pitchTrack);
    const auto voice = renderSine ([] (double) { return 220.0; }, 44100.0, 512, 0.3f);
    // Channels 0 and 1 carry the main input and channel 2 the sidechain. The block and the MIDI
    // buffer live outside the measured call and are reused.
    juce::AudioBuffer<float> block (4, 512);
    juce::MidiBuffer midi;

    // Returns the number of allocations made while the blocks run. The test's own buffer handling
    // happens inside the counted call too, so it must not allocate either once the buffers have
    // grown.
    auto run = [&] (int numBlocks, bool notes)
    {
        return NodeTestGraph::allocationsWhile (
            [&]
            {
                for (int b = 0; b < numBlocks; ++b)
                {
                    block.clear();
                    block.copyFrom (0, 0, voice.data(), 512);
                    block.copyFrom (1, 0, voice.data(), 512);
                    block.copyFrom (2, 0, voice.data(), 512);
                    midi.clear();
                    if (notes)
                    {
                        midi.addEvent (juce::MidiMessage::noteOn (1, 57 + b % 12, 0.8f), 5);
                        // Releases the note that the block before started: in block 1, note 58
                        // starts at sample 5 and note 57 stops at 300, so the two overlap. (b +
                        // 11) % 12 is b - 1 without going negative.
                        midi.addEvent (juce::MidiMessage::noteOff (1, 57 + (b + 11) % 12), 300);
                        // Added after an event at sample 300, yet MidiBuffer inserts by sample
                        // position, so the node still meets the events in time order. The wheel
                        // value peaks at 8192 + 512 * 7 = 11776, within the 14-bit range.
                        midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + 512 * (b % 8)), 200);
                        // These notes move over channels 2 to 4, apart from the notes on channel
                        // 1, so more than one channel is busy at a time.
                        midi.addEvent (juce::MidiMessage::noteOn (2 + b % 3, 45 + b % 5, 0.6f), 400);
                        midi.addEvent (juce::MidiMessage::noteOff (2 + (b + 2) % 3, 45 + (b + 2) % 5), 450);
                    }
                    g.graph.process (block, midi);
                }
            });
    };

    // The first notes and mode changes size what the framework keeps.
    for (int mode = 0; mode < 4; ++mode)
    {
        // The counts from this warm-up are discarded. It runs through the four synth modes with
        // notes, so that buffers which grow on first use have their size before counting starts.
        g.setDetectorProperty (Pitch::globalSynthMode, mode);
        (void) run (4, true);
        NodeTestGraph::pumpMessages (20);
    }

    long allocations = 0;
    // Each oscillator mode is combined with the four synth modes, and only the calls to run are
    // counted, so allocations made by changing a property or by the message loop do not enter the
    // total.
    for (const auto oscillatorMode : { 10, 14, 1, 12 })
    {
        g.setCarrierProperty (Keys::oscillatorMode, oscillatorMode);
        for (int mode = 0; mode < 4; ++mode)
        {
            g.setDetectorProperty (Pitch::globalSynthMode, mode);
            allocations += run (8, true);
            // The loader's new sources arrive while the blocks run.
            NodeTestGraph::pumpMessages (30);
        }
    }
    EXPECT_EQ (allocations, 0);
}

TEST (CarrierProcessorNode, AFreshNodeHoldsItsPropertyDefaultsAndAPlayheadJumpKeepsTheVoices)
{
    CarrierTestGraph g (TVKPitchDetectionNode::midiInstrument);
    const auto& state = g.carrier.getState();
    EXPECT_EQ (state[Keys::oscillatorMode], juce::var (1));
    EXPECT_EQ (state[Keys::intervalHoldActive], juce::var (false));
    EXPECT_EQ (state[Keys::pitchBendRangeSemitones], juce::var (2));
    for (size_t k = 0; k < Keys::oscEnabled.size(); ++k)
    {
        // Only the first voice starts enabled; the others must be switched on explicitly.
        EXPECT_EQ (state[Keys::oscEnabled[k]], juce::var (k == 0)) << k;
        EXPECT_EQ (state[Keys::oscFixedTuningActive[k]], juce::var (false)) << k;
    }

    // A note sounds on through a playhead jump and stops at a plain reset.
    DirectCarrierBlocks blocks (g.carrier, 512);
    auto on = noteOn (60);
    blocks.process (512, on);
    // The flag is what separates the two resets: true leaves the voice active, false ends it.
    g.carrier.resetState (true);
    EXPECT_TRUE (midiVoice (g.carrier, 0).isActive());
    g.carrier.resetState (false);
    juce::MidiBuffer none;
    // Four blocks are 2048 samples, far more than the 441 of a 10 ms release at 44.1 kHz, so a
    // voice that fades out after the reset has finished by then.
    for (int b = 0; b < 4; ++b)
        blocks.process (512, none);
    EXPECT_FALSE (midiVoice (g.carrier, 0).isActive());
}

TEST (CarrierProcessorNode, ANewOscillatorModesSampleStartsPlayingWhenTheLoaderDeliversIt)
{
    CarrierTestGraph g (TVKPitchDetectionNode::midiInstrument);
    // The note started here gets no note-off, so it is still held when the mode changes, and the
    // new sample has to reach a voice that is already playing.
    g.setCarrierProperty (Keys::oscillatorMode, 2);
    (void) g.renderSilence (4096, noteOn (57));

    // Mode 12 plays its sample only; the previous mode had none.
    g.setCarrierProperty (Keys::oscillatorMode, 12);
    auto last = 0.0;
    // The loader takes an unknown time, so this alternates rendering and pumping messages until
    // the output is audible, and gives up after 100 tries. If it never sounds, last stays below
    // the limit and the check after the loop fails.
    for (int attempt = 0; attempt < 100 && last < 1.0e-3; ++attempt)
    {
        (void) g.renderSilence (2048);
        NodeTestGraph::pumpMessages (10);
        last = rmsOf (channelOf (g.renderSilence (4096), 0));
    }
    EXPECT_GT (last, 1.0e-3);
    EXPECT_NE (g.carrier.getProcessor().sample, nullptr);
}
