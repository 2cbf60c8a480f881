#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "TVKOfflineRender.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "constants/TVKPresetStateKeys.h"
#include "graph/TVKProcessorNodeBase.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "orvia_test/FramePitch.h"
#include "orvia_test/SungVowels.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKStateBlock.h"
#include "support/TestEnvironment.h"

using namespace orvia::test;

/* The assembled plug-in measured on what the offline host writes: sung vowels
   rendered through `orvia render` in each global mode, then measured as audio
   (pitch per frame, onset time, level). */

namespace
{
constexpr double rate = 44100.0;
constexpr int lpcHop = 341;
// Frames of the measuring estimator: 46 ms, every 10 ms. Shorter frames see
// the vocoder's frame-wise envelope move the pitch of a high voice by some
// cents from one frame to the next.
constexpr int frameLength = 2048;
constexpr int frameHop = 441;
constexpr double lowestHz = 90.0;
constexpr double highestHz = 1100.0;

namespace Keys = TVKConstants;

/** The voice on both channels of a 32-bit float WAV. */
void writeWav (const juce::File& file, const std::vector<float>& voice)
{
    file.deleteFile();
    juce::AudioBuffer<float> buffer (2, static_cast<int> (voice.size()));
    for (int channel = 0; channel < 2; ++channel)
        buffer.copyFrom (channel, 0, voice.data(), buffer.getNumSamples());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), rate, 2, 32, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer (static_cast<int> (reader->numChannels),
                                     static_cast<int> (reader->lengthInSamples));
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

std::vector<float> channelOf (const juce::AudioBuffer<float>& buffer, int channel)
{
    return { buffer.getReadPointer (channel), buffer.getReadPointer (channel) + buffer.getNumSamples() };
}

struct NodeProperty
{
    int node;
    juce::Identifier property;
    juce::var value;
};

/** A preset file of a new instance with these node properties (the global
    mode, the scale and the carrier's voices are properties, not host
    parameters, so a preset carries them to the hosted plug-in). */
juce::File writePatch (const juce::File& file, const std::vector<NodeProperty>& properties)
{
    OrviaAudioProcessor processor;
    for (const auto& p : properties)
        processor.getGraph().getNodeProcessor (p.node)->getState().setProperty (p.property, p.value, nullptr);

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto root = TVKStateBlock::parse (block.getData(), static_cast<int> (block.getSize())).element;
    EXPECT_NE (root, nullptr);
    if (root != nullptr)
        EXPECT_TRUE (root->writeTo (file));
    return file;
}

/** The global mode, one carrier voice at the voice's own octave on a plain
    wavetable (one unison voice, no detune, no carrier effect), and for the
    tracking modes C major. */
std::vector<NodeProperty> onePlainVoice (int mode)
{
    constexpr int plainWavetableMode = 5;
    std::vector<NodeProperty> properties {
        { Keys::pitchDetectionNode, Keys::PitchDetectionKeys::globalSynthMode, mode },
        { Keys::carrierProcessorNode, Keys::CarrierProcessorKeys::oscillatorMode, plainWavetableMode },
    };
    for (size_t voice = 0; voice < Keys::CarrierProcessorKeys::oscEnabled.size(); ++voice)
        properties.push_back (
            { Keys::carrierProcessorNode, Keys::CarrierProcessorKeys::oscEnabled[voice], voice == 0 });

    constexpr bool cMajor[] { true, false, true, false, true, true, false, true, false, true, false, true };
    properties.push_back ({ Keys::pitchDetectionNode, Keys::PitchDetectionKeys::scaleRoot, 0 });
    properties.push_back ({ Keys::pitchDetectionNode, Keys::PitchDetectionKeys::scaleType, 0 });
    for (size_t note = 0; note < Keys::PitchDetectionKeys::noteActive.size(); ++note)
        properties.push_back ({ Keys::pitchDetectionNode, Keys::PitchDetectionKeys::noteActive[note], cMajor[note] });
    return properties;
}

const juce::StringArray voiceOneAtItsOwnPitch { "--set", "TVKCarrierProcessorNode_Main_Osc1OctaveTune=0",
                                                "--set", "TVKCarrierProcessorNode_Main_Osc1Interval=0",
                                                "--set", "TVKCarrierProcessorNode_Main_OscillatorDrift=0%" };

double noteOfHz (double hz)
{
    return 69.0 + 12.0 * std::log2 (hz / 440.0);
}

/** The C major note nearest to a (fractional) note. */
int nearestCMajorNote (double note)
{
    constexpr bool cMajor[] { true, false, true, false, true, true, false, true, false, true, false, true };
    auto best = 0;
    auto bestDistance = 1.0e9;
    for (auto candidate = static_cast<int> (std::floor (note)) - 1; candidate <= static_cast<int> (note) + 2;
         ++candidate)
        if (cMajor[((candidate % 12) + 12) % 12] && std::abs (note - candidate) < bestDistance)
        {
            best = candidate;
            bestDistance = std::abs (note - candidate);
        }
    return best;
}

/** Sung clips one after another, with where each starts. */
struct SungInput
{
    std::vector<float> signal;
    std::vector<SungClip> clips;
    std::vector<double> starts;

