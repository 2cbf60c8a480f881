#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include "nodes/carrier/TVKResynthVoice.h"
#include "orvia_test/Spectrum.h"
#include "orvia_test/ToneMeasure.h"
#include "support/ContentFormatsForTests.h"

using namespace orvia::test;

namespace
{
constexpr float rate = 44100.0f;
constexpr float blockLength = 512.0f;
// Stands for a value that follows from the block's LFO value.
constexpr float fromLfo = std::numeric_limits<float>::quiet_NaN();

float curveK (float x)
{
    return TVKResynthVoice::curveK (x);
}

/** A mono sample held in memory as the carrier's loader would hand it over. */
struct TestSample
{
    explicit TestSample (const std::vector<float>& frames)
    {
        juce::AudioBuffer<float> buffer (1, static_cast<int> (frames.size()));
        buffer.copyFrom (0, 0, frames.data(), buffer.getNumSamples());
        juce::MemoryBlock wav;
        {
            juce::WavAudioFormat format;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format.createWriterFor (new juce::MemoryOutputStream (wav, false), rate, 1, 32, {}, 0));
            EXPECT_NE (writer, nullptr);
            if (writer != nullptr)
            {
                EXPECT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
            }
        }
        EXPECT_TRUE (sample->loadFromMemory (wav.getData(), wav.getSize()));
    }

    std::unique_ptr<juce::AudioFormatManager> formats = makeContentFormatManager();
    std::shared_ptr<TVKInMemorySample> sample = std::make_shared<TVKInMemorySample> (*formats);
};

std::vector<float> sineFrames (double hz, int numFrames, float amplitude)
{
    std::vector<float> frames (static_cast<size_t> (numFrames));
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = amplitude * static_cast<float> (std::sin (TVKDspMath::twoPi<double> * hz * static_cast<double> (i) /
                                                              static_cast<double> (rate)));
    return frames;
}

/** Voice 0, prepared, holding the sample (no wavetable). */
struct SampleVoice
{
    explicit SampleVoice (const TestSample& source)
    {
        voice.prepare (rate, blockLength);
        voice.setSources (source.sample, nullptr);
    }

    /** Blocks of the mode at a steady frequency, fully voiced; the left channel. */
    std::vector<float> render (int mode, float shape, float color, float width, float hz, int numBlocks)
    {
        std::vector<float> left;
        for (int block = 0; block < numBlocks; ++block)
        {
            TVKResynthVoice::Parameters record;
            record.oscillatorMode = mode;
            record.shape = shape;
            record.color = color;
            record.width = width;
            record.numSamples = static_cast<int> (blockLength);
            record.baseFrequency = hz;
            voice.setParameters (record, block == 0);

            for (int i = 0; i < static_cast<int> (blockLength); ++i)
            {
                float l = 0.0f, r = 0.0f;
                voice.renderSample (&l, &r, hz, 1.0f);
                left.push_back (l);
            }
        }
        return left;
    }

    TVKResynthVoice voice { 0, nullptr };
};
} // namespace

