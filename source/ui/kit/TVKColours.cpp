/*
 * Lists the palette by ramp and as a whole, and finds a colour's neighbours by searching the ramps
 * for its exact ARGB value. The tables refer to the constants and are built on first use.
 */
#include "ui/kit/TVKColours.h"

#include <cstdint>

namespace TVKColours
{
const std::array<Ramp, 9>& getRamps()
{
    // Black is in no ramp, so getPaletteShade returns it unchanged whatever the step.
    static const std::array<Ramp, 9> ramps {
        Ramp { grey1, grey2, grey3, grey4, grey5, grey6, grey7, grey8, grey9, grey10, grey11 },
        Ramp { violet1, violet2, violet3, violet4 },
        Ramp { yellow1, yellow2 },
        Ramp { orange1, orange2, orange3, orange4 },
        Ramp { blue1, blue2, blue3, blue4 },
        Ramp { cyan1, cyan2, cyan3, cyan4 },
        Ramp { purple1, purple2, purple3, purple4 },
        Ramp { red1, red2 },
        Ramp { green1, green2 },
    };
    return ramps;
}

const std::array<std::reference_wrapper<const juce::Colour>, 38>& getAllColours()
{
    static const std::array<std::reference_wrapper<const juce::Colour>, 38> colours {
        grey1,   grey2,   grey3,   grey4,   grey5,   grey6,   grey7,   grey8,   grey9, grey10, grey11, violet1, violet2,
        violet3, violet4, yellow1, yellow2, orange1, orange2, orange3, orange4, blue1, blue2,  blue3,  blue4,   cyan1,
        cyan2,   cyan3,   cyan4,   purple1, purple2, purple3, purple4, red1,    red2,  green1, green2, black,
    };
    return colours;
}
} // namespace TVKColours

juce::Colour getPaletteShade (juce::Colour colour, int steps)
{
    for (const auto& ramp : TVKColours::getRamps())
    {
        for (size_t position = 0; position < ramp.size(); ++position)
        {
            if (ramp[position].get().getARGB() != colour.getARGB())
                continue;

            // A step before the start or past the end leaves the ramp.
            const auto target = static_cast<std::int64_t> (position) + steps;

            // grey2 sits at position 1, so 2 steps reach position 3, grey4. violet1 with -1 gives
            // target -1: the search runs on, finds no other match and returns violet1. The signed
            // 64-bit sum keeps such negative targets negative.
            if (target >= 0 && target < static_cast<std::int64_t> (ramp.size()))
                return ramp[static_cast<size_t> (target)];
        }
    }

    return colour;
}
