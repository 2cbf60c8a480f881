#pragma once

#include "ui/kit/TVKComponent.h"
#include "ui/modulation/TVKModulatorViewBackground.h"
#include "ui/modulation/TVKSynthEnvelopeFollowerContainer.h"

/** The modulator popup's view of an envelope follower: its backdrop and the
    follower container, bound to node `nodeID`. The source chooser is built
    and bound but stays hidden.

    Threads: message thread only. */
class TVKSingleEnvFollowView : public TVKComponent
{
public:
    TVKSingleEnvFollowView (TVKProcessorInterface* processorToUse, int nodeID);

    void paint (juce::Graphics& g) override;
    void resized() override;

    [[nodiscard]] int getNodeID() const noexcept { return nodeNumber; }

    TVKSynthEnvelopeFollowerContainer container;
    juce::Path outline;

private:
    TVKModulatorViewBackground background { TVKModulatorViewBackground::follower };
    int nodeNumber;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSingleEnvFollowView)
};
