/*
 * Tests the pitch detection node inside a real graph: its pitch output, its latency, its range and
 * scale settings, its readout and the session locks it seeds. Most tests write a property into the
 * node's state, render a block so that the node takes it up, and then read the audio, the latency
 * or a getter. In the tracking modes both outputs carry the pitch in Hz, or -1 where the input is
 * unvoiced; in the other modes they carry the input itself. Tests that need no audio of their own
 * build a bare graph instead of the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "orvia_test/NodeTestGraph.h"
#include "orvia_test/Signals.h"
#include "orvia_test/SungVowels.h"
#include "services/TVKSessionInfo.h"

using namespace orvia::test;

namespace
{
namespace Keys = TVKConstants::PitchDetectionKeys;
constexpr int node = TVKConstants::pitchDetectionNode;
constexpr int retuneAmountIndex = 60;

/** Node 24 fed straight from the audio input; both its outputs go to the
    processor's output. */
struct PitchDetection
{
    // The mode is stored before the graph is prepared, so the first block already runs in it. The
    // detector is a reference to the node that the graph took over.
    explicit PitchDetection (double rate = 48000.0, int mode = TVKPitchDetectionNode::pitchTrack)
        : detector (graph.add (std::make_unique<TVKPitchDetectionNode> (graph.interface())))
    {
        detector.getState().setProperty (Keys::globalSynthMode, mode, nullptr);
        graph.connectStereo (NodeTestGraph::audioInput, 0, node, 0);
        graph.connectStereo (node, 0, NodeTestGraph::audioOutput, 0);
        graph.prepare (rate, 512);
    }

    // Feeds the same mono signal to both channels. The graph is not prepared again between calls,
    // so successive renders continue one stream and a state change in between acts like one made
    // during playback.
    juce::AudioBuffer<float> render (const std::vector<float>& signal)
    {
        juce::AudioBuffer<float> in (2, static_cast<int> (signal.size()));
        for (int c = 0; c < 2; ++c)
            in.copyFrom (c, 0, signal.data(), in.getNumSamples());
        return graph.render (in);
    }

    // Declared before the reference because the constructor adds the node to the graph while
    // initialising it.
    NodeTestGraph graph;
    TVKPitchDetectionNode& detector;
};

std::vector<float> sine (double hz, int numSamples, double rate = 48000.0)
{
    return renderSine ([hz] (double) { return hz; }, rate, numSamples);
}
} // namespace

// Both outputs carry the sine's frequency, within 0.5 %, on every sample from
// the reported latency (plus two hops for the first frames to fill) on.
TEST (PitchDetectionNode, ReportsASteadySinesFrequencyAfterItsLatency)
{
    // The two rates check that latency and hop length scale with the sample rate and that the
    // outputs stay in Hz.
    for (const auto rate : { 44100.0, 48000.0 })
    {
        for (const auto hz : { 110.0, 220.0, 440.0 })
        {
            PitchDetection p (rate);
            const auto numSamples = static_cast<int> (rate);
            const auto out = p.render (sine (hz, numSamples, rate));
            const auto latency = p.detector.getLatencySamples();
            ASSERT_GT (latency, 0);
            // Latency moves the pitch later in the output, and the two hops are converted from
            // seconds to samples at the current rate.
            const auto from = latency + static_cast<int> (2 * TVKPitchDetectionNode::trackingHopSeconds * rate);
            // Guards the comparison below: at least half a second must remain, or a huge latency
            // would leave nothing to check and the test would pass.
            ASSERT_LT (from, numSamples / 2);

            // Misses are counted so that a bad run gives one message instead of thousands. At 110
            // Hz the limit of 0.5 % allows 109.45 to 110.55 Hz, and an unvoiced -1 counts as a
            // miss too.
            int wrong = 0;
            for (int c = 0; c < 2; ++c)
                for (int i = from; i < numSamples; ++i)
                    wrong += std::abs (out.getSample (c, i) / hz - 1.0) > 0.005 ? 1 : 0;

            EXPECT_EQ (wrong, 0) << hz << " Hz at " << rate << ", latency " << latency;
        }
    }
}

