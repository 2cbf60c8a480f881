#pragma once

#include <cstdint>

/** The opaque colours the preset views draw with, as ARGB. */
namespace TVKPresetViewColours
{
inline constexpr uint32_t headings = 0xFFF2F2F5;
inline constexpr uint32_t lightText = 0xFFE4E4EB;
inline constexpr uint32_t greyText = 0xFFA6AEC0;
inline constexpr uint32_t fieldOutline = 0xFF6F788A;
inline constexpr uint32_t fieldFill = 0xFF282C33;
inline constexpr uint32_t darkPanel = 0xFF1C1F24;
inline constexpr uint32_t accent = 0xFFFBCB15;
inline constexpr uint32_t darkAccent = 0xFFA78500;
inline constexpr uint32_t panelTop = 0xFF4E5765;
inline constexpr uint32_t panelBottom = 0xFF353D47;
inline constexpr uint32_t panelOutlineBottom = 0xFF434C5A;
} // namespace TVKPresetViewColours

#include <juce_graphics/juce_graphics.h>

namespace TVKPresetViewColours
{
/** Fills a one-pixel divider with `colour` fading out to both ends of its
    length: transparent at 0 and 1, opaque at the middle. */
inline void fillFadedDivider (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour)
{
    const bool vertical = area.getHeight() > area.getWidth();
    const auto start = area.getTopLeft().toFloat();
    const auto end = vertical ? juce::Point<float> (start.x, static_cast<float> (area.getBottom()))
                              : juce::Point<float> (static_cast<float> (area.getRight()), start.y);
    juce::ColourGradient gradient (colour.withAlpha (0.0f), start, colour.withAlpha (0.0f), end, false);
    gradient.addColour (0.5, colour);
    g.setGradientFill (gradient);
    g.fillRect (area);
}
} // namespace TVKPresetViewColours
