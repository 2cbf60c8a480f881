#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "nodes/TVKVocoderPitchCorrectionNode.h"
#include "orvia_test/NodeTestGraph.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"

using namespace orvia::test;

namespace
{
namespace Keys = TVKConstants::PitchDetectionKeys;
constexpr int detectorNode = TVKConstants::pitchDetectionNode;
constexpr int correctorNode = TVKConstants::pitchCorrectionNode;
constexpr int retuneSpeedIndex = 61;

struct Options
{
    double rate = 48000.0;
    int mode = TVKPitchDetectionNode::pitchTrack;
    bool dryCorrection = true;
    bool pitchWired = true;
    int firstOutput = 0;
};

/** Nodes 24 and 25 as the graph builder joins them: the voice into both, the
    pitch from 24's output 1 into 25's pitch input, MIDI into 25; two of 25's
    outputs to the processor's output. Hard tuning (retune speed 0). */
struct PitchCorrection
{
    explicit PitchCorrection (const Options& options = {})
        : detector (graph.add (std::make_unique<TVKPitchDetectionNode> (graph.interface()))),
          corrector (graph.add (std::make_unique<TVKVocoderPitchCorrectionNode> (graph.interface())))
    {
        detector.getState().setProperty (Keys::globalSynthMode, options.mode, nullptr);
        detector.getState().setProperty (Keys::dryPitchCorrectionActive, options.dryCorrection, nullptr);
        graph.connectStereo (NodeTestGraph::audioInput, 0, detectorNode, 0);
        graph.connectStereo (NodeTestGraph::audioInput, 0, correctorNode, 0);
        if (options.pitchWired)
            graph.connect (detectorNode, 1, correctorNode, TVKVocoderPitchCorrectionNode::pitchInputChannel);
        graph.connectMidi (NodeTestGraph::midiInput, correctorNode);
        graph.connectStereo (correctorNode, options.firstOutput, NodeTestGraph::audioOutput, 0);

        auto& speed = graph.parameter (retuneSpeedIndex);
        speed.setPlainValue (0.0f);
        speed.jumpRampToValue();
        graph.prepare (options.rate, 512);
    }

    void onlyNotes (std::initializer_list<int> notes)
    {
        for (int k = 0; k < TVKScale::numNotes; ++k)
            detector.getState().setProperty (Keys::noteActive[static_cast<size_t> (k)], false, nullptr);
        for (const auto k : notes)
            detector.getState().setProperty (Keys::noteActive[static_cast<size_t> (k)], true, nullptr);
    }

    juce::AudioBuffer<float> render (const std::vector<float>& left, const std::vector<float>& right,
                                     const juce::MidiBuffer& midi = {})
    {
        juce::AudioBuffer<float> in (2, static_cast<int> (left.size()));
        in.copyFrom (0, 0, left.data(), in.getNumSamples());
        in.copyFrom (1, 0, right.data(), in.getNumSamples());
        return graph.render (in, midi);
    }

    juce::AudioBuffer<float> render (const std::vector<float>& mono, const juce::MidiBuffer& midi = {})
    {
        return render (mono, mono, midi);
    }

    /** MIDI reaches node 25 as late as the pitch does (the graph aligns its
        inputs to node 24's latency): the events, then silence until they arrived. */
    void play (const juce::MidiBuffer& midi)
    {
        (void) render (std::vector<float> (512, 0.0f), midi);
        (void) render (std::vector<float> (static_cast<size_t> (detector.getLatencySamples()) + 512, 0.0f));
    }

    NodeTestGraph graph;
    TVKPitchDetectionNode& detector;
    TVKVocoderPitchCorrectionNode& corrector;
};

std::vector<float> sine (double hz, int numSamples, double rate)
{
    return renderSine ([hz] (double) { return hz; }, rate, numSamples);
}

std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int c, int from = 0)
{
    return { buffer.getReadPointer (c) + from, buffer.getReadPointer (c) + buffer.getNumSamples() };
}
} // namespace