    /** The clip sounding at a time, or null between clips. */
    const SungClip* at (double t, double& local) const
    {
        for (size_t k = 0; k < clips.size(); ++k)
            if (t >= starts[k] && t < starts[k] + clips[k].seconds)
            {
                local = t - starts[k];
                return &clips[k];
            }
        return nullptr;
    }

    /** The true pitch in the middle of the span, or -1 when the span is not
        voiced all through; with steadyNote also -1 when the nearest C major
        note changes within it (a retuner moves to another note there). */
    double truePitch (double from, double to, bool steadyNote) const
    {
        double local = 0.0, end = 0.0;
        const auto* clip = at (from, local);
        if (clip == nullptr || at (to, end) != clip)
            return -1.0;
        const auto scaleNote = [clip] (double t) { return nearestCMajorNote (noteOfHz (clip->f0 (t))); };
        for (auto t = local; t <= end; t += 0.002)
            if (! clip->voiced (t) || (steadyNote && scaleNote (t) != scaleNote (local)))
                return -1.0;
        return clip->f0 (0.5 * (local + end));
    }
};

/** A steady note between two scale notes, vibrato and a glide: clean voices. */
SungInput makeSungInput()
{
    SungInput input;
    for (const auto& clip : makeSungVowelSet (true))
        if (clip.name.rfind ("steady 273", 0) == 0 || clip.name.rfind ("vibrato 247", 0) == 0 ||
            clip.name.rfind ("glide up from 240", 0) == 0)
        {
            input.starts.push_back (static_cast<double> (input.signal.size()) / rate);
            input.clips.push_back (clip);
            const auto rendered = renderSungClip (clip, rate, -1.0, 7);
            input.signal.insert (input.signal.end(), rendered.begin(), rendered.end());
        }
    return input;
}

double cMajorNoteCents (double hz)
{
    const auto note = noteOfHz (hz);
    return std::abs (100.0 * (note - nearestCMajorNote (note)));
}

double rmsDb (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (auto i = from; i < to; ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return 10.0 * std::log10 (std::max (1.0e-20, sum / static_cast<double> (std::max<size_t> (1, to - from))));
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    return std::max (buffer.getMagnitude (0, 0, buffer.getNumSamples()),
                     buffer.getMagnitude (1, 0, buffer.getNumSamples()));
}

class PluginRender : public ::testing::Test
{
protected:
    juce::File folder = getTestDataHome().getChildFile ("plugin-render");
    juce::MemoryOutputStream out, err;

    void SetUp() override { folder.createDirectory(); }

    TVKOfflineRender::Report render (const juce::StringArray& arguments)
    {
        TVKOfflineRender::Options options;
        const auto parseError = TVKOfflineRender::parseArguments (arguments, options);
        EXPECT_TRUE (parseError.isEmpty()) << parseError;
        err.reset();
        return TVKOfflineRender::run (options, out, err);
    }

    /** Renders the input (the same voice on both channels) with latency compensation. */
    juce::AudioBuffer<float> renderVoice (const std::vector<float>& voice, const std::vector<NodeProperty>& patch,
                                          juce::StringArray extra, const juce::String& name)
    {
        const auto input = folder.getChildFile (name + "-in.wav");
        const auto output = folder.getChildFile (name + "-out.wav");
        writeWav (input, voice);
        extra.addArray ({ input.getFullPathName(), output.getFullPathName(), "--compensate", "--preset",
                          writePatch (folder.getChildFile (name + ".xml"), patch).getFullPathName() });
        const auto report = render (extra);
        EXPECT_EQ (report.exitCode, 0) << err.toString();
        return readWav (output);
    }
};

/** Frames whose whole span (and a guard either side) is voiced, with the true pitch. */
struct ScoredFrame
{
    double truth;
    double measured;
};

std::vector<ScoredFrame> scoreFrames (const SungInput& input, const std::vector<float>& output, double guardSeconds,
                                      bool steadyNote)
{
    const auto track = measurePitchTrack (output, rate, frameLength, frameHop, lowestHz, highestHz);
    std::vector<ScoredFrame> frames;
    for (size_t k = 0; k < track.size(); ++k)
    {
        const auto from = static_cast<double> (k * frameHop) / rate;
        const auto truth = input.truePitch (from - guardSeconds, from + frameLength / rate + guardSeconds, steadyNote);
        if (truth > 0.0)
            frames.push_back ({ truth, track[k] });
    }
    return frames;
}

void expectLevelOfTheVoice (const std::vector<float>& voice, const juce::AudioBuffer<float>& rendered)
{
    const auto left = channelOf (rendered, 0);
    ASSERT_EQ (left.size(), voice.size());
    EXPECT_NEAR (rmsDb (left, 0, left.size()), rmsDb (voice, 0, voice.size()), 6.0);
    EXPECT_LE (peakOf (rendered), 1.0f);
}
} // namespace

// The measure itself: on the voices the renders start from it errs by far less than the tolerances.
TEST (FramePitch, ReadsSungVowelsToAFractionOfACent)
{
    for (const auto hz : { 98.0, 273.0, 523.0, 880.0 })
    {
        SungClip clip;
        clip.seconds = 0.6;
        clip.f0 = [hz] (double) { return hz; };
        clip.voiced = [] (double) { return true; };
        const auto track =
            measurePitchTrack (renderSungClip (clip, rate, -1.0, 5), rate, frameLength, frameHop, lowestHz, highestHz);
        ASSERT_GT (track.size(), 40u);
        for (size_t k = 5; k < track.size(); ++k)
            ASSERT_NEAR (centsBetween (track[k], hz), 0.0, 1.0) << hz << " Hz, frame " << k;
    }

    // Silence has no pitch.
    const std::vector<float> silence (static_cast<size_t> (frameLength), 0.0f);
    EXPECT_LT (measureFramePitchFinely (silence.data(), frameLength, rate, lowestHz, highestHz), 0.0);
}

TEST_F (PluginRender, PitchTrackRetunesEveryVoicedFrameToAScaleNote)
{
    const auto input = makeSungInput();
    const auto rendered = renderVoice (
        input.signal, onePlainVoice (TVKPitchDetectionNode::pitchTrack),
        []
        {
            auto a = voiceOneAtItsOwnPitch;
            a.addArray ({ "--set", "TVKPitchDetectionNode_Main_RetuneAmount=100%", "--set",
                          "TVKPitchDetectionNode_Main_RetuneSpeed=0 ms" });
            return a;
        }(),
        "retuned");
    // A glide passes to the next scale note every 100 ms or so: the frames
    // that hold a change of note are not scored, so the glide counts where it rests.
    const auto frames = scoreFrames (input, channelOf (rendered, 0), 0.03, true);
    ASSERT_GT (frames.size(), 150u);

    int onNote = 0;
    for (const auto& frame : frames)
        if (frame.measured > 0.0 && cMajorNoteCents (frame.measured) <= 10.0)
            ++onNote;
    const auto percent = 100.0 * onNote / static_cast<double> (frames.size());
    std::cout << "retuned to C major: " << percent << " % of " << frames.size() << " voiced frames within 10 cents\n";
    EXPECT_GE (percent, 95.0);
    expectLevelOfTheVoice (input.signal, rendered);
}

TEST_F (PluginRender, WithoutRetuneTheOutputFollowsTheVoicesPitch)
{
    const auto input = makeSungInput();
    const auto rendered = renderVoice (
        input.signal, onePlainVoice (TVKPitchDetectionNode::pitchTrack),
        []
        {
            auto a = voiceOneAtItsOwnPitch;
            a.addArray ({ "--set", "TVKPitchDetectionNode_Main_RetuneAmount=0%", "--set",
                          "TVKVocoderOutputNode_Main_GlobalDryWet=100%" });
            return a;
        }(),
        "followed");
    const auto frames = scoreFrames (input, channelOf (rendered, 0), 0.03, false);
    ASSERT_GT (frames.size(), 200u);

    int gross = 0;
    std::vector<double> cents;
    for (const auto& frame : frames)
        if (frame.measured <= 0.0 || std::abs (frame.measured / frame.truth - 1.0) > 0.2)
            ++gross;
        else
            cents.push_back (std::abs (centsBetween (frame.measured, frame.truth)));
    std::sort (cents.begin(), cents.end());
    const auto percent = 100.0 * gross / static_cast<double> (frames.size());
    std::cout << "unretuned: gross errors on " << percent << " % of " << frames.size() << " voiced frames, median "
              << (cents.empty() ? -1.0 : cents[cents.size() / 2]) << " cents\n";
    EXPECT_LE (percent, 5.0);
    ASSERT_FALSE (cents.empty());
    EXPECT_LT (cents[cents.size() / 2], 10.0);
    expectLevelOfTheVoice (input.signal, rendered);
}

namespace
{
/** A sung /o/ whose pitch runs in straight lines (in semitones) between
    (seconds, MIDI note) corners, voiced from 0.1 s to 0.1 s before its end. */
SungClip noteContour (const std::vector<std::pair<double, double>>& corners, double seconds)
{
    SungClip clip;
    clip.seconds = seconds;
    clip.vowel = 3;
    clip.f0 = [corners] (double t)
    {
        auto note = corners.back().second;
        for (size_t k = 1; k < corners.size(); ++k)
            if (t < corners[k].first)
            {
                const auto& [from, fromNote] = corners[k - 1];
                const auto x = std::clamp ((t - from) / (corners[k].first - from), 0.0, 1.0);
                note = fromNote + x * (corners[k].second - fromNote);
                break;
            }
        return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
    };
    clip.voiced = [seconds] (double t) { return t >= 0.1 && t < seconds - 0.1; };
    return clip;
}

// Short frames every millisecond, so that a note change is timed to a few ms.
constexpr int shortFrame = 512;
constexpr int shortHop = 44;

/** The note per short frame (-1 where unvoiced), at the frame's centre. */
struct NoteTrack
{
    std::vector<double> times, notes;
};

NoteTrack measureNotes (const std::vector<float>& signal)
{
    NoteTrack track;
    const auto pitch = measurePitchTrack (signal, rate, shortFrame, shortHop, 330.0, 900.0);
    for (size_t k = 0; k < pitch.size(); ++k)
    {
        track.times.push_back ((static_cast<double> (k * shortHop) + 0.5 * shortFrame) / rate);
        track.notes.push_back (pitch[k] > 0.0 ? noteOfHz (pitch[k]) : -1.0);
    }
    return track;
}

/** Where the followed pitch passes from one nearest scale note to another. */
struct NoteChange
{
    double time;
    int note;
};

std::vector<NoteChange> noteChanges (const NoteTrack& followed)
{
    std::vector<NoteChange> changes;
    auto lastTime = 0.0, lastPitch = -1.0;
    for (size_t k = 0; k < followed.notes.size(); ++k)
    {
        const auto pitch = followed.notes[k];
        if (pitch < 0.0)
            continue;
        const auto note = nearestCMajorNote (pitch);
        const auto before = lastPitch < 0.0 ? note : nearestCMajorNote (lastPitch);
        if (note != before)
        {
            // Interpolated to where the pitch crosses the midpoint of the two notes.
            const auto x = std::clamp ((0.5 * (before + note) - lastPitch) / (pitch - lastPitch), 0.0, 1.0);
            changes.push_back ({ lastTime + x * (followed.times[k] - lastTime), note });
        }
        lastTime = followed.times[k];
        lastPitch = pitch;
    }
    return changes;
}

/** Seconds from `from` until the track sits within 10 cents of the note for
    5 ms on end, searching from 30 ms before `from` up to `until`; a large
    value when it never does. */
double landingTime (const NoteTrack& output, int note, double from, double until)
{
    constexpr size_t settledFrames = 5;
    for (size_t k = 0; k + settledFrames <= output.notes.size() && output.times[k] < until; ++k)
    {
        if (output.times[k] < from - 0.03)
            continue;
        auto settled = true;
        for (size_t j = k; j < k + settledFrames && settled; ++j)
            settled = output.notes[j] > 0.0 && std::abs (100.0 * (output.notes[j] - note)) <= 10.0;
        if (settled)
            return output.times[k] - from;
    }
    return 1.0;
}
} // namespace

// Hard tuning: a note held near the midpoint between two scale notes stays on
// the nearer one, and in a glide the output moves to each new note as soon
// as the followed pitch (the same render unretuned) passes the midpoint.
TEST_F (PluginRender, HardRetuneHoldsTheNearestNoteAndLandsWhenThePitchPassesTheMidpoint)
{
    // From the onset 5.5 cents above the A/B midpoint, then 5.5 cents below the
    // B/C one: both nearest B.
    constexpr double nearBC = 71.445, nearAB = 70.055;
    const auto clip = noteContour ({ { 0.0, nearAB },
                                     { 0.6, nearAB },
                                     { 0.65, nearBC },
                                     { 1.1, nearBC },
                                     { 1.2, 74.0 },
                                     { 1.45, 74.0 },
                                     { 1.55, 69.0 },
                                     { 1.8, 69.0 },
                                     { 1.9, 72.0 },
                                     { 2.15, 72.0 },
                                     { 2.25, 76.0 },
                                     { 2.5, 76.0 },
                                     { 2.6, 72.0 } },
                                   3.0);
    const auto voice = renderSungClip (clip, rate, -1.0, 5);

    const auto renderAt = [&] (const char* amount, const char* name)
    {
        auto arguments = voiceOneAtItsOwnPitch;
        arguments.addArray ({ "--set", juce::String ("TVKPitchDetectionNode_Main_RetuneAmount=") + amount, "--set",
                              "TVKPitchDetectionNode_Main_RetuneSpeed=0 ms" });
        // An envelope too coarse to hold the voice's own harmonics, so the
        // output has the carrier's pitch: at full resolution the envelope's
        // moving harmonic peaks pull it by up to 35 cents the way the voice glides.
        arguments.addArray ({ "--set", "TVKLPCVocoderNode_Main_LPCResolution=0%" });
        return measureNotes (
            channelOf (renderVoice (voice, onePlainVoice (TVKPitchDetectionNode::pitchTrack), arguments, name), 0));
    };
    const auto retuned = renderAt ("100%", "hard-retune");
    const auto followed = renderAt ("0%", "hard-retune-followed");

    struct Held
    {
        double from, to, sung;
    };
    for (const auto& held : { Held { 0.2, 0.55, nearAB }, Held { 0.75, 1.05, nearBC } })
    {
        SCOPED_TRACE (held.sung);
        auto lowest = 1.0e9, highest = -1.0e9;
        int frames = 0;
        for (size_t k = 0; k < retuned.times.size(); ++k)
            if (retuned.times[k] >= held.from && retuned.times[k] <= held.to)
            {
                ++frames;
                // The premise: the tracker itself stays on the sung pitch.
                ASSERT_NEAR (followed.notes[k], held.sung, 0.05) << retuned.times[k] << " s";
                const auto cents = 100.0 * (retuned.notes[k] - 71.0);
                lowest = std::min (lowest, cents);
                highest = std::max (highest, cents);
            }
        ASSERT_GT (frames, 250);
        std::cout << "held " << held.sung << ": output " << lowest << " to " << highest << " cents from B\n";
        EXPECT_GE (lowest, -5.0);
        EXPECT_LE (highest, 5.0);
    }

    // The glides cross eleven midpoints (the onset's first frames are left out).
    auto changes = noteChanges (followed);
    changes.erase (std::remove_if (changes.begin(), changes.end(), [] (const NoteChange& c) { return c.time < 0.6; }),
                   changes.end());
    ASSERT_EQ (changes.size(), 11u);
    std::vector<double> landings;
    for (size_t e = 0; e < changes.size(); ++e)
    {
        const auto until = e + 1 < changes.size() ? changes[e + 1].time : clip.seconds;
        const auto landing = landingTime (retuned, changes[e].note, changes[e].time, until);
        SCOPED_TRACE (changes[e].time);
        SCOPED_TRACE (changes[e].note);
        landings.push_back (landing);
        // Neither late nor ahead of the singer; the measure's frames (12 ms)
        // see a step of pitch about 3 ms after it.
        EXPECT_LE (landing, 0.006);
        EXPECT_GE (landing, -0.002);
    }
    std::sort (landings.begin(), landings.end());
    std::cout << "landing on a new note after the followed pitch passes the midpoint: median "
              << 1000.0 * landings[landings.size() / 2] << " ms, from " << 1000.0 * landings.front() << " to "
              << 1000.0 * landings.back() << " ms\n";
}

namespace
{
struct TimedNote
{
    int note;
    double start;
    double end;
};

juce::File writeMidi (const juce::File& file, const std::vector<TimedNote>& notes)
{
    // 960 ticks a quarter note at 120 bpm: 1920 ticks a second.
    constexpr double ticksPerSecond = 1920.0;
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (const auto& n : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, n.note, 0.8f), n.start * ticksPerSecond);
        track.addEvent (juce::MidiMessage::noteOff (1, n.note), n.end * ticksPerSecond);
    }
    track.updateMatchedPairs();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (960);
    midi.addTrack (track);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    EXPECT_TRUE (stream.openedOk() && midi.writeTo (stream));
    return file;
}

