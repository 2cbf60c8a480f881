#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's four typefaces and seven fonts, made from the font files
    compiled into the library (TVKFontData). inter10 is the component kit's
    default font.

    The faces are made on first use rather than while the library loads: the
    framework's font list reads the system's font folders when it starts, and
    loading the library touches no file. After that nothing changes; the
    objects are released in reverse order when the library unloads.

    Threads: any thread may take them (the first call builds them once);
    typefaces and fonts are reference counted with atomic counts. */
namespace TVKFonts
{
/** The family that getTypefaceForFont lookups map onto the kit's Inter face. */
inline constexpr const char* interFamily = "Inter";

/** Inter Semi Bold. */
juce::Typeface::Ptr interTypeface();
/** An extra-expanded display face (League Mono Wide Regular). */
juce::Typeface::Ptr displayTypeface();
/** A face with the sharp and flat signs, which Inter lacks (DejaVu Sans). */
juce::Typeface::Ptr symbolTypeface();
/** A monospaced face of medium weight (League Mono Medium). */
juce::Typeface::Ptr monoTypeface();

/** Inter at 8, 10, 12, 14 and 40 points, extra kerning 0.2 / points. */
const juce::Font& inter8();
const juce::Font& inter10();
const juce::Font& inter12();
const juce::Font& inter14();
const juce::Font& inter40();
/** The display face at 16 points, extra kerning 0.0125. */
const juce::Font& display16();
/** The monospaced face at 12 points, no extra kerning. */
const juce::Font& mono12();

/** Whether a font asked for by name means the kit's Inter face: the family
    exactly "Inter" and the style "SemiBold", "Medium" or "Regular" with
    blanks ignored ("Semi Bold" is what the font file itself declares). Only
    the Semi Bold face is compiled in, so all three draw with it. */
bool isKitInterFont (const juce::String& typefaceName, const juce::String& typefaceStyle);
} // namespace TVKFonts
