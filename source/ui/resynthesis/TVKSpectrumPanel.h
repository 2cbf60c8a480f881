#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"

/** The spectrum filter's own controls beside the spectrum area: the on/off
    switch and the Tilt, Shift and Scale knobs, which are usable only while
    the filter is on. Using a knob tells the EQ widget whether the pointer is
    still on the panel, so it can show the shaped curve at full strength.
    Threads: message thread only. */
class TVKSpectrumPanel final : public TVKComponent, private juce::Slider::Listener
{
public:
    explicit TVKSpectrumPanel (TVKProcessorInterface* processorToUse);
    ~TVKSpectrumPanel() override;

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

    /** The knobs are enabled exactly while the filter is on. */
    void updateEnablement();

    /** Tells the EQ widget whether the pointer is on the panel or one of its
        knobs (or dragging there), and keeps checking each frame while it is. */
    void updateHoverState();

    void mouseEnter (const juce::MouseEvent&) override { updateHoverState(); }
    void vBlankCallback() override { updateHoverState(); }

    static constexpr int tiltParameter = 88;
    static constexpr int shiftParameter = 86;
    static constexpr int scaleParameter = 87;

    std::unique_ptr<TVKButton> bypassButton;
    std::unique_ptr<TVKKnobContainer> tiltKnob;
    std::unique_ptr<TVKKnobContainer> shiftKnob;
    std::unique_ptr<TVKKnobContainer> scaleKnob;

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override { updateHoverState(); }
    void sliderDragEnded (juce::Slider*) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSpectrumPanel)
};
