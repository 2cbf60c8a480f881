#pragma once

#include <memory>

#include "interface/TVKProcessorInterface.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/kit/TVKComponent.h"
#include "ui/modulation/TVKModMatrixButton.h"
#include "ui/modulation/TVKModulationDragSource.h"
#include "ui/modulation/TVKMultiModDisplay.h"
#include "ui/resynthesis/TVKVocoderDryWetArea.h"

/** The strip under the resynthesis page holding every global modulation
    source: the matrix button, the two macros with their handles, the six
    modulator slots and the dry/wet area.

    Threads: message thread only. */
class TVKVocoderModulationToolbar : public TVKComponent
{
public:
    explicit TVKVocoderModulationToolbar (TVKProcessorInterface* processorToUse);
    ~TVKVocoderModulationToolbar() override;

    /** The Dry Retuning switch works only while the mode tracks pitch. */
    void refreshDryRetuning();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const TVKMessage* message) override;

    std::unique_ptr<TVKModMatrixButton> matrixButton;
    std::unique_ptr<TVKKnobContainer> macroKnob1, macroKnob2;
    std::unique_ptr<TVKModulationDragSource> macroSource1, macroSource2;
    std::unique_ptr<TVKMultiModDisplay> modulatorSlots;
    std::unique_ptr<TVKVocoderDryWetArea> dryWetArea;

    static constexpr int numModulatorSlots = 6;

private:
    juce::Path macroOutline;

    JUCE_DECLARE_NON_COPYABLE (TVKVocoderModulationToolbar)
};
