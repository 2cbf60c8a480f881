#pragma once

#include "ui/modulation/TVKModulatorPopupView.h"

/** The editor's modulator popup: the LFO, curve and follower views by node kind,
    and slot 1's active modulator when no modulator was chosen.

    Threads: message thread only. */
class TVKVocoderModulatorPopupView final : public TVKModulatorPopupView
{
public:
    explicit TVKVocoderModulatorPopupView (TVKProcessorInterface* processorToUse);

    /** Slot 1's active node (5, 6 or 7); -1 without a graph. */
    int getDefaultNodeID() override;
    std::unique_ptr<juce::Component> createModulatorView (int modulator, int nodeID, int nodeKind) override;

    static constexpr int curveEnvelopeKind = 16;
    static constexpr int envelopeFollowerKind = 17;
    static constexpr int morphingLfoKind = 19;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKVocoderModulatorPopupView)
};
