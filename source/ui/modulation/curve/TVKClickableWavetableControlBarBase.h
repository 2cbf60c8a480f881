#pragma once

#include <functional>

#include <juce_data_structures/juce_data_structures.h>

#include "interface/TVKProcessorInterface.h"
#include "ui/modulation/curve/TVKClickableWavetableComponent.h"

/** What the curve control bars share: the editor they act on, the
    curve-envelope node it edits, and the function that applies a loaded
    curve preset to that node. */
class TVKClickableWavetableControlBarBase
{
public:
    TVKClickableWavetableControlBarBase (TVKProcessorInterface* processorToUse,
                                         TVKClickableWavetableComponent* editorToUse)
        : barProcessor (processorToUse), editor (editorToUse)
    {
    }

    /** For the sub-preset system: applies a loaded tree's curve to the node
        `nodeId`. A tree with fewer than two points is refused with a warning
        and changes nothing. */
    std::function<void (juce::ValueTree&)> getSubPresetLoadFunction();

    /** What that function does; true when the curve was taken. */
    bool applyCurvePreset (const juce::ValueTree& loaded);

    TVKProcessorInterface* barProcessor;
    TVKClickableWavetableComponent* editor;
    int modulatorIndex = -1;
    int nodeId = -1;
};
