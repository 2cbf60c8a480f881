#pragma once

#include "ui/effects/TVKFilterResponseBase.h"

struct TVKEffectReadout;

/** The rack filter's response: the morph of its state-variable sections
    (low-pass, band-pass, high-pass, notch) for each channel, one section or
    two in series by the filter's order, read from the filter node's readout.

    Built unbound; bindToNode takes the readout of a filter node. It draws
    while that node is prepared and follows the sections, order and morph the
    node publishes.

    Threads: message thread only. */
class TVKMorphingFilterResponse final : public TVKFilterResponseBase
{
public:
    explicit TVKMorphingFilterResponse (TVKProcessorInterface* processorToUse);

    /** Takes the readout of the graph node `nodeID` when it is a filter node,
        else none; returns whether it found one. */
    bool bindToNode (int nodeID);

    bool hasResponseChanged() override;
    bool isResponseActive() override;
    std::pair<float, float> getMagnitudes (float frequencyHz) override;

    /** Not owned: the filter node's readout, null while unbound. */
    TVKEffectReadout* node = nullptr;

    static constexpr int padThumbStyle = 4;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMorphingFilterResponse)
};
