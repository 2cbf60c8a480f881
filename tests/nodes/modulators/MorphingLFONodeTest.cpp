/*
 * Renders a single morphing LFO through a small test graph and checks its output, its internal
 * state and its readout against values worked out by hand. Most tests use the falling ramp,
 * because its value gives the phase away directly: one minus the part of the cycle that has
 * passed. A typical test prepares the graph, sets mapping, rate and mode, renders whole host
 * blocks with or without a note and then looks at the last sample. The later tests cover what the
 * displays read and how changed settings reach the LFO after a run of unchanged ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "ModulatorTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/modulators/TVKSynthMorphingLFONode.h"
#include "nodes/readouts/TVKModulationSourceReadout.h"
#include "orvia_test/Sanitizers.h"

using namespace orvia::test;

namespace
{
namespace Keys = TVKConstants::MorphingLFOKeys;

// The node's number in the graph, which SourceGraph also uses to connect its output and its MIDI.
constexpr int lfo1 = 5;
// Indices for the graph's setParameterText. They are not the node's own parameter rows, where the
// rate is 0 and the shape 1.
constexpr int rateIndex = 2;
constexpr int shapeIndex = 3;
constexpr double sampleRate = 44100.0;
// Two internal blocks of 256 samples, so every host block brings the LFO two updates.
constexpr int hostBlock = 512;
// Value of the rate mapping under which the rate is read in hertz. Tests of tempo divisions leave
// the mapping as the node starts with it.
constexpr int hzMapping = 0;

// A SourceGraph fixed to this node and number, with a shortcut for the setup most tests share.
struct LFOGraph : SourceGraph<TVKSynthMorphingLFONode>
{
    explicit LFOGraph (int oversamplingExponent = 0) : SourceGraph (lfo1, oversamplingExponent) {}

    /** Rate in hertz, the ramp shape (1 at the cycle's start, falling to 0). */
    void rampAtHz (const juce::String& rate)
    {
        // The mapping goes first: the rate text has to be read as hertz, and a later switch might
        // alter the value just set.
        setProperty (Keys::rateCurrentMapping, hzMapping);
        graph.setParameterText (rateIndex, rate);
        graph.setParameterText (shapeIndex, "Ramp");
    }
};

/** The ramp's value this many samples into a cycle at this rate. */
float rampAfter (int samples, double rateHz)
{
    // At 0.5 Hz, 512 samples give 1 - 512 * 0.5 / 44100 = 0.9942. There is no wrap, so it holds
    // for the first cycle only.
    return static_cast<float> (1.0 - samples * rateHz / sampleRate);
}
} // namespace

TEST (MorphingLFONode, RateFollowsHertzAndTempoDivisionsMeasuredFromCrossings)
{
    struct Case
    {
        const char* name;
        bool hertz;
        const char* rate;
        double bpm;
        double periodSeconds;
    };

    // The periods follow from the beat: a quarter at 120 BPM lasts 60 / 120 = 0.5 s, and a bar of
    // four beats at 90 BPM lasts 2.667 s.
    const Case cases[] {
        { "1 Hz", true, "1 Hz", 120.0, 1.0 },
        { "1/4 at 120 BPM", false, "1/4", 120.0, 0.5 },
        { "1 Bar at 90 BPM", false, "1 Bar", 90.0, 4.0 * 60.0 / 90.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LFOGraph source;
        source.playHead.set (c.bpm, 0, 0.0);
        source.prepare (sampleRate, hostBlock);

        if (c.hertz)
            source.setProperty (Keys::rateCurrentMapping, hzMapping);

        source.graph.setParameterText (rateIndex, c.rate);
        // Nine seconds hold a little over three cycles of the slowest case. At least two upward
        // crossings are needed, as measurePeriodSeconds returns 0 with fewer.
        const auto output = source.render (static_cast<int> (9.0 * sampleRate));

        // Block-rate steps: the crossings are found within one internal block (256 samples) over 8+ cycles.
        EXPECT_NEAR (measurePeriodSeconds (output, 0.5f, sampleRate), c.periodSeconds, 0.005 * c.periodSeconds);
    }
}

// "1 Bar" at 120 BPM is 2 s; 3 s into the song the free-running LFO is half
// through its cycle, whatever the graph's rate and whichever units the host gives.
TEST (MorphingLFONode, FreeRunningPhaseLocksToTheSongPositionAtEveryOversampling)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        int oversamplingExponent;
        std::optional<juce::int64> samples;
        std::optional<double> seconds;
        std::optional<double> beats;
        float ramp;
    };

    // Samples count at the host's rate whatever the oversampling: 132300 is 3 s at 44.1 kHz. Taken
    // at the doubled rate it would be 1.5 s, and the ramp would read 0.25 instead of 0.5. The
    // pre-roll lies a quarter cycle before the start, which wraps to phase 0.75 and leaves the
    // ramp at 0.25.
    const Case cases[] {
        { "samples and seconds", 0, 132300, 3.0, 6.0, 0.5f },
        { "samples and seconds, x2", 1, 132300, 3.0, 6.0, 0.5f },
        { "samples only, x2", 1, 132300, {}, {}, 0.5f },
        { "beats only, x4", 2, {}, {}, 6.0, 0.5f },
        { "pre-roll of 0.5 s", 0, -22050, -0.5, -1.0, 0.25f },
        { "pre-roll, samples only, x2", 1, -22050, {}, {}, 0.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LFOGraph source (c.oversamplingExponent);
        source.playHead.set (120.0, c.samples, c.seconds, c.beats);
        source.prepare (sampleRate, hostBlock);
        source.graph.setParameterText (rateIndex, "1 Bar");
        source.graph.setParameterText (shapeIndex, "Ramp");
        source.node.requestUpdate (1);

        (void) source.render (hostBlock);

        // Published at the full pull, from the locked phase.
        EXPECT_NEAR (source.node.getOutputValue(), c.ramp, 1.0e-5f);
        // The pre-roll cases start from a negative song position, so a remainder that kept its
        // sign would fail here.
        EXPECT_GE (source.node.getLfo().phase, 0.0);
        EXPECT_LT (source.node.getLfo().phase, 1.0);
    }
}

