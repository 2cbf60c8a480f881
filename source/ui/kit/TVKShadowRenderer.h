#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/kit/TVKDrawingUtilities.h"

/** One layer of a shadow preset. */
struct TVKShadowLayer
{
    juce::Colour colour;
    int xOffset = 0;
    int yOffset = 0;
    int radius = 0;
    /** Growth of the shape before blurring (outer) or shrinkage (inner); 0 in every preset. */
    int spread = 0;
    /** Drawn inside the shape along its outline instead of outside it. */
    bool isInner = false;
};

/** Renders the layers of one of the 32 shadow presets for one shape into a
    cached image and draws that image. Owners pick a preset, set the margins
    and call drawShadow from their own paint.

    The expensive part (a blurred mask per layer) runs only while the cache is
    invalid: after construction, after setShadowType with another number, or
    when an owner clears cacheValid itself. While it is valid, drawShadow looks
    at neither the shape nor the area's size, so a larger area shows the old
    image stretched; owners whose shape changes compare it with lastShape and
    clear cacheValid.

    Drawn through any pixel scale but 1 (a scaled editor, a display's scale),
    the cache would be resampled on every paint; the resampled picture is kept
    instead, at the window's pixels (TVKDevicePixels), for that scale, the
    fraction of a pixel the area lands on and the area's size, and blitted.

    Threads: message thread (paint routines). */
class TVKShadowRenderer
{
public:
    static constexpr int numPresets = 32;

    /** The layers of a preset in drawing order; none outside 0..31. */
    static juce::Array<TVKShadowLayer> getPresetLayers (int type);

    /** Takes the preset's layers; the same number keeps the cache. */
    void setShadowType (int type);
    void addLayer (const TVKShadowLayer& layer);

    /** Draws the shadow of `shape` into `area`, rebuilding the cache (an ARGB
        image of the area's size) first when it is invalid. The shape is
        consumed: it becomes lastShape, translated by the margins when this
        call rebuilt the cache. */
    void drawShadow (juce::Graphics& g, juce::Rectangle<int> area, juce::Path shape);

    int getShadowType() const noexcept { return shadowType; }
    const juce::Array<TVKShadowLayer>& getLayers() const noexcept { return layers; }
    const juce::Image& getCachedImage() const noexcept { return cachedImage; }
    /** The cache as drawn at the window's pixels; invalid until drawn at a scale but 1. */
    const juce::Image& getScaledImage() const noexcept { return scaledImage; }

    bool cacheValid = false;
    juce::Path lastShape;
    /** Where the shape sits inside the drawn area; changing them keeps the cache. */
    int xMargin = 0;
    int yMargin = 0;

private:
    void renderLayer (juce::Graphics& imageContext, const juce::Path& shape, const TVKShadowLayer& layer) const;
    bool drawScaledCopy (juce::Graphics& g, juce::Rectangle<int> area);

    juce::Image cachedImage;
    juce::Image scaledImage;
    TVKDevicePixels scaledPixels;
    int shadowType = numPresets;
    juce::Array<TVKShadowLayer> layers;
};
