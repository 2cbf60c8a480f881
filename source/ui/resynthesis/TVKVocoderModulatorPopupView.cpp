/*
 * Decides what a modulator popup opens on: it supplies a node when none was chosen and turns a
 * node's kind into a newly made view, which the caller owns.
 */
#include "ui/resynthesis/TVKVocoderModulatorPopupView.h"

#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKProcessorGroupFace.h"
#include "ui/modulation/TVKSingleCurveView.h"
#include "ui/modulation/TVKSingleEnvFollowView.h"
#include "ui/modulation/TVKSingleMorphLFOView.h"

TVKVocoderModulatorPopupView::TVKVocoderModulatorPopupView (TVKProcessorInterface* processorToUse)
    : TVKModulatorPopupView (processorToUse)
{
}

int TVKVocoderModulatorPopupView::getDefaultNodeID()
{
    auto* graph = processor->getGraphFace();
    // Group 0 is slot 1. A missing graph and a missing group both end in -1.
    auto* slotOne = graph != nullptr ? graph->getProcessorGroupFace (0) : nullptr;
    return slotOne != nullptr ? slotOne->getActiveNodeId() : -1;
}

std::unique_ptr<juce::Component> TVKVocoderModulatorPopupView::createModulatorView (int modulator, int nodeID,
                                                                                    int nodeKind)
{
    switch (nodeKind)
    {
        case morphingLfoKind:
            return std::make_unique<TVKSingleMorphLFOView> (processor, nodeID);
        case curveEnvelopeKind:
            // This view is made from the modulator number, while the other two take the node's ID;
            // the two must not be swapped.
            return std::make_unique<TVKSingleCurveView> (processor, modulator);
        case envelopeFollowerKind:
            return std::make_unique<TVKSingleEnvFollowView> (processor, nodeID);
        default:
            // An unknown kind gives null, so the caller must cope with having no view.
            return nullptr;
    }
}