// A sung note read at the node's reported latency: both outputs voiced from
// the note's start to its end (to within a millisecond) at its pitch, at the
// default range preset and the voice preset.
TEST (PitchDetectionNode, ASungNoteIsVoicedFromItsStartToItsEnd)
{
    constexpr double rate = 48000.0;
    // One millisecond is 48 samples at this rate.
    constexpr double start = 0.1, end = 0.45, tolerance = 0.001;
    SungClip clip;
    clip.seconds = 0.8;
    clip.f0 = [] (double) { return 110.0; };
    clip.voiced = [] (double t) { return t >= start && t < end; };
    const auto voice = renderSungClip (clip, rate, -1.0, 2);

    for (const auto preset : { 0, 2 })
    {
        PitchDetection p (rate);
        // Written after the graph was prepared, so the preset is taken up while rendering, as when
        // a user changes it.
        p.detector.getState().setProperty (Keys::pitchDetectorRange, preset, nullptr);
        const auto out = p.render (voice);
        const auto latency = p.detector.getLatencySamples() / rate;

        for (int c = 0; c < 2; ++c)
        {
            const auto* pitch = out.getReadPointer (c);
            const auto n = out.getNumSamples();
            // Searches inwards from both ends for the outermost voiced samples, taking zero and
            // below as unvoiced. In a wholly unvoiced output first runs up to n, which the
            // assertion below catches before the times are compared.
            auto first = 0, last = n - 1;
            while (first < n && pitch[first] <= 0.0f)
                ++first;
            while (last > 0 && pitch[last] <= 0.0f)
                --last;

            SCOPED_TRACE ("preset " + std::to_string (preset) + ", channel " + std::to_string (c));
            ASSERT_LT (first, n);
            // Subtracting the latency turns a position in the output back into a time in the input
            // clip.
            EXPECT_NEAR (first / rate - latency, start, tolerance);
            // The last voiced sample is still part of the note, so the end is the position one
            // past it.
            EXPECT_NEAR ((last + 1) / rate - latency, end, tolerance);

            // The edges found above would not show a gap in the middle. This pass does: an
            // unvoiced -1 differs from 110 by far more than the 1 % allowed. It stays one
            // tolerance inside each edge, because the edges themselves may be off by that much.
            int off = 0;
            for (auto i = static_cast<int> ((start + latency + tolerance) * rate);
                 i < static_cast<int> ((end + latency - tolerance) * rate); ++i)
                off += std::abs (pitch[i] / 110.0f - 1.0f) > 0.01f ? 1 : 0;
            EXPECT_EQ (off, 0);
        }
    }
}

// The value is exactly -1 from the very first sample, so the stretch before the latency has passed
// must read as unvoiced as well, not as zero.
TEST (PitchDetectionNode, SilenceReadsAsUnvoicedOnBothOutputs)
{
    // Both modes that track are covered, since each must write a pitch instead of passing the
    // silent input through.
    for (const auto mode : { TVKPitchDetectionNode::pitchTrack, TVKPitchDetectionNode::midiTrack })
    {
        PitchDetection p (48000.0, mode);
        const auto out = p.render (std::vector<float> (24000, 0.0f));

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (c, i), -1.0f) << "mode " << mode << ", channel " << c << ", sample " << i;
    }
}

