#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "dsp/TVKLPCEnvelopeAnalyzer.h"
#include "dsp/TVKPVDRSpectralEq.h"
#include "dsp/TVKPhaseVocoderDoneRight.h"
#include "dsp/TVKStreamingPitchShifter.h"
#include "orvia_test/FramePitch.h"
#include "orvia_test/Robustness.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"

using namespace orvia::test;

namespace
{
// 1024 samples at 48 kHz in double precision, and the same length as the
// nearest single-precision value (whose 48 kHz frame rounds down to 1020).
constexpr double doubleFrame = 0.021333333333333333;
const double floatFrame = static_cast<double> (0.021333333f);

struct Shifter
{
    explicit Shifter (double frameSeconds, int channels = 1, double rate = 44100.0) : shifter (vocoder)
    {
        shifter.frameSeconds = frameSeconds;
        shifter.prepare (rate, channels);
    }

    std::vector<float> run (const std::vector<float>& input)
    {
        std::vector<float> output (input.size());
        shifter.processMono (input.data(), output.data(), static_cast<int> (input.size()));
        return output;
    }

    TVKPhaseVocoderDoneRight vocoder { false };
    TVKStreamingPitchShifter shifter;
};
} // namespace

TEST (StreamingPitchShifter, LatencyFollowsTheFrameAndTheRate)
{
    struct Case
    {
        double frameSeconds;
        double rate;
        int latency;
    };

    for (const auto& c :
         { Case { doubleFrame, 44100.0, 1301 }, Case { doubleFrame, 48000.0, 1416 },
           Case { doubleFrame, 88200.0, 2597 }, Case { doubleFrame, 96000.0, 2829 }, Case { floatFrame, 44100.0, 1301 },
           Case { floatFrame, 48000.0, 1411 }, Case { floatFrame, 88200.0, 2597 }, Case { floatFrame, 96000.0, 2824 } })
    {
        Shifter s (c.frameSeconds, 1, c.rate);
        EXPECT_EQ (s.shifter.getLatencySamples(), c.latency) << c.rate << " Hz, frame " << c.frameSeconds;
    }
}

// At ratio 1 the output is the input delayed by the reported latency: a
// short smooth click (well inside the 24 kHz band limit) comes out once, its
// peak at exactly that delay and at full height.
TEST (StreamingPitchShifter, AtUnityTheOutputIsTheInputDelayedByTheLatency)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        Shifter s (doubleFrame, 1, rate);
        const auto latency = s.shifter.getLatencySamples();
        std::vector<float> input (static_cast<size_t> (latency + 3000), 0.0f);
        const size_t click = 500;
        constexpr int width = 16;
        for (int i = 0; i <= width; ++i)
            input[click - width / 2 + static_cast<size_t> (i)] =
                static_cast<float> (0.5 - 0.5 * std::cos (twoPi * i / width));
        const auto output = s.run (input);

        size_t peak = 0;
        for (size_t i = 0; i < output.size(); ++i)
            if (std::abs (output[i]) > std::abs (output[peak]))
                peak = i;

        EXPECT_EQ (peak, click + static_cast<size_t> (latency)) << rate;
        EXPECT_NEAR (output[peak], 1.0f, 0.05f) << rate;
    }
}

// A sine moves by the ratio (within 0.3 %, zero crossings over half a
// second) and keeps its level within 1.5 dB, both ways to the range's ends;
// the input ring never runs dry and its level stays bounded.
TEST (StreamingPitchShifter, ShiftsASineByTheRatioAtSteadyLevel)
{
    constexpr double rate = 44100.0;
    constexpr double f0 = 220.0;

    for (const auto ratio : { 0.5, std::pow (2.0, -2.0 / 12.0), std::pow (2.0, 5.0 / 12.0), 2.0 })
    {
        Shifter s (doubleFrame, 1, rate);
        s.shifter.setTargetRatio (ratio);
        const auto input = renderSine ([] (double) { return f0; }, rate, static_cast<int> (rate * 1.5));
        const auto output = s.run (input);
        const std::vector<float> settled (output.begin() + static_cast<long> (rate), output.end());

        EXPECT_NEAR (zeroCrossingFrequency (settled, rate) / (f0 * ratio), 1.0, 0.003) << ratio;
        EXPECT_NEAR (toDb (rms (settled) / rms (input)), 0.0, 1.5) << ratio;
        EXPECT_EQ (s.shifter.getUnderruns(), 0) << ratio;
        EXPECT_LE (s.shifter.getQueuedInput(), s.shifter.getLatencySamples() + s.shifter.getMaxPush()) << ratio;
    }
}