TEST (MorphingLFONode, OnlyNoteOnsWithAVelocityRestartTheRetriggeredLFO)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        int triggerMode;
        juce::MidiMessage message;
        bool restarts;
    };

    // A note-on with velocity 0 counts as a note-off in MIDI, so it must not restart the cycle.
    // The lowest real velocity must, on the last channel too.
    const Case cases[] {
        { "note-on", TVKSynthMorphingLFONode::retriggered, juce::MidiMessage::noteOn (1, 60, juce::uint8 (100)), true },
        { "velocity 1 on channel 16", TVKSynthMorphingLFONode::retriggered,
          juce::MidiMessage::noteOn (16, 60, juce::uint8 (1)), true },
        { "velocity 0", TVKSynthMorphingLFONode::retriggered, juce::MidiMessage::noteOn (1, 60, juce::uint8 (0)),
          false },
        { "note-off", TVKSynthMorphingLFONode::retriggered, juce::MidiMessage::noteOff (1, 60), false },
        { "controller", TVKSynthMorphingLFONode::retriggered, juce::MidiMessage::controllerEvent (1, 1, 64), false },
        { "free-running", TVKSynthMorphingLFONode::freeRunning, juce::MidiMessage::noteOn (1, 60, juce::uint8 (100)),
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LFOGraph source;
        source.prepare (sampleRate, hostBlock);
        source.setProperty (Keys::triggerMode, c.triggerMode);
        source.rampAtHz ("0.5 Hz");

        (void) source.render (static_cast<int> (0.5 * sampleRate));
        // Before this block the LFO has run half a second, a quarter cycle at 0.5 Hz, so without a
        // restart the ramp is near 0.74, below the 0.8 limit. The message sits at sample 10 on
        // purpose: a restart counted from there would miss the expected value by 1.13e-4, just
        // over the tolerance.
        const auto output = source.render (hostBlock, midiAt (c.message, 10));

        // A restart counts from the block's start: the ramp is one host block into its cycle.
        if (c.restarts)
            EXPECT_NEAR (output.back(), rampAfter (hostBlock, 0.5), 1.0e-4f);
        else
            EXPECT_LT (output.back(), 0.8f);
    }
}

TEST (MorphingLFONode, TriggerFadeFadesAfterEachRestartAndOutsideItsSetDoesNothing)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        double fade;
        float expected;
    };

    // The ramp two host blocks into its cycle with no fade: 1 - 1024 * 0.5 / 44100 = 0.9884.
    const auto plain = rampAfter (2 * hostBlock, 0.5);
    // No tempo is set on the play head, and the expected values use 0.5 s per beat, which is 120
    // BPM. Setting 30 fades out over 1/32 beat, about 689 samples, so it is over before the 1024
    // rendered ones end. Setting 62 has covered 1024 of 2822400 samples by then, a gain of about
    // 0.00036. Values outside 0 to 62 behave like 31.
    const Case cases[] {
        { "31, none", 31.0, plain },
        { "30, out over 1/32 beat", 30.0, 0.0f },
        { "62, in over 128 beats", 62.0, plain * 2.0f * hostBlock / (128.0f * 0.5f * 44100.0f) },
        { "100, outside", 100.0, plain },
        { "-5, outside", -5.0, plain },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), plain },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LFOGraph source;
        source.prepare (sampleRate, hostBlock);
        source.setProperty (Keys::triggerMode, TVKSynthMorphingLFONode::retriggered);
        source.setProperty (Keys::triggerFade, c.fade);
        source.rampAtHz ("0.5 Hz");

        // The note is at sample 0 of the first block, so ramp and fade both count from the start
        // of the render.
        juce::MidiBuffer note;
        note.addEvent (juce::MidiMessage::noteOn (1, 60, juce::uint8 (100)), 0);
        const auto output = source.render (2 * hostBlock, note);

        EXPECT_NEAR (output.back(), c.expected, 1.0e-4f);
    }
}

