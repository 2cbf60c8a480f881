#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/readouts/TVKFilterShifterRecords.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

/** The shifter's sketch of its output: a faint centre line for 0 Hz and
    bars at one, two, three ... times the shift (to the right for upward
    shifts, to the left for downward) on a bipolar logarithmic axis, each
    further bar fainter by a rule that follows the feedback, and a small gap
    in every bar whose height marks the stereo value.

    It keeps no pointer to its node: each frame it looks the node `nodeID` up,
    takes the ring shift record its readout published and repaints only when
    a drawn field changed. Without such a node it keeps its last picture.

    Threads: message thread only. */
class TVKRingShiftResponse final : public TVKComponent
{
public:
    explicit TVKRingShiftResponse (TVKProcessorInterface* processorToUse);
    ~TVKRingShiftResponse() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;

    /** The x of a signed frequency on the axis of the record drawn. */
    [[nodiscard]] float positionOf (float frequencyHz) const noexcept;
    /** The alphas of the bars for a feedback gain: 255 for the first, then
        each the last times b^(2k) rounded to a byte, b = 0.995 x gain^(1/8),
        until b^(k+1) falls under 0.001; returns how many bars are drawn. */
    static int barAlphas (float feedbackGain, std::array<juce::uint8, 64>& alphas) noexcept;
    /** The row of the stereo gap's top. */
    [[nodiscard]] float gapRow() const noexcept;

    juce::Rectangle<float> plotArea;
    TVKRingShiftDisplay displayState;
    int nodeID = -1;
    float margin = 0.0f;

    static constexpr int maximumBars = 64;
    static constexpr float gapHeight = 4.0f;
    static inline const juce::Colour barColour { TVKColours::violet2 };
    static inline const juce::Colour centreColour { TVKColours::grey5 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKRingShiftResponse)
};
