/*
 * Checks a TVKLPCVocoder, which imposes the voice's spectral envelope and level on a stereo
 * carrier by overlapping frames. Samples enter through processSample or processBlock, a frame is
 * analysed and synthesised once per hop, and output leaves one frame length less one sample after
 * its input. Tests call prepare first and then mostly setSettings with immediate set, using orders
 * converted to seconds at the prepared rate. Some compare output with a known signal, others
 * compare two instances that must agree exactly, and some read the vocoder's internal buffers and
 * FIFOs. A robustness table ends the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKLPCVocoder.h"
#include "orvia_test/Robustness.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"

using namespace orvia::test;

namespace
{
// One entry per input sample and channel, latency included, so index i of the output stands
// against index i - (frame - 1) of the input.
struct Output
{
    std::vector<float> left, right;
};

/** Both streams through a vocoder prepared at `rate`, one sample at a time. */
Output run (TVKLPCVocoder& vocoder, const std::vector<float>& voice, const std::vector<float>& carrierLeft,
            const std::vector<float>& carrierRight)
{
    Output out;
    out.left.resize (voice.size());
    out.right.resize (voice.size());

    for (size_t i = 0; i < voice.size(); ++i)
        vocoder.processSample (voice[i], voice[i], carrierLeft[i], carrierRight[i], out.left[i], out.right[i]);

    return out;
}

// Settings hold the orders as durations, so an order counted in samples is divided by the rate;
// `rate` must be the one given to prepare. Thresholds of -195 dB (an amplitude near 1.8e-10) lie
// far below the test tones and noise, so these are not treated as silence.
TVKLPCVocoder::Settings orders (float voiceOrder, float carrierOrder, float rate)
{
    TVKLPCVocoder::Settings s;
    s.voiceOrderSeconds = voiceOrder / rate;
    s.carrierOrderSeconds = carrierOrder / rate;
    s.carrierSilenceDb = -195.0f;
    s.voiceSilenceDb = -195.0f;
    return s;
}

// Covers the half-open range from `from` to `to`, which must not be empty because the sum is
// divided by its length. The sum is in double, so long ranges lose little to rounding.
double rmsOf (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (auto i = from; i < to; ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return std::sqrt (sum / static_cast<double> (to - from));
}
} // namespace

TEST (LPCVocoder, PrepareDerivesFramesOrdersAndTheFifoFillFromTheRate)
{
    struct Case
    {
        float rate;
        int frame, hop;
        size_t maxOrder;
    };

    // A frame is three hops (3 x 341 = 1023, 3 x 372 = 1116). The maximum order grows with the
    // rate: 128 x 48000 / 44100 is 139.3, which gives 139.
    for (const auto& c : { Case { 44100.0f, 1023, 341, 128 }, Case { 48000.0f, 1116, 372, 139 } })
    {
        TVKLPCVocoder vocoder;
        vocoder.prepare (c.rate, 257.0f);
        EXPECT_EQ (vocoder.getFrameLength(), c.frame) << c.rate;
        EXPECT_EQ (vocoder.getHopLength(), c.hop) << c.rate;
        EXPECT_EQ (vocoder.voiceMaxOrder, c.maxOrder) << c.rate;
        EXPECT_EQ (vocoder.carrierMaxOrder, c.maxOrder) << c.rate;
        // After prepare the FIFOs already count two of a frame's three hops as filled, 682 samples
        // at 44.1 kHz. One more hop completes the first frame.
        EXPECT_EQ (vocoder.carrierFifo.numReady.load(), c.frame - c.hop) << c.rate;
        EXPECT_EQ (vocoder.voiceFifo.writeIndex, c.frame - c.hop) << c.rate;
        EXPECT_EQ (vocoder.voiceFifo.readIndex, 0) << c.rate;
        // A squared Hann window at three overlaps adds up to 3 x 3/8 = 9/8, and 8/9 is its
        // reciprocal.
        EXPECT_NEAR (vocoder.windowNormalisation, 8.0f / 9.0f, 1.0e-7f);
        EXPECT_EQ (vocoder.frames.size(), 3u);
    }

    // The response view shows the floor until the first frame.
    TVKLPCVocoder vocoder;
    vocoder.prepare (44100.0f, 257.0f);
    // The decibel values start at 0, so the check below passes only if the call writes the floor
    // into each of them.
    std::vector<std::complex<float>> points (5, std::complex<float> (1.0f, 0.0f));
    std::vector<float> db (points.size(), 0.0f);
    juce::CriticalSection lock;
    vocoder.getVoiceAnalyzer().getResponseDb (points, db, 1.0f, lock);
    for (const auto v : db)
        EXPECT_EQ (v, TVKLPCAnalyzer::floorDb);
}