/** A steady sung /a/ at 220 Hz, voiced from 0.1 s to 0.1 s before its end. */
std::vector<float> steadyVowel (double seconds)
{
    SungClip clip;
    clip.seconds = seconds;
    clip.f0 = [] (double) { return 220.0; };
    clip.voiced = [seconds] (double t) { return t >= 0.1 && t < seconds - 0.1; };
    return renderSungClip (clip, rate, -1.0, 3);
}
} // namespace

TEST_F (PluginRender, MidiInstrumentPlaysTheNotesOfAMidiFileInTune)
{
    const std::vector<TimedNote> notes { { 48, 0.2, 0.7 }, { 55, 0.8, 1.3 }, { 64, 1.4, 1.9 }, { 69, 2.0, 2.5 } };
    const auto voice = steadyVowel (2.8);
    const auto midi = writeMidi (folder.getChildFile ("notes.mid"), notes);
    auto arguments = voiceOneAtItsOwnPitch;
    arguments.addArray ({ "--midi", midi.getFullPathName() });
    const auto rendered =
        renderVoice (voice, onePlainVoice (TVKPitchDetectionNode::midiInstrument), arguments, "instrument");
    ASSERT_EQ (rendered.getNumSamples(), static_cast<int> (voice.size()));

    const auto track = measurePitchTrack (channelOf (rendered, 0), rate, frameLength, frameHop, lowestHz, highestHz);
    for (const auto& n : notes)
    {
        SCOPED_TRACE (n.note);
        const auto hz = 440.0 * std::pow (2.0, (n.note - 69) / 12.0);
        int frames = 0, inTune = 0;
        // After the attack and before the release.
        for (size_t k = 0; k < track.size(); ++k)
        {
            const auto from = static_cast<double> (k * frameHop) / rate;
            if (from < n.start + 0.05 || from + frameLength / rate > n.end - 0.02)
                continue;
            ++frames;
            if (track[k] > 0.0 && std::abs (centsBetween (track[k], hz)) <= 10.0)
                ++inTune;
        }
        ASSERT_GT (frames, 30);
        std::cout << "MIDI note " << n.note << ": " << inTune << " of " << frames << " frames within 10 cents\n";
        EXPECT_GE (inTune, frames * 95 / 100);
    }
    expectLevelOfTheVoice (voice, rendered);
}

