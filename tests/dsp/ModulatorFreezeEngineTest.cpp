#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/TVKModulatorFreezeEngine.h"
#include "orvia_test/Spectrum.h"
#include "orvia_test/ToneMeasure.h"

using namespace orvia::test;

namespace
{
constexpr float fadeSeconds = 0.025f; // what the modulator processor sets

/** A voiced tone: 220 Hz with its second and third harmonics. */
std::vector<float> tone (double rate, int numSamples)
{
    std::vector<float> out (static_cast<size_t> (numSamples));

    for (size_t n = 0; n < out.size(); ++n)
    {
        const auto t = static_cast<double> (n) / rate;
        out[n] = static_cast<float> (0.3 * std::sin (TVKDspMath::twoPi<double> * 220.0 * t) +
                                     0.15 * std::sin (TVKDspMath::twoPi<double> * 440.0 * t + 0.3) +
                                     0.08 * std::sin (TVKDspMath::twoPi<double> * 660.0 * t + 1.1));
    }

    return out;
}

struct Engine
{
    explicit Engine (double rate) : sampleRate (rate)
    {
        engine.prepare (rate, 512);
        engine.setFadeTimes (fadeSeconds, fadeSeconds);
    }

    /** The signal through the engine in blocks of `block`, with events at the given samples. */
    std::vector<float> run (std::vector<float> signal, const std::vector<std::pair<int, float>>& events,
                            size_t block = 512)
    {
        std::vector<float> eventChannel (signal.size(), 0.0f);

        for (const auto& [at, value] : events)
            eventChannel[static_cast<size_t> (at)] = value;

        for (size_t start = 0; start < signal.size(); start += block)
        {
            const auto n = static_cast<int> (std::min (block, signal.size() - start));
            engine.processFreeze (signal.data() + start, eventChannel.data() + start, n);
        }

        return signal;
    }

    [[nodiscard]] int samples (double seconds) const { return static_cast<int> (std::lround (seconds * sampleRate)); }

    double sampleRate;
    TVKModulatorFreezeEngine engine;
};

std::vector<float> slice (const std::vector<float>& x, int from, int length)
{
    return { x.begin() + from, x.begin() + from + length };
}
} // namespace

TEST (ModulatorFreezeEngine, FramingFollowsTheRate)
{
    struct Case
    {
        double rate;
        int frame, hop, fftSize, bins, crossfade;
    };

    for (const auto& c : { Case { 44100.0, 1880, 470, 2048, 1025, 220 }, Case { 48000.0, 2044, 511, 2048, 1025, 240 },
                           Case { 96000.0, 4092, 1023, 4096, 2049, 480 } })
    {
        TVKModulatorFreezeEngine engine;
        engine.prepare (c.rate, 512);
        EXPECT_EQ (engine.getFrame(), c.frame) << c.rate;
        EXPECT_EQ (engine.getHop(), c.hop) << c.rate;
        EXPECT_EQ (engine.getFftSize(), c.fftSize) << c.rate;
        EXPECT_EQ (engine.getNumBins(), c.bins) << c.rate;
        EXPECT_EQ (engine.getCrossfadeSamples(), c.crossfade) << c.rate;
    }
}

TEST (ModulatorFreezeEngine, PassesOneFrameThenSustainsTheCapturedSoundUntilReleased)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        Engine e (rate);
        const auto frame = e.engine.getFrame();
        const auto freezeAt = 10000;
        const auto silentFrom = freezeAt + frame + e.engine.getCrossfadeSamples() + 1000;
        const auto releaseAt = silentFrom + e.samples (3.0);
        auto input = tone (rate, releaseAt + e.samples (0.5));
        std::fill (input.begin() + silentFrom, input.end(), 0.0f);

        const auto output = e.run (input, { { freezeAt, 1.0f }, { releaseAt, -1.0f } });

        // The live voice fading out and the new freeze fading in add up to the input.
        float worst = 0.0f;
        for (int n = 0; n < freezeAt + frame; ++n)
            worst = std::max (worst, std::abs (output[static_cast<size_t> (n)] - input[static_cast<size_t> (n)]));
        EXPECT_LT (worst, 2.0e-5f) << rate;

        // With the input silent the frozen sound carries on at the tone's level and pitch.
        const auto measure = e.samples (0.5);
        const auto early = slice (output, silentFrom + 2000, measure);
        const auto late = slice (output, releaseAt - measure, measure);
        const auto live = slice (input, 0, freezeAt);

        for (double f : { 220.0, 440.0, 660.0 })
        {
            EXPECT_NEAR (toneDb (early, 0, f, rate), toneDb (live, 0, f, rate), 1.0) << rate << " Hz, " << f;
            EXPECT_NEAR (toneDb (late, 0, f, rate), toneDb (early, 0, f, rate), 0.3) << rate << " Hz, " << f;
        }

        EXPECT_NEAR (toDb (rms (early) / rms (live)), 0.0, 1.0) << rate;

        // The release fades over 25 ms: half way through at -6 dB, then silence.
        const auto fade = e.samples (fadeSeconds);
        const auto before = rms (slice (output, releaseAt - 400, 400));
        const auto halfWay = rms (slice (output, releaseAt + fade / 2 - 200, 400));
        EXPECT_NEAR (toDb (halfWay / before), -6.0, 1.0) << rate;
        EXPECT_GT (rms (slice (output, releaseAt + fade - 60, 40)), 0.0) << rate;

        for (auto n = static_cast<size_t> (releaseAt + fade + 1); n < output.size(); ++n)
            ASSERT_EQ (output[n], 0.0f) << rate << " Hz, sample " << n;
    }
}

