/*
 * Checks TVKScale on its own, from settings and snapping through degree arithmetic to the pattern
 * tables, and then the helpers that write note names as text. A scale takes its root, type and
 * flags together through setSettings, while the snap mode is a separate member set directly. The
 * flags are relative to the root; queries on real notes depend on them after rotation by the root.
 */
#include <gtest/gtest.h>

#include "constants/TVKMusicalSymbols.h"
#include "dsp/pitch/TVKScale.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// The type indexes kScalePatterns directly, so it must be a built-in one. The flags are copied
// from that table because setSettings takes them as given.
TVKScale makeScale (int root, int type, int snapMode = 1)
{
    TVKScale scale;
    scale.snapMode = snapMode;
    TVKScale::Settings settings;
    settings.root = root;
    settings.scaleType = type;
    settings.noteActive = TVKScale::kScalePatterns[static_cast<size_t> (type)];
    scale.setSettings (settings);
    return scale;
}

// Keeps a built-in type but clears the flags, which shows that the flags decide and not the type.
TVKScale emptyScale (int root = 3)
{
    TVKScale scale;
    TVKScale::Settings settings;
    settings.root = root;
    settings.scaleType = 0;
    settings.noteActive.fill (false);
    scale.setSettings (settings);
    return scale;
}
} // namespace

TEST (Scale, DefaultsAreCMajorWithSnapModeOne)
{
    const TVKScale::Settings settings;
    EXPECT_EQ (settings.root, 0);
    EXPECT_EQ (settings.scaleType, 0);
    EXPECT_EQ (settings.noteActive, TVKScale::kScalePatterns[0]);

    const TVKScale scale;
    EXPECT_EQ (scale.snapMode, 1);
    EXPECT_EQ (scale.getSettings(), settings);
    // Degree maps sit one place after their type: type 0 uses entry 1, and entry 0 serves scales
    // outside the built-in types.
    EXPECT_EQ (scale.getDegreeOfSemitone(), TVKScale::kScaleDegreeMaps[1]);
}

// Owners skip their re-derivations while the settings compare equal: any one
// field or flag that moved, wherever it lies, must make them differ.
TEST (Scale, SettingsDifferByAnyOneFieldOrFlag)
{
    const TVKScale::Settings held;
    EXPECT_EQ (held, TVKScale::Settings (held));

    std::vector<std::pair<std::string, TVKScale::Settings>> moved;
    moved.push_back ({ "root", held });
    moved.back().second.root = 1;
    moved.push_back ({ "type", held });
    moved.back().second.scaleType = TVKScale::customScaleType;

    for (size_t note = 0; note < TVKScale::numNotes; ++note)
    {
        moved.push_back ({ "flag " + std::to_string (note), held });
        // Flips one flag per entry, so a comparison that skips any of the twelve positions is
        // caught.
        moved.back().second.noteActive[note] = ! held.noteActive[note];
    }

    for (const auto& [name, settings] : moved)
    {
        EXPECT_FALSE (settings == held) << name;
        EXPECT_TRUE (settings != held) << name;
    }
}