// The per-mode settings of the two oscillators, at one shape, colour and width
// (voice 0, so r is juce::Random (0)'s first draw). Rows without a record leave
// that oscillator as it was.
TEST (ResynthVoice, EachModeGivesItsOscillatorsTheirSettings)
{
    constexpr float s = 0.4f, c = 0.6f, w = 0.7f;
    const auto r = juce::Random (0).nextFloat();
    const auto q1 = std::min (1.0f, juce::dsp::FastMathApproximations::sin (juce::MathConstants<float>::pi * s * 0.5f));
    const auto spread2 = 1.0f - (1.0f - w) * (1.0f - w);

    struct Table
    {
        float position;
        int waveEffect;
        float waveAmount;
        int spectralEffect;
        float spectralAmount, spectralAmount2;
        int voices;
        float detune, spread, phaseRandomness;
        float pitchOffset = 0.0f;
        bool spectralOption = true;
        float modulationAmount = 0.0f;
    };

    struct Sample
    {
        float pitchRatio;
        int rootOffset;
        float start, randomStart;
        int voices;
        float detune, spread, levelDb;
        float positionSpread = 0.0f;
        int stretch = 0;
        bool reverse = false;
        float stretchFactor = 1.0f;
    };

    struct Case
    {
        int mode;
        std::optional<Table> table;
        std::optional<Sample> sample;
    };

    const auto t15 = std::exp2 ((48.0f * c - 24.0f) / 12.0f);
    const Case cases[] {
        { 1, Table { q1, 11, s / 2, 26, s, q1, 7, c / 2, w, 1.0f }, Sample { 2, 5, 0.01f, 0.5f, 2, c / 8, w, -15 } },
        { 2, Table { c, 22, s, 0, 0, 0, 1, 0, w, 0 }, {} },
        { 3, Table { c, 10, s / 4, 19, (1 - curveK (1 - s)) / 4, 0, 3, 0, s, 0 }, {} },
        { 4, Table { 0.75f * s + 0.25f * r, 0, 0, 17, (1 - curveK (1 - s)) / 2, 0, 3, c / 4, w, 1.0f },
          Sample { 2, 5, 0.01f, 0.5f, 4, c / 2, w, -18 } },
        { 5, Table { s, 0, 0, 0, 0, 0, 1, 0, w, 0 }, {} },
        { 6, Table { 1 - curveK (1 - s), 9, s / 2, 14, c - 0.5f, 0, 1, 0, w, 0 }, {} },
        { 7, Table { 0, 0, 0, 25, s, c, 1, 0, w, 0 }, {} },
        { 8, Table { 0, 0, 0, 11, s, 0, 1, 0, w, 0 }, {} },
        { 9, Table { s, 0, 0, 27, s / 2 - 0.75f, 0, 2, c / 8, w, 0.25f, -12.0f, false },
          Sample { 2, 0, 0, 0.5f, 3, c / 4, w, -30 } },
        { 10,
          Table { 0.1f * r - 0.05f + 0.3f * s + 0.35f, 5, s / 2 + 0.5f, 0, 0, 0, 3, c / 2, w, 0.25f, 0, true, 0.01f },
          Sample { 2, 2, 0.125f, 1.0f, 2, c / 4, w, -24 } },
        { 11, Table { 1 - curveK (1 - s), 19, fromLfo, 0, 0, 0, 1, 0, w, 0 }, {} },
        { 12, {}, Sample { std::exp2 (2 * s), 0, 0.01f, 1.0f, 2, 0, spread2, -24, 0.125f } },
        { 13, {}, Sample { fromLfo, 0, 0.01f, 0.25f, 2, 0, spread2 / 2, -8, s } },
        { 14,
          {},
          Sample { std::exp2 ((48 * c - 12) / 12), 0, 0.025f, 0, 1, 0, w, -3, 0, 1, false, (1 - s) * (1 - s) / 2 } },
        { 15, {}, Sample { t15, 0, 0.01f, 0, 1, 0, w, -7.5f, 0, 1, true, ((1 - s) * (1 - s) * 0.75f + 0.25f) * t15 } },
    };

    const TestSample source (sineFrames (440.0, 44100, 0.5f));
    constexpr float tolerance = 1.0e-5f;

    for (const auto& row : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string (row.mode));
        SampleVoice v (source);
        auto& voice = v.voice;
        // Settings the mode does not set stay as a marker shows.
        auto untouched = voice.wavetableOscillator.parameters;
        untouched.position = 0.123f;
        voice.wavetableOscillator.setParameters (untouched, true);

        TVKResynthVoice::Parameters record;
        record.oscillatorMode = row.mode;
        record.shape = s;
        record.color = c;
        record.width = w;
        record.numSamples = static_cast<int> (blockLength);
        record.baseFrequency = 220.0f;
        voice.setParameters (record, true);
        // A block in the same mode: the LFO's value stays the block's (the
        // change of mode resets the LFO after the configuration read it).
        voice.setParameters (record, false);
        const auto lfo = voice.lfo.lastShapeValue;

        const auto& p = voice.wavetableOscillator.parameters;
        if (row.table.has_value())
        {
            const auto& t = *row.table;
            auto waveAmount = t.waveAmount;
            if (std::isnan (waveAmount))
            {
                const auto x = juce::jlimit (0.0f, 1.0f, std::round (3.0f * lfo) / 3.0f);
                const auto b = 0.25f + 0.25f * std::pow (x, 1.0f / 0.75647074f);
                waveAmount = (b - 0.35f) * c * c + 0.35f;
            }
            EXPECT_NEAR (p.position, t.position, tolerance);
            EXPECT_EQ (p.waveEffect, t.waveEffect);
            EXPECT_NEAR (p.waveEffectAmount, waveAmount, tolerance);
            EXPECT_EQ (p.spectralEffect, t.spectralEffect);
            EXPECT_NEAR (p.spectralAmount, t.spectralAmount, tolerance);
            EXPECT_NEAR (p.spectralAmount2, t.spectralAmount2, tolerance);
            EXPECT_EQ (p.unisonVoices, t.voices);
            EXPECT_NEAR (p.unisonDetune, t.detune, tolerance);
            EXPECT_NEAR (p.unisonSpread, t.spread, tolerance);
            EXPECT_NEAR (p.phaseRandomness, t.phaseRandomness, tolerance);
            EXPECT_EQ (p.pitchOffset, t.pitchOffset);
            EXPECT_EQ (p.spectralOption, t.spectralOption);
            EXPECT_NEAR (p.modulationAmount, t.modulationAmount, tolerance);
            EXPECT_EQ (p.modulationMode, 0);
            EXPECT_EQ (p.waveEffectParameter, 0.0f);
            EXPECT_EQ (p.phaseOffset, 0.0f);
            EXPECT_TRUE (p.interpolateFrames);
        }
        else
        {
            EXPECT_EQ (p.position, 0.123f);
        }

        const auto& o = voice.sampleOscillator.settings;
        if (row.sample.has_value())
        {
            const auto& e = *row.sample;
            auto pitchRatio = e.pitchRatio;
            if (std::isnan (pitchRatio))
                pitchRatio = std::exp2 ((lfo * (4 * s + 1) - (2 * s + 0.5f) + 48 * c - 12) / 12);
            EXPECT_NEAR (o.sampleRateRatio, pitchRatio, tolerance * pitchRatio);
            EXPECT_EQ (o.rootOffset, e.rootOffset);
            EXPECT_NEAR (o.startFraction, e.start, tolerance);
            EXPECT_NEAR (o.startOffsetAmount, e.randomStart, tolerance);
            EXPECT_EQ (o.voiceCount, static_cast<size_t> (e.voices));
            EXPECT_NEAR (o.unisonDetune, e.detune, tolerance);
            EXPECT_NEAR (o.unisonSpread, e.spread, tolerance);
            EXPECT_EQ (o.levelDb, e.levelDb);
            EXPECT_NEAR (o.modulationAmount, e.positionSpread, tolerance);
            EXPECT_EQ (o.modulationKind, TVKSampleOscillator::positionModulation);
            EXPECT_EQ (o.stretch, e.stretch);
            EXPECT_EQ (o.reverse, e.reverse);
            EXPECT_NEAR (o.speed, e.stretchFactor, tolerance);
            // The record every mode starts from.
            EXPECT_EQ (o.playMode, TVKSamplePlayhead::loop);
            EXPECT_EQ (o.fadeInFraction, 0.0f);
            EXPECT_EQ (o.fadeOutFraction, 0.0f);
            EXPECT_EQ (o.crossfadeFraction, 1.0f);
            EXPECT_EQ (o.endFraction, 1.0f);
            EXPECT_EQ (o.loopStartFraction, 0.0f);
            EXPECT_TRUE (o.loopFromStart);
            EXPECT_EQ (o.filterType, 0);
            EXPECT_EQ (o.filterCutoff, 20.0f);
            EXPECT_EQ (o.stretchQuality, 0);
            EXPECT_EQ (o.sample, source.sample);
        }
        else
        {
            EXPECT_EQ (o.levelDb, TVKSampleOscillator::Settings {}.levelDb);
        }
    }
}

