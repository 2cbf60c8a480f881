#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/knobs/TVKKnobLayerBase.h"
#include "ui/controls/knobs/TVKKnobLayerGroupBase.h"
#include "ui/controls/knobs/TVKSliderMeter.h"
#include "ui/controls/knobs/TVKSliderModulationLines.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKShadowRenderer.h"

/** A track or thumb layer of a slider: it draws at `trackBounds` (layer
    pixels; the layer has the knob's size) from the knob's value.

    Threads: message thread only. */
class TVKSliderLayer : public TVKKnobLayerBase
{
public:
    explicit TVKSliderLayer (TVKProcessorInterface* processorToUse);
    ~TVKSliderLayer() override;

    /** The knob's value as a proportion of its length, 0 without a knob. */
    float getValueProportion() const;
    /** x along the track of the knob's value. */
    float getValueX() const;
    /** y along a bottom-to-top track of the knob's value. */
    float getValueY() const;

    juce::Rectangle<float> trackBounds;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSliderLayer)
};

/** A slider layer with a cached shadow of its shape. */
class TVKSliderShadowedLayer : public TVKSliderLayer
{
public:
    using TVKSliderLayer::TVKSliderLayer;

    TVKShadowRenderer shadow;
};

// Horizontal tracks.
class TVKSliderHorizontalSmallTrack final : public TVKSliderShadowedLayer
{
public:
    using TVKSliderShadowedLayer::TVKSliderShadowedLayer;
    void paint (juce::Graphics& g) override;
};

class TVKSliderHorizontalLargeTrack final : public TVKSliderLayer
{
public:
    using TVKSliderLayer::TVKSliderLayer;
    void paint (juce::Graphics& g) override;
};

/** Tiny and Glide share this paint. */
class TVKSliderHorizontalTinyTrack : public TVKSliderShadowedLayer
{
public:
    using TVKSliderShadowedLayer::TVKSliderShadowedLayer;
    void paint (juce::Graphics& g) override;
};

class TVKSliderHorizontalGlideTrack final : public TVKSliderHorizontalTinyTrack
{
public:
    using TVKSliderHorizontalTinyTrack::TVKSliderHorizontalTinyTrack;
};

class TVKSliderHorizontalDryWetTrack final : public TVKSliderShadowedLayer
{
public:
    using TVKSliderShadowedLayer::TVKSliderShadowedLayer;
    void paint (juce::Graphics& g) override;
};

class TVKSliderHorizontalMiniXYDryWetTrack final : public TVKSliderLayer
{
public:
    using TVKSliderLayer::TVKSliderLayer;
    void paint (juce::Graphics& g) override;
};

class TVKSliderHorizontalDryWet_OrviaTrack final : public TVKSliderLayer
{
public:
    using TVKSliderLayer::TVKSliderLayer;
    void paint (juce::Graphics& g) override;

    /** The track and thumb of this look draw here, whatever trackBounds say. */
    static constexpr float trackX = 44.0f, trackY = 9.0f, trackWidth = 121.0f, trackHeight = 6.0f;
};

/** The track of a meter slider: two dark bars and the meter over them. */
class TVKSliderMeterLargeTrack : public TVKSliderLayer
{
public:
    explicit TVKSliderMeterLargeTrack (TVKProcessorInterface* processorToUse);
    ~TVKSliderMeterLargeTrack() override;

    void resized() override;

    TVKSliderMeter meter;
    juce::Rectangle<float> meterBarA;
    juce::Rectangle<float> meterBarB;
    juce::Colour meterBarColour { TVKColours::grey8 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSliderMeterLargeTrack)
};

class TVKSliderHorizontalMeterLargeTrack final : public TVKSliderMeterLargeTrack
{
public:
    using TVKSliderMeterLargeTrack::TVKSliderMeterLargeTrack;
    void paint (juce::Graphics& g) override;
};

// Horizontal thumbs.
class TVKSliderHorizontalSmallThumb : public TVKSliderShadowedLayer
{
public:
    using TVKSliderShadowedLayer::TVKSliderShadowedLayer;
    void paint (juce::Graphics& g) override;

protected:
    void paintThumb (juce::Graphics& g, float halfWidth, float height, float stripeHalfWidth, float gripSize,
                     float gripInset, float firstGripTop, float gripStep);
};

class TVKSliderHorizontalLargeThumb final : public TVKSliderHorizontalSmallThumb
{
public:
    using TVKSliderHorizontalSmallThumb::TVKSliderHorizontalSmallThumb;
    void paint (juce::Graphics& g) override;
};

class TVKSliderHorizontalTinyThumb final : public TVKSliderLayer
{
public:
    using TVKSliderLayer::TVKSliderLayer;
    void paint (juce::Graphics& g) override;
};

class TVKSliderHorizontalGlideThumb final : public TVKSliderLayer
{
public:
    using TVKSliderLayer::TVKSliderLayer;
    void paint (juce::Graphics& g) override;
};

class TVKSliderHorizontalDryWetThumb final : public TVKSliderLayer
{
public:
    using TVKSliderLayer::TVKSliderLayer;
    void paint (juce::Graphics& g) override;
};

