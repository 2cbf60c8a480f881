#pragma once

#include <memory>

#include "ui/controls/knobs/TVKParameterKnob.h"
#include "ui/controls/knobs/TVKSliderLayers.h"

/** What the horizontal and vertical slider builders share: making a layer
    for a knob and the geometry of a modulation-lines layer.

    Threads: message thread only. */
namespace TVKSliderGroupBuilding
{
/** Makes a layer with the knob's processor, gives it the knob and adds it on
    top of the group's layers. */
template <typename Layer>
Layer* addLayer (TVKKnobLayerGroupBase& group, TVKParameterKnob& knob, bool showsModulation = false)
{
    auto layer = std::make_unique<Layer> (knob.getProcessorInterface());
    layer->knob = &knob;
    return &group.addLayer (std::move (layer), showsModulation);
}

template <typename Layer>
Layer* addSliderLayer (TVKKnobLayerGroupBase& group, TVKParameterKnob& knob, juce::Rectangle<float> bounds)
{
    auto* layer = addLayer<Layer> (group, knob);
    layer->trackBounds = bounds;
    return layer;
}

struct LinesGeometry
{
    juce::Rectangle<float> trackBounds;
    float barThickness;
    float barCornerRadius;
    float trackCornerRadius;
    bool clipToSliderBand;
    bool isVertical;
    bool barCentredOnTrack;
    bool roundedValueFill;
    juce::Colour valueFillColour;
};

inline TVKSliderModulationLines* addLines (TVKKnobLayerGroupBase& group, TVKParameterKnob& knob,
                                           const LinesGeometry& geometry)
{
    auto* lines = addLayer<TVKSliderModulationLines> (group, knob, true);
    lines->trackBounds = geometry.trackBounds;
    lines->barThickness = geometry.barThickness;
    lines->barCornerRadius = geometry.barCornerRadius;
    lines->trackCornerRadius = geometry.trackCornerRadius;
    lines->clipToSliderBand = geometry.clipToSliderBand;
    lines->isVertical = geometry.isVertical;
    lines->barCentredOnTrack = geometry.barCentredOnTrack;
    lines->roundedValueFill = geometry.roundedValueFill;
    lines->valueFillColour = geometry.valueFillColour;
    return lines;
}

/** A track, its modulation lines and its thumb, bottom to top. */
template <typename Group, typename Track, typename Thumb>
std::unique_ptr<TVKKnobLayerGroupBase> buildPlainGroup (TVKParameterKnob& knob, int style,
                                                        juce::Rectangle<float> trackBounds,
                                                        juce::Rectangle<float> thumbBounds, const LinesGeometry& lines)
{
    auto group = std::make_unique<Group> (style);
    group->track = addSliderLayer<Track> (*group, knob, trackBounds);
    group->modulationLines = addLines (*group, knob, lines);
    group->thumb = addSliderLayer<Thumb> (*group, knob, thumbBounds);
    return group;
}

/** Two modulation strips under a meter track and its thumb. */
template <typename Group, typename Track, typename Thumb>
std::unique_ptr<TVKKnobLayerGroupBase>
buildMeterGroup (TVKParameterKnob& knob, int style, juce::Rectangle<float> trackBounds,
                 juce::Rectangle<float> thumbBounds, juce::Rectangle<float> barA, juce::Rectangle<float> barB,
                 const LinesGeometry& first, const LinesGeometry& second)
{
    auto group = std::make_unique<Group> (style);
    group->modulationLines = addLines (*group, knob, first);
    group->secondModulationLines = addLines (*group, knob, second);
    auto* track = addSliderLayer<Track> (*group, knob, trackBounds);
    track->meterBarA = barA;
    track->meterBarB = barB;
    track->meter.barA = barA;
    track->meter.barB = barB;
    group->track = track;
    group->thumb = addSliderLayer<Thumb> (*group, knob, thumbBounds);
    return group;
}
} // namespace TVKSliderGroupBuilding