// MIDI Instrument and External pass the block unchanged with latency 0;
// switching back to Pitch Track reports the estimator's latency again.
TEST (PitchDetectionNode, ModesWithoutTrackingPassTheBlockWithoutLatency)
{
    PitchDetection p;
    (void) p.render (sine (220.0, 4096));
    // Taken after a render, as the reference for the switch back at the end.
    const auto trackingLatency = p.detector.getLatencySamples();
    ASSERT_GT (trackingLatency, 0);

    for (const auto mode : { TVKPitchDetectionNode::midiInstrument, TVKPitchDetectionNode::external })
    {
        // The silent render that follows takes up the new mode, so the render compared below
        // starts with the node already passing its input.
        p.detector.getState().setProperty (Keys::globalSynthMode, mode, nullptr);
        (void) p.render (std::vector<float> (512, 0.0f));
        const auto in = sine (330.0, 4096);
        const auto out = p.render (in);
        EXPECT_EQ (p.detector.getLatencySamples(), 0) << mode;

        // Compared for exact equality: with the tracking off, no gain, delay or rounding may touch
        // the samples.
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (std::vector<float> (out.getReadPointer (c), out.getReadPointer (c) + 4096), in) << mode;
    }

    p.detector.getState().setProperty (Keys::globalSynthMode, TVKPitchDetectionNode::pitchTrack, nullptr);
    (void) p.render (sine (220.0, 512));
    // Equality with the first value shows that passing through the other modes left the
    // estimator's latency as it was.
    EXPECT_EQ (p.detector.getLatencySamples(), trackingLatency);
}

TEST (PitchDetectionNode, RangePresetsGiveTheirLimits)
{
    // The Hz limits are the note limits in equal temperament with note 69 at 440 Hz: 69.5 gives
    // 440 * 2^(0.5 / 12), about 452.89. The half notes put each limit midway between two
    // semitones. Presets 7 and -1 do not exist and get the limits of preset 0.
    struct Case
    {
        int preset;
        TVKPitchRangeLimits limits;
    };

    for (const auto& c :
         { Case { 0, { 16.5f, 112.5f, 21.205399f, 5428.582f } }, Case { 1, { 52.5f, 112.5f, 169.64319f, 5428.582f } },
           Case { 2, { 40.5f, 84.5f, 84.821594f, 1077.1671f } }, Case { 3, { 16.5f, 69.5f, 21.205399f, 452.89297f } },
           Case { 7, { 16.5f, 112.5f, 21.205399f, 5428.582f } },
           Case { -1, { 16.5f, 112.5f, 21.205399f, 5428.582f } } })
    {
        const auto limits = TVKPitchDetectionNode::getPitchRangeLimits (c.preset);
        // Exact float comparison, so a different way of computing the Hz values may fail here by a
        // last digit.
        EXPECT_EQ (limits.minNote, c.limits.minNote) << c.preset;
        EXPECT_EQ (limits.maxNote, c.limits.maxNote) << c.preset;
        EXPECT_EQ (limits.minHz, c.limits.minHz) << c.preset;
        EXPECT_EQ (limits.maxHz, c.limits.maxHz) << c.preset;
    }
}

// The state's preset reaches the estimator at the next block (both ranges),
// however wild the stored value.
TEST (PitchDetectionNode, AppliesTheStoredRangePresetAtTheNextBlock)
{
    PitchDetection p;

    // The value 9 is no preset and must still leave the estimator with valid limits. The others
    // differ from their neighbours in the list, so a preset that was not taken up shows.
    for (const auto stored : { 3, 1, 9, 2 })
    {
        p.detector.getState().setProperty (Keys::pitchDetectorRange, stored, nullptr);
        (void) p.render (std::vector<float> (512, 0.0f));
        const auto limits = TVKPitchDetectionNode::getPitchRangeLimits (stored);
        // One limit is read from each range, the lower from the note grid and the upper from the
        // search, so a preset that reached only one of them fails.
        EXPECT_EQ (p.detector.getPitchEstimator().getNoteGridRange().minHz, limits.minHz) << stored;
        EXPECT_EQ (p.detector.getPitchEstimator().getSearchRange().maxHz, limits.maxHz) << stored;
    }
}