// Mode 13's sine modulator moves the read position of the sample. Read from a
// ramp, the output follows the position, so its slope carries the sine at the
// modulator's rate, f / (256 - 192 s^2), by s^2 x 1024 frames.
TEST (ResynthVoice, ModeThirteensSineMovesTheSamplePosition)
{
    constexpr int frames = 441000;
    std::vector<float> ramp (static_cast<size_t> (frames));
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float> (i) / static_cast<float> (frames) - 0.5f;
    const TestSample source (ramp);

    constexpr float hz = 261.62558f; // note 60
    constexpr int blocks = 345;
    constexpr size_t settled = 4410;

    // The slope's component at the modulator's rate of shape 0.5, over the mean slope.
    const auto sineOnSlope = [&] (float shape)
    {
        SampleVoice v (source);
        const auto output = v.render (13, shape, 0.0f, 0.0f, hz, blocks);
        std::vector<float> slope (output.size() - settled);
        double sum = 0.0;
        for (size_t i = 0; i < slope.size(); ++i)
        {
            slope[i] = output[settled + i] - output[settled + i - 1];
            sum += slope[i];
        }
        const auto modulatorHz = hz / (256.0 - 192.0 * 0.25);
        return std::pow (10.0, toneDb (slope, 0, modulatorHz, rate) / 20.0) /
               (sum / static_cast<double> (slope.size()));
    };

    // With s = 0.5 the position swings by 256 frames at 1.26 Hz, while the
    // playhead reads 0.46 to 0.6 frames a sample (the LFO bends the pitch by
    // up to 3 semitones): a swing of 0.077 to 0.099 of the slope.
    const auto moved = sineOnSlope (0.5f);
    EXPECT_GT (moved, 0.07);
    EXPECT_LT (moved, 0.11);
    EXPECT_LT (sineOnSlope (0.0f), 0.005);
}