TEST (ModulatorFreezeEngine, AReleaseBeforeTheCaptureNeverSoundsFrozen)
{
    Engine e (44100.0);
    const auto freezeAt = 8000;
    const auto frame = e.engine.getFrame();
    auto input = tone (44100.0, freezeAt + 3 * frame);
    const auto silentFrom = freezeAt + 2 * frame;
    std::fill (input.begin() + silentFrom, input.end(), 0.0f);

    // Released 100 samples in: both fades turn back, still adding up to the input.
    const auto output = e.run (input, { { freezeAt, 1.0f }, { freezeAt + 100, -1.0f } });

    float worst = 0.0f;
    for (size_t n = 0; n < output.size(); ++n)
        worst = std::max (worst, std::abs (output[n] - input[n]));

    EXPECT_LT (worst, 1.0e-5f);
    EXPECT_FALSE (e.engine.getVoice (0).active);
    EXPECT_EQ (rms (slice (output, silentFrom, frame)), 0.0);
}

TEST (ModulatorFreezeEngine, EventsAndResets)
{
    Engine e (44100.0);
    const auto frame = e.engine.getFrame();

    // Only exactly +1 and -1 are events.
    auto input = tone (44100.0, 20000);
    auto output = e.run (input, { { 5000, 0.5f }, { 6000, 2.0f } });
    EXPECT_EQ (output, input);

    // A freeze of silence is silence.
    e.engine.resetAnalysis();
    output = e.run (std::vector<float> (static_cast<size_t> (4 * frame), 0.0f), { { 1000, 1.0f } });
    EXPECT_EQ (rms (output), 0.0);

    // A reset during a freeze brings the live voice back at once.
    e.engine.resetAnalysis();
    output = e.run (tone (44100.0, 3 * frame), { { 100, 1.0f } });
    ASSERT_TRUE (e.engine.getVoice (0).active);
    e.engine.resetAnalysis();
    EXPECT_FALSE (e.engine.getVoice (0).active);
    input = tone (44100.0, 2000);
    EXPECT_EQ (e.run (input, {}), input);
}

TEST (ModulatorFreezeEngine, AFourthFreezeTakesOverTheQuietestReleasingVoice)
{
    Engine e (44100.0);
    // Voice 0 at 0, voice 1 at 700 (voice 0 releasing), voice 2 at 950: at
    // 1000 their fades are 400, 200 and 50 steps of 1 / 1102.5.
    (void) e.run (tone (44100.0, 1001), { { 0, 1.0f }, { 700, 1.0f }, { 950, 1.0f }, { 1000, 1.0f } });

    const auto& taken = e.engine.getVoice (2);
    EXPECT_TRUE (taken.active && taken.attack && ! taken.releasing);
    EXPECT_EQ (taken.count, 1);

    for (int v : { 0, 1 })
    {
        EXPECT_TRUE (e.engine.getVoice (v).active) << v;
        EXPECT_TRUE (e.engine.getVoice (v).releasing) << v;
    }

    EXPECT_NEAR (e.engine.getVoice (0).fade, 399.0f / 1102.5f, 1.0e-4f);
    EXPECT_NEAR (e.engine.getVoice (1).fade, 199.0f / 1102.5f, 1.0e-4f);
}

TEST (ModulatorFreezeEngine, BlockSizesDoNotChangeTheOutput)
{
    // Quiet stretches pass in blocks, frozen ones per sample: freezes then
    // capture what the blocks left in the FIFO, however long they were.
    const auto signal = tone (44100.0, 40000);
    const std::vector<std::pair<int, float>> events { { 9000, 1.0f }, { 15000, -1.0f }, { 30001, 1.0f } };
    Engine reference (44100.0);
    const auto expected = reference.run (signal, events, 1);

    for (const size_t block : { 512, 37, 4096 })
    {
        Engine engine (44100.0);
        const auto out = engine.run (signal, events, block);

        for (size_t i = 0; i < signal.size(); ++i)
            ASSERT_EQ (out[i], expected[i]) << "block " << block << ", sample " << i;
    }
}
