#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/knobs/TVKKnobLayerGroupBase.h"
#include "ui/controls/knobs/TVKModulationSnapshot.h"
#include "ui/kit/TVKParameterControlBase.h"

class TVKKnobContainer;

/** The mouse-driven value control of a knob container: a slider bound to one
    host parameter by catalogue index. A drag, a wheel turn or a reset reaches
    the host as one change gesture; the parameter's value, range and default
    come back through its listener, except while a mouse button is held on
    the knob, when the slider follows the mouse alone. It draws nothing: its
    layer group draws over it and lets the mouse through.

    Every style drags relative to where the drag started; 185 px cover the
    range, Shift switches to velocity dragging, Alt-click and double-click
    return to the default.

    Threads: message thread only (the parameter's listener calls arrive
    there). */
class TVKParameterKnob : public juce::Slider, public juce::Slider::Listener, public TVKParameterControlBase
{
public:
    /** ownerToUse may be null for a knob that no container embeds. */
    TVKParameterKnob (TVKProcessorInterface* processorToUse, TVKKnobContainer* ownerToUse);
    ~TVKParameterKnob() override;

    /** Nothing: the layer group draws the knob. The framework's own slider
        drawing would show under the layers. */
    void paint (juce::Graphics&) override {}
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    void parameterValueChanged (float normalisedValue, float plainValue) override;
    void parameterTextChanged() override;
    void parameterMappingChanged() override;
    void parameterModulatorConnectionChanged() override;

    TVKProcessorInterface* getProcessorInterface() const noexcept { return parameterProcessor; }

    static constexpr int dragSensitivityPixels = 185;
    static constexpr double rotaryStartAngle = 1.25 * juce::MathConstants<double>::pi;
    static constexpr double rotaryEndAngle = 2.75 * juce::MathConstants<double>::pi;

    /** Written by the owning container's per-frame check only. */
    TVKModulationSnapshot modulationSnapshot;
    /** Null until a style is set; replaced by createKnobLayerGroup. */
    std::unique_ptr<TVKKnobLayerGroupBase> layerGroup;
    /** Not owned; the container that embeds the knob. */
    TVKKnobContainer* owner;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKParameterKnob)
};
