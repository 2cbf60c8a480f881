/*
 * Checks the sample oscillator against values worked out by hand: pitch, ranges, fades, filter,
 * unison, modulation, stretching and mode switches. Most tests fill the fixture's `settings`, call
 * play() to apply them, set the note and start, then render and compare. The sources are chosen so
 * that the output tells what happened inside: a sine shows pitch and level, a constant shows gain,
 * and a ramp shows the read position. Tests also read and write the oscillator's own members, so
 * they depend on its internal layout. GoogleTest builds a new fixture for each test, but within
 * one test both `settings` and the oscillator carry over from row to row.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/TVKDspMath.h"
#include "dsp/samples/TVKSampleOscillator.h"
#include "dsp/samples/VectorSampleForTests.h"
#include "orvia_test/Spectrum.h"
#include "support/AllocationCounter.h"

namespace
{
using orvia::test::VectorSample;
using orvia::test::zeroCrossingFrequency;
using Playhead = TVKSamplePlayhead;

constexpr float rate = 48000.0f;

// Uses the output rate as the sample's own rate, so at note 60 and a sample rate ratio of 1 the
// oscillator plays exactly `hz`. The phase is computed in double, which keeps long samples from
// drifting in pitch.
std::shared_ptr<const TVKSampleBase> makeSine (int numFrames, double hz, float amplitude = 0.5f)
{
    return VectorSample::make (
        numFrames, [hz, amplitude] (int i)
        { return amplitude * static_cast<float> (std::sin (TVKDspMath::twoPi<double> * hz * i / rate)); });
}

// With every frame alike, the read position has no effect, and with a value of 1 the output is the
// gain itself.
std::shared_ptr<const TVKSampleBase> makeConstant (int numFrames, float value)
{
    return VectorSample::make (numFrames, [value] (int) { return value; });
}

/** Frame i holds i / 10000: a read position shows as the value. */
std::shared_ptr<const TVKSampleBase> makeRamp (int numFrames)
{
    return VectorSample::make (numFrames, [] (int i) { return static_cast<float> (i) * 1.0e-4f; });
}

// Keeps one oscillator and the settings that the next apply() hands over. Changing `settings`
// alone has no effect on the oscillator.
struct SampleOscillatorTest : ::testing::Test
{
    SampleOscillatorTest() { oscillator.prepare (rate, 512.0f); }

    // Hands over a copy, so `settings` stays as the test wrote it whatever becomes of the
    // argument. Values brought into range are therefore looked up in oscillator.settings and not
    // here.
    void apply (bool immediate = true)
    {
        auto copy = settings;
        oscillator.setParameters (copy, immediate);
    }

    // Settings come first, then the note, then the start, so playback begins with both in place.
    // Calling it again within a test starts the sample over with the new settings.
    void play (float note = 60.0f)
    {
        apply();
        oscillator.setNote (note);
        oscillator.startPlayback();
    }

    // Goes on from where the last call stopped, and keeps rendering after the oscillator has
    // ended, so the silence after a one-shot can be checked. Samples for `right` are appended to
    // what the vector already holds.
    std::vector<float> render (int numSamples, std::vector<float>* right = nullptr)
    {
        std::vector<float> left;

        for (int i = 0; i < numSamples; ++i)
        {
            float l = 0.0f, r = 0.0f;
            oscillator.processSample (l, r);
            left.push_back (l);

            if (right != nullptr)
                right->push_back (r);
        }

        return left;
    }

    /** Samples rendered until the oscillator stops (at most `limit`). */
    int playedLength (int limit)
    {
        int n = 0;

        while (oscillator.isPlaying && n < limit)
        {
            float l = 0.0f, r = 0.0f;
            oscillator.processSample (l, r);
            ++n;
        }

        return n;
    }

    TVKSampleOscillator oscillator;
    TVKSampleOscillator::Settings settings;
};

// The ratio is 2 to the power (note - 60 - rootOffset) / 12: note 72 with a root offset of 12
// gives 1, and note 61 gives about 1.0595. Rows next to each other differ in note, because setNote
// leaves the ratio alone when the note is the one it holds.
TEST_F (SampleOscillatorTest, NoteSetsThePitchRatio)
{
    const struct
    {
        float note;
        std::int32_t rootOffset;
        float ratio;
    } cases[] = {
        { 60.0f, 0, 1.0f },
        { 72.0f, 0, 2.0f },
        { 48.0f, 0, 0.5f },
        { 72.0f, 12, 1.0f },
        { 61.0f, 0, std::exp2 (1.0f / 12.0f) },
    };

    settings.sample = makeSine (1000, 1000.0);

    for (const auto& c : cases)
    {
        settings.rootOffset = c.rootOffset;
        apply();
        oscillator.setNote (c.note);
        EXPECT_FLOAT_EQ (oscillator.pitchRatio, c.ratio) << c.note << " root " << c.rootOffset;
    }

    // The same note again changes nothing.
    oscillator.pitchRatio = 7.0f;
    // The last row left note 61 in place. If setNote worked the ratio out again, 1.0595 would
    // replace the 7 written by hand.
    oscillator.setNote (61.0f);
    EXPECT_EQ (oscillator.pitchRatio, 7.0f);
}

