#pragma once

#include <memory>

#include "ui/effects/TVKMiniEffectPanelBase.h"

class TVKDropdown;
class TVKEffectAnalyzersFace;
class TVKKnobContainer;
class TVKMiniEffectAnalyzerDisplay;
class TVKMorphingFilterResponse;

/** The rack panel of the morphing filter: the order dropdown ("12" or "24"
    dB per octave), the filter's response with its cut-off and resonance pad,
    the input and output spectra behind it, and the Cutoff, Resonance, Morph
    and Spread knobs.

    Built unbound (the response is not yet a child); connectToNode binds every
    control to the filter node's rows, adds the response and puts a new
    spectrum display at the back. Without a filter node at nodeID nothing is
    bound.

    Threads: message thread only. */
class TVKMiniFilterPanel final : public TVKMiniEffectPanelBase
{
public:
    explicit TVKMiniFilterPanel (TVKProcessorInterface* processorToUse);
    ~TVKMiniFilterPanel() override;

    /** The factory's creator for the filter's node kind. */
    static std::unique_ptr<TVKMiniEffectPanelBase> create (TVKProcessorInterface* processorToUse);

    void resized() override;
    void connectToNode() override;
    juce::String getEffectName() const override { return "Filter"; }

    std::unique_ptr<TVKMorphingFilterResponse> response;
    /** The analysers of the node's two spectrum feeds; they outlive the display that reads them. */
    std::unique_ptr<TVKEffectAnalyzersFace> analyzers;
    std::unique_ptr<TVKMiniEffectAnalyzerDisplay> analyser;
    std::unique_ptr<TVKDropdown> orderDropdown;
    std::unique_ptr<TVKKnobContainer> cutoffKnob;
    std::unique_ptr<TVKKnobContainer> resonanceKnob;
    std::unique_ptr<TVKKnobContainer> spreadKnob;
    std::unique_ptr<TVKKnobContainer> morphKnob;

    static constexpr float lowestHz = 15.0f;
    static constexpr float highestHz = 22000.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniFilterPanel)
};
