#pragma once

#include "ui/kit/TVKComponent.h"

class TVKParameterKnob;

/** One drawn layer of a knob: transparent to the mouse, so every click
    reaches the knob beneath. A layer reads the knob's value, range and
    binding, and through the knob's owner the container.

    Threads: message thread only. */
class TVKKnobLayerBase : public TVKComponent
{
public:
    explicit TVKKnobLayerBase (TVKProcessorInterface* processorToUse);
    ~TVKKnobLayerBase() override;

    /** Not owned; the knob owns the group that owns this layer, so it
        outlives the layer. Given by the factory after construction. */
    TVKParameterKnob* knob = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKKnobLayerBase)
};