TEST_F (PluginRender, TrackingModesReportTheirLatencyAndCompensationAlignsAnOnset)
{
    constexpr int onset = 10000;
    constexpr int length = 30000;
    auto voice = steadyVowel (static_cast<double> (length) / rate);
    std::fill (voice.begin(), voice.begin() + onset, 0.0f);
    const auto input = folder.getChildFile ("onset-in.wav");
    writeWav (input, voice);
    const auto output = folder.getChildFile ("onset-out.wav");
    // MIDI Track retunes to the held notes: a C is held all through, so the
    // voice's A moves to a C there and stays an A in C major.
    const auto held = writeMidi (folder.getChildFile ("held.mid"), { { 48, 0.0, 0.7 } });

    const auto firstSound = [] (const juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (std::abs (buffer.getSample (0, i)) > 1.0e-3f)
                return i;
        return -1;
    };

    for (const auto mode : { TVKPitchDetectionNode::pitchTrack, TVKPitchDetectionNode::midiTrack })
    {
        SCOPED_TRACE (mode);
        const auto patch = writePatch (folder.getChildFile ("mode.xml"), onePlainVoice (mode));
        const juce::StringArray common {
            input.getFullPathName(), output.getFullPathName(), "--preset", patch.getFullPathName(), "--midi",
            held.getFullPathName()
        };

        const auto report = render (common);
        ASSERT_EQ (report.exitCode, 0) << err.toString();
        std::cout << "mode " << mode << ": latency " << report.latencySamples << " samples\n";
        // The tracker's delay comes on top of the chain's.
        EXPECT_GT (report.latencySamples, 2323);
        const auto late = readWav (output);
        EXPECT_NEAR (firstSound (late), onset + report.latencySamples, lpcHop);
        EXPECT_LE (peakOf (late), 1.0f);

        auto compensated = common;
        compensated.add ("--compensate");
        ASSERT_EQ (render (compensated).exitCode, 0) << err.toString();
        const auto aligned = readWav (output);
        EXPECT_NEAR (firstSound (aligned), onset, lpcHop);

        const auto left = channelOf (aligned, 0);
        const auto pitch = measureFramePitchFinely (left.data() + 20000, frameLength, rate, lowestHz, highestHz);
        const auto expectedNote = mode == TVKPitchDetectionNode::midiTrack ? 0 : 9;
        const auto note = 69.0 + 12.0 * std::log2 (std::max (1.0, pitch) / 440.0);
        EXPECT_NEAR (std::remainder (note - expectedNote, 12.0), 0.0, 0.1) << pitch << " Hz";
    }
}

