#pragma once

#include <juce_core/juce_core.h>

/** The non-ASCII characters of the help texts, and the blanks that open a
    hand-wrapped list line. String literals stay plain ASCII; a text that needs
    one of these joins it in.

    Threads: built during static initialisation, before the texts of any unit
    that includes this header; read-only afterwards, any thread may read them. */
namespace TVKGlyphs
{
inline const juce::String bullet = juce::String::fromUTF8 ("\xe2\x80\xa2"); // U+2022
inline const juce::String indent { "   " };
inline const juce::String sun = juce::String::fromUTF8 ("\xe2\x98\x80"); // U+2600
// Private use: the editor's UI font holds a glyph for it.
inline const juce::String privateUseE131 = juce::String::fromUTF8 ("\xee\x84\xb1"); // U+E131
inline const juce::String plusMinus = juce::String::fromUTF8 ("\xc2\xb1");          // U+00B1
} // namespace TVKGlyphs