TEST (LPCVocoder, TheFirstFrameComesOneHopAfterAResetAndASampleLeavesAFrameLaterLessOne)
{
    constexpr float rate = 44100.0f;
    TVKLPCVocoder vocoder;
    vocoder.prepare (rate, 257.0f);
    vocoder.setSettings (orders (16.0f, 4.0f, rate), true);

    // The voice sounds from the start while the carrier is zero up to here, so whatever comes out
    // earlier could not stem from the carrier.
    constexpr size_t onset = 2000;
    const auto voice = renderWhiteNoise (8000, 0.5f, 7);
    auto carrier = renderWhiteNoise (8000, 0.5f, 8);
    std::fill (carrier.begin(), carrier.begin() + onset, 0.0f);
    const auto out = run (vocoder, voice, carrier, carrier);

    const auto latency = static_cast<size_t> (vocoder.getFrameLength() - 1);
    // With a latency of 1022 the carrier's first sample, number 2000, comes out at 3022. All
    // before it must be exactly zero, and the 50 samples from there on must already carry signal.
    for (size_t i = 0; i < onset + latency; ++i)
        ASSERT_EQ (out.left[i], 0.0f) << i;
    EXPECT_GT (rmsOf (out.left, onset + latency, onset + latency + 50), 1.0e-3);

    // A frame is taken at the 341st sample after a reset.
    vocoder.reset();
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < vocoder.getHopLength() - 1; ++i)
        vocoder.processSample (0.5f, 0.5f, 0.5f, 0.5f, l, r);
    // After 340 samples the frame is one short, and the reset has put the published order back to
    // 0. The next sample completes 682 + 341 = 1023 and publishes order 16, which also shows that
    // the settings outlive a reset.
    EXPECT_EQ (vocoder.getVoiceAnalyzer().getPublishedOrder(), 0u);
    vocoder.processSample (0.5f, 0.5f, 0.5f, 0.5f, l, r);
    EXPECT_EQ (vocoder.getVoiceAnalyzer().getPublishedOrder(), 16u);
}

// With both orders at 0 neither envelope shapes the sound, which leaves windowing, overlap-add and
// the level ratio. Voice and carrier are the same tone, so the ratio is simply voiceScale.
TEST (LPCVocoder, AtOrderZeroTheOverlapAddReturnsTheCarrierScaledByTheBentLevelRatio)
{
    constexpr float rate = 44100.0f;
    constexpr int length = 20000;
    const auto tone = renderSine ([] (double) { return 440.0; }, rate, length, 0.25f);

    struct Case
    {
        float voiceScale;
        // The last case works out at about 5.71: e^(-7/3) is near 0.097, so 3 + 3 x 0.903.
        double expectedGain;
    };

    // Up to 3 the ratio passes; above it bends towards 6 (10 gives 3 + 3 (1 - e^(-7/3))).
    for (const auto& c :
         { Case { 1.0f, 1.0 }, Case { 0.5f, 0.5 }, Case { 10.0f, 3.0 + 3.0 * (1.0 - std::exp (-7.0 / 3.0)) } })
    {
        TVKLPCVocoder vocoder;
        vocoder.prepare (rate, 257.0f);
        vocoder.setSettings (orders (0.0f, 0.0f, rate), true);
        std::vector<float> voice (tone);
        for (auto& v : voice)
            v *= c.voiceScale;

        const auto out = run (vocoder, voice, tone, tone);
        const auto latency = static_cast<size_t> (vocoder.getFrameLength() - 1);
        // The delayed input against the output, past the first frames.
        double error = 0.0, reference = 0.0;
        // Starting at 5000 keeps i - latency positive (3978 at the least) and skips the frames
        // that were only partly filled.
        for (size_t i = 5000; i < static_cast<size_t> (length); ++i)
        {
            const auto expected = c.expectedGain * tone[i - latency];
            error += (out.left[i] - expected) * (out.left[i] - expected);
            reference += expected * expected;
        }
        EXPECT_LT (std::sqrt (error / reference), 0.01) << c.voiceScale;
        // Both carrier channels are the same tone, so the two outputs must match exactly, not just
        // within the error above.
        EXPECT_EQ (out.left, out.right);
    }
}