// `orvia render` without an input renders the demo voice with the defaults.
TEST_F (PluginRender, TheDemoRenderIsProcessedAtTheVoicesLevelWithoutClipping)
{
    const auto demo = folder.getChildFile ("demo-voice.wav");
    juce::ChildProcess maker;
    ASSERT_TRUE (maker.start (juce::StringArray { "sh", ORVIA_DEMO_VOICE_SCRIPT, demo.getFullPathName() }));
    const auto makerOutput = maker.readAllProcessOutput();
    ASSERT_EQ (maker.getExitCode(), 0u) << makerOutput;

    const auto output = folder.getChildFile ("demo-out.wav");
    const auto report = render ({ demo.getFullPathName(), output.getFullPathName() });
    ASSERT_EQ (report.exitCode, 0) << err.toString();

    const auto input = readWav (demo);
    const auto rendered = readWav (output);
    ASSERT_GT (input.getNumSamples(), 44100);
    ASSERT_EQ (rendered.getNumSamples(), input.getNumSamples());
    const auto voice = channelOf (input, 0);
    const auto inputPeakDb = juce::Decibels::gainToDecibels (input.getMagnitude (0, 0, input.getNumSamples()));
    const auto outputPeakDb = juce::Decibels::gainToDecibels (peakOf (rendered));
    std::cout << "demo: input peak " << inputPeakDb << " dBFS, output peak " << outputPeakDb << " dBFS\n";
    EXPECT_NEAR (inputPeakDb, -6.0f, 0.5f);
    EXPECT_LE (outputPeakDb, 0.0f);

    const auto latency = static_cast<size_t> (report.latencySamples);
    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (channel);
        const auto processed = channelOf (rendered, channel);
        const auto inDb = rmsDb (voice, 0, voice.size() - latency);
        EXPECT_NEAR (rmsDb (processed, latency, processed.size()), inDb, 6.0);

        // Processed, not the voice passed through (aligned for the latency).
        std::vector<float> difference (voice.size() - latency);
        for (size_t i = 0; i < difference.size(); ++i)
            difference[i] = processed[i + latency] - voice[i];
        EXPECT_GT (rmsDb (difference, 0, difference.size()), inDb - 20.0);
    }
}

