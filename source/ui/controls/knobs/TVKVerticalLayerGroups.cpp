#include "ui/controls/knobs/TVKKnobLayerGroupBuilders.h"

// Stand-in until the vertical slider looks exist: no group yet.
std::unique_ptr<TVKKnobLayerGroupBase> createVerticalGroup (TVKParameterKnob&, int)
{
    return nullptr;
}