TEST (Scale, SnapsByEachMode)
{
    struct Case
    {
        int root, type, mode, note, expected;
    };

    // Notes fold to 0..11 for the search and the octave is added back afterwards. In the last row
    // G pentatonic major allows G, A, B, D and E, so 70 ties between 69 and 71 and the lower one
    // wins.
    const Case cases[] {
        { 0, 0, 1, 61, 60 },                        // nearest, the lower note wins the tie
        { 0, 0, 2, 61, 62 },                        // tie direction by semitone: up for 1
        { 0, 0, 2, 66, 67 },   { 0, 0, 2, 65, 65 }, // allowed notes stay
        { 0, 1, 2, 64, 63 },                        // C minor: semitone 4 goes down
        { 0, 0, 0, 61, 60 },                        // downward walk first
        { 0, 0, 0, 0, 0 },     { 2, 0, 0, 0, 1 },   // D major: the downward walk from 0 leaves the range, so walk up
        { 0, 0, 1, -13, -13 },                      // folded to 11 for the search
        { 0, 0, 1, -14, -15 },                      // 10 snaps to 9 (tie goes down), moved back by 24
        { 0, 0, 1, 130, 129 },                      // searched as 118 (A#), snapped to 117, moved back up
        { 0, 0, 7, 61, 61 },                        // unknown modes leave the note
        { 7, 9, 1, 70, 69 },                        // G pentatonic major: E(64)+... 70 lies between 69 and 71
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "root " << c.root << " type " << c.type << " mode " << c.mode << " note "
                                         << c.note);
        const auto scale = makeScale (c.root, c.type, c.mode);

        EXPECT_EQ (scale.snapNote (c.note), c.expected);
    }
}

TEST (Scale, DegreesTransposeAndFallBack)
{
    const auto major = makeScale (0, 0);
    // Two degrees up from C is E, and seven make an octave. Zero degrees still snaps, so 61
    // becomes 60. E is the third note, index 2, and nine degrees down gives -7, the C one octave
    // below at 48.
    EXPECT_EQ (major.transposeByDegrees (60, 2), 64);
    EXPECT_EQ (major.transposeByDegrees (60, -1), 59);
    EXPECT_EQ (major.transposeByDegrees (60, 7), 72);
    EXPECT_EQ (major.transposeByDegrees (61, 0), 60);
    EXPECT_EQ (major.transposeByDegrees (64, -9), 48);

    const auto pentatonic = makeScale (0, 9);
    // degreeToNote takes the degree's number in the seven-note sense, not its position among the
    // five notes: degree 3 is 4 semitones up and degree 6 is 9, although the scale has no sixth
    // note.
    EXPECT_EQ (pentatonic.degreeToNote (3), 4);
    EXPECT_EQ (pentatonic.degreeToNote (6), 9);

    // Degrees count from 0 here, with the root placed near middle C: G goes below it at 55, F
    // above it at 65. Degree 9 is an octave plus two degrees, 60 + 12 + 4 = 76.
    EXPECT_EQ (makeScale (7, 0).getNoteForDegree (0), 55);
    EXPECT_EQ (makeScale (5, 0).getNoteForDegree (0), 65);
    EXPECT_EQ (major.getNoteForDegree (9), 76);
    EXPECT_EQ (major.getNoteForDegree (-1), 59);

    EXPECT_EQ (major.getAdjacentNote (60, true), 62);
    EXPECT_EQ (major.getAdjacentNote (60, false), 59);
    EXPECT_EQ (major.getLowestNote(), 0);
    EXPECT_EQ (major.getHighestNote(), 127);
    EXPECT_EQ (makeScale (1, 0).getLowestNote(), 0); // B# of C# major
    EXPECT_EQ (makeScale (2, 0).getLowestNote(), 1);
    // 127 is a G, which C# major lacks, so its highest note is the F# at 126.
    EXPECT_EQ (makeScale (1, 0).getHighestNote(), 126);
}

TEST (Scale, RootRotatesTheAbsoluteFlagsOnly)
{
    const auto d = makeScale (2, 0);
    EXPECT_EQ (d.getNoteActive(), TVKScale::kScalePatterns[0]);
    // D major as absolute pitch classes: C#, D, E, F#, G, A and B.
    const std::array<bool, 12> expected { false, true, true, false, true, false, true, true, false, true, false, true };
    EXPECT_EQ (d.getPitchClassActive(), expected);

    TVKScale scale;
    TVKScale::Settings settings;
    // A root outside 0..11 wraps round the octave instead of being limited, so -1 is B.
    settings.root = -1;
    scale.setSettings (settings);
    EXPECT_EQ (scale.getRoot(), 11);

    settings.root = 0;
    settings.scaleType = -1;
    scale.setSettings (settings);
    EXPECT_EQ (scale.getDegreeOfSemitone(), TVKScale::kScaleDegreeMaps[0]);
}

