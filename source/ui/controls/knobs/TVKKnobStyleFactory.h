#pragma once

#include <memory>

class TVKKnobLayerGroupBase;
class TVKParameterKnob;

/** Gives the knob the look of style 0 to 17: builds the style's layer group
    and layers, replaces the knob's group (destroying the old one with its
    layers), sets the knob's slider style and, when the style has a knob
    rectangle, its size. The knob's value, range and binding are kept.
    Another style number is a caller's fault (asserted, nothing changes).

    Threads: message thread only. */
void createKnobLayerGroup (TVKParameterKnob& knob, int style);

/** The factory's last steps, for a group built elsewhere: replaces the knob's
    group by `group`, sets the knob's slider style to the group's and, when
    the group has a knob rectangle, the knob's size to it, then lays the group
    over the knob. */
void installKnobLayerGroup (TVKParameterKnob& knob, std::unique_ptr<TVKKnobLayerGroupBase> group);