// A ratio that jumps between the range's ends every few samples, as a
// retuner or a modulated formant shift may ask, never starves the vocoder,
// and the output stays finite and bounded.
TEST (StreamingPitchShifter, RatioJumpsNeverRunShortOfInput)
{
    for (const auto channels : { 1, 2 })
    {
        Shifter s (floatFrame, channels, 48000.0);
        std::mt19937 random (7);
        std::uniform_real_distribution<double> ratios (0.4, 2.2);
        std::uniform_int_distribution<int> hold (1, 700);
        const auto noise = renderWhiteNoise (48000 * 4, 0.5f, 3);
        int untilNext = 0;
        float peak = 0.0f;
        int lowestQueue = 1 << 30;

        for (const auto x : noise)
        {
            if (--untilNext <= 0)
            {
                s.shifter.setTargetRatio (ratios (random));
                untilNext = hold (random);
            }

            const float in[2] { x, -x };
            float out[2] {};
            s.shifter.processSample (in, out);
            ASSERT_TRUE (std::isfinite (out[0]) && std::isfinite (out[channels - 1]));
            peak = std::max (peak, std::abs (out[0]));
            lowestQueue = std::min (lowestQueue, s.shifter.getQueuedInput());
        }

        EXPECT_EQ (s.shifter.getUnderruns(), 0) << channels;
        EXPECT_GE (lowestQueue, 0);
        EXPECT_LT (peak, 4.0f);
    }
}

// The vocoder works only on the bins the resampling keeps below
// min(rate / 2, 24 kHz).
TEST (StreamingPitchShifter, ProcessesOnlyTheBinsBelowTheBandLimit)
{
    struct Case
    {
        double rate;
        double ratio;
        int bins;
    };

    for (const auto& c : { Case { 44100.0, 2.0, 256 }, Case { 44100.0, 1.0, 513 }, Case { 96000.0, 1.0, 512 },
                           Case { 96000.0, 0.5, 1025 } })
    {
        Shifter s (doubleFrame, 1, c.rate);
        s.shifter.setTargetRatio (c.ratio);
        const std::vector<float> silence (64, 0.0f);
        s.run (silence);
        EXPECT_EQ (s.vocoder.processedBins, c.bins) << c.rate << " Hz, ratio " << c.ratio;
    }
}

TEST (StreamingPitchShifter, ResetStartsAgainLikeAFreshShifter)
{
    const auto input = renderSine ([] (double) { return 330.0; }, 44100.0, 20000);
    Shifter fresh (doubleFrame);
    fresh.shifter.setTargetRatio (1.3);
    const auto expected = fresh.run (input);

    Shifter used (doubleFrame);
    used.shifter.setTargetRatio (0.7);
    used.run (renderWhiteNoise (7000, 0.8f, 5));
    used.shifter.reset();
    EXPECT_EQ (used.shifter.getTargetRatio(), 1.0);
    used.shifter.setTargetRatio (1.3);
    const auto again = used.run (input);

    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_FLOAT_EQ (again[i], expected[i]) << i;
}

namespace
{
/** The shifter on two channels with its owner's part: the ratio it keeps
    asking for (a reset goes back to 1, the owner sets it again). */
struct ShifterBlock
{
    TVKPhaseVocoderDoneRight vocoder { false };
    TVKStreamingPitchShifter shifter { vocoder };
    double ratio = 1.0;

    void prepare (float rate, float) { shifter.prepare (rate, 2); }

    void reset() noexcept
    {
        shifter.reset();
        shifter.setTargetRatio (ratio);
    }

    void process (float* left, float* right, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            float frame[2] { left[i], right[i] };
            shifter.processSample (frame, frame);
            left[i] = frame[0];
            right[i] = frame[1];
        }
    }
};