// The analyser thread suggests the range that fits the voice (440 / 150 /
// 80 Hz: presets 1 / 2 / 3); leaving the tracking modes has it start over.
TEST (PitchDetectionNode, AnalyserSuggestsTheRangeOfTheVoice)
{
    // Each voice lies below the range of the preset before it: 150 Hz is under preset 1's lower
    // limit of about 169.6 Hz, and 80 Hz is under preset 2's of about 84.8 Hz.
    struct Case
    {
        double hz;
        int preset;
    };

    for (const auto& c : { Case { 440.0, 1 }, Case { 150.0, 2 }, Case { 80.0, 3 } })
    {
        PitchDetection p;
        const auto voice = renderPulseTrain ([&c] (double) { return c.hz; }, 48000.0, 2048);

        // About real time (2048 samples are 43 ms), as a host plays, so that a
        // loaded machine does not overrun the analyser's ring.
        EXPECT_TRUE (pumpUntil (
            [&]
            {
                (void) p.render (voice);
                // Gives the analyser thread time to work through what was just rendered; the
                // suggestion appears some passes later, hence the polling.
                juce::Thread::sleep (30);
                return p.detector.getSuggestedRange() == c.preset;
            },
            10000))
            << c.hz << " Hz: " << p.detector.getSuggestedRange();

        // The render after this is needed for the node to notice the mode. A suggestion of -1
        // means that there is none, and it is awaited because the other thread clears it in its
        // own time.
        p.detector.getState().setProperty (Keys::globalSynthMode, TVKPitchDetectionNode::external, nullptr);
        (void) p.render (voice);
        EXPECT_TRUE (pumpUntil ([&] { return p.detector.getSuggestedRange() == -1; })) << c.hz;
    }
}

TEST (PitchDetectionNode, NewNodeHoldsTheVoiceChainDefaults)
{
    // No prepare and no render here: the defaults must be in the tree as soon as the node is
    // built.
    NodeTestGraph graph;
    auto& detector = graph.add (std::make_unique<TVKPitchDetectionNode> (graph.interface()));
    const auto& tree = detector.getState();

    EXPECT_EQ (static_cast<int> (tree[Keys::pitchDetectorRange]), 0);
    EXPECT_EQ (static_cast<int> (tree[Keys::scaleRoot]), 0);
    // A new node stores -1, the same value that an unknown scale type is turned into.
    EXPECT_EQ (static_cast<int> (tree[Keys::scaleType]), -1);
    for (const auto& key : Keys::noteActive)
        EXPECT_TRUE (static_cast<bool> (tree[key])) << key.toString();
    EXPECT_FALSE (static_cast<bool> (tree[Keys::dryPitchCorrectionActive]));
    EXPECT_EQ (static_cast<int> (tree[Keys::globalSynthMode]), 0);
    EXPECT_FALSE (static_cast<bool> (tree[Keys::pitchGlideActive]));
    EXPECT_EQ (static_cast<int> (tree[Keys::scaleSnapMode]), 1);
    // The applied range is kept apart from the stored one and still holds its initial preset, as
    // no block has run.
    EXPECT_EQ (detector.getAppliedRange(), TVKPitchDetectionNode::initialRangePreset);
}

