#pragma once

#include <cmath>
#include <vector>

#include "EffectPanelTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/effects/TVKMorphingFilterNode.h"
#include "nodes/effects/TVKRingShiftNode.h"

// What the filter and shifter cases share: slot A with its filter (node 37,
// slot index 6) or its shifter (node 36, slot index 5) switched on, the
// node's rows, and the points of a drawn curve.
namespace orvia::test::filterpanel
{
constexpr int filterNode = 37;
constexpr int filterIndex = 6;
constexpr int shifterNode = 36;
constexpr int shifterIndex = 5;

// Every vertex of a path, in order.
inline std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    for (juce::Path::Iterator i (path); i.next();)
        if (i.elementType == juce::Path::Iterator::startNewSubPath || i.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (i.x1, i.y1);

    return points;
}

// Slot A runs the effect at `index` instead of the delay.
class SlotEffectSuite : public RackSuite
{
protected:
    explicit SlotEffectSuite (int index) : effectIndex (index) {}

    void SetUp() override
    {
        RackSuite::SetUp();
        group().setActiveSlot (effectIndex);
        settleGraph();
        runBlocks (2);
    }

    static TVKProcessorNodeBase& nodeAt (int node) { return *graph().getNodeProcessor (node); }

    static TVKParameter& rowOf (int node, int row) { return *nodeAt (node).getParameterHandler().getParameter (row); }

    // Sets a row's plain value and lets the node's ramps arrive.
    static void setRow (int node, int row, float plainValue)
    {
        rowOf (node, row).setPlainValueNotifyingHost (plainValue);
        runBlocks (40);
    }

    const int effectIndex;
};

class FilterSuite : public SlotEffectSuite
{
protected:
    FilterSuite() : SlotEffectSuite (filterIndex) {}

    static TVKMorphingFilterNode& filter() { return dynamic_cast<TVKMorphingFilterNode&> (nodeAt (filterNode)); }
    static TVKParameter& filterRow (int row) { return rowOf (filterNode, row); }

    static void setOrder (int order)
    {
        filter().getState().setProperty (TVKConstants::MorphingFilterKeys::filterOrder, order, nullptr);
        runBlocks (4);
    }
};

class ShifterSuite : public SlotEffectSuite
{
protected:
    ShifterSuite() : SlotEffectSuite (shifterIndex) {}

    static TVKRingShiftNode& shifter() { return dynamic_cast<TVKRingShiftNode&> (nodeAt (shifterNode)); }
    static TVKParameter& shifterRow (int row) { return rowOf (shifterNode, row); }
};
} // namespace orvia::test::filterpanel