TEST (LPCVocoder, ASilentCarrierGivesSilenceAndTheVoiceEnvelopeShapesANoiseCarrier)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    constexpr float rate = 44100.0f;
    constexpr int length = 90000;
    int count = 0;
    const auto& vowel = getVowels (count)[0]; // formants 800, 1200, 2500 Hz
    const auto voice = renderVowel ([] (double) { return 220.0; }, vowel, rate, length, [] (double) { return true; });

    TVKLPCVocoder silentCarrier;
    silentCarrier.prepare (rate, 257.0f);
    silentCarrier.setSettings (orders (128.0f, 8.0f, rate), true);
    // A voice ten times louder makes the case harsher: the level ratio has a large numerator over
    // a carrier level of zero. The result must still be exactly 0, and a NaN would fail the
    // comparison too.
    std::vector<float> loud (voice);
    for (auto& v : loud)
        v *= 10.0f;
    const std::vector<float> zeros (static_cast<size_t> (length), 0.0f);
    const auto silent = run (silentCarrier, loud, zeros, zeros);
    for (const auto v : silent.left)
        ASSERT_EQ (v, 0.0f);

    TVKLPCVocoder vocoder;
    vocoder.prepare (rate, 257.0f);
    vocoder.setSettings (orders (128.0f, 8.0f, rate), true);
    const auto noise = renderWhiteNoise (length, 0.3f, 11);
    const auto out = run (vocoder, voice, noise, noise);

    // The noise takes the vowel's formants: far more energy at the first
    // formant than in a band of the same width between the formants at 1.8 kHz.
    const auto atFormant = bandEnergyDb (out.left, 4000, rate, 700.0, 900.0);
    const auto between = bandEnergyDb (out.left, 4000, rate, 1700.0, 1900.0);
    EXPECT_GT (atFormant - between, 15.0);
    // The carrier alone is level across the two bands within 1 dB, so the 15 dB found above come
    // from the vocoder and not from the noise.
    EXPECT_NEAR (bandEnergyDb (noise, 4000, rate, 700.0, 900.0), bandEnergyDb (noise, 4000, rate, 1700.0, 1900.0), 1.0);
}

TEST (LPCVocoder, EachChannelIsSynthesisedAloneOrBesideTheOtherExactlyAlike)
{
    // Both channels share the voice model and may be filtered together; a
    // channel's output must not depend on whether the other one sounds.
    constexpr float rate = 44100.0f;
    constexpr int length = 6000;
    int count = 0;
    const auto& vowel = getVowels (count)[1];
    const auto voice = renderVowel ([] (double) { return 180.0; }, vowel, rate, length, [] (double) { return true; });
    const auto noise = renderWhiteNoise (length, 0.3f, 5);
    const std::vector<float> zeros (static_cast<size_t> (length), 0.0f);

    for (const auto order : { 5.0f, 32.0f, 100.0f, 128.0f })
    {
        TVKLPCVocoder both, alone;

        // Both instances are new for each order, so no state from the previous order can hide or
        // cause a difference.
        for (auto* vocoder : { &both, &alone })
        {
            vocoder->prepare (rate, 257.0f);
            vocoder->setSettings (orders (order, 8.0f, rate), true);
        }

        // The first run has the same noise on both channels, the second has a silent right
        // channel. The left output is then compared with the right of the same run and with the
        // left of the other.
        const auto together = run (both, voice, noise, noise);
        const auto single = run (alone, voice, noise, zeros);
        // Without this check, two silent outputs would pass the equality below.
        ASSERT_GT (rmsOf (single.left, 3000, 6000), 0.0) << order;

        for (size_t i = 0; i < together.left.size(); ++i)
        {
            ASSERT_EQ (together.left[i], together.right[i]) << order << " " << i;
            ASSERT_EQ (together.left[i], single.left[i]) << order << " " << i;
        }
    }
}