// From the tree (the editor) or the cached values (the audio thread, once
// prepared); stored roots wrap into 0..11 and unknown scale types read as
// chromatic.
TEST (PitchDetectionNode, ScaleSettingsComeCheckedFromTheTreeOrTheCache)
{
    NodeTestGraph graph;
    auto& detector = graph.add (std::make_unique<TVKPitchDetectionNode> (graph.interface()));
    auto& tree = detector.getState();
    TVKScale::Settings settings;

    // Takes away the defaults a new node holds, so that the fallbacks for missing properties are
    // what gets read.
    for (const auto& key : { Keys::scaleRoot, Keys::scaleType })
        tree.removeProperty (key, nullptr);
    for (const auto& key : Keys::noteActive)
        tree.removeProperty (key, nullptr);
    // Read from the tree, because the cached values count only once the graph is prepared.
    detector.getScaleSettings (settings, false);
    EXPECT_EQ (settings.root, 0);
    // A missing type reads as 0, unlike an unknown one, which reads as -1 in the cases below.
    EXPECT_EQ (settings.scaleType, 0);
    for (const auto on : settings.noteActive)
        EXPECT_TRUE (on);

    struct Case
    {
        int storedRoot, storedType, root, type;
    };

    graph.prepare (48000.0, 512);

    // Roots wrap in both directions: 14 becomes 2, -1 becomes 11, and -25 plus 36 also gives 11,
    // which a plain remainder would leave negative. Types up to 18 are kept, while 19 and -2 lie
    // just outside and become -1.
    for (const auto& c : { Case { 4, 7, 4, 7 }, Case { 14, 18, 2, 18 }, Case { -1, 19, 11, -1 },
                           Case { -25, -2, 11, -1 }, Case { 11, -1, 11, -1 } })
    {
        tree.setProperty (Keys::scaleRoot, c.storedRoot, nullptr);
        tree.setProperty (Keys::scaleType, c.storedType, nullptr);
        tree.setProperty (Keys::noteActive[3], false, nullptr);

        // No block runs between the writes and this read, so the cached values must follow the
        // tree by themselves and pass through the same checks.
        for (const auto useCached : { false, true })
        {
            detector.getScaleSettings (settings, useCached);
            EXPECT_EQ (settings.root, c.root) << c.storedRoot << (useCached ? " cached" : "");
            EXPECT_EQ (settings.scaleType, c.type) << c.storedType << (useCached ? " cached" : "");
            EXPECT_FALSE (settings.noteActive[3]);
        }
    }
}

// The readout shows what the last block applied: the settings as the block
// found them (checked as the cache reads them), with the block's retune
// values; a change waits for the next block.
TEST (PitchDetectionNode, ReadoutCarriesTheSettingsOfTheLastBlock)
{
    PitchDetection p;
    const auto* readout = readoutCast<TVKVoiceChainReadout> (p.detector.getReadout());
    // Has to be an assertion, as the pointer is used from here on. It is fetched once and must
    // keep showing the newest values.
    ASSERT_NE (readout, nullptr);
    EXPECT_EQ (readout->noteMask.get(), TVKVoiceChainReadout::allNotes) << "published by prepare";

    struct Case
    {
        int mode, root, type, snap;
        bool glide;
        float retuneAmount;
        bool dryCorrection;
        int shownRoot, shownType;
    };

    auto& tree = p.detector.getState();
    // The dry correction switch stays on for both cases, so the readout's false in the second
    // comes from the mode alone.
    tree.setProperty (Keys::dryPitchCorrectionActive, true, nullptr);
    tree.setProperty (Keys::noteActive[3], false, nullptr);

    // The first case stores values that need correcting: root 14 is shown as 2 and type 19 as -1.
    // The second stores valid ones, which are shown unchanged.
    for (const auto& c :
         { Case { 3, 14, 19, 2, true, 0.4f, true, 2, -1 }, Case { 1, 5, 7, 0, false, 0.8f, false, 5, 7 } })
    {
        tree.setProperty (Keys::globalSynthMode, c.mode, nullptr);
        tree.setProperty (Keys::scaleRoot, c.root, nullptr);
        tree.setProperty (Keys::scaleType, c.type, nullptr);
        tree.setProperty (Keys::scaleSnapMode, c.snap, nullptr);
        tree.setProperty (Keys::pitchGlideActive, c.glide, nullptr);
        auto& amount = p.graph.parameter (retuneAmountIndex);
        amount.setPlainValue (c.retuneAmount);
        // Ends the parameter's ramp at once; otherwise the block might publish a value on the way
        // to the target.
        amount.jumpRampToValue();
        // Works because each case's mode differs from the one shown before it, first 3 after 0 and
        // then 1 after 3.
        EXPECT_NE (readout->globalMode.get(), c.mode) << "not before a block";

        (void) p.render (std::vector<float> (512, 0.0f));
        EXPECT_EQ (readout->globalMode.get(), c.mode);
        EXPECT_EQ (readout->dryCorrectionActive.get(), c.dryCorrection);
        EXPECT_EQ (readout->scaleRoot.get(), c.shownRoot);
        EXPECT_EQ (readout->scaleType.get(), c.shownType);
        // Bit k of the mask stands for note k, so switching off note 3 clears just that bit.
        EXPECT_EQ (readout->noteMask.get(), TVKVoiceChainReadout::allNotes & ~(1 << 3));
        EXPECT_EQ (readout->snapMode.get(), c.snap);
        EXPECT_EQ (readout->glideActive.get(), c.glide);
        EXPECT_FLOAT_EQ (readout->getParameterValue (TVKVoiceChainReadout::retuneAmountRow), c.retuneAmount);
        EXPECT_EQ (readout->pitchRange.get(), p.detector.getAppliedRange());
        EXPECT_EQ (readout->latencySamples.get(), p.detector.getLatencySamples());
    }
}

