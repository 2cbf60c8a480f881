#pragma once

#include "ui/kit/TVKComponent.h"
#include "ui/modulation/TVKModulatorViewBackground.h"
#include "ui/modulation/curve/TVKClickableWavetableContainer_Synth.h"

/** The modulator popup's view of a curve envelope: its backdrop and the curve
    container, bound to modulator `modulatorIndex` (node index + 3).

    Threads: message thread only. */
class TVKSingleCurveView : public TVKComponent
{
public:
    TVKSingleCurveView (TVKProcessorInterface* processorToUse, int modulatorIndex);

    void paint (juce::Graphics& g) override;
    void resized() override;

    [[nodiscard]] int getNodeID() const noexcept { return nodeNumber; }

    TVKClickableWavetableContainer_Synth container;

private:
    TVKModulatorViewBackground background { TVKModulatorViewBackground::curve };
    int nodeNumber;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSingleCurveView)
};