TEST (LPCVocoder, AStereoVoiceIsAnalysedAsItsMonoMix)
{
    // The voice's two channels count only through (left + right) / 2: a
    // voice given as its mix on both channels vocodes exactly alike, in runs
    // that wrap the ring anywhere.
    constexpr float rate = 44100.0f;
    constexpr int length = 5000;
    int count = 0;
    const auto& vowel = getVowels (count)[2];
    const auto left = renderVowel ([] (double) { return 150.0; }, vowel, rate, length, [] (double) { return true; });
    const auto right = renderWhiteNoise (length, 0.2f, 9);
    const auto carrier = renderWhiteNoise (length, 0.3f, 10);
    std::vector<float> mix (static_cast<size_t> (length));
    // The mix is formed in single precision as a sum times 0.5, since the outputs are compared for
    // exact equality and a differently rounded mix could break it.
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = (left[i] + right[i]) * 0.5f;

    TVKLPCVocoder stereo, mono;
    Output outputs[2];

    for (auto* vocoder : { &stereo, &mono })
    {
        vocoder->prepare (rate, 257.0f);
        vocoder->setSettings (orders (40.0f, 8.0f, rate), true);
        auto& out = outputs[vocoder == &mono ? 1 : 0];
        out.left.resize (mix.size());
        out.right.resize (mix.size());
        const auto& voiceLeft = vocoder == &mono ? mix : left;
        const auto& voiceRight = vocoder == &mono ? mix : right;

        // The run lengths go 1, 98, 195, 292, 389, 186, 283 and so on. They are not multiples of
        // the hop of 341, so runs and frames keep meeting at different places. The last run is cut
        // to what is left.
        for (int done = 0, run = 1; done < length; done += run, run = run % 300 + 97)
        {
            run = std::min (run, length - done);
            vocoder->processBlock (voiceLeft.data() + done, voiceRight.data() + done, carrier.data() + done,
                                   carrier.data() + done, out.left.data() + done, out.right.data() + done, run);
        }
    }

    // Nonzero output is required first, as silence on both sides would be equal as well.
    ASSERT_GT (rmsOf (outputs[0].left, 2000, 5000), 1.0e-3);
    EXPECT_EQ (outputs[0].left, outputs[1].left);
    EXPECT_EQ (outputs[0].right, outputs[1].right);
}

