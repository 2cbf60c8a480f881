#pragma once

#include <array>
#include <functional>
#include <vector>

#include <juce_graphics/juce_graphics.h>

/** The editor's palette: 38 opaque colours, named by ramp and step (step 1
    the lightest). All but black belong to one of nine ramps, along which
    getPaletteShade steps to find hover and pressed variants. No two values
    are equal, so a value names at most one ramp position.

    Threads: built during static initialisation, read-only afterwards; any
    thread may read them. Users take copies and replace the alpha byte where
    they need a translucent variant. */
namespace TVKColours
{
inline const juce::Colour grey1 { 0xFFF2F2F5 };
inline const juce::Colour grey2 { 0xFFE4E4EB };
inline const juce::Colour grey3 { 0xFFC9C9D2 };
inline const juce::Colour grey4 { 0xFFA6AEC0 };
inline const juce::Colour grey5 { 0xFF6F788A };
inline const juce::Colour grey6 { 0xFF4E5765 };
inline const juce::Colour grey7 { 0xFF434C5A };
inline const juce::Colour grey8 { 0xFF353D47 };
inline const juce::Colour grey9 { 0xFF282C33 };
inline const juce::Colour grey10 { 0xFF1C1F24 };
inline const juce::Colour grey11 { 0xFF131619 };
inline const juce::Colour violet1 { 0xFFA68BFA };
inline const juce::Colour violet2 { 0xFF8D7AFF };
inline const juce::Colour violet3 { 0xFF6D29D9 };
inline const juce::Colour violet4 { 0xFF541DAA };
inline const juce::Colour yellow1 { 0xFFFBCB15 };
inline const juce::Colour yellow2 { 0xFFA78500 };
inline const juce::Colour orange1 { 0xFFFFA42E };
inline const juce::Colour orange2 { 0xFFE9680A };
inline const juce::Colour orange3 { 0xFFB67520 };
inline const juce::Colour orange4 { 0xFF885818 };
inline const juce::Colour blue1 { 0xFF57A7E1 };
inline const juce::Colour blue2 { 0xFF3676D4 };
inline const juce::Colour blue3 { 0xFF665CEA };
inline const juce::Colour blue4 { 0xFF3A4D97 };
inline const juce::Colour cyan1 { 0xFF72E0E7 };
inline const juce::Colour cyan2 { 0xFF0DCBE0 };
inline const juce::Colour cyan3 { 0xFF00939E };
inline const juce::Colour cyan4 { 0xFF01666E };
inline const juce::Colour purple1 { 0xFFE69EFF };
inline const juce::Colour purple2 { 0xFFBF85D5 };
inline const juce::Colour purple3 { 0xFF9D55B6 };
inline const juce::Colour purple4 { 0xFF6B3B7B };
inline const juce::Colour red1 { 0xFFFF4647 };
inline const juce::Colour red2 { 0xFFB63232 };
inline const juce::Colour green1 { 0xFF22D47E };
inline const juce::Colour green2 { 0xFF359566 };
inline const juce::Colour black { 0xFF000000 };

/** One ramp: its shades, lightest first, as references to the constants above. */
using Ramp = std::vector<std::reference_wrapper<const juce::Colour>>;

/** The nine ramps in search order: grey, violet, yellow, orange, blue, cyan,
    purple, red, green. */
const std::array<Ramp, 9>& getRamps();

/** Every palette constant in the order above (black last). */
const std::array<std::reference_wrapper<const juce::Colour>, 38>& getAllColours();
} // namespace TVKColours

/** The shade `steps` positions along the colour's ramp (positive: darker,
    negative: lighter). A colour in no ramp, with alpha below 0xFF, or whose
    step leaves its ramp comes back unchanged; callers make a colour opaque
    first when it may carry transparency. */
juce::Colour getPaletteShade (juce::Colour colour, int steps);