class TVKSliderHorizontalDryWet_OrviaThumb final : public TVKSliderLayer
{
public:
    using TVKSliderLayer::TVKSliderLayer;
    void paint (juce::Graphics& g) override;
};

class TVKSliderHorizontalMiniXYDryWetThumb final : public TVKSliderLayer
{
public:
    using TVKSliderLayer::TVKSliderLayer;
    void paint (juce::Graphics& g) override;

    juce::Colour idleColourA, idleColourB, hoverColourA, hoverColourB, dragColourA, dragColourB;
};

class TVKSliderHorizontalMeterLargeThumb final : public TVKSliderLayer
{
public:
    using TVKSliderLayer::TVKSliderLayer;
    void paint (juce::Graphics& g) override;
};

// Vertical layers.
/** Small and Mini share this paint. */
class TVKSliderVerticalMiniTrack : public TVKSliderShadowedLayer
{
public:
    using TVKSliderShadowedLayer::TVKSliderShadowedLayer;
    void paint (juce::Graphics& g) override;
};

class TVKSliderVerticalSmallTrack final : public TVKSliderVerticalMiniTrack
{
public:
    using TVKSliderVerticalMiniTrack::TVKSliderVerticalMiniTrack;
};

class TVKSliderVerticalMiniThumb : public TVKSliderLayer
{
public:
    using TVKSliderLayer::TVKSliderLayer;
    void paint (juce::Graphics& g) override;
};

class TVKSliderVerticalSmallThumb final : public TVKSliderVerticalMiniThumb
{
public:
    using TVKSliderVerticalMiniThumb::TVKSliderVerticalMiniThumb;
};

class TVKSliderVerticalMeterLargeTrack final : public TVKSliderMeterLargeTrack
{
public:
    using TVKSliderMeterLargeTrack::TVKSliderMeterLargeTrack;
    void paint (juce::Graphics& g) override;
};

class TVKSliderVerticalMeterLargeThumb final : public TVKSliderLayer
{
public:
    using TVKSliderLayer::TVKSliderLayer;
    void paint (juce::Graphics& g) override;
};

/** The group of a slider look: its layers by role (not owned here; the base
    owns every layer). The meter groups also repaint the track, which holds
    the meter, with the modulation layers. */
class TVKSliderLayerGroup : public TVKKnobLayerGroupBase
{
public:
    using TVKKnobLayerGroupBase::TVKKnobLayerGroupBase;

    void repaintModulationLayer() override;

    TVKSliderLayer* track = nullptr;
    TVKSliderLayer* thumb = nullptr;
    TVKSliderModulationLines* modulationLines = nullptr;
    /** Meter groups only: the lower (horizontal) or right (vertical) strip. */
    TVKSliderModulationLines* secondModulationLines = nullptr;
};

class TVKSliderHorizontalSmallLayerGroup final : public TVKSliderLayerGroup
{
public:
    using TVKSliderLayerGroup::TVKSliderLayerGroup;
};

class TVKSliderHorizontalLargeLayerGroup final : public TVKSliderLayerGroup
{
public:
    using TVKSliderLayerGroup::TVKSliderLayerGroup;
};

class TVKSliderHorizontalMeterLargeLayerGroup final : public TVKSliderLayerGroup
{
public:
    using TVKSliderLayerGroup::TVKSliderLayerGroup;
};

class TVKSliderHorizontalTinyLayerGroup final : public TVKSliderLayerGroup
{
public:
    using TVKSliderLayerGroup::TVKSliderLayerGroup;
};

class TVKSliderHorizontalDryWetLayerGroup final : public TVKSliderLayerGroup
{
public:
    using TVKSliderLayerGroup::TVKSliderLayerGroup;
};

class TVKSliderHorizontalGlideLayerGroup final : public TVKSliderLayerGroup
{
public:
    using TVKSliderLayerGroup::TVKSliderLayerGroup;
};

class TVKSliderHorizontalMiniXYDryWetLayerGroup final : public TVKSliderLayerGroup
{
public:
    using TVKSliderLayerGroup::TVKSliderLayerGroup;
};

class TVKSliderHorizontalDryWet_OrviaLayerGroup final : public TVKSliderLayerGroup
{
public:
    using TVKSliderLayerGroup::TVKSliderLayerGroup;
};

class TVKSliderVerticalSmallLayerGroup final : public TVKSliderLayerGroup
{
public:
    using TVKSliderLayerGroup::TVKSliderLayerGroup;
};

class TVKSliderVerticalMiniLayerGroup final : public TVKSliderLayerGroup
{
public:
    using TVKSliderLayerGroup::TVKSliderLayerGroup;
};

class TVKSliderVerticalMeterLargeLayerGroup final : public TVKSliderLayerGroup
{
public:
    using TVKSliderLayerGroup::TVKSliderLayerGroup;
};

/** The collaboration slider: no layers, a level rising from the bottom with
    the parameter's caption and value text. */
class TVKSliderRVCollabPrimary final : public TVKKnobLayerGroupBase
{
public:
    using TVKKnobLayerGroupBase::TVKKnobLayerGroupBase;

    void paint (juce::Graphics& g) override;
    void repaintModulationLayer() override { repaint(); }
    void repaintLayers() override { repaint(); }

    /** Not owned; the knob owns the group. */
    TVKParameterKnob* knob = nullptr;
};