std::vector<RobustnessRow> shifterRows()
{
    // The vocoder's overlap-add of full-scale frames, read by a Catmull-Rom
    // reader that overshoots by a quarter at most.
    return { DspRow<ShifterBlock> ("StreamingPitchShifter", 1.25f * 16.0f)
                 .parameters (
                     [] (ShifterBlock& b, ParameterPicker& p, bool)
                     {
                         b.ratio = p.pick (0.5f, 2.0f);
                         b.shifter.setTargetRatio (b.ratio);
                     })
                 .block ([] (ShifterBlock& b, float* l, float* r, int n) { b.process (l, r, n); }) };
}
} // namespace

ORVIA_ROBUSTNESS_TABLE (StreamingPitchShifterRobustness, shifterRows);

TEST (StreamingPitchShifter, BlocksGiveTheSameOutputAsSingleSamples)
{
    // Ratios that hold, step and sweep within a block, on one and two channels,
    // with and without per-sample ratios.
    const auto left = renderSine ([] (double) { return 220.0; }, 44100.0, 24000);
    const auto right = renderWhiteNoise (24000, 0.4f, 9);
    const auto ratioAt = [] (size_t i)
    { return i < 6000 ? 1.0f : (i < 12000 ? 1.5f : 0.6f + 0.9f * static_cast<float> (i % 5000) / 5000.0f); };

    struct Case
    {
        int channels;
        int block;
        bool perSampleRatios;
    };

    for (const auto& c : { Case { 1, 512, false }, Case { 2, 512, true }, Case { 2, 1, true }, Case { 1, 97, true },
                           Case { 2, 4096, false } })
    {
        Shifter single (doubleFrame, c.channels);
        Shifter blocks (doubleFrame, c.channels);
        std::vector<float> expected0 (left.size()), expected1 (left.size());

        for (size_t i = 0; i < left.size(); ++i)
        {
            if (c.perSampleRatios || i % static_cast<size_t> (c.block) == 0)
                single.shifter.setTargetRatio (ratioAt (i));

            const float in[2] { left[i], right[i] };
            float out[2] {};
            single.shifter.processSample (in, out);
            expected0[i] = out[0];
            expected1[i] = out[1];
        }

        auto out0 = left;
        auto out1 = right;
        std::vector<float> ratios (left.size());
        for (size_t i = 0; i < left.size(); ++i)
            ratios[i] = ratioAt (i);

        for (size_t start = 0; start < left.size(); start += static_cast<size_t> (c.block))
        {
            const auto n = static_cast<int> (std::min (static_cast<size_t> (c.block), left.size() - start));
            const float* in[2] { out0.data() + start, out1.data() + start };
            float* out[2] { out0.data() + start, out1.data() + start };

            if (c.perSampleRatios)
            {
                blocks.shifter.processBlock (in, out, n, ratios.data() + start);
            }
            else
            {
                blocks.shifter.setTargetRatio (ratioAt (start));
                blocks.shifter.processBlock (in, out, n);
            }
        }

        EXPECT_EQ (blocks.shifter.getUnderruns(), 0);

        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ (out0[i], expected0[i]) << c.channels << " channels, block " << c.block << ", sample " << i;
            if (c.channels == 2)
                ASSERT_EQ (out1[i], expected1[i]) << "block " << c.block << ", sample " << i;
        }
    }
}

