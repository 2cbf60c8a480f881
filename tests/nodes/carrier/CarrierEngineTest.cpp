/*
 * Tests the parts of the carrier engine one by one (voice levels, panning, harmoniser, hold gate,
 * effects) and then the whole processor on synthetic pitch, level, freeze and MIDI input. The
 * helpers prepare an object before its first process call; many checks then read its members
 * directly. In the harmoniser, configuration changes go in before updateVoiceTargets, and process
 * or processRun then moves the ramps and gives the frequencies. The last four tests feed two
 * equally configured objects the same signal along different paths and demand exactly equal
 * results, so a setting changed on one side has to be changed on the other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "nodes/carrier/TVKCarrierEffects.h"
#include "nodes/carrier/TVKCarrierProcessor.h"
#include "nodes/carrier/TVKHoldGate.h"
#include "nodes/carrier/TVKRealTimePitchHarmonizer.h"
#include "nodes/carrier/TVKResynthVoice.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"
#include "orvia_test/ToneMeasure.h"

using namespace orvia::test;

namespace
{
using Harmonizer = TVKRealTimePitchHarmonizer<4>;

// Equal temperament around note 69 at 440 Hz: note 60 gives 440 * 2^(-9/12) = 261.63 Hz and note
// 67 gives 392.00 Hz.
float noteHz (int note)
{
    return 440.0f * std::exp2 ((static_cast<float> (note) - 69.0f) / 12.0f);
}

/** A prepared harmoniser on a scale, voice 1 only as configured. */
Harmonizer makeHarmonizer (int scaleType, bool fixed, int interval)
{
    Harmonizer h;
    h.prepare (44100.0f, 512.0f);
    TVKScale::Settings scale;
    scale.scaleType = scaleType;
    // The custom scale type takes its notes from noteActive, so with all twelve on it is the
    // chromatic scale, where an interval counts semitones. In the other types used here it counts
    // scale degrees.
    if (scaleType == TVKScale::customScaleType)
        scale.noteActive.fill (true);
    // The scale goes in twice, into the harmoniser's own scale and into its configuration, and the
    // two have to agree.
    h.scale.setSettings (scale);
    h.configuration.scale = scale;
    h.configuration.chromatic = scaleType == TVKScale::customScaleType;
    h.configuration.fixed[0] = fixed;
    h.configuration.interval[0] = interval;
    h.heldInterval[0] = interval;
    // Tests that change the configuration while the target note stays the same set this again
    // before updateVoiceTargets; the glide test leaves it alone when the target itself changes.
    h.dirty = true;
    return h;
}
} // namespace