// Hard tuning of the dry voice: 450 Hz goes to A (440) on the chromatic
// scale, 400 Hz to G (392) with only C, E and G on; within 0.5 % (the
// tracker's own accuracy) over the last second, on both channels, at about
// the input's level.
TEST (PitchCorrectionNode, RetunesTheDryVoiceToTheScale)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        double rate;
        double inputHz;
        std::vector<int> notes;
        double expectedHz;
    };

    const std::vector<int> chromatic { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };

    for (const auto& c : { Case { 48000.0, 450.0, chromatic, 440.0 }, Case { 48000.0, 400.0, { 0, 4, 7 }, 392.0 },
                           Case { 44100.0, 450.0, chromatic, 440.0 } })
    {
        Options options;
        options.rate = c.rate;
        PitchCorrection p (options);
        p.onlyNotes ({});
        for (const auto k : c.notes)
            p.detector.getState().setProperty (Keys::noteActive[static_cast<size_t> (k)], true, nullptr);

        const auto numSamples = static_cast<int> (2.5 * c.rate);
        const auto out = p.render (sine (c.inputHz, numSamples, c.rate));
        const auto from = numSamples - static_cast<int> (c.rate);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (zeroCrossingFrequency (channel (out, ch, from), c.rate) / c.expectedHz, 1.0, 0.005)
                << c.inputHz << " Hz at " << c.rate << ", channel " << ch;

        // The envelope correction keeps formants in place, and a lone sine is
        // its own formant: moved off its peak it may gain a dB or two.
        EXPECT_NEAR (toDb (rms (channel (out, 0, from)) / 0.5 * std::sqrt (2.0)), 0.0, 3.0) << c.inputHz;
    }
}

// Correction on: the shifter's latency (1301 samples at 44.1 kHz, 1411 at
// 48); off (switch off, or a mode without tracking): none.
TEST (PitchCorrectionNode, ReportsTheShiftersLatencyOnlyWhileCorrecting)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        double rate;
        int mode;
        bool dry;
        int latency;
    };

    for (const auto& c : { Case { 44100.0, 0, true, 1301 }, Case { 48000.0, 0, true, 1411 },
                           Case { 48000.0, 3, true, 1411 }, Case { 96000.0, 0, true, 2824 },
                           Case { 48000.0, 0, false, 0 }, Case { 48000.0, 1, true, 0 }, Case { 48000.0, 2, true, 0 } })
    {
        Options options;
        options.rate = c.rate;
        options.mode = c.mode;
        options.dryCorrection = c.dry;
        PitchCorrection p (options);
        (void) p.render (std::vector<float> (1024, 0.0f));
        EXPECT_EQ (p.corrector.getLatencySamples(), c.latency) << c.rate << " Hz, mode " << c.mode;
        EXPECT_EQ (p.corrector.getMaximumLatencySamples (c.rate),
                   c.rate == 44100.0 ? 1301 : (c.rate == 96000.0 ? 2824 : 1411));
    }

    // Switching the correction off while running takes the latency away.
    PitchCorrection p;
    (void) p.render (std::vector<float> (1024, 0.0f));
    p.detector.getState().setProperty (Keys::dryPitchCorrectionActive, false, nullptr);
    (void) p.render (std::vector<float> (1024, 0.0f));
    EXPECT_EQ (p.corrector.getLatencySamples(), 0);
}

// The editor's latency action: the new latency before any block sees the
// change, from node 24's state, in one rebuild; the next block agrees.
TEST (PitchCorrectionNode, TheLatencyActionReportsTheStatesLatencyAtOnce)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    PitchCorrection p;
    (void) p.render (std::vector<float> (1024, 0.0f));
    const auto lookAhead = p.corrector.getLatencySamples();
    ASSERT_GT (lookAhead, 0);

    for (const bool on : { false, true })
    {
        p.detector.getState().setProperty (Keys::dryPitchCorrectionActive, on, nullptr);
        applyNodeLatencyChange (p.graph.interface(), correctorNode);
        EXPECT_EQ (p.corrector.getLatencySamples(), on ? lookAhead : 0) << on;
        (void) p.render (std::vector<float> (1024, 0.0f));
        EXPECT_EQ (p.corrector.getLatencySamples(), on ? lookAhead : 0) << on;
    }

    applyNodeLatencyChange (p.graph.interface(), 9999); // no such node: nothing happens
    applyNodeLatencyChange (nullptr, correctorNode);
    EXPECT_EQ (p.corrector.getLatencySamples(), lookAhead);
}

// Without correction every output is exactly the voice input: 0, 1 and the
// copies 2, 3.
TEST (PitchCorrectionNode, WithoutCorrectionTheVoicePassesExactly)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    const auto left = renderWhiteNoise (6000, 0.5f, 11);
    const auto right = renderWhiteNoise (6000, 0.5f, 12);

    for (const auto& [mode, dry] : { std::pair { 0, false }, std::pair { 1, true }, std::pair { 2, true } })
    {
        for (const auto firstOutput : { 0, 2 })
        {
            Options options;
            options.mode = mode;
            options.dryCorrection = dry;
            options.pitchWired = false;
            options.firstOutput = firstOutput;
            PitchCorrection p (options);
            const auto out = p.render (left, right);
            EXPECT_EQ (channel (out, 0), left) << mode << ", output " << firstOutput;
            EXPECT_EQ (channel (out, 1), right) << mode << ", output " << firstOutput + 1;
            EXPECT_EQ (p.corrector.getLatencySamples(), 0);
        }
    }
}