TEST (Scale, WithoutNotesEveryQueryReturnsItsInput)
{
    const auto scale = emptyScale (3);

    for (int mode : { 0, 1, 2 })
    {
        // The scale is const, so each mode is tried on a copy.
        auto s = scale;
        s.snapMode = mode;
        EXPECT_EQ (s.snapNote (61), 61);
    }

    EXPECT_EQ (scale.transposeByDegrees (61, 3), 61);
    EXPECT_EQ (scale.getAdjacentNote (61, true), 61);
    // There is no note to pass through here, so the result is the root near middle C, 60 + 3 = 63,
    // whatever the degree.
    EXPECT_EQ (scale.getNoteForDegree (4), 63);
    EXPECT_EQ (scale.getLowestNote(), 0);
    EXPECT_EQ (scale.getHighestNote(), 127);
    EXPECT_EQ (scale.getDegreeOfSemitone(), TVKScale::kScaleDegreeMaps[0]);
    EXPECT_FALSE (scale.hasNotes()) << "no fallback to the type's pattern";
}

TEST (Scale, DegreeMapsMatchTheirPatterns)
{
    // Every active semitone of a built-in type carries a distinct degree, rising.
    for (int type = 0; type < TVKScale::numScaleTypes; ++type)
    {
        SCOPED_TRACE (type);
        const auto& pattern = TVKScale::kScalePatterns[static_cast<size_t> (type)];
        const auto& map = TVKScale::kScaleDegreeMaps[static_cast<size_t> (type + 1)];
        // Starts below the lowest degree, so that 0 passes the strict comparison for the first
        // active note.
        int last = -1;

        for (int k = 0; k < 12; ++k)
        {
            // Semitones outside the pattern are skipped, so the map may hold any value there.
            if (! pattern[static_cast<size_t> (k)])
                continue;

            EXPECT_GT (map[static_cast<size_t> (k)], last);
            last = map[static_cast<size_t> (k)];
        }
    }
}

TEST (Scale, MidiNoteNames)
{
    // The literal is split because a hex escape takes in as many hex digits as follow it; joined,
    // the 3 would become part of the last byte.
    EXPECT_EQ (getMidiNoteName (61, true), juce::String::fromUTF8 ("C\xe2\x99\xaf"
                                                                   "3"));
    EXPECT_EQ (getMidiNoteName (61, false), juce::String::fromUTF8 ("C\xe2\x99\xaf"));
    EXPECT_EQ (getMidiNoteName (0, true), "C-2");
    EXPECT_EQ (getMidiNoteName (24, true), "C0");
    // Middle C is C3, so the octave is the note divided by 12, less 2. The division rounds down,
    // which puts -1 in octave -3.
    EXPECT_EQ (getMidiNoteName (60, true), "C3");
    EXPECT_EQ (getMidiNoteName (127, true), "G8");
    EXPECT_EQ (getMidiNoteName (-1, true), "B-3");
    EXPECT_EQ (getMidiNoteName (-121, true), "");
}

TEST (Scale, AccidentalGlyphsBecomePlainLetters)
{
    using namespace TVKConstants;
    // A double flat becomes two letters b, so together with a single flat the B gains three. A
    // glyph that is not an accidental, such as infinity, passes through unchanged.
    const struct
    {
        juce::String text;
        juce::String expected;
    } cases[] = {
        { "B" + flatGlyph + doubleFlatGlyph, "Bbbb" },
        { getMidiNoteName (61, true), "C#3" },
        { "F" + doubleSharpGlyph + " G" + sharpGlyph + "m", "F## G#m" },
        { "1/4 D " + infinityGlyph, "1/4 D " + infinityGlyph },
        { {}, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (replaceAccidentalGlyphs (c.text), c.expected) << c.text;
}
