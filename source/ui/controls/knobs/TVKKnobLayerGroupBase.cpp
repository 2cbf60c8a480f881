/*
 * Keeps a knob's drawn layers stacked over one area and answers layout questions from the row of
 * its style. A layer enters through addOwnedLayer, which records it in the owning list and, if it
 * shows modulation, also as a plain pointer in a second list. The two lists split the work:
 * modulation layers can be repainted alone, while the remaining ones can be held as pictures.
 */
#include "ui/controls/knobs/TVKKnobLayerGroupBase.h"

#include <algorithm>

#include "ui/kit/TVKCachedComponentImage.h"

TVKKnobLayerGroupBase::TVKKnobLayerGroupBase (int styleToUse)
    : layout (getKnobStyleLayout (styleToUse)), style (styleToUse)
{
    setInterceptsMouseClicks (false, false);
}

// The layers go before the component base, top first, so no layer outlives
// its place among the group's children.
TVKKnobLayerGroupBase::~TVKKnobLayerGroupBase()
{
    // These pointers do not own, so they go before the layers they point at are destroyed.
    modulationLayers.clear();

    while (! layers.empty())
        layers.pop_back();
}

void TVKKnobLayerGroupBase::addOwnedLayer (std::unique_ptr<TVKKnobLayerBase> layer, bool showsModulation)
{
    jassert (layer != nullptr);
    // A group that has no size yet gives the layer an empty area; resized() lays it out again once
    // the group gets its bounds.
    layer->setBounds (getLocalBounds());
    addAndMakeVisible (*layer);

    // The pointer must be taken before the move below, which leaves `layer` null.
    if (showsModulation)
        modulationLayers.push_back (layer.get());

    layers.push_back (std::move (layer));
}

TVKKnobLayerBase* TVKKnobLayerGroupBase::getLayer (int index) const noexcept
{
    // With three layers, 0 to 2 find one, while -1 and 3 give null.
    return juce::isPositiveAndBelow (index, (int) layers.size()) ? layers[(size_t) index].get() : nullptr;
}

void TVKKnobLayerGroupBase::resized()
{
    for (auto& layer : layers)
        layer->setBounds (getLocalBounds());
}

void TVKKnobLayerGroupBase::repaintModulationLayer()
{
    for (auto* layer : modulationLayers)
        layer->repaint();
}

void TVKKnobLayerGroupBase::repaintLayers()
{
    for (auto& layer : layers)
        layer->repaint();
}

void TVKKnobLayerGroupBase::setStillLayersBuffered (bool shouldBeBuffered)
{
    // A layer counts as still when the modulation list does not hold it, so a layer must be marked
    // when it is added or its picture is kept while modulation animates.
    for (auto& layer : layers)
        if (std::find (modulationLayers.begin(), modulationLayers.end(), layer.get()) == modulationLayers.end())
            TVKCachedComponentImage::setBuffered (*layer, shouldBeBuffered);
}

juce::Slider::SliderStyle TVKKnobLayerGroupBase::getSliderStyle() const
{
    return layout.sliderStyle;
}
juce::Rectangle<int> TVKKnobLayerGroupBase::getFixedBounds() const
{
    return layout.fixedBounds;
}
juce::Rectangle<int> TVKKnobLayerGroupBase::getKnobBounds() const
{
    return layout.knobBounds;
}
juce::Rectangle<int> TVKKnobLayerGroupBase::getModulationSliderBounds() const
{
    return layout.modulationSliderBounds;
}

juce::Rectangle<int> TVKKnobLayerGroupBase::getModulationDropdownBounds() const
{
    return layout.modulationDropdownBounds;
}

juce::Colour TVKKnobLayerGroupBase::getLabelAccentColour() const
{
    return layout.labelAccentColour;
}
juce::Colour TVKKnobLayerGroupBase::getLabelColour() const
{
    return layout.labelColour;
}
bool TVKKnobLayerGroupBase::hasFixedSize() const
{
    return layout.fixedSize;
}
bool TVKKnobLayerGroupBase::isBufferedToImage() const
{
    return layout.bufferedToImage;
}
bool TVKKnobLayerGroupBase::showsParameterLabel() const
{
    return layout.showsParameterLabel;
}
float TVKKnobLayerGroupBase::getLabelWidthProportion() const
{
    return layout.labelWidthProportion;
}
int TVKKnobLayerGroupBase::getLabelY() const
{
    return layout.labelY;
}
juce::Font TVKKnobLayerGroupBase::getLabelFont() const
{
    return getKnobStyleLabelFont (layout);
}
juce::Justification TVKKnobLayerGroupBase::getLabelJustification() const
{
    return layout.labelJustification;
}
int TVKKnobLayerGroupBase::getLabelPlacement() const
{
    return layout.labelPlacement;
}