// "MIDI Track": the held pitch classes, counted from the root, are the
// retuner's notes. Root D with C and E held: notes 10 and 2. One of two held
// Cs released keeps C; all notes off clears every note.
TEST (PitchCorrectionNode, MidiTrackRetunesToTheHeldNotes)
{
    Options options;
    options.mode = TVKPitchDetectionNode::midiTrack;
    PitchCorrection p (options);
    p.detector.getState().setProperty (Keys::scaleRoot, 2, nullptr);

    const auto activeNotes = [&p]
    {
        std::vector<int> notes;
        const auto& flags = p.corrector.getRetuner().getParameters().scale.noteActive;
        for (int k = 0; k < TVKScale::numNotes; ++k)
            if (flags[static_cast<size_t> (k)])
                notes.push_back (k);
        return notes;
    };

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 10);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.8f), 200);
    midi.addEvent (juce::MidiMessage::noteOn (1, 72, 0.8f), 300);
    p.play (midi);
    EXPECT_EQ (activeNotes(), (std::vector<int> { 2, 10 }));

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 5);
    p.play (midi);
    EXPECT_EQ (activeNotes(), (std::vector<int> { 2, 10 }));

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.0f), 5); // a note-on of velocity 0 ends the E
    p.play (midi);
    EXPECT_EQ (activeNotes(), (std::vector<int> { 10 }));

    midi.clear();
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 5);
    p.play (midi);
    EXPECT_TRUE (activeNotes().empty());
    EXPECT_FALSE (p.corrector.isPitchClassHeld (0));
}

// Notes held before a switch from "Pitch Track" count only once struck
// again; a playhead jump keeps them, any other reset forgets them.
TEST (PitchCorrectionNode, ModeSwitchesAndResetsForgetTheHeldNotes)
{
    PitchCorrection p;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, 0.8f), 0);
    p.play (midi);

    p.detector.getState().setProperty (Keys::globalSynthMode, TVKPitchDetectionNode::midiTrack, nullptr);
    p.play ({});
    EXPECT_FALSE (p.corrector.isPitchClassHeld (7));

    p.play (midi);
    EXPECT_TRUE (p.corrector.isPitchClassHeld (7));

    p.corrector.resetState (true);
    EXPECT_TRUE (p.corrector.isPitchClassHeld (7));
    p.corrector.resetState (false);
    EXPECT_FALSE (p.corrector.isPitchClassHeld (7));
}

// Correcting, with MIDI in "MIDI Track" and mode switches between blocks:
// nothing allocates once prepared.
TEST (PitchCorrectionNode, ProcessingAfterPrepareAllocatesNothing)
{
    PitchCorrection p;
    juce::AudioBuffer<float> block (4, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    const auto voice = sine (210.0, 512, 48000.0);
    long allocations = 0;

    for (const auto mode : { 0, 3, 1, 3, 0 })
    {
        p.detector.getState().setProperty (Keys::globalSynthMode, mode, nullptr);
        allocations += NodeTestGraph::allocationsWhile (
            [&]
            {
                for (int i = 0; i < 60; ++i)
                {
                    block.copyFrom (0, 0, voice.data(), 512);
                    block.copyFrom (1, 0, voice.data(), 512);
                    midi.clear();
                    midi.addEvent (juce::MidiMessage::noteOn (1, 60 + i % 12, 0.7f), i % 512);
                    midi.addEvent (juce::MidiMessage::noteOff (1, 60 + (i + 6) % 12), (i * 7) % 512);
                    p.graph.process (block, midi);
                }
            });
        NodeTestGraph::pumpMessages (5);
    }

    EXPECT_EQ (allocations, 0);
}

// The envelope analyser's settings are written again only when they are not
// already the node's: ones changed meanwhile (and their derived lengths) are
// put back at the next block.
TEST (PitchCorrectionNode, TheEnvelopeAnalysersSettingsAreRestoredWhenTheyMoved)
{
    PitchCorrection p;
    (void) p.render (std::vector<float> (2048, 0.0f));
    auto* analyser = p.corrector.getEnvelopeAnalyser();
    ASSERT_NE (analyser, nullptr);
    const auto settled = analyser->settings;
    const auto settledLength = analyser->shortLength;

    analyser->settings.smoothing = 0.9f;
    analyser->refreshDerivedValues();
    ASSERT_NE (analyser->shortLength, settledLength);
    (void) p.render (std::vector<float> (512, 0.0f));

    EXPECT_EQ (analyser->settings.smoothing, settled.smoothing);
    EXPECT_EQ (analyser->shortLength, settledLength);
}
