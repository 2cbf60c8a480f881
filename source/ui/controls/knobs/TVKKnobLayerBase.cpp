/*
 * Makes a knob layer invisible to the mouse, together with its child components.
 */
#include "ui/controls/knobs/TVKKnobLayerBase.h"

TVKKnobLayerBase::TVKKnobLayerBase (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    setInterceptsMouseClicks (false, false);
}

TVKKnobLayerBase::~TVKKnobLayerBase() = default;
