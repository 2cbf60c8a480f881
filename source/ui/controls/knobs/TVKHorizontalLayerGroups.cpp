#include "ui/controls/knobs/TVKKnobLayerGroupBuilders.h"

// Stand-in until the horizontal slider looks exist: no group yet.
std::unique_ptr<TVKKnobLayerGroupBase> createHorizontalGroup (TVKParameterKnob&, int)
{
    return nullptr;
}
