#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "TVKOfflineRender.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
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

void writeWav (const juce::File& file, const std::vector<float>& left, const std::vector<float>& right)
{
    file.deleteFile();
    juce::AudioBuffer<float> buffer (2, static_cast<int> (left.size()));
    buffer.copyFrom (0, 0, left.data(), buffer.getNumSamples());
    buffer.copyFrom (1, 0, right.data(), buffer.getNumSamples());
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
        voiced all through; with steadyNote also -1 when the nearest semitone
        changes within it (a retuner moves to another note there). */
    double truePitch (double from, double to, bool steadyNote) const
    {
        double local = 0.0, end = 0.0;
        const auto* clip = at (from, local);
        if (clip == nullptr || at (to, end) != clip)
            return -1.0;
        const auto semitone = [clip] (double t) { return std::lround (12.0 * std::log2 (clip->f0 (t) / 440.0)); };
        for (auto t = local; t <= end; t += 0.002)
            if (! clip->voiced (t) || (steadyNote && semitone (t) != semitone (local)))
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
    constexpr bool cMajor[] { true, false, true, false, true, true, false, true, false, true, false, true };
    const auto note = 69.0 + 12.0 * std::log2 (hz / 440.0);
    auto best = 1.0e9;
    for (auto candidate = static_cast<int> (std::floor (note)) - 1; candidate <= static_cast<int> (note) + 2;
         ++candidate)
        if (cMajor[((candidate % 12) + 12) % 12])
            best = std::min (best, std::abs (100.0 * (note - candidate)));
    return best;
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
        writeWav (input, voice, voice);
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
    // A glide moves to the next note every 58 ms: the frames that hold a
    // change of note are not scored, so the glide counts where it rests.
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