TEST (PitchDetectionNode, DryCorrectionOnlyInTheTrackingModes)
{
    NodeTestGraph graph;
    auto& detector = graph.add (std::make_unique<TVKPitchDetectionNode> (graph.interface()));
    graph.prepare (48000.0, 512);
    detector.getState().setProperty (Keys::dryPitchCorrectionActive, true, nullptr);

    // The switch is on throughout, so the mode alone decides. The unknown mode 7 must count as one
    // without tracking.
    for (const auto mode : { 0, 1, 2, 3, 7 })
    {
        detector.getState().setProperty (Keys::globalSynthMode, mode, nullptr);
        const auto expected = mode == 0 || mode == 3;
        // Both ways of asking must agree directly after the write, with no block in between.
        EXPECT_EQ (detector.isDryPitchCorrectionActive (true), expected) << mode;
        EXPECT_EQ (detector.isDryPitchCorrectionActive (false), expected) << mode;
    }
}

// A new session locks the scale, range, gate speed, input gain, gate amount
// and reference note; what a restored session holds stays.
TEST (PitchDetectionNode, SeedsTheSessionsLocksWithoutOverwritingThem)
{
    NodeTestGraph graph;
    auto& detector = graph.add (std::make_unique<TVKPitchDetectionNode> (graph.interface()));
    auto& session = *graph.getProcessor().getSessionInfo();
    // A stored unlock, as a restored session may hold one.
    session.getValueTree()
        .getOrCreateChildWithName (TVKSessionInfo::lockedPropertiesPrefix + juce::String (node), nullptr)
        .setProperty (Keys::scaleType, false, nullptr);
    // The same for a parameter: a lock stored as off is a choice to be kept, while one that was
    // never stored gets switched on.
    session.setParameterLocked ("TVKModulatorInputNode_Main_GateAmount", false);

    detector.seedSessionLocks (session);

    // The gate speed belongs to the modulator input node, so the seeding reaches beyond the
    // detector's own properties.
    EXPECT_TRUE (
        session.isPropertyLocked (TVKConstants::modulatorInputNode, TVKConstants::ModulatorInputKeys::gateSpeedMode));
    EXPECT_TRUE (session.isPropertyLocked (node, Keys::scaleRoot));
    EXPECT_FALSE (session.isPropertyLocked (node, Keys::scaleType));
    EXPECT_TRUE (session.isPropertyLocked (node, Keys::pitchDetectorRange));
    for (const auto& key : Keys::noteActive)
        EXPECT_TRUE (session.isPropertyLocked (node, key)) << key.toString();
    EXPECT_TRUE (session.isParameterLocked ("TVKModulatorInputNode_Main_InputGain"));
    EXPECT_FALSE (session.isParameterLocked ("TVKModulatorInputNode_Main_GateAmount"));
    EXPECT_TRUE (session.isParameterLocked ("TVKPitchDetectionNode_Main_ReferenceNoteShift"));
    // The synth mode is left out of the seeding on purpose of the contract tested here: it must
    // stay unlocked.
    EXPECT_FALSE (session.isPropertyLocked (node, Keys::globalSynthMode));
}