namespace
{
/** A held B4 sung 44.5 cents sharp (5.5 cents below the B/C midpoint), its
    vowel changing about every 0.1 s and breath 20 dB below the voice, with its
    true pitch every 5 ms and the intended note; and a Pitch Track preset in
    C major with one plain carrier voice. */
const juce::File retuneCases { ORVIA_TEST_DATA_DIR "/retune-cases" };

struct TruePitch
{
    std::vector<double> times, hz;
    int intendedNote = -1;

    double at (double t) const
    {
        const auto k = std::lower_bound (times.begin(), times.end(), t - 1.0e-9) - times.begin();
        return k < static_cast<long> (hz.size()) ? hz[static_cast<size_t> (k)] : 0.0;
    }
};

TruePitch readTruePitch (const juce::File& csv)
{
    TruePitch truth;
    for (const auto& line : juce::StringArray::fromLines (csv.loadFileAsString()))
    {
        const auto fields = juce::StringArray::fromTokens (line, ",", "");
        if (fields.size() != 3 || ! fields[0].containsOnly ("0123456789."))
            continue;
        truth.times.push_back (fields[0].getDoubleValue());
        truth.hz.push_back (fields[1].getDoubleValue());
        if (fields[1].getDoubleValue() > 0.0)
            truth.intendedNote = fields[2].getIntValue();
    }
    return truth;
}

// As the case is measured: frames of 40 ms every 5 ms on the mono mix, those
// centred 0.2 to 0.7 s into the file.
constexpr double heldFrom = 0.2;
constexpr double heldTo = 0.7;
constexpr double heldFrameSeconds = 0.04;
constexpr double heldHopSeconds = 0.005;

struct HeldFrame
{
    double centre;
    double hz;
};

/** Hz of one frame: the measure's frame tracker. */
using FrameTracker = double (*) (const float*, int, double, double, double);

std::vector<HeldFrame> measureHeldFrames (const std::vector<float>& mono, FrameTracker track = measureFramePitchFinely)
{
    const auto length = static_cast<int> (std::lround (heldFrameSeconds * rate));
    std::vector<HeldFrame> frames;
    for (int k = 0;; ++k)
    {
        const auto start = static_cast<int> (std::lround (k * heldHopSeconds * rate));
        if (start + length > static_cast<int> (mono.size()))
            break;
        const auto centre = (start + 0.5 * length) / rate;
        if (centre >= heldFrom - 1.0e-9 && centre <= heldTo + 1.0e-9)
            frames.push_back ({ centre, track (mono.data() + start, length, rate, lowestHz, highestHz) });
    }
    return frames;
}

std::vector<float> monoMix (const juce::AudioBuffer<float>& buffer)
{
    auto mono = channelOf (buffer, 0);
    if (buffer.getNumChannels() > 1)
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] = 0.5f * (mono[i] + buffer.getSample (1, static_cast<int> (i)));
    return mono;
}

