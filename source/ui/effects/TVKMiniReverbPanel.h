#pragma once

#include <memory>

#include "ui/effects/TVKMiniEffectPanelBase.h"

class TVKEffectAnalyzersFace;
class TVKKnobContainer;
class TVKMiniEffectAnalyzerDisplay;
class TVKSimpleReverbResponse;
class TVKValueReadoutSlider;
class TVKVariableBandpassDisplay;

/** The reverb's rack panel: Size, Decay and Mod knobs, a "Filter" section
    with the band filter's frequency and width, a "Ducking" section with its
    depth and time, and two display tabs: the reverb's taps, or the band
    display over the input spectrum. Dragging a filter readout shows the
    filter tab for as long as the drag lasts.

    Threads: message thread only. */
class TVKMiniReverbPanel final : public TVKMiniEffectPanelBase
{
public:
    explicit TVKMiniReverbPanel (TVKProcessorInterface* processorToUse);
    ~TVKMiniReverbPanel() override;

    /** The factory's creator. */
    static std::unique_ptr<TVKMiniEffectPanelBase> create (TVKProcessorInterface* processorToUse);

    void resized() override;
    void connectToNode() override;
    juce::String getEffectName() const override { return "Reverb"; }
    bool hasLeftDivider() const override { return true; }
    bool hasRightDivider() const override { return false; }

    /** The node's rows. */
    enum Row
    {
        sizeRow = 3,
        decayRow,
        modulationRow,
        duckAmountRow,
        duckTimeRow,
        filterFrequencyRow,
        filterWidthRow
    };

    std::unique_ptr<TVKVariableBandpassDisplay> bandpassDisplay;
    std::unique_ptr<TVKSimpleReverbResponse> response;
    /** The input spectrum's analyser, which the analyser display reads; made by connectToNode. */
    std::unique_ptr<TVKEffectAnalyzersFace> analyzers;
    std::unique_ptr<TVKMiniEffectAnalyzerDisplay> analyser;
    std::unique_ptr<TVKKnobContainer> sizeKnob;
    std::unique_ptr<TVKKnobContainer> decayKnob;
    std::unique_ptr<TVKKnobContainer> modulationKnob;
    std::unique_ptr<TVKValueReadoutSlider> filterFrequencyReadout;
    std::unique_ptr<TVKValueReadoutSlider> filterWidthReadout;
    std::unique_ptr<TVKValueReadoutSlider> duckingDepthReadout;
    std::unique_ptr<TVKValueReadoutSlider> duckingTimeReadout;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniReverbPanel)
};
