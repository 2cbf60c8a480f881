/*
 * Feeds the filter curve from a node's readout: bindToNode picks the readout, hasResponseChanged
 * takes over newly published data, and getMagnitudes evaluates what was last taken. Without a
 * readout it reports inactive, unchanged and zero magnitudes.
 */
#include "ui/effects/TVKMorphingFilterResponse.h"

#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKEffectReadout.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"

TVKMorphingFilterResponse::TVKMorphingFilterResponse (TVKProcessorInterface* processorToUse)
    : TVKFilterResponseBase (processorToUse)
{
    xyPad->thumbStyle = padThumbStyle;
    xyPad->thumbBounds.setSize (22.0f, 22.0f);
    xyPad->resized();
}

bool TVKMorphingFilterResponse::bindToNode (int nodeID)
{
    // Cleared first, so a failed lookup does not keep the previous node's readout.
    node = nullptr;
    auto* graph = processor->getGraphFace();
    auto* found = graph != nullptr ? graph->getNodeFace (nodeID) : nullptr;

    if (found != nullptr && found->getNodeKind() == TVKEffectNodeKinds::filter)
        node = readoutCast<TVKEffectReadout> (found->getReadout());

    return node != nullptr;
}

bool TVKMorphingFilterResponse::hasResponseChanged()
{
    if (node == nullptr || ! node->morphFilterChanged.get())
        return false;

    // The flag is cleared before the newest data is taken: a change flagged in between stays set
    // for the next call, whereas the opposite order would erase it.
    node->morphFilterChanged.set (false);
    node->morphFilter.takeNewest();
    return true;
}

bool TVKMorphingFilterResponse::isResponseActive()
{
    return node != nullptr && node->prepared.get();
}

std::pair<float, float> TVKMorphingFilterResponse::getMagnitudes (float frequencyHz)
{
    if (node == nullptr)
        return { 0.0f, 0.0f };

    const auto& response = node->morphFilter.getReadSlot();
    const auto f = static_cast<double> (frequencyHz);
    return { static_cast<float> (response.magnitudeAt (0, f)), static_cast<float> (response.magnitudeAt (1, f)) };
}