// Mode 12 feeds its own output back into the read position (0.125, so 16
// frames per unit): a sine sample comes out phase-modulated by itself, which
// gives it a second harmonic that no other stage of the recipe makes.
TEST (ResynthVoice, ModeTwelveMovesTheSamplePositionByItsOwnOutput)
{
    const TestSample source (sineFrames (1000.0, 44100, 0.5f));
    SampleVoice v (source);
    // At note 60 with shape 0 the sample plays at its own pitch; colour 0.5
    // keeps the reducer at full rate and no extra gain.
    const auto output = v.render (12, 0.0f, 0.5f, 0.0f, 261.62558f, 100);
    const size_t from = 8192;
    const auto first = toneDb (output, from, 1000.0, rate);
    const auto second = toneDb (output, from, 2000.0, rate);

    // sin (p + b sin p) has a second harmonic of b / 2; b = 2 pi x 1000 / 44100 x
    // 16 x the fed-back amplitude, which is the output's over the recipe's
    // clip gain (7.75 x 0.5, tanh nearly linear there) and the centre pan.
    const auto fedBack = std::pow (10.0, first / 20.0) / (7.75 * 0.5 * 0.70710677);
    const auto expected = 20.0 * std::log10 (juce::MathConstants<double>::pi * 1000.0 / rate * 16.0 * fedBack);
    EXPECT_NEAR (second - first, expected, 3.0);
}

// A change of mode clears what the old mode left in the voice's lines and
// filters: mode 14's diffusion tail rings on while the mode stays, but after
// a change to mode 15, which runs the same diffuser, nothing of it comes out.
TEST (ResynthVoice, AModeChangeClearsTheOldModesTail)
{
    const TestSample source (sineFrames (440.0, 44100, 0.5f));

    const auto tailAfter = [&] (int nextMode)
    {
        SampleVoice v (source);
        (void) v.render (14, 0.5f, 0.5f, 0.5f, 220.0f, 20);
        // Without a sample the voice's sources are silent from here on.
        v.voice.setSources (nullptr, nullptr);
        return rms (v.render (nextMode, 0.5f, 0.5f, 0.5f, 220.0f, 2));
    };

    EXPECT_GT (tailAfter (14), 1.0e-4);
    EXPECT_EQ (tailAfter (15), 0.0);
}

// The output level follows the note the voice plays, block by block: after
// blocks at one frequency, each new one (and the first again) sets its own.
TEST (ResynthVoice, TheOutputLevelFollowsEachNewFrequency)
{
    const TestSample source (sineFrames (220.0, 8192, 0.5f));
    SampleVoice v (source);

    for (const float hz : { 220.0f, 440.0f, 330.0f, 220.0f })
    {
        (void) v.render (5, 0.5f, 0.5f, 0.5f, hz, 3);
        // One more settings pass takes the frequency the last block rendered.
        (void) v.render (5, 0.5f, 0.5f, 0.5f, hz, 1);
        const auto note = 12.0f * std::log2 (hz / 440.0f) + 69.0f;
        EXPECT_FLOAT_EQ (v.voice.getOutputGainDb(), 3.0103f * (note - 60.0f) / 12.0f) << hz;
    }
}

// Mode 1's chorus rate is kept while the colour rests: a new colour after
// steady blocks must take its own rate at once.
TEST (ResynthVoice, TheChorusRateFollowsEachNewColour)
{
    const TestSample source (sineFrames (220.0, 8192, 0.5f));
    SampleVoice v (source);

    for (const float color : { 0.3f, 0.3f, 0.8f, 0.0f, 1.0f, 0.3f })
    {
        (void) v.render (1, 0.5f, color, 0.5f, 220.0f, 3);
        EXPECT_EQ (v.voice.chorus.displayRate.load(), TVKResynthVoice::sweep (color, 1000.0f, 0.0f, 0.125f)) << color;
    }
}