TEST (StreamingPitchShifter, FramesPassedThroughUnchangedMatchTheTransformsWithinRounding)
{
    // Unity, a shift up (whose first frames integrate phases from the frames
    // passed through), unity, a shift down, unity again; the voice itself and
    // a curve of 0 dB.
    auto input = renderSine ([] (double) { return 233.0; }, 44100.0, 50000);
    const auto noise = renderWhiteNoise (50000, 0.1f, 4);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] += noise[i];

    const auto ratioAt = [] (size_t i) { return i >= 10000 && i < 20000 ? 1.3 : i >= 30000 && i < 40000 ? 0.8 : 1.0; };
    const std::array<float, 3> frequencies { 100.0f, 1000.0f, 10000.0f };
    const std::array<float, 3> flat { 0.0f, 0.0f, 0.0f };

    for (const auto withCurve : { false, true })
    {
        std::array<std::vector<float>, 2> outputs;

        for (const auto pass : { false, true })
        {
            TVKPVDRSpectralEq vocoder;
            vocoder.curve.spectrumFilterActive = withCurve;
            vocoder.passUnchangedFrames = pass;
            TVKStreamingPitchShifter shifter (vocoder);
            shifter.prepare (44100.0, 1);
            vocoder.curve.setBands (frequencies.data(), flat.data(), static_cast<int> (flat.size()));

            auto& out = outputs[pass ? 1 : 0];
            out.resize (input.size());

            for (size_t start = 0; start < input.size(); start += 500)
            {
                shifter.setTargetRatio (ratioAt (start));
                shifter.processMono (input.data() + start, out.data() + start, 500);
            }
        }

        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (outputs[1][i], outputs[0][i], 2.0e-6f)
                << (withCurve ? "curve" : "no curve") << ", sample " << i;
    }
}

// A high voice whose vowel changes every 0.1 s (the held B4 retune case, sung
// 44.5 cents sharp), shifted onto B4 by a steady ratio with its formants kept:
// the frames from 0.2 to 0.7 s, measured by autocorrelation (40 ms every
// 5 ms), hold B4 as the input holds its own pitch. The envelope follows this
// voice's partials; corrected bin by bin, each partial's lobe tilted with the
// vowel and its frequency moved by up to 10 cents.
TEST (StreamingPitchShifter, FormantsKeptOnAHighVoiceLeaveItsPitchAlone)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
        juce::File (ORVIA_TEST_DATA_DIR "/retune-cases/b4-sharp-held.wav").createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    const auto rate = reader->sampleRate;
    juce::AudioBuffer<float> file (1, static_cast<int> (reader->lengthInSamples));
    reader->read (&file, 0, file.getNumSamples(), 0, true, false);

    constexpr double sungHz = 506.73;
    const auto noteHz = 440.0 * std::pow (2.0, 2.0 / 12.0);
    const auto ratio = static_cast<float> (noteHz / sungHz);

    TVKPhaseVocoderDoneRight vocoder { true };
    TVKStreamingPitchShifter shifter { vocoder };
    shifter.frameSeconds = floatFrame;
    shifter.prepare (rate, 1, 0.70710677f);
    auto* analyser = vocoder.getEnvelopeAnalyser();
    ASSERT_NE (analyser, nullptr);
    analyser->settings.correctionMix = 1.0f;
    analyser->refreshDerivedValues();

    const auto latency = shifter.getLatencySamples();
    std::vector<float> voice (file.getReadPointer (0), file.getReadPointer (0) + file.getNumSamples());
    voice.resize (voice.size() + static_cast<size_t> (latency), 0.0f);
    std::vector<float> output (voice.size());
    const std::vector<float> ratios (voice.size(), ratio);
    const float* in[] { voice.data() };
    float* out[] { output.data() };
    shifter.processBlock (in, out, static_cast<int> (voice.size()), ratios.data());

    const auto frameLength = static_cast<int> (std::lround (0.04 * rate));
    int frames = 0, inTune = 0;
    double worst = 0.0;

    for (int k = 0;; ++k)
    {
        const auto start = static_cast<int> (std::lround (k * 0.005 * rate));
        const auto centre = (start + 0.5 * frameLength) / rate;
        if (centre > 0.7 + 1.0e-9)
            break;
        if (centre < 0.2 - 1.0e-9)
            continue;

        const auto hz =
            measureFramePitchByAutocorrelation (output.data() + start + latency, frameLength, rate, 90.0, 1100.0);
        const auto cents = hz > 0.0 ? std::abs (centsBetween (hz, noteHz)) : 1200.0;
        ++frames;
        inTune += cents <= 5.0 ? 1 : 0;
        worst = std::max (worst, cents);
    }

    EXPECT_EQ (frames, 101);
    EXPECT_GE (inTune, static_cast<int> (std::ceil (0.95 * frames))) << "at most " << worst << " cents from B4";
}
