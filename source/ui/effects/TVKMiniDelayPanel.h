#pragma once

#include <memory>

#include "ui/effects/TVKMiniEffectPanelBase.h"

class TVKButton;
class TVKEffectAnalyzersFace;
class TVKKnobContainer;
class TVKMiniEffectAnalyzerDisplay;
class TVKSimpleDelayResponse;
class TVKValueReadoutSlider;
class TVKVariableBandpassDisplay;

/** The delay's rack panel: Time (with a tempo-sync button in its corner),
    Feedback and Width knobs, a "Filter" section with the band filter's
    frequency and width, a "Ducking" section with its depth and time, and two
    display tabs: the echo pattern, or the band display over the input
    spectrum. Dragging a filter readout shows the filter tab for as long as
    the drag lasts. The sync button switches the time's mapping between
    seconds and tempo sync, converting its value.

    Threads: message thread only. */
class TVKMiniDelayPanel final : public TVKMiniEffectPanelBase
{
public:
    explicit TVKMiniDelayPanel (TVKProcessorInterface* processorToUse);
    ~TVKMiniDelayPanel() override;

    /** The factory's creator. */
    static std::unique_ptr<TVKMiniEffectPanelBase> create (TVKProcessorInterface* processorToUse);

    void resized() override;
    void connectToNode() override;
    juce::String getEffectName() const override { return "Delay"; }
    bool hasLeftDivider() const override { return true; }
    bool hasRightDivider() const override { return false; }

    /** The node's rows. */
    enum Row
    {
        timeRow = 3,
        feedbackRow,
        widthRow,
        filterFrequencyRow,
        filterBandWidthRow,
        duckAmountRow,
        duckTimeRow
    };

    std::unique_ptr<TVKVariableBandpassDisplay> bandpassDisplay;
    /** The input spectrum's analyser, which the analyser display reads; made by connectToNode. */
    std::unique_ptr<TVKEffectAnalyzersFace> analyzers;
    std::unique_ptr<TVKMiniEffectAnalyzerDisplay> analyser;
    std::unique_ptr<TVKSimpleDelayResponse> response;
    std::unique_ptr<TVKKnobContainer> timeKnob;
    std::unique_ptr<TVKKnobContainer> feedbackKnob;
    std::unique_ptr<TVKKnobContainer> widthKnob;
    std::unique_ptr<TVKValueReadoutSlider> filterFrequencyReadout;
    std::unique_ptr<TVKValueReadoutSlider> filterWidthReadout;
    std::unique_ptr<TVKValueReadoutSlider> duckingDepthReadout;
    std::unique_ptr<TVKValueReadoutSlider> duckingTimeReadout;
    std::unique_ptr<TVKButton> syncButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniDelayPanel)
};
