#pragma once

#include <memory>

#include "ui/controls/knobs/TVKKnobLayerGroupBase.h"

class TVKParameterKnob;

/** The builders of the style factory, one per family of looks. Each builds
    the group of a style it knows with its layers bottom to top (each layer
    made with the knob's processor interface, then given the knob, then
    added with addLayer, the modulation layers marked as such) and gives the
    modulation layers the style's geometry. It returns null for a style of
    another family; the factory installs and sizes what it returns.

    Threads: message thread only. */

/** Styles 0 to 5: the rotary faces and their modulation rings. */
std::unique_ptr<TVKKnobLayerGroupBase> createRotaryGroup (TVKParameterKnob& knob, int style);

/** Styles 6, 9, 10, 12 to 17: the horizontal sliders, the meter slider, the
    dry/wet sliders and the self-painting collaboration slider (16). */
std::unique_ptr<TVKKnobLayerGroupBase> createHorizontalGroup (TVKParameterKnob& knob, int style);

/** Styles 7, 8 and 11: the vertical sliders and the vertical meter slider. */
std::unique_ptr<TVKKnobLayerGroupBase> createVerticalGroup (TVKParameterKnob& knob, int style);
