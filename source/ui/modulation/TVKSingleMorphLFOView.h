#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKSVGIcon.h"
#include "ui/modulation/TVKModulatorViewBackground.h"
#include "ui/modulation/TVKWaveformDisplay.h"

class TVKNodeFace;

/** The modulator popup's view of a morphing LFO, bound to node `nodeID`: rate
    with its rate mode, shape with snap, randomize, level, trigger mode, phase
    offset and fade, and a live drawing of the cycle. Every value lives in the
    node's parameters and state, so a rebuilt view shows the same.

    Threads: message thread only. */
class TVKSingleMorphLFOView : public TVKComponent
{
public:
    TVKSingleMorphLFOView (TVKProcessorInterface* processorToUse, int nodeID);
    ~TVKSingleMorphLFOView() override;

    /** Enables the fade unless the trigger mode is "Free"; titles it "Fade In"
        from the middle (31) up, else "Fade Out". */
    void updateFadeLabel();

    /** LFO cycles that fit into the fade at the present rate and tempo: signed,
        0 when the rate's period or the fade's length is 0 or not finite. */
    [[nodiscard]] float computeFadeCycles() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const TVKMessage* message) override;

    [[nodiscard]] int getNodeID() const noexcept { return nodeNumber; }

    TVKDropdown rateModeDropdown;
    TVKDropdown triggerDropdown;
    TVKKnobContainer rateKnob;
    TVKKnobContainer shapeKnob;
    TVKButton snapButton;
    TVKKnobContainer randomizeKnob;
    TVKKnobContainer levelKnob;
    TVKWaveformDisplay display;
    TVKValueReadoutSlider phaseSlider;
    TVKValueReadoutSlider fadeSlider;
    TVKSVGIcon icon;

    static inline const juce::Identifier rateMappingProperty { "RateCurrentMapping" };
    static inline const juce::Identifier shapeMappingProperty { "ShapeCurrentMapping" };
    static inline const juce::Identifier phaseProperty { "PhaseOffset" };
    static inline const juce::Identifier fadeProperty { "TriggerFade" };
    static inline const juce::Identifier triggerProperty { "TriggerMode" };
    static constexpr int fadeMiddle = 31;
    static constexpr int freeTriggerItem = 1;
    static inline const juce::Colour captionColour { TVKColours::grey4 };

private:
    [[nodiscard]] TVKNodeFace* getNode() const;
    void refreshFadePreview();
    void refreshDisplaySettings();

    TVKModulatorViewBackground background { TVKModulatorViewBackground::lfo };
    int nodeNumber;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSingleMorphLFOView)
};
