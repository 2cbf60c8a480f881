/*
 * Builds the complete layer group for a rotary style number, pairing a group type with its face
 * and the modulation rings, and wiring both layers to the knob.
 */
#include "ui/controls/knobs/TVKRotaryLayerGroups.h"

#include "ui/controls/knobs/TVKKnobLayerGroupBuilders.h"
#include "ui/controls/knobs/TVKParameterKnob.h"

namespace
{
// Decides which style numbers exist: anything outside 0 to 5 yields null, and createRotaryGroup
// stops there.
std::unique_ptr<TVKRotaryKnobLayerGroup> makeGroup (int style)
{
    switch (style)
    {
        case 0:
            return std::make_unique<TVKRotaryMacroSmallKnobLayerGroup>();
        case 1:
            return std::make_unique<TVKRotaryMacroLargeKnobLayerGroup>();
        case 2:
            return std::make_unique<TVKRotaryMacroMiniKnobLayerGroup>();
        case 3:
            return std::make_unique<TVKRotaryGearKnobLayerGroup>();
        case 4:
            return std::make_unique<TVKRotaryLightSteelMiniKnobLayerGroup>();
        case 5:
            return std::make_unique<TVKRotaryDarkSteelMiniKnobLayerGroup>();
        default:
            return nullptr;
    }
}

std::unique_ptr<TVKRotaryFaceBase> makeFace (TVKProcessorInterface* processor, int style)
{
    switch (style)
    {
        case 0:
            return std::make_unique<TVKRotaryMacroSmallKnob> (processor);
        case 1:
            return std::make_unique<TVKRotaryMacroLargeKnob> (processor);
        case 3:
            return std::make_unique<TVKRotaryGearKnob> (processor);
        case 4:
            return std::make_unique<TVKRotaryLightSteelMiniKnob> (processor);
        // Reached by styles 2 and 5, which share this face; unknown numbers were already turned
        // away by makeGroup.
        default:
            return std::make_unique<TVKRotaryDarkSteelMiniKnob> (processor);
    }
}
} // namespace

std::unique_ptr<TVKKnobLayerGroupBase> createRotaryGroup (TVKParameterKnob& knob, int style)
{
    auto group = makeGroup (style);

    if (group == nullptr)
        return nullptr;

    auto* processor = knob.getProcessorInterface();
    auto face = makeFace (processor, style);
    // The knob is attached before the move, since the local pointer is empty afterwards; the
    // group's raw face and rings pointers only observe layers handed to addLayer.
    face->knob = &knob;
    group->face = &group->addLayer (std::move (face));

    auto rings = std::make_unique<TVKRotaryModulationRings> (processor);
    rings->knob = &knob;
    rings->setGeometryForStyle (style);
    group->rings = &group->addLayer (std::move (rings), true);
    // Ownership passes to the caller; the knob's own layerGroup is not touched here.
    return group;
}
