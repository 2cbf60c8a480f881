#pragma once

#include <memory>

#include "ui/effects/TVKMiniEffectPanelBase.h"

class TVKButton;
class TVKDropdown;
class TVKKnobContainer;
class TVKRingShiftResponse;

/** The rack panel of the ring shifter: the "Mode" dropdown (frequency
    shift, ring modulation, amplitude modulation), the response sketch, the
    Frequency, Feedback, FM and Phase knobs and, in the Frequency knob's
    top-right corner, the sync button that switches the frequency between
    hertz and tempo-synced values.

    Built unbound; connectToNode binds everything to the shifter node at
    nodeID and fills the dropdown. Without such a node nothing is bound.

    Threads: message thread only. */
class TVKMiniShifterPanel final : public TVKMiniEffectPanelBase
{
public:
    explicit TVKMiniShifterPanel (TVKProcessorInterface* processorToUse);
    ~TVKMiniShifterPanel() override;

    /** The factory's creator for the shifter's node kind. */
    static std::unique_ptr<TVKMiniEffectPanelBase> create (TVKProcessorInterface* processorToUse);

    void resized() override;
    void connectToNode() override;
    juce::String getEffectName() const override { return "Shifter"; }

    std::unique_ptr<TVKRingShiftResponse> response;
    std::unique_ptr<TVKDropdown> modeDropdown;
    std::unique_ptr<TVKKnobContainer> frequencyKnob;
    std::unique_ptr<TVKKnobContainer> feedbackKnob;
    std::unique_ptr<TVKKnobContainer> fmKnob;
    std::unique_ptr<TVKKnobContainer> phaseKnob;
    std::unique_ptr<TVKButton> syncButton;

    static constexpr float responseMargin = 8.0f;
    static constexpr int syncButtonSize = 16;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniShifterPanel)
};
