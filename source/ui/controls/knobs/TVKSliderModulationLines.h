#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "constants/TVKNodeNames.h"
#include "ui/controls/knobs/TVKKnobLayerBase.h"
#include "ui/kit/TVKColours.h"

/** The middle layer of a slider: the value fill (following the modulated
    value while modulators are connected), the bar of the shown modulator
    from the value along its amount, and for a modulator whose amount is
    itself modulated the span the amount can sweep with ticks at the ends of
    the depth range. Each slider style gives it its own geometry.

    Threads: message thread only; the modulated value and the node's live
    amounts are read from values the audio thread keeps current. */
class TVKSliderModulationLines : public TVKKnobLayerBase
{
public:
    explicit TVKSliderModulationLines (TVKProcessorInterface* processorToUse);
    ~TVKSliderModulationLines() override;

    void paint (juce::Graphics& g) override;

    /** Draws the amount bar of modulator m; fills an empty `span` with the
        bar's rounded shape. */
    void drawModulationBar (juce::Graphics& g, int modulator, juce::Colour colour, juce::Path& span);
    /** Saves the graphics state and reduces the clip; the caller restores. */
    void clipToModulationArea (juce::Graphics& g);

    juce::Rectangle<float> trackBounds;
    float barThickness = 0.0f;
    float barCornerRadius = 1.0f;
    float trackCornerRadius = 0.0f;
    float valueProportion = 0.0f;
    bool clipToSliderBand = false;
    bool isVertical = false;
    bool barCentredOnTrack = true;
    bool roundedValueFill = true;
    juce::Colour valueFillColour { TVKColours::grey9 };
    /** The modulator whose bar is drawn: the one the knob container's
        modulation slider edits, which the container writes; -1 draws none. */
    int shownModulator = -1;

    static constexpr int firstModulatorNode = TVKConstants::firstMacroNode;

private:
    float axisPosition (float proportion) const noexcept;
    float barCross() const noexcept;
    bool isDepthModulated (int modulator) const;
    float liveAmount (int modulator) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSliderModulationLines)
};
