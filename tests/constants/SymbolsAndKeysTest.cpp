/*
 * Pins down the shared constant tables: glyphs, note, scale and division names, converter
 * identifiers, session and preset keys, and the carrier level floor. The expected values are
 * written out as literals, so a change to a constant fails here until the matching literal is
 * changed too. Glyphs are checked as code points and as UTF-8 bytes, lists by size plus sampled or
 * complete contents, and the floor down to its bit pattern. Several checks read one element past
 * the end of a list, relying on juce::StringArray to return an empty string for an index out of
 * range.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include "constants/TVKConverterAndSessionKeys.h"
#include "constants/TVKMusicalSymbols.h"
#include "constants/TVKPresetStateKeys.h"
#include "interface/TVKPluginIdentity.h"

namespace
{
using namespace TVKConstants;

// One row of the glyph table. The string is held by reference, so a row is valid only as long as
// the constant it names.
struct GlyphCase
{
    const juce::String& glyph;
    juce::juce_wchar codePoint;
    // Length of the encoded glyph without a terminating null, which is how getNumBytesAsUTF8
    // counts.
    size_t utf8Bytes;
};

TEST (MusicalSymbols, GlyphsAreSingleCodePoints)
{
    // The byte counts follow from UTF-8: code points below U+0800 take two bytes here (U+00B0),
    // the rest of the BMP three (U+266F), and those above U+FFFF four (U+1D12A).
    const GlyphCase cases[] {
        { sharpGlyph, 0x266F, 3 },       { flatGlyph, 0x266D, 3 },           { doubleSharpGlyph, 0x1D12A, 4 },
        { doubleFlatGlyph, 0x1D12B, 4 }, { heartGlyph, 0x2665, 3 },          { degreeGlyph, 0x00B0, 2 },
        { infinityGlyph, 0x221E, 3 },    { leftRightArrowGlyph, 0x2194, 3 }, { upDownArrowGlyph, 0x2195, 3 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.glyph.length(), 1) << std::hex << c.codePoint;
        EXPECT_EQ (c.glyph[0], c.codePoint);
        EXPECT_EQ (c.glyph.getNumBytesAsUTF8(), c.utf8Bytes) << std::hex << c.codePoint;
    }

    // Code points outside the BMP survive a replacement done on code points.
    const auto text = "F" + doubleSharpGlyph + " G" + doubleFlatGlyph;
    EXPECT_EQ (text.replace (doubleSharpGlyph, "##").replace (doubleFlatGlyph, "bb"), "F## Gbb");
}

TEST (MusicalSymbols, NoteAndScaleNames)
{
    ASSERT_EQ (sharpNoteNames.size(), 12);
    // An empty entry marks a pitch class that is spelled as a sharp of the one before it. Entry 0
    // is a natural, so the index pitchClass - 1 used below cannot go negative, and no two empty
    // entries are adjacent, so it always finds a letter.
    const juce::String naturals[] { "C", "", "D", "", "E", "F", "", "G", "", "A", "", "B" };

    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
    {
        if (naturals[pitchClass].isNotEmpty())
            EXPECT_EQ (sharpNoteNames[pitchClass], naturals[pitchClass]);
        else
            EXPECT_EQ (sharpNoteNames[pitchClass], naturals[pitchClass - 1] + sharpGlyph);
    }

    // One byte for the letter C and three for the sharp sign make four.
    EXPECT_EQ (sharpNoteNames[1].getNumBytesAsUTF8(), 4u);
    // Comparing raw bytes ties the name to its exact encoding: E2 99 AF is U+266F in UTF-8.
    EXPECT_EQ (std::strcmp (sharpNoteNames[1].toRawUTF8(), "C\xe2\x99\xaf"), 0);
    // Index 12 is one past the last note, so the empty string comes from the array's range check
    // and not from a stored name.
    EXPECT_EQ (sharpNoteNames[12], "");

    ASSERT_EQ (scaleTypeNames.size(), 19);
    EXPECT_EQ (scaleTypeNames[0], "Major");
    EXPECT_EQ (scaleTypeNames[2], "Harmonic Major");
    EXPECT_EQ (scaleTypeNames[11], "Phrygian Dominant");
    EXPECT_EQ (scaleTypeNames[16], "Hirajoshi");
    EXPECT_EQ (scaleTypeNames[18], "Super Locrian");
    EXPECT_EQ (scaleTypeNames[19], "");
}

TEST (ConverterKeys, ConverterKindsAndSwitches)
{
    // The pairs refer to the identifiers themselves instead of copying them, while the text beside
    // each is an independent literal. Renaming an identifier's text therefore fails here even if
    // the code still compiles.
    const std::pair<const juce::Identifier&, const char*> identifiers[] {
        { ConverterKinds::noteToMS, "NoteToMS" },
        { ConverterKinds::hz, "Hz" },
        { ConverterKinds::time, "Time" },
        { ConverterKinds::timeInverted, "TimeInverted" },
        { ConverterKinds::noteNameToMidiNote, "NoteNameToMidiNote" },
        { ConverterKinds::syncRate, "SyncRate" },
        { ConverterKinds::syncRateZeroStart, "SyncRateZeroStart" },
        { ConverterKinds::syncRateWhole, "SyncRateWhole" },
        { ConverterKinds::syncRateTriplet, "SyncRateTriplet" },
        { ConverterKinds::syncRateDotted, "SyncRateDotted" },
        { ConverterKinds::syncRateInverted, "SyncRateInverted" },
        { ConverterKinds::syncRateWholeInverted, "SyncRateWholeInverted" },
        { ConverterKinds::syncRateTripletInverted, "SyncRateTripletInverted" },
        { ConverterKinds::syncRateDottedInverted, "SyncRateDottedInverted" },
        { enablePlayViewSwitch, "ENABLE_PLAY_VIEW" },
        { modulatorPassthroughSwitch, "MODULATOR_PASSTHROUGH" },
        { carrierPassthroughSwitch, "CARRIER_PASSTHROUGH" },
    };

    for (const auto& [identifier, text] : identifiers)
    {
        EXPECT_EQ (identifier.toString(), text);
        // Pooled: an identifier made from the same text is the same identifier.
        EXPECT_EQ (identifier, juce::Identifier (text));
    }
}

TEST (ConverterKeys, DivisionNameLists)
{
    // The two families order their entries in opposite directions: the plain list climbs towards
    // long divisions (1 Bar at 21, 1 Bar D at 22), while the inverted one starts with the long
    // ones (1.5 Bar at 8, 1/1 T at 11).
    EXPECT_EQ (syncRateNames.size(), 31);
    EXPECT_EQ (syncRateInvertedNames.size(), 31);
    EXPECT_EQ (syncRateWholeInvertedNames.size(), 16);
    EXPECT_EQ (syncRateTripletInvertedNames.size(), 8);
    EXPECT_EQ (syncRateDottedInvertedNames.size(), 8);

    // One division, two texts in the two families.
    EXPECT_EQ (syncRateNames[21], "1 Bar");
    EXPECT_EQ (syncRateNames[22], "1 Bar D");
    EXPECT_EQ (syncRateInvertedNames[8], "1.5 Bar");
    EXPECT_EQ (syncRateNames[19], "1 Bar T");
    EXPECT_EQ (syncRateInvertedNames[11], "1/1 T");
    EXPECT_EQ (syncRateWholeInvertedNames[15], "1/128");
    EXPECT_EQ (syncRateTripletInvertedNames[7], "1/128 T");
    EXPECT_EQ (syncRateDottedInvertedNames[0], "1 Bar D");

    // 57 entries: 28 negative ones from the shortest to the longest, zero at index 28, then 28
    // positive ones from the longest back to the shortest. Both halves end at 8 bars.
    const juce::StringArray bipolar {
        "-1/128", "-1/64 T", "-1/128 D", "-1/64",  "-1/32 T", "-1/64 D", "-1/32",  "-1/16 T", "-1/32 D", "-1/16",
        "-1/8 T", "-1/16 D", "-1/8",     "-1/4 T", "-1/8 D",  "-1/4",    "-1/2 T", "-1/4 D",  "-1/2",    "-1 Bar T",
        "-1/2 D", "-1 Bar",  "-1 Bar D", "-2 Bar", "-3 Bar",  "-4 Bar",  "-6 Bar", "-8 Bar",  "0 Bar",   "8 Bar",
        "6 Bar",  "4 Bar",   "3 Bar",    "2 Bar",  "1.5 Bar", "1 Bar",   "1/2 D",  "1/1 T",   "1/2",     "1/4 D",
        "1/2 T",  "1/4",     "1/8 D",    "1/4 T",  "1/8",     "1/16 D",  "1/8 T",  "1/16",    "1/32 D",  "1/16 T",
        "1/32",   "1/64 D",  "1/32 T",   "1/64",   "1/128 D", "1/64 T",  "1/128"
    };
    // 63 entries: 31 negative, zero at index 31, 31 positive, with the longest divisions at the
    // outer ends. The halves do not mirror each other in text: -1.5 Bar faces 1 Bar D, and -1/1 T
    // faces 1 Bar T.
    const juce::StringArray bipolarInverted {
        "-32 Bar", "-16 Bar",  "-12 Bar", "-8 Bar", "-6 Bar",  "-4 Bar",  "-3 Bar",  "-2 Bar",  "-1.5 Bar",
        "-1 Bar",  "-1/2 D",   "-1/1 T",  "-1/2",   "-1/4 D",  "-1/2 T",  "-1/4",    "-1/8 D",  "-1/4 T",
        "-1/8",    "-1/16 D",  "-1/8 T",  "-1/16",  "-1/32 D", "-1/16 T", "-1/32",   "-1/64 D", "-1/32 T",
        "-1/64",   "-1/128 D", "-1/64 T", "-1/128", "0",       "1/128",   "1/64 T",  "1/128 D", "1/64",
        "1/32 T",  "1/64 D",   "1/32",    "1/16 T", "1/32 D",  "1/16",    "1/8 T",   "1/16 D",  "1/8",
        "1/4 T",   "1/8 D",    "1/4",     "1/2 T",  "1/4 D",   "1/2",     "1 Bar T", "1/2 D",   "1 Bar",
        "1 Bar D", "2 Bar",    "3 Bar",   "4 Bar",  "6 Bar",   "8 Bar",   "12 Bar",  "16 Bar",  "32 Bar"
    };

    EXPECT_EQ (syncRateBipolarNames, bipolar);
    EXPECT_EQ (syncRateBipolarInvertedNames, bipolarInverted);
    EXPECT_EQ (syncRateBipolarNames[28], "0 Bar");
    EXPECT_EQ (syncRateBipolarInvertedNames[31], "0");
}

TEST (ConverterKeys, CharacterNamesSessionKeysAndBuildNumber)
{
    // With a size of 17, index 16 is a stored empty entry and not an out-of-range result, so both
    // the first and the last entry must stay in the list to keep the named indices in place.
    ASSERT_EQ (resynthCharacterNames.size(), 17);
    EXPECT_EQ (resynthCharacterNames[0], "");
    EXPECT_EQ (resynthCharacterNames[1], "Unison");
    EXPECT_EQ (resynthCharacterNames[2], "Poly-Sync");
    EXPECT_EQ (resynthCharacterNames[15], "Data");
    EXPECT_EQ (resynthCharacterNames[16], "");

    EXPECT_EQ (sessionPresetMetaName, "session_preset_meta");
    EXPECT_EQ (presetFilePathKey, "preset_file_path");
    EXPECT_EQ (presetFilePackKey, "preset_file_pack");
    EXPECT_EQ (presetFileNameKey, "preset_file_name");
    EXPECT_EQ (presetFileUidKey, "preset_file_uid");

    EXPECT_EQ (buildNumber, "1");
    // The version text is the version number, the letter r and the build number, so with build 1
    // it ends in r1.
    EXPECT_EQ (getPluginVersionString(), juce::String (TVKPluginIdentity::versionNumber) + "r" + buildNumber);
}

TEST (PresetStateKeys, SectionsNodeStateKeysAndLevelFloor)
{
    const juce::StringArray sections { "Node_Properties", "Processor_Group_States", "Processor_Group_Bank_States",
                                       "Parameters",      "Global_Properties",      "Connections" };
    EXPECT_EQ (appStateSectionNames, sections);
    EXPECT_EQ (appStateSectionNames[connectionsSection], "Connections");
    // The count enumerator must not fall below the list's length: a value of 5 would return
    // Connections here instead of an empty string.
    EXPECT_EQ (appStateSectionNames[numAppStateSections], "");

    ASSERT_EQ (nodeStateKeys.size(), 2u);
    EXPECT_EQ (nodeStateKeys[bypassedKey].toString(), "Bypassed");
    EXPECT_EQ (nodeStateKeys[subPresetNameKey].toString(), "SubPresetName");
    // The number goes through juce::String so that it is appended as decimal text.
    EXPECT_EQ (eqBandPrefix + juce::String (29), "EqBand29");

    // The float's bytes are copied into an integer of the same size, which compares the exact
    // representation without breaking the aliasing rules.
    juce::uint32 bits = 0;
    std::memcpy (&bits, &carrierLevelFloor, sizeof (bits));
    EXPECT_EQ (bits, 0x3784F34Fu);
    // -96 dB worked out in single precision, as the framework's decibel helper does.
    EXPECT_EQ (carrierLevelFloor, juce::Decibels::decibelsToGain (-96.0f));
    // Neighbouring floats near 1.58e-5 lie about 1.8e-12 apart, so this tolerance allows a few
    // single-precision steps from the double result.
    EXPECT_NEAR (carrierLevelFloor, std::pow (10.0, -96.0 / 20.0), 1.0e-11);
}
} // namespace
