/*
 * Drives TVKPitchCorrectionRetuner with steady, gliding and unvoiced pitches and checks the target
 * note and the ratio it returns. Tests with fixed expectations feed it through run, and the
 * retuner keeps its state between those calls, so sample counts within a test add up and the order
 * of the steps matters. Three tests instead demand exact equality between two retuners: twice
 * against one whose settings are set again before each sample, and once between block and
 * single-sample processing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <juce_core/juce_core.h>

#include "dsp/pitch/TVKPitchCorrectionRetuner.h"

namespace
{
// Times in seconds become sample counts at this rate: 0.01 s is 441 samples.
constexpr float rate = 44100.0f;

// The custom type goes with hand-set flags, here with all twelve notes allowed.
TVKScale::Settings chromatic()
{
    TVKScale::Settings s;
    s.scaleType = TVKScale::customScaleType;
    s.noteActive.fill (true);
    return s;
}

TVKScale::Settings onlyCEG()
{
    TVKScale::Settings s;
    s.scaleType = TVKScale::customScaleType;
    s.noteActive.fill (false);
    // Flags count semitones from the root, which defaults to C, so 0, 4 and 7 are C, E and G.
    s.noteActive[0] = s.noteActive[4] = s.noteActive[7] = true;
    return s;
}

struct Retuned
{
    int note;
    float ratio;
};

// Feeds one pitch repeatedly and returns the result of the last sample alone. The retuner is not
// reset first, so ramps and note times continue from the previous call.
Retuned run (TVKPitchCorrectionRetuner& retuner, float pitchHz, int samples)
{
    TVKPitchCorrectionRetuner::Result result;
    for (int i = 0; i < samples; ++i)
        result = retuner.process (pitchHz);
    return { result.targetNote, result.ratio };
}

TVKPitchCorrectionRetuner makeRetuner (const TVKPitchCorrectionRetuner::Parameters& p)
{
    TVKPitchCorrectionRetuner retuner;
    // The settings go in before prepare and count as immediate, so a test starts on its own values
    // and not on a ramp towards them.
    retuner.setParameters (p, true);
    retuner.prepare (rate, 1.0f);
    return retuner;
}
} // namespace

TEST (PitchCorrectionRetuner, TargetsTheNearestAllowedNote)
{
    struct Case
    {
        const char* name;
        TVKScale::Settings scale;
        float pitchHz;
        float referenceShift;
        bool snapThroughScale;
        int expectedNote;
        double expectedTargetHz;
    };

    // 400 Hz lies at note 67.35, so G (67) is nearest. 350 Hz lies at 65.04, which is 1.04 from E
    // and 1.96 from G, so E wins. 270 Hz lies at 60.55: its nearest whole note, 61, is not in C
    // major, and C is nearer than D. The last row shifts the grid by half a semitone, which moves
    // note 69 to 440 x 2^(0.5 / 12) = 452.893 Hz.
    const Case cases[] {
        { "chromatic 450 Hz", chromatic(), 450.0f, 0.0f, true, 69, 440.0 },
        { "C E G 400 Hz", onlyCEG(), 400.0f, 0.0f, true, 67, 391.99543598174927 },
        { "C E G 400 Hz own search", onlyCEG(), 400.0f, 0.0f, false, 67, 391.99543598174927 },
        { "C E G 350 Hz", onlyCEG(), 350.0f, 0.0f, true, 64, 329.62755691286992 },
        { "C major 270 Hz", TVKScale::Settings(), 270.0f, 0.0f, true, 60, 261.6255653005986 },
        { "quarter-tone grid", chromatic(), 452.89299f, 0.5f, true, 69, 452.89298412 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TVKPitchCorrectionRetuner::Parameters p;
        p.scale = c.scale;
        p.referenceShift = c.referenceShift;
        p.snapThroughScale = c.snapThroughScale;
        auto retuner = makeRetuner (p);

        const auto result = run (retuner, c.pitchHz, 16);
        EXPECT_EQ (result.note, c.expectedNote);
        // Ratio times input pitch is the frequency heard. The tolerance of 0.1 percent is about
        // 1.7 cents, far less than the distance to a neighbouring note.
        EXPECT_NEAR (result.ratio * c.pitchHz, c.expectedTargetHz, 1.0e-3 * c.expectedTargetHz);
    }
}

// The scale snaps whole notes: a pitch between two whole notes that snap to
// different notes takes the nearer, so the target changes where the pitch
// passes the midpoint of two allowed notes, also a whole tone apart; the snap
// mode only decides a whole note itself (a tie, or snap mode 0's walk down).
TEST (PitchCorrectionRetuner, AGlideSwitchesNotesWhereThePitchPassesTheirMidpoint)
{
    TVKScale::Settings minorPentatonic;
    minorPentatonic.scaleType = TVKScale::customScaleType;
    // C, E flat, F, G and B flat: the gap from C to E flat is three semitones, so two whole notes
    // lie between allowed ones.
    minorPentatonic.noteActive = { true, false, false, true, false, true, false, true, false, false, true, false };

    struct Case
    {
        const char* name;
        TVKScale::Settings scale;
        int snapMode;
        double from, to; // notes
        double switchesAt;
    };
    // In the last two rows, the nearest mode snaps 61 to 60 and 62 to 63, so the switch falls at
    // the midpoint 61.5. Walking down first snaps both 61 and 62 to 60; a pitch just above 62 lies
    // between 60 and 63 and is nearer to 63, so the switch falls at 62.
    const Case cases[] {
        { "C major, A up to B", TVKScale::Settings(), 1, 69.0, 71.0, 70.0 },
        { "C major, B down to A", TVKScale::Settings(), 1, 71.0, 69.0, 70.0 },
        { "C major, snapping black keys up, A up to B", TVKScale::Settings(), 2, 69.0, 71.0, 70.0 },
        { "C major, snapping black keys up, B down to A", TVKScale::Settings(), 2, 71.0, 69.0, 70.0 },
        { "C major, B up to C", TVKScale::Settings(), 1, 71.0, 72.0, 71.5 },
        { "minor pentatonic, C up to E flat", minorPentatonic, 1, 60.0, 63.0, 61.5 },
        { "minor pentatonic, walking down first, C up to E flat", minorPentatonic, 0, 60.0, 63.0, 62.0 },
    };

    constexpr double step = 0.01; // semitones, four samples each
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TVKPitchCorrectionRetuner::Parameters p;
        p.scale = c.scale;
        p.snapMode = c.snapMode;
        auto retuner = makeRetuner (p);
        const auto first = run (retuner, 440.0f * static_cast<float> (std::exp2 ((c.from - 69.0) / 12.0)), 4).note;
        // The start must be settled on the first note, or the loop below would report a switch at
        // once.
        ASSERT_EQ (first, static_cast<int> (c.from));

        const auto direction = c.to > c.from ? 1.0 : -1.0;
        // Stays at -1 until the first switch, which also ends the loop. If the note never changes,
        // the checks after the loop fail.
        auto switchedAt = -1.0;
        // Multiplying by the direction lets one condition end both the rising and the falling
        // glides.
        for (auto note = c.from; direction * (c.to - note) >= 0.0 && switchedAt < 0.0; note += direction * step)
            if (run (retuner, 440.0f * static_cast<float> (std::exp2 ((note - 69.0) / 12.0)), 4).note != first)
                switchedAt = note;
        // The first switch must land on the far note itself, not on a note in between.
        EXPECT_EQ (retuner.getTargetNote(), static_cast<int> (c.to));
        // The first pitch past the midpoint (in single precision) switches.
        EXPECT_NEAR (switchedAt, c.switchesAt + 0.5 * direction * step, 0.6 * step);
    }
}

TEST (PitchCorrectionRetuner, AGlidingPitchRetunesAsWithEveryNoteSearchedAfresh)
{
    // The reference has its settings set again before every sample, which
    // drops everything it remembers of earlier pitches. Vibrato keeps the
    // pitch crossing the midpoints between notes both ways.
    struct Case
    {
        const char* name;
        TVKScale::Settings scale;
        bool through;
        int snapMode;
        float referenceShift;
        float vibratoOctaves;
    };
    // 0.06 octaves of vibrato is 0.72 semitones to either side, enough to carry the slow glide
    // back and forth over a midpoint.
    const Case cases[] {
        { "C E G, through the scale", onlyCEG(), true, 1, 0.0f, 0.0f },
        { "C E G, own search", onlyCEG(), false, 1, 0.0f, 0.0f },
        { "C E G with vibrato", onlyCEG(), true, 1, 0.0f, 0.06f },
        { "C major with vibrato, walking down first", TVKScale::Settings(), true, 0, 0.0f, 0.06f },
        { "C major with vibrato, black keys up, shifted", TVKScale::Settings(), true, 2, 0.3f, 0.06f },
        { "chromatic with vibrato, shifted down", chromatic(), true, 1, -0.45f, 0.04f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TVKPitchCorrectionRetuner::Parameters p;
        p.scale = c.scale;
        p.snapThroughScale = c.through;
        p.snapMode = c.snapMode;
        p.referenceShift = c.referenceShift;
        // About 88 samples of ratio ramp, so the comparison covers a ramp in progress as well as
        // the choice of note.
        p.retuneSpeed = 0.002f;
        auto retuner = makeRetuner (p);
        auto reference = makeRetuner (p);

        for (int i = 0; i < 6000; ++i)
        {
            // Up from 250 Hz and back, several samples on each pitch, unvoiced for a moment.
            const auto step = static_cast<float> ((i < 3000 ? i : 6000 - i) / 3);
            // The integer division above holds each pitch for three samples. The step peaks at
            // 1000, one octave up, so without vibrato the pitch runs from 250 to 500 Hz and back.
            const auto octaves = step / 1000.0f + c.vibratoOctaves * std::sin (0.05f * step);
            // The unvoiced stretch lasts 99 samples, about 2.2 ms.
            const auto pitch = i > 4000 && i < 4100 ? -1.0f : 250.0f * std::exp2 (octaves);
            // This must come before process on each sample; otherwise the reference would remember
            // earlier pitches just as the retuner under test does.
            reference.setParameters (p, false);
            const auto expected = reference.process (pitch);
            const auto actual = retuner.process (pitch);
            // Stops at the first difference, since later samples build on the same state and would
            // differ because of it.
            ASSERT_EQ (actual.targetNote, expected.targetNote) << "sample " << i;
            ASSERT_EQ (actual.ratio, expected.ratio) << "sample " << i;
        }
    }
}

TEST (PitchCorrectionRetuner, PitchesAFewStepsEitherSideOfASwitchPointRetuneAsWithEveryNoteSearchedAfresh)
{
    // From a settled note, pitches in single-precision steps across the point
    // where the next note takes over, back and forth.
    struct Case
    {
        const char* name;
        TVKScale::Settings scale;
        int snapMode;
        float referenceShift;
        double from, switchPoint; // notes
    };
    // Switch points are midpoints of allowed notes: E to G is (64 + 67) / 2 = 65.5. Going from D
    // down to C, the point is 61, halfway between 62 and 60.
    const Case cases[] {
        { "chromatic, A to B flat", chromatic(), 1, 0.0f, 69.0, 69.5 },
        { "C major, B to C", TVKScale::Settings(), 1, 0.0f, 71.0, 71.5 },
        { "C major, A to B", TVKScale::Settings(), 1, 0.0f, 69.0, 70.0 },
        { "C major walking down first, D to C", TVKScale::Settings(), 0, 0.0f, 62.0, 61.0 },
        { "C E G, shifted, E to G", onlyCEG(), 1, 0.25f, 64.0, 65.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TVKPitchCorrectionRetuner::Parameters p;
        p.scale = c.scale;
        p.snapMode = c.snapMode;
        p.referenceShift = c.referenceShift;
        auto retuner = makeRetuner (p);
        auto reference = makeRetuner (p);
        // The shift moves the whole note grid, so switch points move with it: 65.5 shifted by 0.25
        // is fed as the pitch of 65.75.
        const auto hzOf = [&c] (double note)
        { return static_cast<float> (440.0 * std::exp2 ((note + c.referenceShift - 69.0) / 12.0)); };
        const auto edge = hzOf (c.switchPoint);
        const auto direction = c.switchPoint > c.from ? 1.0f : -1.0f;
        // Eight samples on the starting note settle the target before the first sweep.
        std::vector<float> pitches (8, hzOf (c.from));

        // Step -24 lies on the side of the starting note and step 24 beyond the switch point, for
        // rising and falling rows alike. Each new sweep jumps back to the start side, so the
        // switch is crossed both ways.
        for (int sweep = 0; sweep < 3; ++sweep)
            for (int step = -24; step <= 24; ++step)
            {
                auto pitch = edge;
                // Repeating nextafter visits neighbouring floats one by one, so no representable
                // pitch within 24 steps of the edge is left out.
                for (int k = 0; k < std::abs (step); ++k)
                    pitch = std::nextafter (pitch, step * direction > 0.0f ? 1.0e9f : 0.0f);
                pitches.push_back (pitch);
                // The second copy is an unchanged pitch, which tests the held case right at the
                // edge.
                pitches.push_back (pitch);
            }

        for (size_t i = 0; i < pitches.size(); ++i)
        {
            reference.setParameters (p, false);
            const auto expected = reference.process (pitches[i]);
            const auto actual = retuner.process (pitches[i]);
            ASSERT_EQ (actual.targetNote, expected.targetNote) << "sample " << i;
            ASSERT_EQ (actual.ratio, expected.ratio) << "sample " << i;
        }
        // The last sweep ends beyond the switch point. Without this check, two retuners that never
        // left the first note would also agree.
        EXPECT_NE (retuner.getTargetNote(), static_cast<int> (c.from));
    }
}

TEST (PitchCorrectionRetuner, RetuneSpeedAmountAndLimits)
{
    TVKPitchCorrectionRetuner::Parameters p;
    p.scale = chromatic();
    p.retuneSpeed = 0.01f; // 441 samples
    auto retuner = makeRetuner (p);

    // The ramp is linear in the ratio, from 1 to 440 / 450 = 0.97778, so the first sample covers
    // 1/441 of the way.
    const auto first = retuner.process (450.0f);
    EXPECT_NEAR (first.ratio, 1.0f + (440.0f / 450.0f - 1.0f) / 441.0f, 1.0e-5f);
    // With the sample above this makes 220 of 441, about half the ramp. The next 300 bring the
    // total to 520, past its end.
    const auto halfway = run (retuner, 450.0f, 219);
    EXPECT_NEAR (halfway.ratio, 1.0f + (440.0f / 450.0f - 1.0f) * 0.5f, 1.0e-3f);
    EXPECT_NEAR (run (retuner, 450.0f, 300).ratio, 440.0f / 450.0f, 1.0e-6f);

    p.retuneSpeed = 0.0f;
    // Half the amount halves the correction in semitones, so the ratio is the square root,
    // 0.98883. Halving the ratio difference would give 0.98889, which the tolerance of 0.00001
    // tells apart.
    p.retuneAmount = 0.5f;
    retuner.setParameters (p, true);
    EXPECT_NEAR (run (retuner, 450.0f, 4).ratio, std::sqrt (440.0f / 450.0f), 1.0e-5f);

    p.retuneAmount = 1.0f;
    // Full correction needs 0.97778, below this limit, so the ratio stops at 0.99.
    p.minimumRatio = 0.99f;
    retuner.setParameters (p, true);
    EXPECT_FLOAT_EQ (run (retuner, 450.0f, 4).ratio, 0.99f);
}

TEST (PitchCorrectionRetuner, ReleaseReturnsToUnityAndHysteresisHoldsTheNote)
{
    TVKPitchCorrectionRetuner::Parameters p;
    p.scale = chromatic();
    auto retuner = makeRetuner (p);

    EXPECT_EQ (run (retuner, 450.0f, 10).note, 69);
    // Unvoiced: the target holds for the release time (0.05 s), then goes.
    EXPECT_EQ (run (retuner, 0.0f, 2205).note, 69);
    // Continues the same unvoiced stretch: 2205 samples are exactly 0.05 s, and the two more here
    // pass it. Pitches of 0 and -1 both count as unvoiced.
    const auto released = run (retuner, -1.0f, 2);
    EXPECT_EQ (released.note, -1);
    EXPECT_FLOAT_EQ (released.ratio, 1.0f);

    // Hysteresis: 0.3 semitones beyond the midpoint before switching.
    p.switchHysteresis = 0.3f;
    retuner.setParameters (p, true);
    const auto a4 = 440.0f;
    EXPECT_EQ (run (retuner, a4, 4).note, 69);
    // The midpoint is 0.5 semitones up, so with 0.3 of hysteresis the switch needs 0.8. A pitch
    // 0.7 up stays on 69, and 0.9 up moves to 70.
    EXPECT_EQ (run (retuner, a4 * std::pow (2.0f, 0.7f / 12.0f), 4).note, 69);
    EXPECT_EQ (run (retuner, a4 * std::pow (2.0f, 0.9f / 12.0f), 4).note, 70);

    // Minimum note time: a new note must wait.
    p.switchHysteresis = 0.0f;
    p.minimumNoteTime = 0.01f;
    retuner.setParameters (p, true);
    // Drops the held note 70, so that 440 Hz can be taken at once without waiting for the minimum
    // note time.
    retuner.reset();
    EXPECT_EQ (run (retuner, a4, 4).note, 69);
    // A factor of 1.12 is 1.96 semitones, nearest to 71. By now 104 samples have passed, short of
    // the 441 required; the next call brings the total to 504.
    EXPECT_EQ (run (retuner, a4 * 1.12f, 100).note, 69);
    EXPECT_EQ (run (retuner, a4 * 1.12f, 400).note, 71);
}

TEST (PitchCorrectionRetuner, GlideMovesTheTargetInSemitones)
{
    TVKPitchCorrectionRetuner::Parameters p;
    p.scale = chromatic();
    p.glideActive = true;
    p.glideTime = 0.01f; // 441 samples
    auto retuner = makeRetuner (p);

    EXPECT_NEAR (run (retuner, 440.0f, 4).ratio, 1.0f, 1.0e-6f);
    const auto pitch = 440.0f * std::pow (2.0f, 2.1f / 12.0f); // nearest 71
    // 220 of 441 samples is half the glide, so the target is about one semitone of the two on its
    // way from 69 to 71. The note already reads 71, since it names the goal and not the current
    // position.
    const auto mid = run (retuner, pitch, 220);
    EXPECT_EQ (mid.note, 71);
    // Ratio times pitch gives the gliding target in Hz, and the logarithm turns it into semitones
    // above 440 Hz.
    EXPECT_NEAR (12.0f * std::log2 (mid.ratio * pitch / 440.0f), 1.0f, 0.02f);
    const auto end = run (retuner, pitch, 300);
    EXPECT_NEAR (end.ratio * pitch, 440.0f * std::pow (2.0f, 2.0f / 12.0f), 1.0e-2f);
}

TEST (PitchCorrectionRetuner, ScaleChangesReselectAndResetRestoresUnity)
{
    TVKPitchCorrectionRetuner::Parameters p;
    p.scale = chromatic();
    auto retuner = makeRetuner (p);
    EXPECT_EQ (run (retuner, 415.0f, 4).note, 68);

    retuner.setScale (onlyCEG());
    // 415 Hz lies at note 67.99. The new scale is applied to it inside setScale, before another
    // sample arrives, and G (67) is nearer than E (64).
    EXPECT_EQ (retuner.getTargetNote(), 67);
    EXPECT_EQ (run (retuner, 415.0f, 2).note, 67);

    TVKScale::Settings none = onlyCEG();
    none.noteActive.fill (false);
    retuner.setScale (none);
    const auto silent = run (retuner, 400.0f, 2);
    EXPECT_EQ (silent.note, -1) << "no allowed note: no target";
    EXPECT_FLOAT_EQ (silent.ratio, 1.0f);

    retuner.setScale (chromatic());
    // Gives reset a target to clear; with no note held, the check for -1 would prove nothing.
    run (retuner, 450.0f, 4);
    retuner.reset();
    EXPECT_EQ (retuner.getTargetNote(), -1);

    // An out-of-range snap mode is limited to 2 on its way into the scale. TVKScale by itself
    // leaves notes unsnapped in an unknown mode.
    p.snapMode = 9;
    retuner.setParameters (p, true);
    EXPECT_EQ (retuner.getScale().snapMode, 2);
}

TEST (PitchCorrectionRetuner, AHeldPitchCountsNoteTimeAndFollowsAmountRamps)
{
    TVKPitchCorrectionRetuner::Parameters p;
    p.scale = chromatic();
    p.minimumNoteTime = 0.01f; // 441 samples
    auto retuner = makeRetuner (p);

    // Every sample of the held note counts towards the minimum note time.
    EXPECT_EQ (run (retuner, 440.0f, 300).note, 69);
    // 300 + 141 = 441 samples still report 69, and the next one switches. A held pitch that failed
    // to count would delay the switch.
    EXPECT_EQ (run (retuner, 440.0f * 1.12f, 141).note, 69);
    EXPECT_EQ (run (retuner, 440.0f * 1.12f, 1).note, 71);

    EXPECT_NEAR (run (retuner, 450.0f, 1000).ratio, 440.0f / 450.0f, 1.0e-6f);

    // A smoothed amount change moves the ratio of the same held pitch.
    p.retuneAmount = 0.5f;
    // Not immediate, so the amount ramps. One sample later the ratio must have left 0.97778 but
    // not yet reached the final 0.98883.
    retuner.setParameters (p, false);
    const auto moving = retuner.process (450.0f).ratio;
    EXPECT_GT (moving, 440.0f / 450.0f);
    EXPECT_LT (moving, std::sqrt (440.0f / 450.0f) - 1.0e-6f);
    EXPECT_NEAR (run (retuner, 450.0f, 20000).ratio, std::sqrt (440.0f / 450.0f), 1.0e-5f);
}

// A block of pitches gives exactly what they give one sample at a time, in
// chunks of any length: through held notes and per-sample glides, vibrato
// across note boundaries, unvoiced gaps and releases, ratio ramps, glides of
// the target and a moving amount.
TEST (PitchCorrectionRetuner, ABlockRetunesExactlyAsItsSamplesOneByOne)
{
    struct Case
    {
        const char* name;
        // Changes the shared base settings, so a row lists just what differs from them.
        std::function<void (TVKPitchCorrectionRetuner::Parameters&)> set;
    };

    const std::vector<Case> cases {
        { "hard tuning", [] (auto& p) { p.retuneSpeed = 0.0f; } },
        { "a 25 ms ratio ramp", [] (auto& p) { p.retuneSpeed = 0.025f; } },
        { "a glide of the target",
          [] (auto& p)
          {
              p.glideActive = true;
              p.glideTime = 0.03f;
          } },
        { "half the amount, ramped from full", [] (auto& p) { p.retuneAmount = 0.5f; } },
        { "a release, hysteresis and a minimum note time",
          [] (auto& p)
          {
              // 0.004 s is about 176 samples: the 400-sample gap in the pitches outlasts it, while
              // the later gap of 50 does not.
              p.releaseTime = 0.004;
              p.returnToUnity = true;
              p.switchHysteresis = 0.2f;
              p.minimumNoteTime = 0.05f;
              p.retuneSpeed = 0.01f;
          } },
        { "a scale of three notes and narrow limits",
          [] (auto& p)
          {
              p.scale = onlyCEG();
              // Both limits are reached: 220 Hz would go down to G at 196 Hz, a ratio of 0.89, and
              // 233 Hz up to C at 261.6 Hz, a ratio of 1.12.
              p.minimumRatio = 0.9f;
              p.maximumRatio = 1.1f;
          } },
    };

    // Held notes, per-sample glides, vibrato over a note boundary, and gaps.
    std::vector<float> pitches;
    const auto hold = [&pitches] (float hz, int n) { pitches.insert (pitches.end(), (size_t) n, hz); };
    // Moves by equal ratios per sample and stops one step short of the end pitch, so a hold at
    // that pitch can follow without repeating it.
    const auto glide = [&pitches] (float from, float to, int n)
    {
        for (int i = 0; i < n; ++i)
            pitches.push_back (from * std::pow (to / from, (float) i / (float) n));
    };
    hold (220.0f, 3000);
    glide (220.0f, 262.0f, 5000);
    // The vibrato swings 0.6 semitones around 233 Hz, close to note 58, and so crosses the
    // midpoints at 57.5 and 58.5.
    for (int i = 0; i < 9000; ++i)
        pitches.push_back (233.0f * std::exp2 (0.6f / 12.0f * std::sin (0.0014f * (float) i)));
    hold (-1.0f, 400);
    hold (0.0f, 100);
    hold (std::numeric_limits<float>::quiet_NaN(), 30);
    glide (330.0f, 329.0f, 2000);
    hold (-1.0f, 50);
    hold (329.0f, 4000);

    // A fixed seed gives the same chunk lengths on each run, so a failure can be repeated.
    juce::Random random (5);

    for (const auto& c : cases)
    {
        TVKPitchCorrectionRetuner::Parameters p;
        p.scale = chromatic();
        p.releaseTime = -1.0;
        p.returnToUnity = false;
        p.minimumRatio = 0.0f;
        p.maximumRatio = 1048576.0f;
        // Must be copied before the case is applied, so that both retuners begin from the base
        // settings and then move to the case's values.
        auto start = p;
        c.set (p);
        // The amount starts at full and ramps to the case's value.
        start.retuneAmount = 1.0f;
        auto bySample = makeRetuner (start);
        auto byBlock = makeRetuner (start);
        // Both get the same change without the immediate flag, so a ramp of the amount is under
        // way when the first pitch arrives.
        bySample.setParameters (p, false);
        byBlock.setParameters (p, false);

        std::vector<float> ratios (pitches.size());
        std::vector<int> notes (pitches.size());

        for (size_t i = 0; i < pitches.size();)
        {
            // Chunks of 1 to 160 samples. The minimum shortens the last one so that it ends with
            // the pitches.
            const auto n = std::min (pitches.size() - i, (size_t) (1 + random.nextInt (160)));
            byBlock.processBlock (pitches.data() + i, ratios.data() + i, notes.data() + i, (int) n);
            i += n;
        }

        // Counting mismatches gives one report per case instead of one per sample, with the place
        // where the two first part.
        size_t mismatches = 0, firstMismatch = 0;

        for (size_t i = 0; i < pitches.size(); ++i)
        {
            const auto expected = bySample.process (pitches[i]);

            if (expected.ratio != ratios[i] || expected.targetNote != notes[i])
                if (mismatches++ == 0)
                    firstMismatch = i;
        }

        EXPECT_EQ (mismatches, 0u) << c.name << ", first at sample " << firstMismatch;
        // Equal outputs could still leave different state behind, so the target held at the end is
        // compared too.
        EXPECT_EQ (bySample.getTargetNote(), byBlock.getTargetNote()) << c.name;
    }
}