TEST (MorphingLFONode, OneShotHoldsTheCycleEndUntilTheNextNote)
{
    LFOGraph source;
    source.prepare (sampleRate, hostBlock);
    source.setProperty (Keys::triggerMode, TVKSynthMorphingLFONode::oneShot);
    source.rampAtHz ("1 Hz");

    // The cycle lasts 1 s here, so the render goes half a second past its end.
    const auto held = source.render (static_cast<int> (1.5 * sampleRate));

    // Starts a tenth of a second after the cycle's end, which leaves room for the block-sized
    // steps. From there the value has to be exactly the ramp's end, not merely near it.
    for (auto i = static_cast<size_t> (1.1 * sampleRate); i < held.size(); ++i)
        ASSERT_EQ (held[i], 0.0f) << i;

    // The note has to release the hold: one host block later the ramp reads 1 - 512 / 44100 =
    // 0.9884.
    const auto restarted = source.render (hostBlock, midiAt (juce::MidiMessage::noteOn (1, 60, juce::uint8 (90)), 0));
    EXPECT_NEAR (restarted.back(), rampAfter (hostBlock, 1.0), 1.0e-4f);
}

// What the waveform display reads after every block: where the LFO stands
// (its phase plus the offset, wrapped into the cycle), the shape's value
// there and the fade's present gain, which together make its output.
TEST (MorphingLFONode, TheReadoutShowsWhereTheLFOStandsInItsCycle)
{
    struct Case
    {
        const char* name;
        double offset;
        float position;
    };

    // How far two host blocks move the phase at 0.5 Hz: 1024 * 0.5 / 44100 = 0.0116.
    const auto moved = 2.0f * hostBlock * 0.5f / static_cast<float> (sampleRate);
    // The second case crosses the end of the cycle: 0.995 + 0.0116 = 1.0066, which has to be shown
    // as 0.0066.
    const Case cases[] {
        { "a quarter on", 0.25, 0.25f + moved },
        { "past the cycle's end", 0.995, 0.995f + moved - 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LFOGraph source;
        source.prepare (sampleRate, hostBlock);
        source.setProperty (Keys::triggerMode, TVKSynthMorphingLFONode::retriggered);
        source.setProperty (Keys::triggerFade, 62.0); // in over 128 beats
        source.setProperty (Keys::phaseOffset, c.offset);
        source.rampAtHz ("0.5 Hz");
        // The test stops here if the node has no readout of this type, because the checks below
        // dereference it.
        auto* readout = readoutCast<TVKModulationSourceReadout> (source.node.getReadout());
        ASSERT_NE (readout, nullptr);

        const auto output =
            source.render (2 * hostBlock, midiAt (juce::MidiMessage::noteOn (1, 60, juce::uint8 (100)), 0));

        // The share of the fade-in that has passed, 1024 of 2822400 samples.
        const auto gain = 2.0f * hostBlock / (128.0f * 0.5f * static_cast<float> (sampleRate));
        EXPECT_NEAR (readout->cyclePosition.get(), c.position, 1.0e-5f);
        EXPECT_NEAR (readout->cycleValue.get(), 1.0f - c.position, 1.0e-4f);
        EXPECT_NEAR (readout->fadeGain.get(), gain, 1.0e-6f);
        // Ties the three published numbers to the sound: for the first case 0.7384 * 0.00036 is
        // about 0.00027.
        EXPECT_NEAR (output.back(), (1.0f - c.position) * gain, 1.0e-5f);
    }
}

// The response display's history as a render fills it: one entry per 10 ms
// window (441 samples at 44.1 kHz, so one per 512 samples here), each a peak
// of the falling ramp the node put out, oldest first.
TEST (MorphingLFONode, RenderingFillsTheLevelHistoryOfItsReadout)
{
    LFOGraph source;
    source.prepare (sampleRate, hostBlock);
    source.rampAtHz ("0.5 Hz");
    auto* readout = readoutCast<TVKModulationSourceReadout> (source.node.getReadout());
    ASSERT_NE (readout, nullptr);

    // Half a second at 0.5 Hz is a quarter of the cycle, so the ramp falls throughout and never
    // jumps back to 1. The comparisons below rely on that.
    const auto output = source.render (static_cast<int> (0.5 * sampleRate));

    // Sized for the largest possible history first, then cut to the number of entries copied.
    std::vector<float> entries (TVKModulationSourceReadout::historyCapacity);
    entries.resize (
        static_cast<size_t> (readout->getHistory (0)->copyLatest (entries.data(), static_cast<int> (entries.size()))));
    // Whole blocks only: 22050 / 512 gives 43 entries.
    ASSERT_EQ (entries.size(), output.size() / 512);
    EXPECT_LE (entries.front(), 1.0f);

    for (size_t k = 1; k < entries.size(); ++k)
        EXPECT_LT (entries[k], entries[k - 1]) << k;

    // The last entry is a peak of a falling signal, so it cannot lie below the final sample. The
    // ramp only gets down to 0.75 at the end of the render.
    EXPECT_GE (entries.back(), output.back());
    EXPECT_GT (entries.back(), 0.75f);
}

// Settings whose inputs stay the same are not handed to the LFO again: after
// such a run, a change to any one input reaches it at the next block, and a
// restart's fade still ends at once while no fade is set.
TEST (MorphingLFONode, SettingsHeldAcrossBlocksStillTakeEachChange)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    // One input to change and a test of the LFO's own fields that tells whether the change
    // arrived.
    struct Case
    {
        const char* name;
        std::function<void (LFOGraph&)> change;
        // Given the LFO and its shape before the change.
        std::function<bool (const TVKMorphingLFO&, float)> landed;
        // True for a rate given as a tempo division, which the tempo case needs: a rate in hertz
        // would not react to the play head.
        bool division = false;
    };

    // At 120 BPM a quarter runs at 2 Hz, so dropping to 60 BPM has to give 1 Hz. The last case
    // changes no setting: it restarts the LFO directly, and the next block still has to leave the
    // fade inactive at full gain.
    const Case cases[] {
        { "rate", [] (LFOGraph& s) { s.graph.setParameterText (rateIndex, "2 Hz"); },
          [] (const TVKMorphingLFO& l, float) { return std::abs (l.rate - 2.0) < 1.0e-4; } },
        { "shape", [] (LFOGraph& s) { s.graph.setParameterText (shapeIndex, "Sine"); },
          [] (const TVKMorphingLFO& l, float shapeBefore) { return l.shape != shapeBefore; } },
        { "tempo of a division", [] (LFOGraph& s) { s.playHead.set (60.0, 0, 0.0); },
          [] (const TVKMorphingLFO& l, float) { return std::abs (l.rate - 1.0) < 1.0e-4; }, true },
        { "phase offset", [] (LFOGraph& s) { s.setProperty (Keys::phaseOffset, 0.25); },
          [] (const TVKMorphingLFO& l, float) { return l.phaseOffset == 0.25f; } },
        { "trigger mode", [] (LFOGraph& s) { s.setProperty (Keys::triggerMode, TVKSynthMorphingLFONode::oneShot); },
          [] (const TVKMorphingLFO& l, float) { return l.playMode == TVKMorphingLFO::oneShot; } },
        { "trigger fade",
          [] (LFOGraph& s)
          {
              s.setProperty (Keys::triggerMode, TVKSynthMorphingLFONode::retriggered);
              s.setProperty (Keys::triggerFade, 30.0);
          },
          [] (const TVKMorphingLFO& l, float) { return l.fadeSeconds > 0.0f && l.fadeLength > 0; } },
        { "a restart's fade with none set", [] (LFOGraph& s) { s.node.getLfo().retrigger(); },
          [] (const TVKMorphingLFO& l, float) { return ! l.fadeActive && l.fadeGain == 1.0f; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LFOGraph source;
        source.playHead.set (120.0, 0, 0.0);
        source.prepare (sampleRate, hostBlock);
        if (c.division)
            source.graph.setParameterText (rateIndex, "1/4");
        else
            source.rampAtHz ("0.5 Hz");

        // Several blocks with the same inputs, so that the change below comes after a stretch in
        // which nothing new was handed over.
        source.render (4 * hostBlock);

        // Kept from before the change, as the shape case only asks that the value differs from it.
        const auto shapeBefore = source.node.getLfo().shape;
        c.change (source);
        // A single host block is all the change gets to arrive.
        source.render (hostBlock);
        EXPECT_TRUE (c.landed (source.node.getLfo(), shapeBefore));
    }
}