TEST (CarrierEngine, VoiceLevelsKeepUnitPowerAcrossTheEnabledVoices)
{
    using Levels = std::array<float, 4>;
    struct Case
    {
        std::array<bool, 4> enabled;
        Levels weights;
        Levels expected;
    };
    // The expected level of a weight of 0.25 beside a weight of 1, before normalising: -18 dB
    // times a factor of 5.999 / 6, about 0.1259. Dividing by the root of the summed squares gives
    // about 0.9922 and 0.1249, whose squares add up to 1.
    const auto fade = std::pow (10.0f, 0.05f * -18.0f) * (-18.0f + 23.999f) / 6.0f;
    const auto norm = 1.0f / std::sqrt (1.0f + fade * fade);
    // Weights of disabled voices must not enter the sum: in the first case three weights of 1
    // leave voice 1 at full level. In the third and fourth the sum is zero, and the result has to
    // be silence, not a division by zero.
    const Case cases[] = {
        { { true, false, false, false }, { 1, 1, 1, 1 }, { 1, 0, 0, 0 } },
        { { true, true, false, false }, { 1, 1, 1, 1 }, { 0.70710677f, 0.70710677f, 0, 0 } },
        { { true, false, false, false }, { 0, 1, 1, 1 }, { 0, 0, 0, 0 } },
        { { false, false, false, false }, { 1, 1, 1, 1 }, { 0, 0, 0, 0 } },
        { { true, true, false, false }, { 1, 0.25f, 1, 1 }, { norm, fade * norm, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        const auto levels = TVKCarrierProcessor::voiceLevels (c.enabled, c.weights);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR (levels[k], c.expected[k], 1.0e-6f) << k;
    }
}

TEST (CarrierEngine, VoicesPanByTheirLawGainByOctaveAndOddVoicesSwapChannels)
{
    struct Pan
    {
        float position, left, right;
    };
    // At the centre both gains are 1/sqrt(2), so their squares add up to 1 as they do at the two
    // ends.
    for (const auto& p :
         { Pan { -1.0f, 1.0f, 0.0f }, Pan { 0.0f, 0.70710677f, 0.70710677f }, Pan { 1.0f, 0.0f, 1.0f } })
    {
        float l = 0.0f, r = 0.0f;
        TVKResynthVoice::panGains (p.position, l, r);
        EXPECT_NEAR (l, p.left, 1.0e-3f) << p.position;
        EXPECT_NEAR (r, p.right, 1.0e-3f) << p.position;
    }

    // The gain follows 10 * log10 (frequency / middle C): one octave up adds 3.0103 dB, one octave
    // down takes as much away.
    for (const auto& [hz, db] :
         { std::pair { 261.6256f, 0.0f }, std::pair { 523.2511f, 3.0103f }, std::pair { 130.8128f, -3.0103f } })
    {
        TVKResynthVoice voice (0, nullptr);
        voice.prepare (44100.0f, 512.0f);
        TVKResynthVoice::Parameters record;
        record.oscillatorMode = 5;
        record.numSamples = 512;
        record.baseFrequency = hz;
        voice.setParameters (record, false);
        EXPECT_NEAR (voice.getOutputGainDb(), db, 1.0e-3f) << hz;
    }

    for (int index = 0; index < TVKCarrierProcessor::numVoices; ++index)
    {
        const TVKResynthVoice voice (index, nullptr);
        EXPECT_EQ (voice.swapsChannels(), index % 2 == 1) << index;

        // Its chorus phases, spread by the voice's own constant.
        const auto r = juce::Random (index).nextFloat();
        // The generator is seeded with the voice index, so the phases repeat from run to run. The
        // two offsets lie 1/16 of a cycle after and before r, since 0.9375 is -0.0625 modulo 1;
        // fmod wraps a sum past 1, such as 0.98 + 0.0625 to 0.0425.
        EXPECT_NEAR (voice.chorus.getLfoOffset (0), std::fmod (r + 0.0625f, 1.0f), 1.0e-6f) << index;
        EXPECT_NEAR (voice.chorus.getLfoOffset (1), std::fmod (r + 0.9375f, 1.0f), 1.0e-6f) << index;
    }
}

TEST (CarrierEngine, HarmoniserPlacesFixedAndTrackingVoicesOnTheScale)
{
    std::array<float, 4> f {};

    // Fixed voice at degree 0 in C major: C4, whatever the correction ratio.
    auto fixedMajor = makeHarmonizer (0, true, 0);
    fixedMajor.updateVoiceTargets (64, 330.0f);
    fixedMajor.process (1.5f, f);
    EXPECT_EQ (fixedMajor.voiceNote[0], 60);
    // The output carries the voice's slow drift as a factor, so it is divided out before comparing
    // with the note's frequency.
    EXPECT_NEAR (f[0] / fixedMajor.drift[0].current, 261.6256f, 1.0e-3f);

    // Chromatic fixed voice at interval 7: G4.
    auto fixedChromatic = makeHarmonizer (TVKScale::customScaleType, true, 7);
    // Neither a target note nor a pitch: a fixed voice needs none and still lands on 60 + 7 = 67.
    fixedChromatic.updateVoiceTargets (-1, -1.0f);
    EXPECT_EQ (fixedChromatic.voiceNote[0], 67);

    // Tracking voice two degrees above E4: G4, a ratio of three semitones to the pitch.
    auto tracking = makeHarmonizer (0, false, 2);
    // Degrees count steps of C major: two above E (64) is G (67), so the frequency is the pitch
    // times 2^(3/12), or 329.63 * 1.1892 = 392.00 Hz.
    tracking.updateVoiceTargets (64, noteHz (64));
    tracking.process (1.0f, f);
    EXPECT_EQ (tracking.voiceNote[0], 67);
    EXPECT_NEAR (f[0] / tracking.drift[0].current, noteHz (67), 0.01f);

    // A target note but no pitch yet: the tracking voice is silent.
    auto unpitched = makeHarmonizer (0, false, 2);
    unpitched.updateVoiceTargets (64, -1.0f);
    unpitched.process (1.0f, f);
    // A frequency of -1 marks a voice without a pitch, the same value that marks an unpitched
    // input.
    EXPECT_EQ (f[0], -1.0f);
}

TEST (CarrierEngine, HoldGateStartsAtItsConditionHoldsThenReleases)
{
    TVKHoldGate closed;
    // At 1000 Hz one sample is a millisecond: a time of 0.01 s makes steps of 0.1 per sample, and
    // a hold of 0.005 s lasts five samples.
    closed.setSampleRate (1000.0);
    closed.setTimes (0.01f, 0.01f, 0.0f);
    closed.reset();
    EXPECT_EQ (closed.process (false), 0.0f);
    EXPECT_NEAR (closed.process (true), 0.1f, 1.0e-6f);

    TVKHoldGate gate;
    gate.setSampleRate (1000.0);
    gate.setTimes (0.01f, 0.01f, 0.005f);
    gate.reset();
    // The first sample after a reset sets the gate straight to its condition, open here and closed
    // above, without a ramp. Five closed samples are then held at 1, and the sixth takes the first
    // release step to 0.9.
    EXPECT_EQ (gate.process (true), 1.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (gate.process (false), 1.0f);
    EXPECT_NEAR (gate.process (false), 0.9f, 1.0e-6f);
}

TEST (CarrierEngine, CarrierEffectsShiftInModeTwelveAndPassInModeThree)
{
    constexpr double rate = 44100.0;
    const auto input = renderSine ([] (double) { return 1000.0; }, rate, 16384, 0.25f);

    // Each run builds a new effect stage, so no filter or shifter state passes from one setting to
    // the next. The input's 16384 samples are exactly 32 blocks, which is why the block length
    // needs no clipping at the end.
    auto run = [&] (const TVKCarrierEffects::Settings& settings)
    {
        TVKCarrierEffects effects;
        effects.prepare (static_cast<float> (rate), 512.0f);
        effects.applySettings (settings, true);
        auto left = input, right = input;
        for (int start = 0; start < static_cast<int> (left.size()); start += 512)
            effects.processBlock (left.data() + start, right.data() + start, 512);
        return left;
    };

    // Compared exactly, sample for sample: at full shape, colour and width mode 3 must still leave
    // the signal alone.
    EXPECT_EQ (run ({ 3, 1.0f, 1.0f, 1.0f }), input);

    // In mode 12 the colour alone sets the shift here, 0 Hz at its middle and 2500 Hz up at 1, so
    // 1000 Hz comes out at 3500 Hz below. In modes 13 and 15 the shape scales a downward shift:
    // all of 10000 Hz at shape 1, none at shape 0.
    EXPECT_FLOAT_EQ (TVKCarrierEffects::shiftFor ({ 12, 0.0f, 0.5f, 0.5f }), 0.0f);
    EXPECT_FLOAT_EQ (TVKCarrierEffects::shiftFor ({ 13, 1.0f, 1.0f, 0.5f }), -10000.0f);
    EXPECT_FLOAT_EQ (TVKCarrierEffects::shiftFor ({ 15, 0.0f, 1.0f, 0.5f }), 0.0f);
    const auto shifted = run ({ 12, 0.0f, 1.0f, 0.5f });
    // Measuring from sample 4096 leaves out the start-up of the shifter. The shifted tone has to
    // stand 40 dB above what is left at 1000 Hz and keep the input's level within 1 dB.
    EXPECT_GT (toneDb (shifted, 4096, 3500.0, rate), toneDb (shifted, 4096, 1000.0, rate) + 40.0);
    EXPECT_NEAR (toneDb (shifted, 4096, 3500.0, rate), toneDb (input, 4096, 1000.0, rate), 1.0);
}

namespace
{
/** A prepared engine in Pitch Track on a chromatic scale, hard tuning, voice 1 at 440 Hz's octave. */
struct Engine
{
    Engine()
    {
        engine.prepare (44100.0f, 512.0f);
        auto& s = engine.settings;
        s.carrierMode = TVKCarrierProcessor::pitchTrack;
        s.scaleSettings.scaleType = TVKScale::customScaleType;
        s.scaleSettings.noteActive.fill (true);
        s.chromatic = true;
        s.retunerParameters.scale = s.scaleSettings;
        s.retunerParameters.releaseTime = -1.0;
        // Bounds of 0 and 2^20 keep the retuner's ratio from being limited in these tests.
        s.retunerParameters.minimumRatio = 0.0f;
        s.retunerParameters.maximumRatio = 1048576.0f;
        s.oscillatorMode = 5;
        engine.setParameters (512, true);
    }

    /** One block at a steady pitch and voice level; freeze events by sample. */
    std::vector<float> render (float pitch, float level, std::vector<std::pair<int, float>> events = {})
    {
        std::vector<float> p (512, pitch), voice (512, level), freeze (512, 0.0f), left (512), right (512);
        // A positive value starts a freeze at that sample, a negative one ends it, and 0 does
        // nothing. Positions have to be below 512, as they index the block directly.
        for (const auto& [at, value] : events)
            freeze[static_cast<size_t> (at)] = value;
        engine.setParameters (512, false);
        engine.renderResynthesis (left.data(), right.data(), p.data(), voice.data(), voice.data(), freeze.data(), {},
                                  512);
        return left;
    }

    TVKCarrierProcessor engine { nullptr };
};
} // namespace

TEST (CarrierEngine, AVoiceEnabledAgainTakesTheSettingsThatMovedWhileItWasSilent)
{
    // Voice 2 sits disabled and faded out while its pan moves hard left; enabled
    // alone, it must sound from the left only.
    Engine e;
    // The test has its own block function because Engine::render returns the left channel alone,
    // and the right one is what matters here.
    std::vector<float> p (512, 220.0f), voice (512, 0.3f), left (512), right (512);
    const auto block = [&]
    {
        e.engine.setParameters (512, false);
        e.engine.renderResynthesis (left.data(), right.data(), p.data(), voice.data(), voice.data(), nullptr, {}, 512);
    };

    for (int b = 0; b < 8; ++b)
        block();

    // Index 1 is voice 2. Eight blocks, about 93 ms, pass before it is enabled, time enough for a
    // pan that is skipped while the voice is silent to fall behind.
    e.engine.settings.voicePan[1] = -1.0f;
    for (int b = 0; b < 8; ++b)
        block();

    // Sixteen blocks, about 186 ms, let voice 1 fade out and voice 2 fade in. The levels are taken
    // from the last block, since the buffers are used again for each one.
    e.engine.settings.voiceEnabled = { false, true, false, false };
    for (int b = 0; b < 16; ++b)
        block();

    EXPECT_GT (rms (left), 0.01);
    EXPECT_LT (rms (right), 1.0e-4 * rms (left));
}

TEST (CarrierEngine, FreezeHoldsThePitchCapturedAtItsStart)
{
    Engine e;
    (void) e.render (220.0f, 0.3f, { { 0, 1.0f } });
    for (int b = 0; b < 4; ++b)
        (void) e.render (330.0f, 0.3f);
    // The pitch moved to 330 Hz four blocks ago, but the freeze began on 220 Hz; the release at
    // sample 10 of the next block lets the held pitch follow again.
    EXPECT_FLOAT_EQ (e.engine.getHeldPitch(), 220.0f);
    (void) e.render (330.0f, 0.3f, { { 10, -1.0f } });
    EXPECT_FLOAT_EQ (e.engine.getHeldPitch(), 330.0f);

    // Unpitched at the start: a pitch within 0.1 s is captured, a later one is not.
    Engine late;
    (void) late.render (-1.0f, 0.3f, { { 0, 1.0f } });
    (void) late.render (300.0f, 0.3f);
    (void) late.render (400.0f, 0.3f);
    // The capture window of 0.1 s is 4410 samples. The 300 Hz arrive after one block, at sample
    // 512, and are taken; the 400 Hz that follow must not replace them.
    EXPECT_FLOAT_EQ (late.engine.getHeldPitch(), 300.0f);

    Engine never;
    (void) never.render (-1.0f, 0.3f, { { 0, 1.0f } });
    // With the block before, eleven unpitched blocks make 5632 samples, more than the 4410 of the
    // window, so the 300 Hz come too late.
    for (int b = 0; b < 10; ++b)
        (void) never.render (-1.0f, 0.3f);
    (void) never.render (300.0f, 0.3f);
    EXPECT_FLOAT_EQ (never.engine.getHeldPitch(), -1.0f);
}

TEST (CarrierEngine, AVoiceBelowMinus96DecibelsIsSilentUnlessFrozen)
{
    Engine quiet;
    // A level of 1e-6 is -120 dB, under the -96 dB threshold, and the output has to be exactly
    // zero, not merely quiet.
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (rms (quiet.render (440.0f, 1.0e-6f)), 0.0);

    Engine loud;
    (void) loud.render (440.0f, 0.3f);
    EXPECT_GT (rms (loud.render (440.0f, 0.3f)), 0.01);

    Engine frozen;
    (void) frozen.render (440.0f, 1.0e-6f, { { 0, 1.0f } });
    // The same -120 dB level as in the first case: the freeze alone makes the voice sound.
    EXPECT_GT (rms (frozen.render (440.0f, 1.0e-6f)), 0.01);
}

TEST (CarrierEngine, MidiTrackKeepsAPitchClassWhileAnyOfItsNotesIsHeld)
{
    Engine e;
    e.engine.settings.carrierMode = TVKCarrierProcessor::midiTrack;
    e.engine.resetVoices (true, false);
    auto play = [&e] (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;
        // All messages share sample 3, and a MidiBuffer keeps those of equal time in the order
        // they were added.
        for (const auto& m : messages)
            midi.addEvent (m, 3);
        std::vector<float> p (64, 220.0f), voice (64, 0.3f), freeze (64, 0.0f), left (64), right (64);
        e.engine.renderResynthesis (left.data(), right.data(), p.data(), voice.data(), voice.data(), freeze.data(),
                                    midi, 64);
    };

    // Notes 48 and 60 both belong to pitch class 0, on different channels, and 67 belongs to class
    // 7.
    play ({ juce::MidiMessage::noteOn (1, 48, 0.8f), juce::MidiMessage::noteOn (2, 60, 0.8f),
            juce::MidiMessage::noteOn (1, 67, 0.8f) });
    EXPECT_TRUE (e.engine.isHeldPitchClass (0));
    EXPECT_TRUE (e.engine.isHeldPitchClass (7));
    EXPECT_TRUE (e.engine.settings.retunerParameters.scale.noteActive[7]);

    play ({ juce::MidiMessage::noteOff (1, 48) });
    // Note 60 on channel 2 still holds class 0, so one flag per class, cleared at the first
    // note-off, would not do.
    EXPECT_TRUE (e.engine.isHeldPitchClass (0));
    // A note-on with velocity 0 counts as a note-off, and with it goes the last note of class 0.
    play ({ juce::MidiMessage::noteOn (2, 60, 0.0f) });
    EXPECT_FALSE (e.engine.isHeldPitchClass (0));
    EXPECT_FALSE (e.engine.settings.scaleSettings.noteActive[0]);

    // All sound off and all notes off. They arrive on channel 5 while the notes were played on
    // channel 1, so they have to clear the notes of the other channels too, the 67 still held from
    // the start among them.
    for (const auto controller : { 120, 123 })
    {
        play ({ juce::MidiMessage::noteOn (1, 62, 0.8f) });
        EXPECT_TRUE (e.engine.isHeldPitchClass (2));
        play ({ juce::MidiMessage::controllerEvent (5, controller, 0) });
        for (int pc = 0; pc < 12; ++pc)
            EXPECT_FALSE (e.engine.isHeldPitchClass (pc)) << controller << " " << pc;
    }
}

TEST (CarrierEngine, AnIntervalChangeUnderTheSameTargetGlidesAndANewTargetJumps)
{
    auto h = makeHarmonizer (TVKScale::customScaleType, false, 0);
    std::array<float, 4> f {};
    h.updateVoiceTargets (60, noteHz (60));
    h.process (1.0f, f);
    const auto start = h.voiceRatio[0].current;
    EXPECT_FLOAT_EQ (start, 1.0f);

    // Five semitones up under the same target: 5 ms of glide.
    h.configuration.interval[0] = 5;
    h.heldInterval[0] = 5;
    h.dirty = true;
    h.updateVoiceTargets (60, noteHz (60));
    // 0.005 * 44100 is 220.5, which rounds to 221 samples. After 220 of them the ratio must still
    // be short of 2^(5/12), about 1.3348, and the next one has to land on it.
    const auto length = static_cast<int> (std::lround (0.005 * 44100.0));
    for (int i = 0; i < length - 1; ++i)
        h.process (1.0f, f);
    EXPECT_GT (h.voiceRatio[0].current, 1.0f);
    EXPECT_LT (h.voiceRatio[0].current, std::exp2 (5.0f / 12.0f) - 1.0e-4f);
    h.process (1.0f, f);
    EXPECT_FLOAT_EQ (h.voiceRatio[0].current, std::exp2 (5.0f / 12.0f));

    // A new target note: at once.
    h.configuration.interval[0] = 0;
    h.heldInterval[0] = 0;
    // The target moves from 60 to 62 and the interval back to 0, so the ratio must fall from
    // 1.3348 to 1 within a single sample.
    h.updateVoiceTargets (62, noteHz (62));
    h.process (1.0f, f);
    EXPECT_FLOAT_EQ (h.voiceRatio[0].current, 1.0f);
}

TEST (CarrierEngine, HarmoniserRunsMatchProcessingSampleBySample)
{
    // Voice 0 tracks, voice 1 is fixed, voice 2 tracks a fifth up; gliding
    // intervals, drifts and the master ramp all move inside the stretches.
    auto configure = [] (Harmonizer& h)
    {
        h.configuration.fixed[1] = true;
        h.configuration.interval = { 0, 2, 7, 0 };
        h.heldInterval = h.configuration.interval;
        for (size_t k = 0; k < 4; ++k)
            h.drift[k].setTarget (1.01f + 0.01f * static_cast<float> (k), false);
        h.setSmoothed (0, 1.5f, false);
        h.updateVoiceTargets (60, noteHz (60));
    };
    auto bySample = makeHarmonizer (TVKScale::customScaleType, false, 0);
    auto byRun = makeHarmonizer (TVKScale::customScaleType, false, 0);
    configure (bySample);
    configure (byRun);

    constexpr int total = 900;
    std::vector<float> ratios (total);
    // The ratios climb from 1.000 to 1.036 and start over every 37 samples, so a run that read
    // them at a wrong offset would show.
    for (int i = 0; i < total; ++i)
        ratios[static_cast<size_t> (i)] = 1.0f + 0.001f * static_cast<float> (i % 37);

    std::array<std::vector<float>, 4> expected, actual;
    for (size_t k = 0; k < 4; ++k)
    {
        expected[k].resize (total);
        actual[k].resize (total);
    }

    // One round of these lengths is 301 samples, so the loop goes through the list almost three
    // times; the last stretch is cut from 100 to 97 to end at 900.
    const int stretches[] = { 1, 5, 128, 64, 3, 100 };
    auto start = 0;

    for (size_t s = 0; start < total; ++s)
    {
        const auto n = std::min (stretches[s % std::size (stretches)], total - start);

        // A glide to a new interval under the same target, midway.
        if (start >= 400 && start < 420)
        {
            for (auto* h : { &bySample, &byRun })
            {
                h->configuration.interval[2] = 4;
                h->heldInterval[2] = 4;
                h->dirty = true;
                h->updateVoiceTargets (60, noteHz (60));
            }
        }

        for (int i = start; i < start + n; ++i)
        {
            std::array<float, 4> f {};
            bySample.process (ratios[static_cast<size_t> (i)], f);
            for (size_t k = 0; k < 4; ++k)
                expected[k][static_cast<size_t> (i)] = f[k];
        }

        std::array<float*, 4> rows {};
        for (size_t k = 0; k < 4; ++k)
            rows[k] = actual[k].data() + start;
        // process takes no pitch, while processRun wants one per sample; the harmoniser's own last
        // pitch keeps the two paths on the same input.
        const std::vector<float> pitches (static_cast<size_t> (n), byRun.lastPitch);
        byRun.processRun (ratios.data() + start, pitches.data(), rows.data(), n);
        start += n;
    }

    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ (actual[k], expected[k]) << "voice " << k;
}

TEST (CarrierEngine, HarmoniserVoicesLeftOutOfARunStillMoveTheirRamps)
{
    // Voice 1 glides to a new interval and drifts; runs that leave it out must
    // move its ramps as runs that write it, so its later frequencies agree.
    auto configure = [] (Harmonizer& h)
    {
        h.configuration.interval = { 0, 4, 0, 0 };
        h.heldInterval = h.configuration.interval;
        h.drift[1].setTarget (1.02f, false);
        // The first update settles the voice on interval 4; the change to 7 under the same target
        // then starts a glide, which is still under way when the runs begin.
        h.updateVoiceTargets (60, noteHz (60));
        h.configuration.interval[1] = 7;
        h.heldInterval[1] = 7;
        h.dirty = true;
        h.updateVoiceTargets (60, noteHz (60));
    };
    auto written = makeHarmonizer (TVKScale::customScaleType, false, 0);
    auto skipped = makeHarmonizer (TVKScale::customScaleType, false, 0);
    configure (written);
    configure (skipped);

    const std::vector<float> ratios (128, 1.01f), pitches (128, noteHz (60));
    for (int run = 0; run < 12; ++run)
    {
        std::array<std::array<float, 128>, 4> a {}, b {};
        std::array<float*, 4> rowsA { a[0].data(), a[1].data(), a[2].data(), a[3].data() };
        std::array<float*, 4> rowsB { b[0].data(), b[1].data(), b[2].data(), b[3].data() };
        // Two runs in three leave voice index 1 out, and the third compares it. The first
        // comparison covers samples 49 to 86, well inside a glide of 221 samples, so ramps that
        // had stood still would differ.
        const auto leaveOut = run % 3 != 2;
        // A null row asks for no output. Its array stays at zero, which is why the comparison
        // below passes over this voice in these runs.
        if (leaveOut)
            rowsB[1] = nullptr;

        // From 20 up to 119 samples, always within the 128 of the buffers.
        const auto n = 20 + 9 * run;
        written.processRun (ratios.data(), pitches.data(), rowsA.data(), n);
        skipped.processRun (ratios.data(), pitches.data(), rowsB.data(), n);

        for (size_t k = 0; k < 4; ++k)
            if (! (leaveOut && k == 1))
                EXPECT_EQ (a[k], b[k]) << "run " << run << " voice " << k;
    }
}

TEST (CarrierEngine, ChunksWithoutFreezeOrMidiRenderAsTheSampleBySampleControlDoes)
{
    // A release event while nothing is frozen changes nothing, but sends its
    // chunk through the control that handles freezes sample by sample.
    for (const auto mode : { 1, 5 })
    {
        Engine plain, stepped;
        for (auto* e : { &plain, &stepped })
        {
            e->engine.settings.oscillatorMode = mode;
            e->engine.settings.voiceEnabled = { true, true, false, false };
            e->engine.settings.voiceInterval = { 0, 7, 0, 0 };
            e->engine.settings.unvoicedAmount = 0.5f;
        }

        for (int block = 0; block < 6; ++block)
        {
            // A pitch gliding in small steps, with an unvoiced stretch.
            std::vector<float> pitch (512), voice (512), freeze (512, 0.0f), releases (512, 0.0f);
            for (size_t i = 0; i < pitch.size(); ++i)
            {
                // Counted on across the blocks, so that neither the pitch nor the sine jumps at a
                // block's edge.
                const auto at = static_cast<float> (block * 512 + static_cast<int> (i));
                pitch[i] = block == 3 && i > 100 && i < 300 ? -1.0f : 200.0f + 0.01f * at;
                voice[i] = 0.2f * std::sin (0.05f * at);
            }
            // One release every 128 samples, so no stretch of that length goes without an event.
            for (size_t i = 0; i < releases.size(); i += 128)
                releases[i] = -1.0f;

            std::vector<float> leftA (512), rightA (512), leftB (512), rightB (512);
            plain.engine.setParameters (512, false);
            stepped.engine.setParameters (512, false);
            plain.engine.renderResynthesis (leftA.data(), rightA.data(), pitch.data(), voice.data(), voice.data(),
                                            freeze.data(), {}, 512);
            stepped.engine.renderResynthesis (leftB.data(), rightB.data(), pitch.data(), voice.data(), voice.data(),
                                              releases.data(), {}, 512);
            EXPECT_EQ (leftA, leftB) << "mode " << mode << " block " << block;
            EXPECT_EQ (rightA, rightB) << "mode " << mode << " block " << block;
        }
    }
}

namespace
{
/** Voice 0 of an engine prepared in an oscillator mode, holding that mode's sources. */
struct PreparedVoice
{
    explicit PreparedVoice (int mode)
    {
        // The mode is set before prepare, so that prepare already finds it; Engine above sets its
        // mode afterwards.
        engine.settings.oscillatorMode = mode;
        engine.prepare (44100.0f, 512.0f);
    }

    // Refers to a voice owned by the engine, so it must not outlive this object. The test below
    // drives it directly, past the engine's own rendering.
    TVKResynthVoice& voice() { return *engine.voices[0]; }

    TVKCarrierProcessor engine { nullptr };
};
} // namespace

TEST (CarrierEngine, VoiceRendersAndRunsOnSilentTheSameInBlocksAsSampleBySampleInEveryMode)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    constexpr int blockLength = 300;
    // Ramps up to a whole block at shape 1 and down to one at shape 0: the recipes' ends.
    constexpr std::array<float, 6> shapes { 0.3f, 1.0f, 0.0f, 0.6f, 0.4f, 0.8f };

    for (int mode = 1; mode <= 15; ++mode)
    {
        // Both voices have index 0, so whatever is drawn from a generator seeded with the index is
        // the same in both.
        PreparedVoice bySample (mode), byBlock (mode);
        std::vector<float> hz (blockLength), voicing (blockLength), left (blockLength), right (blockLength);
        std::vector<float> expectedLeft (blockLength), expectedRight (blockLength);
        auto peak = 0.0f;

        for (int block = 0; block < 6; ++block)
        {
            TVKResynthVoice::Parameters record;
            record.oscillatorMode = mode;
            record.shape = shapes[static_cast<size_t> (block)];
            record.color = 0.6f;
            record.width = 0.7f;
            record.numSamples = blockLength;
            record.baseFrequency = 220.0f;
            bySample.voice().setParameters (record, block == 0);
            byBlock.voice().setParameters (record, block == 0);

            // The fifth block keeps the voice silent: its lines and filters run on.
            if (block == 4)
            {
                for (int i = 0; i < blockLength; ++i)
                    bySample.voice().processTail();
                // Nothing is compared in this block; a tail that ran differently shows in the
                // sixth block, which starts from the state left here.
                byBlock.voice().processTailBlock (blockLength);
                continue;
            }

            for (int i = 0; i < blockLength; ++i)
            {
                const auto k = static_cast<size_t> (i);
                // A glide in the second block; unvoiced stretches in the third.
                hz[k] = block == 1 ? 220.0f + 0.2f * static_cast<float> (i) : 220.0f;
                voicing[k] = block == 2 && i > 100 ? 0.25f : 1.0f;
                // The single samples start from cleared targets, while left and right still hold
                // the block before, so renderBlock has to overwrite its output, not add to it.
                expectedLeft[k] = expectedRight[k] = 0.0f;
                bySample.voice().renderSample (&expectedLeft[k], &expectedRight[k], hz[k], voicing[k]);
            }

            byBlock.voice().renderBlock (left.data(), right.data(), hz.data(), voicing.data(), blockLength);
            ASSERT_EQ (left, expectedLeft) << "mode " << mode << ", block " << block;
            ASSERT_EQ (right, expectedRight) << "mode " << mode << ", block " << block;
            for (const auto x : left)
                peak = std::max (peak, std::abs (x));
        }

        // Two silent voices would match as well, so a mode also has to have sounded in at least
        // one block.
        EXPECT_GT (peak, 1.0e-3f) << "mode " << mode << " sounds";
    }
}
