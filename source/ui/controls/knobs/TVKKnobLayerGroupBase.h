#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/knobs/TVKKnobLayerBase.h"
#include "ui/controls/knobs/TVKKnobStyleLayouts.h"

/** The transparent component over a whole knob that holds its drawn layers
    (bottom to top) and answers the container's layout questions for one
    style. The layout operations answer from the style's row of
    getKnobStyleLayout; a concrete group overrides only what it draws.

    The group owns its layers and lays each over its whole area. Layers
    added as modulation layers are the ones repaintModulationLayer repaints.

    Threads: message thread only. */
class TVKKnobLayerGroupBase : public juce::Component
{
public:
    explicit TVKKnobLayerGroupBase (int style);
    ~TVKKnobLayerGroupBase() override;

    /** Takes the layer, adds it on top of the others and shows it. */
    template <typename Layer>
    Layer& addLayer (std::unique_ptr<Layer> layer, bool showsModulation = false)
    {
        auto& added = *layer;
        addOwnedLayer (std::move (layer), showsModulation);
        return added;
    }

    int getNumLayers() const noexcept { return (int) layers.size(); }
    /** Bottom first; null out of range. */
    TVKKnobLayerBase* getLayer (int index) const noexcept;
    int getStyle() const noexcept { return style; }

    void resized() override;

    /** Repaints the layers that show modulation. */
    virtual void repaintModulationLayer();
    /** Repaints every layer. */
    virtual void repaintLayers();
    /** Keeps a picture of each layer that shows no modulation (on), or of
        none (off): while the modulation animates, the layers beneath and
        above it are then copied, not drawn again, at every frame. */
    void setStillLayersBuffered (bool shouldBeBuffered);
    virtual juce::Slider::SliderStyle getSliderStyle() const;
    virtual juce::Rectangle<int> getFixedBounds() const;
    virtual juce::Rectangle<int> getKnobBounds() const;
    virtual juce::Rectangle<int> getModulationSliderBounds() const;
    virtual juce::Rectangle<int> getModulationDropdownBounds() const;
    virtual juce::Colour getLabelAccentColour() const;
    virtual juce::Colour getLabelColour() const;
    virtual bool hasFixedSize() const;
    virtual bool isBufferedToImage() const;
    virtual bool showsParameterLabel() const;
    virtual float getLabelWidthProportion() const;
    /** 0 means the default top, container height - 20. */
    virtual int getLabelY() const;
    virtual juce::Font getLabelFont() const;
    virtual juce::Justification getLabelJustification() const;
    virtual int getLabelPlacement() const;

protected:
    const TVKKnobStyleLayout& layout;

private:
    void addOwnedLayer (std::unique_ptr<TVKKnobLayerBase> layer, bool showsModulation);

    const int style;
    std::vector<std::unique_ptr<TVKKnobLayerBase>> layers;
    std::vector<TVKKnobLayerBase*> modulationLayers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKKnobLayerGroupBase)
};
