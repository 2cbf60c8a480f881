#pragma once

#include <juce_core/juce_core.h>

/** Display glyphs, scale-type names and pitch-class names of the editor.

    Threads: built during static initialisation (the glyphs before the names
    made from them), read-only afterwards; any thread may read them. */
namespace TVKConstants
{
// Accidentals. The double accidentals lie outside the Basic Multilingual Plane.
inline const juce::String sharpGlyph = juce::String::fromUTF8 ("\xe2\x99\xaf");           // U+266F
inline const juce::String flatGlyph = juce::String::fromUTF8 ("\xe2\x99\xad");            // U+266D
inline const juce::String doubleSharpGlyph = juce::String::fromUTF8 ("\xf0\x9d\x84\xaa"); // U+1D12A
inline const juce::String doubleFlatGlyph = juce::String::fromUTF8 ("\xf0\x9d\x84\xab");  // U+1D12B

inline const juce::String heartGlyph = juce::String::fromUTF8 ("\xe2\x99\xa5");          // U+2665
inline const juce::String degreeGlyph = juce::String::fromUTF8 ("\xc2\xb0");             // U+00B0
inline const juce::String infinityGlyph = juce::String::fromUTF8 ("\xe2\x88\x9e");       // U+221E
inline const juce::String leftRightArrowGlyph = juce::String::fromUTF8 ("\xe2\x86\x94"); // U+2194
inline const juce::String upDownArrowGlyph = juce::String::fromUTF8 ("\xe2\x86\x95");    // U+2195

/** Name of scale type t (0 to 18), the value of the "ScaleType" property. */
inline const juce::StringArray scaleTypeNames {
    "Major",           "Minor",           "Harmonic Major", "Harmonic Minor",   "Dorian",           "Phrygian",
    "Lydian",          "Mixolydian",      "Locrian",        "Pentatonic Major", "Pentatonic Minor", "Phrygian Dominant",
    "Lydian Dominant", "Hungarian Minor", "Minor Blues",    "Major Blues",      "Hirajoshi",        "Melodic Minor",
    "Super Locrian"
};

/** Pitch class p (0 = C) written with sharps. */
inline const juce::StringArray sharpNoteNames {
    "C", "C" + sharpGlyph, "D", "D" + sharpGlyph, "E", "F", "F" + sharpGlyph,
    "G", "G" + sharpGlyph, "A", "A" + sharpGlyph, "B"
};
} // namespace TVKConstants

/** A copy of the text with the musical signs spelt in plain letters ("♭" b,
    "♯" #, "𝄪" ##, "𝄫" bb), for hosts and fonts that lack the glyphs. */
[[nodiscard]] inline juce::String replaceAccidentalGlyphs (juce::String text)
{
    // Each sign is one code point of its own, so the order cannot matter.
    return text.replace (TVKConstants::flatGlyph, "b")
        .replace (TVKConstants::sharpGlyph, "#")
        .replace (TVKConstants::doubleSharpGlyph, "##")
        .replace (TVKConstants::doubleFlatGlyph, "bb");
}