/** The case's preset with the dry voice retuned. */
juce::File withDryCorrection (const juce::File& preset, const juce::File& file)
{
    auto xml = juce::XmlDocument::parse (preset);
    EXPECT_NE (xml, nullptr);
    if (xml == nullptr)
        return {};
    auto* node = xml->getChildByName ("App_State");
    node = node != nullptr
               ? node->getChildByName (TVKConstants::appStateSectionNames[TVKConstants::nodePropertiesSection])
               : nullptr;
    node = node != nullptr ? node->getChildByName (TVKConstants::getNodeName (Keys::pitchDetectionNode)) : nullptr;
    EXPECT_NE (node, nullptr);
    if (node != nullptr)
        node->setAttribute (Keys::PitchDetectionKeys::dryPitchCorrectionActive, "1");
    EXPECT_TRUE (xml->writeTo (file));
    return file;
}
} // namespace

// Hard tuning of a held note that sits near a midpoint: the output holds the
// note on both paths. Each frame's own period of a breathy voice with a
// moving vowel errs by several cents, so the retuner, which switches exactly
// at the midpoint, hears the note cross it unless the tracked pitch is read
// over more than one frame. Measured both by the harmonics' frequencies and
// by autocorrelation, as the case is: a partial whose spectral lobe the dry
// path's formant correction tilts moves the autocorrelation's peak with the
// vowel, while its harmonics still read in tune.
TEST_F (PluginRender, AHeldNoteNearAMidpointIsRetunedInTuneOnTheWetAndTheDryPath)
{
    const auto input = retuneCases.getChildFile ("b4-sharp-held.wav");
    const auto preset = retuneCases.getChildFile ("c-major-pitch-track.xml");
    const auto truth = readTruePitch (retuneCases.getChildFile ("b4-sharp-held.csv"));
    ASSERT_EQ (truth.intendedNote, 71);
    const auto noteHz = 440.0 * std::pow (2.0, (truth.intendedNote - 69) / 12.0);

    struct Measure
    {
        const char* name;
        FrameTracker track;
        // How far from the input's true pitch the measure may read it.
        double premiseCents;
    };
    const Measure measures[] { { "harmonics", measureFramePitchFinely, 3.0 },
                               { "autocorrelation", measureFramePitchByAutocorrelation, 5.0 } };

    // The premise: each measure reads the input at its true pitch.
    size_t frameCount = 0;
    for (const auto& measure : measures)
    {
        SCOPED_TRACE (measure.name);
        const auto sung = measureHeldFrames (monoMix (readWav (input)), measure.track);
        ASSERT_GE (sung.size(), 99u);
        for (const auto& frame : sung)
            ASSERT_NEAR (centsBetween (frame.hz, truth.at (frame.centre)), 0.0, measure.premiseCents)
                << frame.centre << " s";
        frameCount = sung.size();
    }

    struct Path
    {
        const char* name;
        bool dry;
        double cents;
    };
    for (const auto& path : { Path { "wet", false, 10.0 }, Path { "dry", true, 5.0 } })
    {
        SCOPED_TRACE (path.name);
        const auto output = folder.getChildFile (juce::String ("held-") + path.name + ".wav");
        auto arguments = voiceOneAtItsOwnPitch;
        arguments.addArray ({ input.getFullPathName(), output.getFullPathName(), "--compensate", "--preset",
                              path.dry
                                  ? withDryCorrection (preset, folder.getChildFile ("held-dry.xml")).getFullPathName()
                                  : preset.getFullPathName(),
                              "--set", "TVKPitchDetectionNode_Main_RetuneAmount=100%", "--set",
                              "TVKPitchDetectionNode_Main_RetuneSpeed=0ms" });
        if (path.dry)
            arguments.addArray ({ "--set", "TVKVocoderOutputNode_Main_GlobalDryWet=0%" });
        const auto report = render (arguments);
        ASSERT_EQ (report.exitCode, 0) << err.toString();

        for (const auto& measure : measures)
        {
            SCOPED_TRACE (measure.name);
            const auto frames = measureHeldFrames (monoMix (readWav (output)), measure.track);
            ASSERT_EQ (frames.size(), frameCount);
            // Signed, from B4 (an unvoiced frame counts as an octave off).
            std::vector<double> cents;
            for (const auto& frame : frames)
                cents.push_back (frame.hz > 0.0 ? centsBetween (frame.hz, noteHz) : 1200.0);
            const auto within = [&cents] (double limit) {
                return std::count_if (cents.begin(), cents.end(), [limit] (double c) { return std::abs (c) <= limit; });
            };
            auto sorted = cents;
            std::sort (sorted.begin(), sorted.end());
            std::cout << path.name << " path by " << measure.name << ": median " << sorted[sorted.size() / 2]
                      << " cents from B4, " << within (2.5) << " of " << frames.size() << " frames within 2.5 cents, "
                      << within (5.0) << " within 5, " << within (10.0) << " within 10, at most "
                      << std::max (-sorted.front(), sorted.back()) << "\n";
            EXPECT_GE (within (path.cents), static_cast<long> (std::ceil (0.95 * static_cast<double> (frames.size()))));
        }
    }
}
