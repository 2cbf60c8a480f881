#pragma once

#include <memory>

#include "ui/effects/TVKMiniEffectPanelBase.h"

class TVKCrushDistortionResponse;
class TVKEffectAnalyzersFace;
class TVKKnobContainer;
class TVKMiniEffectAnalyzerDisplay;
class TVKValueReadoutSlider;
class TVKVariableBandpassDisplay;

/** The distortion's rack panel: Drive, Crush, Bias and Tone knobs, a
    "Filter" section with the band filter's frequency and width, and two
    display tabs: what the distortion does to a test wave, or the band
    display over the input spectrum (hidden until the tabs are installed).
    Dragging a filter readout shows the filter tab for as long as the drag
    lasts.

    Threads: message thread only. */
class TVKMiniDistortionPanel final : public TVKMiniEffectPanelBase
{
public:
    explicit TVKMiniDistortionPanel (TVKProcessorInterface* processorToUse);
    ~TVKMiniDistortionPanel() override;

    /** The factory's creator. */
    static std::unique_ptr<TVKMiniEffectPanelBase> create (TVKProcessorInterface* processorToUse);

    void resized() override;
    void connectToNode() override;
    juce::String getEffectName() const override { return "Distortion"; }
    bool hasLeftDivider() const override { return true; }
    bool hasRightDivider() const override { return true; }

    /** The node's rows. */
    enum Row
    {
        driveRow = 3,
        crushRow,
        biasRow,
        toneRow,
        filterFrequencyRow,
        filterBandWidthRow
    };

    std::unique_ptr<TVKCrushDistortionResponse> response;
    /** The input spectrum's analyser, which the analyser display reads; made by connectToNode. */
    std::unique_ptr<TVKEffectAnalyzersFace> analyzers;
    std::unique_ptr<TVKMiniEffectAnalyzerDisplay> analyser;
    std::unique_ptr<TVKVariableBandpassDisplay> bandpassDisplay;
    std::unique_ptr<TVKKnobContainer> driveKnob;
    std::unique_ptr<TVKKnobContainer> crushKnob;
    std::unique_ptr<TVKKnobContainer> biasKnob;
    std::unique_ptr<TVKKnobContainer> toneKnob;
    std::unique_ptr<TVKValueReadoutSlider> filterFrequencyReadout;
    std::unique_ptr<TVKValueReadoutSlider> filterWidthReadout;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniDistortionPanel)
};