TEST (LPCVocoder, EachFrameIsTheVoiceModelsAllPoleFilterOfTheScaledExcitationFromRest)
{
    // At carrier order 0 the excitation is the windowed carrier frame itself:
    // the synthesised frame against the plain recursion in double precision,
    // from the first outputs (whose past is the empty filter state) on.
    constexpr float rate = 44100.0f;
    int count = 0;
    const auto& vowel = getVowels (count)[0];

    // Orders on both sides of where the filter's blocks split their lags
    // (16 and 32 taps, which wide vector units take in pairs of blocks).
    for (const auto order : { 4.0f, 12.0f, 16.0f, 20.0f, 32.0f, 33.0f, 61.0f, 128.0f })
    {
        TVKLPCVocoder vocoder;
        vocoder.prepare (rate, 257.0f);
        // Poles held off the unit circle keep the recursion's rounding small.
        auto settings = orders (order, 0.0f, rate);
        settings.bandwidthHz = 100.0f;
        vocoder.setSettings (settings, true);
        const auto hop = vocoder.getHopLength();
        const auto n = static_cast<size_t> (vocoder.getFrameLength());
        // Frames fall due at samples 341, 682, 1023 and 1364. Ending exactly on the fourth means
        // that the newest frame holds real input only, and that the work buffers read below still
        // belong to it.
        const auto length = 4 * hop;
        const auto voice =
            renderVowel ([] (double) { return 210.0; }, vowel, rate, length, [] (double) { return true; });
        const auto left = renderWhiteNoise (length, 0.3f, 21);
        const auto right = renderWhiteNoise (length, 0.1f, 22);
        std::vector<float> outLeft (static_cast<size_t> (length)), outRight (outLeft);
        vocoder.processBlock (voice.data(), voice.data(), left.data(), right.data(), outLeft.data(), outRight.data(),
                              length);

        // The newest frame has sounded its first sample.
        const TVKLPCVocoder::OverlapAddFrame* newest = nullptr;
        // The frame completed by the last sample has given out just one value, so its position is
        // 1. The older frames are one or more hops further on.
        for (const auto& frame : vocoder.frames)
            if (frame.ready && frame.position == 1)
                newest = &frame;
        ASSERT_NE (newest, nullptr) << order;

        const auto p = vocoder.getVoiceAnalyzer().getPublishedOrder();
        ASSERT_EQ (p, static_cast<size_t> (order));
        const auto& a = vocoder.getVoiceAnalyzer().coefficients;

        for (int channel = 0; channel < 2; ++channel)
        {
            // The excitation before scaling. The channel's ratio is applied separately in the
            // recursion below, and each channel has its own because the carriers differ in level
            // (0.3 against 0.1).
            const auto* e = vocoder.workBuffers[0].getReadPointer (channel);
            const auto ratio = static_cast<double> (vocoder.channelGains[static_cast<size_t> (channel)].ratio);
            std::vector<double> y (n);
            // The frame's first samples are faint under the windows: they are measured on their own.
            constexpr size_t head = 160;
            double error[2] {}, reference[2] {};

            for (size_t i = 0; i < n; ++i)
            {
                auto sum = ratio * e[i];
                // The feedback sum starts at lag 1 and reaches back no further than the frame's
                // start: at i = 3 with order 16 it uses three past outputs. This is what starting
                // from rest means, as nothing carries over from the previous frame.
                for (size_t k = 1; k <= std::min (i, p); ++k)
                    sum -= static_cast<double> (a[k]) * y[i - k];
                y[i] = sum;

                // The window is applied to the filter's output, not inside the recursion, so y
                // keeps the unwindowed values that later samples feed back.
                const auto expected = static_cast<double> (vocoder.window[i]) * sum;
                const auto difference = newest->samples[static_cast<size_t> (channel)][i] - expected;
                error[i < head ? 0 : 1] += difference * difference;
                reference[i < head ? 0 : 1] += expected * expected;
            }

            // Single precision's rounding grows along a resonant frame; a term
            // missed or misplaced would be of the order of the signal itself.
            for (size_t part = 0; part < 2; ++part)
            {
                ASSERT_GT (reference[part], 0.0) << order;
                // The error is relative to each part's own energy, so a fault in the faint first
                // 160 samples cannot drown in the louder rest.
                EXPECT_LT (std::sqrt (error[part] / reference[part]), 2.0e-3) << order << " " << channel << " " << part;
            }
        }
    }
}