// The lock button switches the very keys the seeding locked: the lists it
// reads name them all, and nothing else.
TEST (PitchDetectionNode, LockableListsAreTheSeededKeys)
{
    NodeTestGraph graph;
    auto& detector = graph.add (std::make_unique<TVKPitchDetectionNode> (graph.interface()));
    auto& session = *graph.getProcessor().getSessionInfo();
    detector.seedSessionLocks (session);

    const auto& properties = detector.getLockableProperties();
    // The four single settings are the gate speed mode, scale root, scale type and detector range;
    // the notes follow them. The size check catches an extra entry that the loops below would
    // accept if it happened to be locked.
    ASSERT_EQ (properties.size(), 4 + static_cast<int> (Keys::noteActive.size()));
    EXPECT_EQ (properties.getFirst().node, TVKConstants::modulatorInputNode);
    EXPECT_EQ (properties.getFirst().property, TVKConstants::ModulatorInputKeys::gateSpeedMode);
    EXPECT_EQ (properties.getLast().property, Keys::noteActive.back());

    for (const auto& entry : properties)
        EXPECT_TRUE (session.isPropertyLocked (entry.node, entry.property)) << entry.property.toString();

    for (const auto& id : detector.getLockableParameterIDs())
        EXPECT_TRUE (session.isParameterLocked (id)) << id;
    EXPECT_EQ (detector.getLockableParameterIDs(),
               juce::StringArray ({ "TVKModulatorInputNode_Main_InputGain", "TVKModulatorInputNode_Main_GateAmount",
                                    "TVKPitchDetectionNode_Main_ReferenceNoteShift" }));

    // The face's lock command switches exactly these, both ways.
    for (const bool locked : { false, true })
    {
        static_cast<TVKNodeFace&> (detector).setKeptSettingsLocked (locked);

        for (const auto& entry : properties)
            EXPECT_EQ (session.isPropertyLocked (entry.node, entry.property), locked) << entry.property.toString();

        for (const auto& id : detector.getLockableParameterIDs())
            EXPECT_EQ (session.isParameterLocked (id), locked) << id;

        // Checked in both passes, since a command that locked the whole node would show only when
        // locking.
        EXPECT_FALSE (session.isPropertyLocked (TVKConstants::pitchDetectionNode, Keys::globalSynthMode));
    }
}

// Tracking, switching modes and ranges between blocks, notes starting and
// stopping: nothing allocates once prepared.
TEST (PitchDetectionNode, ProcessingAfterPrepareAllocatesNothing)
{
    PitchDetection p;
    juce::AudioBuffer<float> block (4, 512);
    juce::MidiBuffer midi;
    auto voice = sine (180.0, 512);
    // Leaves 300 samples of sine and 212 of silence, so each block contains the start and the end
    // of a sound.
    std::fill (voice.begin() + 300, voice.end(), 0.0f);
    long allocations = 0;

    // The steps change the range alone, the mode alone, or both together, and return to tracking
    // after modes without it.
    for (const auto& [mode, range] : { std::pair { 0, 0 }, std::pair { 0, 3 }, std::pair { 1, 3 }, std::pair { 3, 1 },
                                       std::pair { 2, 2 }, std::pair { 0, 2 } })
    {
        // Properties are written outside the counted section, because changing the tree may
        // allocate and does not belong to the audio processing.
        p.detector.getState().setProperty (Keys::globalSynthMode, mode, nullptr);
        p.detector.getState().setProperty (Keys::pitchDetectorRange, range, nullptr);
        allocations += NodeTestGraph::allocationsWhile (
            [&]
            {
                for (int i = 0; i < 40; ++i)
                {
                    // The block is filled again each time, since processing leaves the node's
                    // output in it.
                    block.copyFrom (0, 0, voice.data(), 512);
                    block.copyFrom (1, 0, voice.data(), 512);
                    p.graph.process (block, midi);
                }
            });
        // Lets pending messages run between the counted sections, so that their allocations are
        // not charged to the processing.
        NodeTestGraph::pumpMessages (5);
    }

    EXPECT_EQ (allocations, 0);
}
