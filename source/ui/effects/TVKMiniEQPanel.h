#pragma once

#include <memory>

#include "ui/effects/TVKMiniEffectPanelBase.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKColours.h"

class TVKEffectAnalyzersFace;
class TVKMiniEffectAnalyzerDisplay;
class TVKMiniEQFilterSelector;
class TVKSimpleEQDisplay;
class TVKEQFace;
class TVKNodeFace;

/** The rack panel of the four-band EQ: the EQ curve over the node's input and
    output spectra, and the controls of one band at a time (the active filter:
    header, on/off, type and its frequency, gain and Q knobs), chosen by
    pressing a handle in the curve and kept per node in the session
    information; solo and adaptive Q in the left section.

    The knobs follow the active band: off disables all three, and gain is
    enabled only for Peak and the shelves, whatever changed the band (the
    panel, automation, a preset) and again after an un-bypass.

    Threads: message thread only. */
class TVKMiniEQPanel final : public TVKMiniEffectPanelBase
{
public:
    explicit TVKMiniEQPanel (TVKProcessorInterface* processorToUse);
    ~TVKMiniEQPanel() override;

    static std::unique_ptr<TVKMiniEffectPanelBase> create (TVKProcessorInterface* processorToUse);

    void connectToNode() override;
    juce::String getEffectName() const override { return "Equalizer"; }
    void clearSessionProperties() override;
    bool hasLeftDivider() const override { return false; }
    bool hasRightDivider() const override { return true; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void audioGraphRebuilt() override;

    /** Enables the band's knobs from its on/off and type (nothing while bypassed). */
    void updateFilterControlsEnabled();

    /** The session key of the band being edited on a node. */
    [[nodiscard]] static juce::Identifier selectedFilterKeyFor (int nodeID);

    // Declared before the displays that read them, so they go last.
    std::unique_ptr<TVKEffectAnalyzersFace> analyzers;
    std::unique_ptr<TVKSimpleEQDisplay> display;
    std::unique_ptr<TVKMiniEffectAnalyzerDisplay> analyser;
    std::unique_ptr<TVKButton> filterBypassButton;
    std::unique_ptr<TVKMiniEQFilterSelector> filterSelector;
    std::unique_ptr<TVKKnobContainer> frequencyKnob;
    std::unique_ptr<TVKKnobContainer> gainKnob;
    std::unique_ptr<TVKKnobContainer> qKnob;
    std::unique_ptr<TVKButton> soloButton;
    std::unique_ptr<TVKButton> adaptiveQButton;
    TVKNodeFace* node = nullptr;
    TVKEQFace* eq = nullptr;
    juce::Identifier selectedFilterPropertyID;
    unsigned int activeFilter = 0;

    static constexpr int buttonStyle = TVKButtonStyles::textOne;
    static inline const juce::Colour headerTextColour { TVKColours::grey2 };

private:
    void updateActiveFilter (int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniEQPanel)
};
