#pragma once

#include "ui/controls/knobs/TVKKnobLayerGroupBase.h"
#include "ui/controls/knobs/TVKRotaryKnobFaces.h"
#include "ui/controls/knobs/TVKRotaryModulationRings.h"

/** A rotary style's group: its face, and above it the modulation rings.
    The layout comes from the style's row; every rotary group caches its
    image. Threads: message thread only. */
class TVKRotaryKnobLayerGroup : public TVKKnobLayerGroupBase
{
public:
    explicit TVKRotaryKnobLayerGroup (int styleNumber) : TVKKnobLayerGroupBase (styleNumber) {}

    TVKRotaryFaceBase* face = nullptr;
    TVKRotaryModulationRings* rings = nullptr;
};

class TVKRotaryMacroSmallKnobLayerGroup final : public TVKRotaryKnobLayerGroup
{
public:
    TVKRotaryMacroSmallKnobLayerGroup() : TVKRotaryKnobLayerGroup (0) {}
};

class TVKRotaryMacroLargeKnobLayerGroup final : public TVKRotaryKnobLayerGroup
{
public:
    TVKRotaryMacroLargeKnobLayerGroup() : TVKRotaryKnobLayerGroup (1) {}
};

class TVKRotaryMacroMiniKnobLayerGroup final : public TVKRotaryKnobLayerGroup
{
public:
    TVKRotaryMacroMiniKnobLayerGroup() : TVKRotaryKnobLayerGroup (2) {}
};

class TVKRotaryGearKnobLayerGroup final : public TVKRotaryKnobLayerGroup
{
public:
    TVKRotaryGearKnobLayerGroup() : TVKRotaryKnobLayerGroup (3) {}
};

class TVKRotaryLightSteelMiniKnobLayerGroup final : public TVKRotaryKnobLayerGroup
{
public:
    TVKRotaryLightSteelMiniKnobLayerGroup() : TVKRotaryKnobLayerGroup (4) {}
};

class TVKRotaryDarkSteelMiniKnobLayerGroup final : public TVKRotaryKnobLayerGroup
{
public:
    TVKRotaryDarkSteelMiniKnobLayerGroup() : TVKRotaryKnobLayerGroup (5) {}
};
