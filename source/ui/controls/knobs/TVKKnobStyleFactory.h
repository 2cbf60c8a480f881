#pragma once

class TVKParameterKnob;

/** Gives the knob the look of style 0 to 17: builds the style's layer group
    and layers, replaces the knob's group (destroying the old one with its
    layers), sets the knob's slider style and, when the style has a knob
    rectangle, its size. The knob's value, range and binding are kept.
    Another style number is a caller's fault (asserted, nothing changes).

    Threads: message thread only. */
void createKnobLayerGroup (TVKParameterKnob& knob, int style);