TEST_F (SampleOscillatorTest, StretchedRatioAndSpeedStayInTheirLimits)
{
    settings.sample = makeSine (1000, 1000.0);
    settings.stretch = 1;

    // 84 semitones are seven octaves, a ratio of 128, which is held to 64.001; the same way down
    // is held to 1 / 64.001. 72 semitones give 64, just inside the limit, and pass unchanged.
    const struct
    {
        float note;
        double ratio;
    } cases[] = { { 60.0f + 84.0f, 64.001 }, { 60.0f - 84.0f, 1.0 / 64.001 }, { 60.0f + 72.0f, 64.0 } };

    for (const auto& c : cases)
    {
        apply();
        oscillator.setNote (c.note);
        EXPECT_DOUBLE_EQ (oscillator.stretchRatio, c.ratio) << c.note;
        // The stretcher keeps its own copy of the ratio, and it must be the limited one.
        EXPECT_DOUBLE_EQ (oscillator.getStretcher().stretchRatio, c.ratio) << c.note;
    }

    settings.speed = 10.0f;
    apply();
    EXPECT_DOUBLE_EQ (oscillator.appliedSpeed, 8.001);
    EXPECT_EQ (oscillator.mode, TVKSampleOscillator::stretched);

    // Each of the three lies outside its range and must land on the nearest end: 5 on filter type
    // 4, 9 on ping-pong, and -2 on quality 0.
    settings.filterType = 5;
    settings.playMode = 9;
    settings.stretchQuality = -2;
    apply();
    EXPECT_EQ (oscillator.settings.filterType, 4);
    EXPECT_EQ (oscillator.settings.playMode, Playhead::pingPong);
    EXPECT_EQ (oscillator.settings.stretchQuality, 0);
}

TEST_F (SampleOscillatorTest, RangeFractionsBecomeFrames)
{
    // All rows use 1000 frames, so a fraction of 0.2 is frame 200. An empty range is widened by a
    // frame on each side, 499 to 501. A crossfade gets at most the 100 frames before the loop
    // start, or for ping-pong the 400 frames of the loop. The fade-in is served first: 300 frames
    // leave 700 of the 800 asked for the fade-out. Fades are fractions of the whole sample: in the
    // last row 0.3 asks for 300 frames, not 30, and is cut to the range of 100.
    const struct
    {
        const char* name;
        float start, end, loopStart;
        bool loopFromStart;
        std::int32_t playMode;
        float crossfade, fadeIn, fadeOut;
        std::int32_t expectStart, expectEnd, expectLoopStart, expectCrossfade, expectFadeIn, expectFadeOut;
    } cases[] = {
        { "empty range", 0.5f, 0.5f, 0.0f, false, Playhead::oneShot, 0.0f, 0.0f, 0.0f, 499, 501, 0, 0, 0, 0 },
        { "loop from start", 0.2f, 1.0f, 0.7f, true, Playhead::loop, 0.0f, 0.0f, 0.0f, 200, 1000, 200, 0, 0, 0 },
        { "loop start", 0.2f, 1.0f, 0.7f, false, Playhead::loop, 0.0f, 0.0f, 0.0f, 200, 1000, 700, 0, 0, 0 },
        { "crossfade within the loop start", 0.0f, 1.0f, 0.1f, false, Playhead::loop, 0.5f, 0.0f, 0.0f, 0, 1000, 100,
          100, 0, 0 },
        { "ping-pong crossfade within the loop", 0.0f, 1.0f, 0.6f, false, Playhead::pingPong, 0.5f, 0.0f, 0.0f, 0, 1000,
          600, 400, 0, 0 },
        { "fades share the range", 0.0f, 1.0f, 0.0f, false, Playhead::oneShot, 0.0f, 0.3f, 0.8f, 0, 1000, 0, 0, 300,
          700 },
        { "fade-in within the range", 0.9f, 1.0f, 0.0f, false, Playhead::oneShot, 0.0f, 0.3f, 0.1f, 900, 1000, 0, 0,
          100, 0 },
    };

    for (const auto& c : cases)
    {
        // Starts from the defaults again, so that nothing set by the row before reaches this one.
        settings = {};
        settings.sample = makeSine (1000, 1000.0);
        settings.startFraction = c.start;
        settings.endFraction = c.end;
        settings.loopStartFraction = c.loopStart;
        settings.loopFromStart = c.loopFromStart;
        settings.playMode = c.playMode;
        settings.crossfadeFraction = c.crossfade;
        settings.fadeInFraction = c.fadeIn;
        settings.fadeOutFraction = c.fadeOut;
        apply();
        // `true` also puts the playheads back to the start of the range, which the position check
        // below relies on.
        oscillator.updatePlaybackRange (true);

        for (const auto* playhead : { &oscillator.voicePlayheads[0], &oscillator.stretchInputPlayhead })
        {
            EXPECT_EQ (playhead->start, c.expectStart) << c.name;
            EXPECT_EQ (playhead->end, c.expectEnd) << c.name;
            EXPECT_EQ (playhead->loopStart, c.expectLoopStart) << c.name;
            // The loop length is counted from the loop start even where that lies before the
            // range: in the first row it is 501 - 0.
            EXPECT_EQ (playhead->loopLength, c.expectEnd - c.expectLoopStart) << c.name;
            EXPECT_EQ (playhead->crossfadeLength, c.expectCrossfade) << c.name;
            EXPECT_EQ (playhead->fadeInLength, c.expectFadeIn) << c.name;
            EXPECT_EQ (playhead->fadeOutLength, c.expectFadeOut) << c.name;
            EXPECT_EQ (playhead->position, c.expectStart) << c.name;
        }
    }

    // Each voice starts at its own offset.
    oscillator.voiceStartOffsets[3] = 50;
    settings = {};
    settings.sample = makeSine (1000, 1000.0);
    apply();
    oscillator.updatePlaybackRange (true);
    EXPECT_EQ (oscillator.voicePlayheads[3].start, 50);
    EXPECT_EQ (oscillator.voicePlayheads[2].start, 0);

    // Without a sample nothing moves.
    settings.sample = nullptr;
    // Half of the sample would be a new start, but with no sample there is no length to take it
    // from, so voice 3 keeps its 50.
    settings.startFraction = 0.5f;
    apply();
    oscillator.updatePlaybackRange (true);
    EXPECT_EQ (oscillator.voicePlayheads[3].start, 50);
}

