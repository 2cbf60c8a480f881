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
inline constexpr int numStyles = 18;
/** The collaboration slider: a group that paints itself and has no layers. */
inline constexpr int collabPrimaryStyle = 16;
} // namespace TVKKnobStyles

/** The layout of style 0 to 17; any other number is a caller's fault
    (asserted, and answered with style 0's layout). */
const TVKKnobStyleLayout& getKnobStyleLayout (int style);

/** The kit font of a layout's label font height. */
const juce::Font& getKnobStyleLabelFont (const TVKKnobStyleLayout& layout);
