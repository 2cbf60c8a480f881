/*
 * Builds SVG line pictures from formulas, one per mode. lineOf gives the height of a curve,
 * buildPicture samples it into a path and adds the marks, and svgFor builds the whole set on its
 * first call and then hands out references into it.
 */
#include "ui/resynthesis/TVKCharacterPictures.h"

#include <array>
#include <cmath>

namespace
{
// y in -1 .. 1 of a mode's line at t in 0 .. 1.
double lineOf (int mode, double t)
{
    // Some formulas overshoot the range: mode 11 reaches 1 + 0.6 - 0.2 = 1.4 at t = 0.625.
    // buildPicture clamps the result.
    const auto twoPi = juce::MathConstants<double>::twoPi;

    switch (mode)
    {
        case 1:
            return std::sin (twoPi * 2.0 * t);
        case 2:
            return std::fmod (t * 4.0, 1.0) * 2.0 - 1.0;
        case 3:
            return std::sin (twoPi * 3.0 * t) * std::exp (-3.0 * std::fmod (t * 3.0, 1.0));
        case 4:
            return 0.6 * std::sin (twoPi * 2.0 * t) + 0.4 * std::sin (twoPi * 2.1 * t + 1.0);
        case 5:
            return std::sin (twoPi * 2.0 * t) * std::cos (twoPi * 7.0 * t);
        case 6:
            return (std::sin (twoPi * 2.0 * t) + std::sin (twoPi * 4.0 * t) / 2.0 + std::sin (twoPi * 6.0 * t) / 3.0) /
                   1.4;
        case 7:
            return std::sin (twoPi * 3.0 * t) >= 0.0 ? 0.8 : -0.8;
        case 8:
            return std::round (std::sin (twoPi * 2.0 * t) * 3.0) / 3.0;
        case 9:
            return std::sin (twoPi * t) * std::sin (twoPi * 9.0 * t);
        case 10:
            return std::sin (twoPi * 1.5 * t) * (1.0 - t);
        case 11:
            return std::sin (twoPi * 2.0 * t) + (std::fmod (t * 13.0, 1.0) < 0.2 ? 0.6 : 0.0) - 0.2;
        case 12:
            // Advances about 2.8 cycles between two of the 57 sample points, so the drawn line
            // jumps about instead of showing a sine.
            return std::sin (t * 977.0) * 0.9;
        case 13:
            return std::sin (twoPi * 2.0 * t + std::sin (twoPi * 3.0 * t) * 1.5);
        case 14:
            return std::abs (std::sin (twoPi * 2.0 * t)) * 2.0 - 1.0;
        case 15:
            // Sixteen flat steps over five levels: step 3 gives 21 mod 5 = 1, so 1 / 2.5 - 1 =
            // -0.6.
            return std::fmod (std::floor (t * 16.0) * 7.0, 5.0) / 2.5 - 1.0;
        default:
            return 0.0;
    }
}

juce::String buildPicture (int mode)
{
    juce::String path;
    constexpr int points = 56;

    for (int i = 0; i <= points; ++i)
    {
        const auto t = (double) i / points;
        const auto x = 8.0 + 96.0 * t;
        // SVG y grows downwards, hence the minus: 1 lands at y = 12 and -1 at 64, clear of the
        // marks at 71.
        const auto y = 38.0 - 26.0 * juce::jlimit (-1.0, 1.0, lineOf (mode, t));
        path << (i == 0 ? "M" : " L") << juce::String (x, 2) << " " << juce::String (y, 2);
    }

    juce::String svg;
    svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width="112" height="76" viewBox="0 0 112 76">)"
        << R"(<path d=")" << path << R"(" fill="none" stroke="#8D7AFF" stroke-width="2" )"
        << R"(stroke-linecap="round" stroke-linejoin="round"/>)";

    // The mode's number of marks along the bottom tells the pictures apart at a glance.
    for (int k = 0; k < mode; ++k)
        svg << R"(<circle cx=")" << juce::String (56.0 + (k - (mode - 1) / 2.0) * 6.0, 1) << R"(" cy="71" r="1")"
            << R"( fill="none" stroke="#8D7AFF" stroke-width="1.5"/>)";

    svg << "</svg>";
    return svg;
}
} // namespace

const juce::String& TVKCharacterPictures::svgFor (int mode)
{
    static const auto pictures = []
    {
        // Slot 0 is never filled, so its empty string answers for ids out of range and the others
        // index directly.
        std::array<juce::String, 16> all;

        for (int m = 1; m <= 15; ++m)
            all[(size_t) m] = buildPicture (m);

        return all;
    }();

    return pictures[(size_t) (mode >= 1 && mode <= 15 ? mode : 0)];
}
