#pragma once

#include <memory>

#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"

/** The toolbar's right end: the global Dry/Wet slider and the Dry Retuning
    switch, whose caption and connector dim while the mode has no dry
    correction and whose connector lights while the correction is on.

    Threads: message thread only. */
class TVKVocoderDryWetArea : public TVKComponent, public juce::ValueTree::Listener
{
public:
    explicit TVKVocoderDryWetArea (TVKProcessorInterface* processorToUse);
    ~TVKVocoderDryWetArea() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Inside the switch's fade: node 25 reports its look-ahead while the dry
        voice is corrected, else nothing, and the graph rebuilds at once. */
    void updateDryLatency();

    /** Whether the connector is drawn lit; read from node 24's tree. */
    bool isDryRetuningOn();
    bool isDrawnDisabled() const;

    std::unique_ptr<TVKButton> dryRetuneButton;
    std::unique_ptr<TVKKnobContainer> wetSlider;

private:
    juce::ValueTree pitchTree;
    juce::Path outline, connector;
    juce::ColourGradient activeGradient, inactiveGradient;

    JUCE_DECLARE_NON_COPYABLE (TVKVocoderDryWetArea)
};