TEST_F (SampleOscillatorTest, LoopRangesFollowEveryChangeWhilePlaying)
{
    // Each step changes one input of the ranges (or none) while a loop plays;
    // every playhead then holds the ranges a fresh oscillator sets from the
    // same inputs, and plays inside them.
    const auto sample = makeSine (4000, 300.0);
    settings.sample = sample;
    settings.playMode = Playhead::loop;
    settings.voiceCount = 4;
    settings.loopStartFraction = 0.3f;
    settings.crossfadeFraction = 0.1f;
    play();

    // The steps build on each other, since neither `settings` nor the oscillator is reset between
    // them. The first changes nothing and so checks the ranges that play() alone has set.
    const std::function<void (TVKSampleOscillator&)> steps[] = {
        [] (TVKSampleOscillator&) {},
        [this] (TVKSampleOscillator&) { settings.loopStartFraction = 0.5f; },
        [this] (TVKSampleOscillator&) { settings.endFraction = 0.8f; },
        [this] (TVKSampleOscillator&) { settings.crossfadeFraction = 0.2f; },
        [this] (TVKSampleOscillator&) { settings.startFraction = 0.05f; },
        [this] (TVKSampleOscillator&) { settings.loopFromStart = true; },
        [] (TVKSampleOscillator& o) { o.voiceStartOffsets[2] = 120; },
        [] (TVKSampleOscillator& o) { o.stretchStartOffset = 40; },
        [this] (TVKSampleOscillator&) { settings.playMode = Playhead::pingPong; },
        [this] (TVKSampleOscillator&) { settings.playMode = Playhead::loop; },
    };

    for (const auto& step : steps)
    {
        step (oscillator);
        apply();
        (void) render (700);

        // The fresh oscillator gets the same inputs and sets its ranges in one go, without any
        // history. A range that the playing one failed to update after a change shows as a
        // difference between the two.
        TVKSampleOscillator fresh;
        fresh.prepare (rate, 512.0f);
        fresh.voiceStartOffsets = oscillator.voiceStartOffsets;
        fresh.stretchStartOffset = oscillator.stretchStartOffset;
        auto copy = settings;
        fresh.setParameters (copy, true);
        fresh.updatePlaybackRange (true);

        for (size_t i = 0; i < oscillator.voicePlayheads.size() + 2; ++i)
        {
            // Maps one running index to the playheads: the voices come first, then the stretch
            // input, then the stretch output.
            const auto pick = [i] (const TVKSampleOscillator& o) -> const Playhead&
            {
                if (i < o.voicePlayheads.size())
                    return o.voicePlayheads[i];
                return i == o.voicePlayheads.size() ? o.stretchInputPlayhead : o.stretchOutputPlayhead;
            };
            const auto& got = pick (oscillator);
            const auto& expected = pick (fresh);
            EXPECT_EQ (got.start, expected.start) << i;
            EXPECT_EQ (got.end, expected.end) << i;
            EXPECT_EQ (got.loopStart, expected.loopStart) << i;
            EXPECT_EQ (got.loopLength, expected.loopLength) << i;
            EXPECT_EQ (got.crossfadeLength, expected.crossfadeLength) << i;
            EXPECT_EQ (got.fadeInLength, expected.fadeInLength) << i;
            EXPECT_EQ (got.fadeOutLength, expected.fadeOutLength) << i;

            // Only voices in use are checked for position. Before its first wrap a playhead may
            // still be between start and loop start; after it, it must not fall below the loop
            // start.
            if (i < oscillator.settings.voiceCount)
            {
                EXPECT_GE (got.position, static_cast<double> (got.hasLooped ? got.loopStart : got.start)) << i;
                EXPECT_LE (got.position, static_cast<double> (got.end)) << i;
            }
        }
    }
}

