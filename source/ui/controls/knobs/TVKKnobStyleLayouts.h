#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The layout of one knob style: what its layer group answers the knob
    container about size and placement. Rectangles are in the container's
    coordinates; a label top of 0 means the default (container height - 20).

    Threads: built once on first use, read-only afterwards. */
struct TVKKnobStyleLayout
{
    juce::Slider::SliderStyle sliderStyle;
    juce::Rectangle<int> fixedBounds;
    juce::Rectangle<int> knobBounds;
    juce::Rectangle<int> modulationSliderBounds;
    juce::Rectangle<int> modulationDropdownBounds;
    float labelWidthProportion;
    int labelY;
    /** 0 centred in the container, 1 centred under the knob, else at x = 0. */
    int labelPlacement;
    juce::Justification labelJustification;
    /** The kit's label font of this point height (8, 10 or 12). */
    int labelFontPoints;
    bool bufferedToImage;
    juce::Colour labelColour;
    juce::Colour labelAccentColour;
    bool fixedSize;
    bool showsParameterLabel;
};

namespace TVKKnobStyles
{
inline constexpr int rotaryMacroSmall = 0;
inline constexpr int rotaryMacroLarge = 1;
inline constexpr int rotaryMacroMini = 2;
inline constexpr int rotaryGear = 3;
inline constexpr int rotaryLightSteelMini = 4;
inline constexpr int rotaryDarkSteelMini = 5;
inline constexpr int sliderHorizontalSmall = 6;
inline constexpr int sliderVerticalSmall = 7;
inline constexpr int sliderVerticalMini = 8;
inline constexpr int sliderHorizontalLarge = 9;
inline constexpr int sliderHorizontalMeterLarge = 10;
inline constexpr int sliderVerticalMeterLarge = 11;
inline constexpr int sliderHorizontalTiny = 12;
inline constexpr int sliderHorizontalDryWet = 13;
inline constexpr int sliderHorizontalGlide = 14;
inline constexpr int sliderHorizontalMiniXYDryWet = 15;
/** The collaboration slider: a group that paints itself and has no layers. */
inline constexpr int collabPrimaryStyle = 16;
inline constexpr int sliderHorizontalDryWetOrvia = 17;
inline constexpr int numStyles = 18;
} // namespace TVKKnobStyles

/** The layout of style 0 to 17; any other number is a caller's fault
    (asserted, and answered with style 0's layout). */
const TVKKnobStyleLayout& getKnobStyleLayout (int style);

/** The kit font of a layout's label font height. */
const juce::Font& getKnobStyleLabelFont (const TVKKnobStyleLayout& layout);
