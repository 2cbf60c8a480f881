/*
 * Turns a loaded preset tree into a curve and writes it into the node's state, or logs a warning
 * and leaves the node alone.
 */
#include "ui/modulation/curve/TVKClickableWavetableControlBarBase.h"

#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "services/TVKLogger.h"
#include "ui/modulation/curve/TVKCurvePresetLoad.h"

std::function<void (juce::ValueTree&)> TVKClickableWavetableControlBarBase::getSubPresetLoadFunction()
{
    // Captures `this`, so nodeId is read when the load arrives, and the bar must still exist then.
    return [this] (juce::ValueTree& loaded) { applyCurvePreset (loaded); };
}

bool TVKClickableWavetableControlBarBase::applyCurvePreset (const juce::ValueTree& loaded)
{
    juce::String problem;
    const auto curve = TVKCurvePresetLoad::readCurveTree (loaded, editor->getGeometry(), problem);
    auto* graph = barProcessor->getGraphFace();
    auto* node = graph != nullptr ? graph->getNodeFace (nodeId) : nullptr;

    // When the curve did parse, readCurveTree has no reason to report, so the missing node
    // supplies one.
    if (curve.has_value() && node == nullptr)
        problem = "no node " + juce::String (nodeId) + " takes the curve preset";

    if (! curve.has_value() || node == nullptr)
    {
        barProcessor->log() << TVKLogLevel::warn << "Curve preset refused: " << problem;
        return false;
    }

    // The node re-reads its drawing from its state; it sits out the renders meanwhile.
    node->applyStateChange ([&] { TVKCurvePresetLoad::writeCurveKeys (*curve, node->getState()); });
    return true;
}