// The expected frequency is 1000 Hz times the note's ratio times the sample rate ratio: note 72
// gives 2000 Hz, and note 60 with a ratio of 0.5 gives 500 Hz. Even at double speed, 9600 samples
// read 19200 of the 48000 frames, so the loop seam stays out of the measurement.
TEST_F (SampleOscillatorTest, ResampledPitchFollowsNoteAndSampleRate)
{
    const struct
    {
        float note;
        float sampleRateRatio;
        double hz;
    } cases[] = {
        { 60.0f, 1.0f, 1000.0 },
        { 72.0f, 1.0f, 2000.0 },
        { 60.0f, 0.5f, 500.0 },
        { 67.0f, 1.0f, 1000.0 * std::exp2 (7.0 / 12.0) },
    };

    settings.sample = makeSine (48000, 1000.0);
    settings.playMode = Playhead::loop;

    for (const auto& c : cases)
    {
        settings.sampleRateRatio = c.sampleRateRatio;
        play (c.note);
        // Within 0.1 %.
        EXPECT_NEAR (zeroCrossingFrequency (render (9600), rate), c.hz, c.hz * 1.0e-3) << c.note;
        EXPECT_TRUE (oscillator.isPlaying);
    }
}

TEST_F (SampleOscillatorTest, OneShotFadesAtItsEndsAndStops)
{
    settings.sample = makeConstant (1000, 1.0f);
    settings.fadeInFraction = 0.1f;
    settings.fadeOutFraction = 0.1f;
    play();
    const auto out = render (1100);

    // Both fades are linear over 100 frames: sample 50 is halfway in, 950 halfway out, and 998 has
    // 2 of 100 frames left, hence 0.02. From 999 on the output is zero, and it stays so after the
    // end.
    const struct
    {
        size_t index;
        float value;
    } cases[] = { { 0, 0.0f },   { 50, 0.5f },   { 100, 1.0f }, { 500, 1.0f }, { 899, 1.0f },
                  { 950, 0.5f }, { 998, 0.02f }, { 999, 0.0f }, { 1099, 0.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (out[c.index], c.value, 1.0e-6f) << c.index;

    EXPECT_FALSE (oscillator.isPlaying);

    // Loop and ping-pong never fade out.
    for (const auto playMode : { Playhead::loop, Playhead::pingPong })
    {
        // The fade-out fraction is still set but must not be heard: sample 950 has to be 1 here,
        // where the one-shot gave 0.5. The minimum leaves out the first 100 samples because the
        // fade-in still applies, and 3000 samples pass the end of the range more than once.
        settings.playMode = playMode;
        play();
        const auto looped = render (3000);
        EXPECT_NEAR (looped[950], 1.0f, 1.0e-6f) << playMode;
        EXPECT_NEAR (*std::min_element (looped.begin() + 100, looped.end()), 1.0f, 1.0e-6f) << playMode;
        EXPECT_TRUE (oscillator.isPlaying) << playMode;
    }
}

// In reverse, playhead position p reads frame 999 - p, so a start fraction of 0.1 skips the last
// 100 frames of the sample and not the first.
TEST_F (SampleOscillatorTest, ReversePlaysTheMirroredRange)
{
    settings.sample = makeRamp (1000);
    settings.reverse = true;
    settings.startFraction = 0.1f;
    play();
    const auto out = render (5);

    // Playhead positions 100, 101, ... read frames 899, 898, ...
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR (out[i], static_cast<float> (899 - static_cast<int> (i)) * 1.0e-4f, 1.0e-7f) << i;
}

TEST_F (SampleOscillatorTest, LevelAndFilter)
{
    // Filter types are 0 none, 1 high-pass, 2 low-pass, 3 band-pass and 4 notch; type 0 ignores
    // its cut-off. A tone a factor of 25 into the stop band, such as 5000 Hz against 200 Hz, is
    // about 56 dB down on a second-order slope, so -50 dB leaves a margin. A level of -6.0206 dB
    // is a factor of one half.
    const struct
    {
        const char* name;
        std::int32_t filterType;
        float cutoff;
        float levelDb;
        double hz;
        double gainDb;
    } cases[] = {
        { "unfiltered", 0, 100.0f, 0.0f, 5000.0, 0.0 },       { "level", 0, 100.0f, -6.0206f, 5000.0, -6.0206 },
        { "high-pass passes", 1, 200.0f, 0.0f, 5000.0, 0.0 }, { "high-pass stops", 1, 5000.0f, 0.0f, 200.0, -50.0 },
        { "low-pass stops", 2, 200.0f, 0.0f, 5000.0, -50.0 }, { "band-pass centre", 3, 1000.0f, 0.0f, 1000.0, 0.0 },
        { "notch", 4, 1000.0f, 0.0f, 1000.0, -40.0 },
    };

    for (const auto& c : cases)
    {
        settings.sample = makeSine (48000, c.hz, 0.5f);
        settings.filterType = c.filterType;
        settings.filterCutoff = c.cutoff;
        settings.levelDb = c.levelDb;
        settings.playMode = Playhead::loop;
        play();
        // Clears what the row before left in the filter, so that its ringing does not enter this
        // measurement.
        oscillator.filter.reset();
        const auto out = render (9600);
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt 2, so 0 dB means that the tone passed
        // unchanged.
        const auto level = orvia::test::toDb (orvia::test::rms (out, 4800) / (0.5 / std::sqrt (2.0)));

        // Pass bands within 0.5 dB, stop bands at least as deep as stated.
        if (c.gainDb > -20.0)
            EXPECT_NEAR (level, c.gainDb, 0.5) << c.name;
        else
            EXPECT_LT (level, c.gainDb) << c.name;
    }

    // Unfiltered output is the sample itself.
    settings.sample = makeRamp (1000);
    // The rows left the notch and the loop mode in `settings`, so each has to be set back before
    // the output can equal the source.
    settings.filterType = 0;
    settings.levelDb = 0.0f;
    settings.playMode = Playhead::oneShot;
    play();
    const auto out = render (10);
    EXPECT_FLOAT_EQ (out[7], oscillator.settings.sample->getLeftData()[7]);
}

TEST_F (SampleOscillatorTest, UnisonVoicesReadAtTheirOwnOffsets)
{
    // A full start-offset amount leaves the unison no time offsets: identical
    // voices sum to the level of one.
    settings.sample = makeRamp (2000);
    settings.voiceCount = 3;
    settings.startOffsetAmount = 1.0f;
    play();
    auto out = render (10);
    // At sample 5 the ramp reads 5.0e-4. Three voices give that same value, so their sum is scaled
    // back to the level of one.
    EXPECT_NEAR (out[5], 5.0e-4f, 1.0e-8f);
    EXPECT_EQ (oscillator.voiceOutputLeft[2], oscillator.voiceOutputLeft[0]);

    // Without it each voice reads ahead by its time offset.
    settings.startOffsetAmount = 0.0f;
    play();
    out = render (10);
    // The time offset is in seconds, so times the rate it is in frames. After 10 samples voice 0
    // stands at frame 9 and voice 1 at 9 plus the offset, and the ramp turns both into values.
    const auto offset = oscillator.unison.timeOffsets[1] * rate;
    // Makes sure that the offset is large enough to show; with one near zero the next check would
    // pass without proving anything.
    EXPECT_GT (offset, 100.0f);
    EXPECT_NEAR (oscillator.voiceOutputLeft[1], (9.0f + offset) * 1.0e-4f, 1.0e-6f);
    EXPECT_NEAR (oscillator.voiceOutputLeft[0], 9.0e-4f, 1.0e-8f);
}

TEST_F (SampleOscillatorTest, ModulationMovesOrShapesEachVoice)
{
    // Read positions move by input x depth x rate x 1024 / 44100 frames.
    const auto frames = 48000.0f * 1024.0f / 44100.0f;
    // At full depth an input of 0.25 moves the read by 0.25 x 1114.6 = 278.6 frames, from 100 to
    // 378.6. The depth counts squared, so 0.5 gives a quarter of the move, and the variant gives a
    // twelfth. The shaping variant multiplies by the cosine of input x 2 pi: 0 at a quarter cycle,
    // 0.707 at an eighth. Half depth lies midway between that and no change, which gives 0.5. In
    // the last row 0.9238795 is the cosine of pi / 8, for a factor of about 0.231.
    const struct
    {
        const char* name;
        std::int32_t kind;
        bool variant;
        float amount;
        float input;
        bool constantSample;
        float expected; // at playhead position 100 of the ramp, or the factor on a constant 1
    } cases[] = {
        { "position", TVKSampleOscillator::positionModulation, false, 1.0f, 0.25f, false,
          (100.0f + 0.25f * frames) * 1.0e-4f },
        { "position, squared depth", TVKSampleOscillator::positionModulation, false, 0.5f, -0.25f, false,
          (100.0f - 0.25f * 0.25f * frames) * 1.0e-4f },
        { "position, variant", TVKSampleOscillator::positionModulation, true, 1.0f, 0.25f, false,
          (100.0f + 0.25f / 12.0f * frames) * 1.0e-4f },
        { "shaping variant at a quarter cycle", TVKSampleOscillator::amplitudeShaping, true, 1.0f, 0.25f, true, 0.0f },
        { "shaping variant at an eighth", TVKSampleOscillator::amplitudeShaping, true, 1.0f, 0.125f, true,
          0.70710678f },
        { "shaping variant, half depth", TVKSampleOscillator::amplitudeShaping, true, 0.5f, 0.25f, true, 0.5f },
        { "shaping, half depth", TVKSampleOscillator::amplitudeShaping, false, 0.5f, 0.25f, true, 0.75f },
        { "shaping, full depth", TVKSampleOscillator::amplitudeShaping, false, 1.0f, 0.25f, true, 0.25f * 0.9238795f },
    };

    for (const auto& c : cases)
    {
        settings.sample = c.constantSample ? makeConstant (2000, 1.0f) : makeRamp (2000);
        settings.modulationKind = c.kind;
        settings.modulationAmount = c.amount;
        // 0.05 of 2000 frames is the position 100 that the table's ramp values count from.
        settings.startFraction = 0.05f;
        oscillator.modulationVariant = c.variant;
        play();
        oscillator.modulationInputLeft.fill (c.input);
        oscillator.modulationInputRight.fill (c.input);

        // One sample is enough, and more would move the ramp on from position 100. The inputs have
        // to be filled before this call.
        const auto out = render (1);
        // The ramp reads exact to 2e-6 at a float position, the rational cosine to 2e-5.
        EXPECT_NEAR (out[0], c.expected, c.constantSample ? 2.0e-5f : 2.0e-6f) << c.name;
    }
}

TEST_F (SampleOscillatorTest, StretchedPlaybackKeepsPitchAndTimeApart)
{
    // The note alone sets the pitch and the speed alone sets the length: 24000 frames at speed 1.5
    // last 16000 samples, whatever the note. Note 53 gives 1000 Hz x 2^(-7/12), about 667 Hz.
    const struct
    {
        float note;
        float speed;
        int quality;
        double hz;
        double length;
    } cases[] = {
        { 60.0f, 1.0f, 0, 1000.0, 24000.0 },
        { 72.0f, 1.0f, 0, 2000.0, 24000.0 },
        { 60.0f, 2.0f, 1, 1000.0, 12000.0 },
        { 60.0f, 0.5f, 2, 1000.0, 48000.0 },
        { 53.0f, 1.5f, 2, 1000.0 * std::exp2 (-7.0 / 12.0), 16000.0 },
    };

    for (const auto& c : cases)
    {
        settings.sample = makeSine (24000, 1000.0);
        settings.stretch = 1;
        settings.speed = c.speed;
        settings.stretchQuality = c.quality;
        play (c.note);

        std::vector<float> out;

        // The size limit, over twice the longest expected length, ends the loop if the oscillator
        // fails to stop.
        while (oscillator.isPlaying && out.size() < 100000)
        {
            float l = 0.0f, r = 0.0f;
            oscillator.processSample (l, r);
            out.push_back (l);
        }

        // Length within 1 %, pitch within 0.3 % away from the ends.
        EXPECT_NEAR (static_cast<double> (out.size()), c.length, c.length * 0.01) << c.note << " x " << c.speed;
        const std::vector<float> middle (out.begin() + static_cast<long> (out.size() / 4),
                                         out.begin() + static_cast<long> (out.size() * 3 / 4));
        EXPECT_NEAR (zeroCrossingFrequency (middle, rate), c.hz, c.hz * 3.0e-3) << c.note << " x " << c.speed;
        // Stretched playback also shows in the voice outputs: the one at index 15 holds the last
        // left sample.
        EXPECT_EQ (oscillator.voiceOutputLeft[15], out.back());
    }
}

TEST_F (SampleOscillatorTest, StretchedAtSpeedOneIsTheSampleItself)
{
    const auto sample = makeSine (12000, 700.0);
    settings.sample = sample;
    settings.stretch = 1;
    play();
    const auto out = render (12000);

    float largestError = 0.0f;

    // The last sample is left out of the comparison. The tolerance is 0.4 % of the sine's
    // amplitude of 0.5.
    for (size_t i = 0; i < out.size() - 1; ++i)
        largestError = std::max (largestError, std::abs (out[i] - sample->getLeftData()[i]));

    EXPECT_LT (largestError, 2.0e-3f);
    EXPECT_FALSE (oscillator.isPlaying);
}

TEST_F (SampleOscillatorTest, SwitchingModesContinuesAtTheSamePlace)
{
    settings.sample = makeSine (48000, 1000.0);
    settings.playMode = Playhead::loop;
    play();
    // A position between two frames shows how the switch rounds: 10.25 becomes frame 11 for both
    // stretch playheads. The switch happens in apply() itself, before any sample is rendered.
    oscillator.voicePlayheads[0].position = 10.25;

    settings.stretch = 1;
    apply();
    EXPECT_EQ (oscillator.stretchInputPlayhead.position, 11.0);
    EXPECT_EQ (oscillator.stretchOutputPlayhead.position, 11.0);
    EXPECT_TRUE (oscillator.stretchInputPlaying);

    (void) render (1000);
    // Taken before the switch back, because this is the place where the voices must go on. It is
    // the input playhead's position that counts, not the output's.
    const auto inputPosition = oscillator.stretchInputPlayhead.position;
    settings.stretch = 0;
    apply();
    EXPECT_EQ (oscillator.mode, TVKSampleOscillator::resampled);
    EXPECT_EQ (oscillator.voicePlayheads[7].position, inputPosition);
}

// Compares with exact zero, so a trace of noise or a NaN from the filter or the stretcher would
// fail.
TEST_F (SampleOscillatorTest, SilentSampleGivesSilenceInBothModes)
{
    settings.sample = makeConstant (20000, 0.0f);
    settings.filterType = 2;
    settings.filterCutoff = 3000.0f;

    for (const auto stretch : { 0, 1 })
    {
        settings.stretch = stretch;
        play();

        for (const auto value : render (20000))
            ASSERT_EQ (value, 0.0f) << stretch;
    }
}

TEST_F (SampleOscillatorTest, NothingAllocatesWhilePlaying)
{
    settings.sample = makeSine (48000, 1000.0);
    settings.playMode = Playhead::pingPong;
    settings.voiceCount = 16;
    settings.unisonDetune = 0.3f;
    settings.unisonSpread = 1.0f;
    play (64.0f);
    (void) render (16);

    // Counting starts after play() and a first render, so what they allocate is left out. The loop
    // below calls processSample directly, because render() fills a vector, which allocates.
    orvia::test::AllocationCounter counter;
    counter.start();

    for (int block = 0; block < 12; ++block)
    {
        // Remainders of 2 and 3 together run through all six pairs of mode and quality in six
        // blocks, so twice in twelve. The mode changes with each block, which puts the switch
        // itself under the count.
        settings.stretch = block % 2;
        settings.stretchQuality = block % 3;
        settings.speed = 0.5f + 0.25f * static_cast<float> (block);
        apply (false);
        oscillator.setNote (55.0f + static_cast<float> (block));

        for (int i = 0; i < 256; ++i)
        {
            float l = 0.0f, r = 0.0f;
            oscillator.processSample (l, r);
        }
    }

    EXPECT_EQ (counter.stop(), 0);
}

TEST_F (SampleOscillatorTest, ChannelCountChangeAsksForARebuild)
{
    EXPECT_FALSE (oscillator.needsRebuild());
    // Written straight into the oscillator. The new count asks for a rebuild until prepare() has
    // set up the stretch buffer for it.
    oscillator.numChannels = 1;
    EXPECT_TRUE (oscillator.needsRebuild());

    oscillator.prepare (rate, 512.0f);
    EXPECT_FALSE (oscillator.needsRebuild());
    EXPECT_EQ (oscillator.stretchBuffer.numChannels, 1);

    // A mono stretcher plays both outputs alike.
    settings.sample = makeSine (4800, 1000.0);
    settings.stretch = 1;
    play();
    std::vector<float> right;
    const auto left = render (2000, &right);
    EXPECT_EQ (left, right);
    // A sine of amplitude 0.5 has an RMS of about 0.35. Without this check, two silent channels
    // would pass as equal.
    EXPECT_GT (orvia::test::rms (left), 0.3);
}
} // namespace

TEST_F (SampleOscillatorTest, CutOffStaysInTheAudibleBand)
{
    // A full-scale saw while the cut-off jumps between settings beyond the
    // band every block: held to 20 Hz .. 20 kHz, the filter never rings up.
    settings.sample =
        VectorSample::make (48000, [] (int i) { return 2.0f * static_cast<float> (i % 97) / 97.0f - 1.0f; });
    settings.playMode = Playhead::loop;
    play();
    float peak = 0.0f;

    for (int block = 0; block < 300; ++block)
    {
        // The type moves on every five blocks while the cut-off jumps with each one, so every type
        // meets jumps in both directions.
        settings.filterType = 1 + (block / 5) % 4;
        settings.filterCutoff = block % 2 == 0 ? 40000.0f : 0.0f;
        apply (false);

        for (const auto value : render (64 + block % 7))
            peak = std::max (peak, std::abs (value));
    }

    // A 0.707-Q response of a full-scale saw peaks well below 4.
    EXPECT_LT (peak, 4.0f);
    // The last block, 299, is odd and asked for a cut-off of 0, which must be held as 20 Hz.
    EXPECT_EQ (oscillator.settings.filterCutoff, 20.0f);
}

// Settings handed in unchanged block after block are left as they are: a change
// to one of them, a held setting written meanwhile or a new sample still lands
// at the next block.
TEST_F (SampleOscillatorTest, SettingsRepeatedEveryBlockStillTakeEachChange)
{
    using Oscillator = TVKSampleOscillator;
    // `change` edits the settings about to be handed in or the oscillator itself, and `landed`
    // tells from the oscillator's state whether the change arrived.
    struct Case
    {
        const char* name;
        std::function<void (Oscillator::Settings&, Oscillator&)> change;
        std::function<bool (const Oscillator&)> landed;
    };

    const auto otherSample = makeSine (3000, 200.0);
    const Case cases[] = {
        { "level", [] (auto& s, auto&) { s.levelDb = -12.0f; },
          [] (const auto& o)
          { return o.settings.levelDb == -12.0f && o.gain.smoothers[0].getTargetValue() == -12.0f; } },
        { "detune", [] (auto& s, auto&) { s.unisonDetune = 0.4f; },
          [] (const auto& o) { return o.unison.detuneSemitones > 0.0f; } },
        { "voices", [] (auto& s, auto&) { s.voiceCount = 3; },
          [] (const auto& o) { return o.unison.voiceCount == 3; } },
        { "end", [] (auto& s, auto&) { s.endFraction = 0.5f; },
          [] (const auto& o) { return o.voicePlayheads[0].end == 2000; } },
        { "held level written meanwhile",
          [] (auto&, auto& o)
          {
              o.settings.levelDb = 3.0f;
              // Goes with the direct write above: the settings handed in next are the same as in
              // the block before, so this call is what tells the oscillator that its held ones
              // have changed. The level must then return from 3 to -6 dB.
              o.settingsWritten();
          },
          [] (const auto& o) { return o.settings.levelDb == -6.0f; } },
        { "new sample", [&otherSample] (auto& s, auto&) { s.sample = otherSample; },
          [&otherSample] (const auto& o)
          { return o.settings.sample == otherSample && o.voicePlayheads[0].end == 3000; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Oscillator o;
        o.prepare (rate, 512.0f);
        // Made once per case, so the same sample is handed over in each block; a new one per block
        // would itself be a change.
        settings.sample = makeSine (4000, 300.0);
        settings.playMode = Playhead::loop;
        settings.voiceCount = 2;
        settings.levelDb = -6.0f;
        std::vector<float> left (64), right (64);

        // The first block applies the settings at once and starts playback; the five after it
        // repeat them unchanged, so the oscillator is in its settled state when the change comes.
        for (int block = 0; block < 6; ++block)
        {
            auto copy = settings;
            o.setParameters (copy, block == 0);
            if (block == 0)
                o.startPlayback();
            o.processBlock (left.data(), right.data(), 64);
        }

        auto next = settings;
        c.change (next, o);
        o.setParameters (next, false);
        // No block is processed in between, so setParameters alone must bring the change in, even
        // new playhead ranges: an end fraction of 0.5 on 4000 frames gives 2000.
        EXPECT_TRUE (c.landed (o));
    }
}
