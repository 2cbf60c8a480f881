/*
 * Holds the size, placement and label look of the knob styles in one table, indexed by style
 * number. row() fills in what the styles share, makeLayouts() lists the rows and then adjusts one,
 * and getKnobStyleLayout() builds the table at its first call and hands out references into it.
 * Fonts stay out of the table: a row stores a point height, which getKnobStyleLabelFont() turns
 * into a kit font.
 */
#include "ui/controls/knobs/TVKKnobStyleLayouts.h"

#include <array>

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"

namespace
{
using Style = juce::Slider::SliderStyle;
using R = juce::Rectangle<int>;

constexpr auto vertical = juce::Slider::LinearVertical;
constexpr auto horizontal = juce::Slider::LinearHorizontal;
// A label top below the meter sliders' own area: their labels are clipped away.
constexpr int belowContainer = 224;
// 0x99 is 153 of 255, an opacity of 60 percent.
constexpr juce::uint8 collabLabelAlpha = 0x99;

// The braces follow the member order of TVKKnobStyleLayout, so a member added or moved there must
// be matched here. Each row starts with a grey2 label, a grey7 accent, a fixed size and a visible
// parameter label; a style that differs is changed after the table is filled.
TVKKnobStyleLayout row (Style sliderStyle, R fixed, R knob, R modulationSlider, R dropdown, float labelWidth,
                        int labelY, int placement, juce::Justification justification, int fontPoints, bool cache)
{
    return { sliderStyle,   fixed,      knob,  modulationSlider,  dropdown,          labelWidth, labelY, placement,
             justification, fontPoints, cache, TVKColours::grey2, TVKColours::grey7, true,       true };
}

std::array<TVKKnobStyleLayout, TVKKnobStyles::numStyles> makeLayouts()
{
    const auto bottom = juce::Justification (juce::Justification::centredBottom);
    const auto left = juce::Justification (juce::Justification::centredLeft);
    const auto centred = juce::Justification (juce::Justification::centred);

    // A row's position is its style number, so rows must stay in the order of the TVKKnobStyles
    // constants. A rectangle with two numbers is a size at the origin, one with four is x, y,
    // width and height. Row 3, for example, is a container of 110 by 89 whose label top of 0
    // stands for 89 - 20 = 69.
    std::array<TVKKnobStyleLayout, TVKKnobStyles::numStyles> layouts { {
        // The rotary knobs.
        row (vertical, { 144, 108 }, { 20, 0, 104, 90 }, { 14, 22, 15, 15 }, { 14, 38, 15, 15 }, 0.8f, 0, 0, bottom, 10,
             true),
        row (vertical, { 218, 152 }, { 30, 0, 158, 134 }, { 24, 24, 24, 24 }, { 24, 52, 24, 24 }, 0.8f, 0, 0, bottom,
             10, true),
        row (vertical, { 80, 85 }, { 17, 26, 46, 46 }, { 9, 15, 15, 15 }, { 56, 15, 15, 15 }, 0.85f, 0, 0, bottom, 10,
             true),
        row (vertical, { 110, 89 }, { 0, 0, 110, 72 }, { 7, 13, 15, 15 }, { 7, 28, 15, 15 }, 0.8f, 0, 0, bottom, 10,
             true),
        row (vertical, { 88, 66 }, { 21, 7, 46, 46 }, { 6, 8, 15, 15 }, { 6, 23, 15, 15 }, 0.85f, 0, 0, bottom, 10,
             true),
        row (vertical, { 88, 66 }, { 21, 7, 46, 46 }, { 6, 8, 15, 15 }, { 6, 23, 15, 15 }, 0.85f, 0, 0, bottom, 10,
             true),
        // The sliders.
        row (horizontal, { 115, 46 }, { 0, 4, 115, 20 }, { 4, 24, 15, 15 }, { 96, 24, 15, 15 }, 0.7f, 20, 0, bottom, 10,
             true),
        row (vertical, { 34, 92 }, { 0, 6, 34, 72 }, { 1, 8, 12, 12 }, { 1, 20, 12, 12 }, 0.9f, 0, 0, bottom, 10, true),
        row (vertical, { 40, 64 }, { 0, 0, 40, 44 }, { 1, 1, 12, 12 }, { 1, 13, 12, 12 }, 1.0f, 0, 0, bottom, 10, true),
        row (horizontal, { 189, 48 }, { 0, 4, 189, 26 }, { 6, 31, 15, 15 }, { 24, 31, 15, 15 }, 0.5f, 31, 0, bottom, 10,
             true),
        // The meters animate every frame, so they never cache.
        row (horizontal, { 180, 30 }, { 19, 0, 156, 30 }, { 1, 1, 15, 15 }, { 1, 16, 15, 15 }, 1.0f, belowContainer, 0,
             bottom, 10, false),
        row (vertical, { 40, 176 }, { 5, 0, 30, 156 }, { 0, 161, 15, 15 }, { 21, 160, 17, 17 }, 1.0f, belowContainer, 0,
             bottom, 10, false),
        row (horizontal, { 130, 22 }, { 37, 0, 93, 10 }, { 16, 4, 15, 15 }, { 0, 4, 15, 15 }, 0.7f, 10, 1, centred, 8,
             true),
        row (horizontal, { 317, 20 }, { 38, 0, 239, 20 }, { 17, 3, 15, 15 }, { 0, 3, 15, 15 }, 0.8f, 0, 0, left, 10,
             true),
        row (horizontal, { 117, 22 }, { 22, 0, 73, 10 }, { 0, 4, 15, 15 }, { 102, 4, 15, 15 }, 0.7f, 10, 1, centred, 8,
             true),
        row (horizontal, { 212, 24 }, { 0, 0, 212, 24 }, { 17, 5, 15, 15 }, { 0, 5, 15, 15 }, 0.8f, 0, 0, centred, 12,
             true),
        row (vertical, {}, {}, {}, {}, 0.8f, 0, 0, bottom, 10, true),
        row (horizontal, { 209, 70 }, { 0, 12, 209, 24 }, { 165, 42, 16, 16 }, { 186, 42, 16, 14 }, 0.8f, 0, 0, bottom,
             10, true),
    } };

    // Row 15 is the one row with its own colours: label and accent share the same translucent
    // grey. The accent copies the label colour, so the label must be set first.
    auto& collab = layouts[15];
    collab.labelColour = TVKColours::grey2.withAlpha (collabLabelAlpha);
    collab.labelAccentColour = collab.labelColour;
    return layouts;
}
} // namespace

const TVKKnobStyleLayout& getKnobStyleLayout (int style)
{
    // Built once and kept until the program ends, so a layer group can hold a reference to its row
    // for its whole life.
    static const auto layouts = makeLayouts();
    jassert (style >= 0 && style < TVKKnobStyles::numStyles);
    // The assertion is gone in release builds, so the index is also limited to the table: -1 reads
    // row 0 and 18 reads row 17.
    return layouts[(size_t) juce::jlimit (0, TVKKnobStyles::numStyles - 1, style)];
}

const juce::Font& getKnobStyleLabelFont (const TVKKnobStyleLayout& layout)
{
    // Heights without a case of their own, 10 among them, get the 10 point font, so a new height
    // in the table needs a case here.
    switch (layout.labelFontPoints)
    {
        case 8:
            return TVKFonts::inter8();
        case 12:
            return TVKFonts::inter12();
        default:
            return TVKFonts::inter10();
    }
}
