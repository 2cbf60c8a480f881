#include "ui/controls/knobs/TVKKnobLayerGroupBuilders.h"

// Stand-in until the rotary faces and rings exist: no group yet.
std::unique_ptr<TVKKnobLayerGroupBase> createRotaryGroup (TVKParameterKnob&, int)
{
    return nullptr;
}