TEST (LPCVocoder, RunsOfAnyLengthGiveExactlyWhatSampleBySampleGives)
{
    // Runs that end before, on and after the frame boundaries, with ramps of
    // the smoothed settings under way across them.
    constexpr float rate = 44100.0f;
    constexpr int length = 9000;
    int count = 0;
    const auto& vowel = getVowels (count)[2];
    const auto voice = renderVowel ([] (double) { return 200.0; }, vowel, rate, length, [] (double) { return true; });
    const auto left = renderWhiteNoise (length, 0.3f, 12);
    const auto right = renderWhiteNoise (length, 0.2f, 13);

    TVKLPCVocoder bySample, byRun;
    for (auto* vocoder : { &bySample, &byRun })
    {
        vocoder->prepare (rate, 257.0f);
        auto s = orders (128.0f, 8.0f, rate);
        s.lagWindowHz = 40.0f;
        s.bandwidthHz = 5.0f;
        s.smoothing = 0.5f;
        s.orderGainHighDb = 3.0f;
        vocoder->setSettings (s, true);
    }

    // Applied without the immediate flag, so the order falls from 128 towards 20 by ramps that
    // span several frames. Fields not set here, such as bandwidthHz and orderGainHighDb, return to
    // their defaults because s is built anew.
    const auto retune = [&] (TVKLPCVocoder& vocoder)
    {
        auto s = orders (20.0f, 4.0f, rate);
        s.lagWindowHz = 900.0f;
        s.smoothing = 0.9f;
        vocoder.setSettings (s, false);
    };

    Output expected;
    expected.left.resize (length);
    expected.right.resize (length);
    std::vector<float> outLeft (voice), outRight (voice);
    // The runs below must add up to exactly this number at some point, or byRun is never retuned.
    constexpr int retuneAt = 4000;
    size_t done = 0;

    for (size_t i = 0; i < static_cast<size_t> (length); ++i)
    {
        if (i == retuneAt)
            retune (bySample);
        bySample.processSample (voice[i], voice[i], left[i], right[i], expected.left[i], expected.right[i]);
    }

    // The outputs overwrite the voice in place, as in the node.
    for (const auto run : { 1, 7, 332, 1, 340, 1023, 2000, 296, 1, 5000 })
    {
        const auto n = std::min (run, length - static_cast<int> (done));
        if (done == retuneAt)
            retune (byRun);
        // One buffer serves as both voice inputs and as the left output, so a run must take in its
        // voice samples before it writes over them.
        byRun.processBlock (outLeft.data() + done, outLeft.data() + done, left.data() + done, right.data() + done,
                            outLeft.data() + done, outRight.data() + done, n);
        done += static_cast<size_t> (n);
    }

    ASSERT_EQ (done, static_cast<size_t> (length));
    ASSERT_GT (rmsOf (expected.left, 2000, 9000), 1.0e-3);
    EXPECT_EQ (outLeft, expected.left);
    EXPECT_EQ (outRight, expected.right);
    // Equal outputs alone could hide a difference that shows only later, so the smoothed settings
    // are compared too, along with the FIFO positions. The 9000 samples end 134 past the 26th
    // frame (26 x 341 = 8866), which catches the FIFOs in the middle of a hop.
    EXPECT_EQ (byRun.voiceOrder, bySample.voiceOrder);
    EXPECT_EQ (byRun.voiceLagWindowHz, bySample.voiceLagWindowHz);
    for (const auto& [a, b] : { std::pair { &byRun.carrierFifo, &bySample.carrierFifo },
                                std::pair { &byRun.voiceFifo, &bySample.voiceFifo } })
    {
        EXPECT_EQ (a->writeIndex, b->writeIndex);
        EXPECT_EQ (a->readIndex, b->readIndex);
        EXPECT_EQ (a->numPending, b->numPending);
        EXPECT_EQ (a->numReady.load(), b->numReady.load());
    }
}

namespace
{
// Describes the vocoder to the shared robustness table: how to choose its settings and how to push
// one stereo sample through it.
std::vector<RobustnessRow> vocoderRows()
{
    return { DspRow<TVKLPCVocoder> ("LPCVocoder", 64.0f)
                 .parameters (
                     [] (TVKLPCVocoder& vocoder, ParameterPicker& p, bool immediate)
                     {
                         TVKLPCVocoder::Settings s;
                         // The orders are durations based on 44.1 kHz, so the same pick means more
                         // taps at a higher rate: 128 becomes 139 at 48 kHz, which is the maximum
                         // order there.
                         s.voiceOrderSeconds = p.pick (4.0f, 128.0f) / 44100.0f;
                         s.carrierOrderSeconds = p.pick (4.0f, 8.0f) / 44100.0f;
                         s.lagWindowHz = p.pick (20.0f, 2560.0f);
                         s.bandwidthHz = p.pick (0.0f, 5.0f);
                         s.smoothing = p.pick (0.0f, 1.0f);
                         s.carrierSilenceDb = -195.0f;
                         s.voiceSilenceDb = -195.0f;
                         s.orderGainHighDb = p.pick (0.0f, 3.0f);
                         vocoder.setSettings (s, immediate);
                     })
                 // The voice on the left input, the carrier on the right (both channels).
                 .perSample ([] (TVKLPCVocoder& vocoder, float& left, float& right)
                             { vocoder.processSample (left, left, right, right, left, right); }) };
}
} // namespace

// Takes the function itself, not its result, so the table can obtain the rows from it.
ORVIA_ROBUSTNESS_TABLE (LPCVocoderRobustness, vocoderRows);
