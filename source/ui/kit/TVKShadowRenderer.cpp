/*
 * Turns a shape into a picture of its blurred shadows and keeps that picture between paints.
 * drawShadow renders the layers into cachedImage while cacheValid is false, then hands over to
 * drawScaledCopy, which keeps a second picture resampled to device pixels, or draws the cache
 * directly when that declines. renderLayer does the work for one layer: a mask of the shape, a
 * blur, and the mask filled with the layer's colour. The layers come from a constant table through
 * setShadowType, or one by one through addLayer, and must be in place before the drawShadow that
 * rebuilds the cache.
 */
#include "ui/kit/TVKShadowRenderer.h"

#include <cmath>

#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKStackBlur.h"

namespace
{
struct PresetLayer
{
    juce::uint32 argb;
    int xOffset, yOffset, radius;
    bool isInner;
};

struct Preset
{
    PresetLayer first;
    PresetLayer second; // argb 0: none
};

constexpr bool inner = true;
constexpr PresetLayer none { 0, 0, 0, 0, false };

// Light layers offset up and left paired with dark ones down and right
// (0, 1, 9-15, 27-30); two graded series of a downward layer with a faint
// tight second one (3-8, 18-23).
constexpr Preset presets[TVKShadowRenderer::numPresets] {
    { { 0x40606170, 3, 3, 6, false }, { 0xFFFFFFFF, -3, -3, 4, false } },   // 0
    { { 0x40606170, 2, 2, 4, false }, { 0xFFFFFFFF, -2, -2, 4, false } },   // 1
    { { 0x52606170, 0, 1, 4, inner }, none },                               // 2
    { { 0x29606170, 0, 1, 2, false }, { 0x1428293D, 0, 0, 1, false } },     // 3
    { { 0x29606170, 0, 2, 4, false }, { 0x0A28293D, 0, 0, 1, false } },     // 4
    { { 0x29606170, 0, 4, 8, false }, { 0x0A28293D, 0, 0, 2, false } },     // 5
    { { 0x29606170, 0, 8, 16, false }, { 0x0A28293D, 0, 2, 4, false } },    // 6
    { { 0x29606170, 0, 16, 24, false }, { 0x0A28293D, 0, 2, 8, false } },   // 7
    { { 0x29606170, 0, 20, 32, false }, { 0x0A28293D, 0, 2, 8, false } },   // 8
    { { 0xBF434B55, -2, -2, 10, false }, { 0x45060809, 3, 3, 10, false } }, // 9
    { { 0xCC434B55, -4, -4, 11, false }, { 0x40060809, 4, 5, 11, false } }, // 10
    { { 0x75060809, 5, 8, 20, false }, { 0x0AFFFFFF, -8, -6, 24, false } }, // 11
    { { 0xFF535B69, -2, -2, 10, false }, { 0x4C060809, 3, 3, 10, false } }, // 12
    { { 0xCC535B69, -5, -5, 11, false }, { 0x42060809, 5, 6, 11, false } }, // 13
    { { 0xFF535B69, -8, -6, 24, false }, { 0x7A060809, 5, 8, 20, false } }, // 14
    { { 0x876C788C, -2, -2, 4, false }, { 0x59272C33, 2, 2, 4, false } },   // 15
    { { 0x52000000, 0, 1, 4, inner }, none },                               // 16
    { { 0x52000000, 0, 1, 1, inner }, none },                               // 17
    { { 0x52000000, 0, 1, 2, false }, { 0x1428293D, 0, 0, 1, false } },     // 18
    { { 0x52000000, 0, 2, 4, false }, { 0x0A000000, 0, 0, 1, false } },     // 19
    { { 0x52000000, 0, 4, 8, false }, { 0x0A000000, 0, 0, 2, false } },     // 20
    { { 0x52000000, 0, 8, 16, false }, { 0x0A000000, 0, 2, 4, false } },    // 21
    { { 0x52000000, 0, 16, 24, false }, { 0x0A000000, 0, 2, 8, false } },   // 22
    { { 0x52000000, 0, 20, 32, false }, { 0x0A000000, 0, 2, 8, false } },   // 23
    { { 0x29000000, 0, 2, 4, false }, { 0x29000000, 0, -2, 4, false } },    // 24
    { { 0x33000000, 1, 0, 4, false }, none },                               // 25
    { { 0x52000000, 0, -2, 2, inner }, { 0x52000000, 0, 2, 2, inner } },    // 26
    { { 0xBF535B69, -1, -1, 4, false }, { 0x540A0B0D, 2, 2, 4, false } },   // 27
    { { 0xBF535B69, -1, -1, 4, false }, { 0x540A0B0D, 1, 1, 5, false } },   // 28
    { { 0x66535B69, -2, -2, 3, false }, { 0x5C090A0C, 3, 3, 4, false } },   // 29
    { { 0x66535B69, -1, -1, 4, false }, { 0x5C090A0C, 2, 2, 5, false } },   // 30
    { { 0xA1000000, 0, 1, 2, false }, none },                               // 31
};

// A NaN or a coordinate beyond any image has no pixels to shadow, and would
// reach the rasteriser's integer conversions.
bool hasDrawableCoordinates (const juce::Path& shape)
{
    // 2 to the power of 24 is 16777216, the limit up to which a float holds every whole number. A
    // comparison with NaN is false, so the less-than below turns away NaN as well as infinity.
    constexpr float largestCoordinate = 1 << 24;
    const auto usable = [] (float value) { return std::abs (value) < largestCoordinate; };

    for (juce::Path::Iterator element (shape); element.next();)
    {
        using Type = juce::Path::Iterator::PathElementType;

        // Closing a sub-path carries no point of its own, so its coordinates are not looked at.
        if (element.elementType == Type::closePath)
            continue;
        if (! usable (element.x1) || ! usable (element.y1))
            return false;
        // A start or a line has one point, a quadratic curve two and a cubic three; the points an
        // element does not have must not be tested.
        if (element.elementType != Type::startNewSubPath && element.elementType != Type::lineTo &&
            (! usable (element.x2) || ! usable (element.y2)))
            return false;
        if (element.elementType == Type::cubicTo && (! usable (element.x3) || ! usable (element.y3)))
            return false;
    }

    return true;
}

TVKShadowLayer toLayer (const PresetLayer& layer)
{
    return { juce::Colour (layer.argb), layer.xOffset, layer.yOffset, layer.radius, 0, layer.isInner };
}
} // namespace

juce::Array<TVKShadowLayer> TVKShadowRenderer::getPresetLayers (int type)
{
    juce::Array<TVKShadowLayer> result;

    // An unknown number yields no layers instead of reading past the table. numPresets itself, the
    // value shadowType starts with, is such a number.
    if (type < 0 || type >= numPresets)
        return result;

    const auto& preset = presets[type];
    result.add (toLayer (preset.first));

    // Zero marks an absent second layer: preset 2 gives one layer, preset 0 gives two.
    if (preset.second.argb != 0)
        result.add (toLayer (preset.second));

    return result;
}

void TVKShadowRenderer::setShadowType (int type)
{
    // This return comes before the layers are touched, so layers added by hand survive a repeated
    // call with the same number.
    if (type == shadowType)
        return;

    layers.clearQuick();

    for (const auto& layer : getPresetLayers (type))
        addLayer (layer);

    shadowType = type;
    cacheValid = false;
}

// Leaves cacheValid alone: a layer added while the cache is valid shows only after the next
// rebuild. A change of preset drops it again.
void TVKShadowRenderer::addLayer (const TVKShadowLayer& layer)
{
    layers.add (layer);
}

void TVKShadowRenderer::drawShadow (juce::Graphics& g, juce::Rectangle<int> area, juce::Path shape)
{
    if (! cacheValid)
    {
        const auto width = area.getWidth();
        const auto height = area.getHeight();

        // An area without extent leaves no image, yet the cache counts as valid afterwards, so
        // nothing is drawn until something clears cacheValid. An image that already has the right
        // size is reused, but has to be wiped because the layers blend onto what is there.
        if (width <= 0 || height <= 0)
            cachedImage = {};
        else if (cachedImage.isValid() && cachedImage.getWidth() == width && cachedImage.getHeight() == height)
            cachedImage.clear (cachedImage.getBounds());
        else
            cachedImage = juce::Image (juce::Image::ARGB, width, height, true);

        // The image's corner stands for the area's corner, so the margins move the shape from its
        // own coordinates into the image's.
        shape.applyTransform (
            juce::AffineTransform::translation (static_cast<float> (xMargin), static_cast<float> (yMargin)));

        // A shape that cannot be drawn leaves the image clear rather than keeping the old shadow.
        if (cachedImage.isValid() && hasDrawableCoordinates (shape))
        {
            juce::Graphics imageContext (cachedImage);

            // Later layers go over earlier ones, so the order of the list matters.
            for (const auto& layer : layers)
                renderLayer (imageContext, shape, layer);
        }

        cacheValid = true;
        // The scaled copy was made from the old cache. Its scale and size could still match, so
        // drawScaledCopy would not notice the change by itself.
        scaledImage = {};
    }

    if (cachedImage.isValid() && ! drawScaledCopy (g, area))
    {
        // At equal sizes the picture only has to be moved; otherwise it is stretched to the area.
        if (cachedImage.getWidth() == area.getWidth() && cachedImage.getHeight() == area.getHeight())
            drawImageWithinClip (g, cachedImage,
                                 juce::AffineTransform::translation ((float) area.getX(), (float) area.getY()));
        else
            g.drawImage (cachedImage, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0,
                         cachedImage.getWidth(), cachedImage.getHeight());
    }

    lastShape = std::move (shape);
}

// True means the shadow has been dealt with, even when the clip left nothing to draw. False sends
// drawShadow back to drawing the cache itself.
bool TVKShadowRenderer::drawScaledCopy (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return false;

    const auto origin = area.getPosition().toFloat();
    auto pixels = TVKDevicePixels::of (g, origin);

    if (! pixels.has_value())
    {
        // A context that does not tell where it lands: only a whole factor
        // keeps whole component coordinates on whole device pixels.
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

        // A factor of 2 or 3 goes on; 1 or 1.5 returns to the plain cache.
        if (scale < 2.0f || scale != std::floor (scale))
            return false;

        pixels = TVKDevicePixels { scale, {} };
    }
    else if (pixels->scale == 1.0f && pixels->phase.isOrigin())
    {
        // The cache itself lands on whole pixels.
        return false;
    }

    // A clear device pixel all round: the rasteriser covers a picture's last
    // column and row only partly where they meet the image's edge.
    constexpr int border = 1;
    // The border counts on both sides, so a picture of 100 x 40 device pixels gets an image of 102
    // x 42.
    const auto size =
        pixels->cacheSize ((float) area.getWidth(), (float) area.getHeight()) + juce::Point (2, 2) * border;

    if (! scaledImage.isValid() || ! scaledPixels.matches (*pixels) || scaledImage.getWidth() != size.x ||
        scaledImage.getHeight() != size.y)
    {
        // A fresh clear image is needed here, since the border pixels are never drawn on.
        scaledImage = juce::Image (juce::Image::ARGB, size.x, size.y, true);
        scaledPixels = *pixels;
        juce::Graphics scaledContext (scaledImage);
        scaledContext.addTransform (pixels->toCache().translated ((float) border, (float) border));
        // The source is the whole cache and the target is the area's size, so a cache made for
        // another size is stretched here just as in drawShadow.
        scaledContext.drawImage (cachedImage, 0, 0, area.getWidth(), area.getHeight(), 0, 0, cachedImage.getWidth(),
                                 cachedImage.getHeight());
    }

    // The copy is up to date by now and only the blit depends on the clip. The steps undo those of
    // the rendering in reverse: first the border goes, then the device scaling, and last the
    // picture moves to the area's corner.
    if (g.getInternalContext().clipRegionIntersects (area))
        drawImageWithinClip (g, scaledImage,
                             juce::AffineTransform::translation ((float) -border, (float) -border)
                                 .followedBy (scaledPixels.fromCache())
                                 .translated (origin));

    return true;
}

// Renders one layer onto the image: picks the part of the layer that can matter, draws the shape
// into a mask of that size, blurs it and uses it as a stencil for the layer's colour.
void TVKShadowRenderer::renderLayer (juce::Graphics& imageContext, const juce::Path& shape,
                                     const TVKShadowLayer& layer) const
{
    const auto bounds = shape.getBounds();
    const auto left = static_cast<int> (std::floor (bounds.getX()));
    const auto top = static_cast<int> (std::floor (bounds.getY()));
    const auto right = static_cast<int> (std::ceil (bounds.getRight()));
    const auto bottom = static_cast<int> (std::ceil (bounds.getBottom()));
    // A shape from 10 to 50 across with an offset of 3 and a radius of 6 gets a layer area that
    // starts at 10 + 3 - 6 - 1 = 6 and is 40 + 12 + 2 = 54 wide.
    const auto radius = layer.radius;

    // The layer's own radius sizes the rectangle, not the clamped blur radius.
    const juce::Rectangle<int> layerArea (left + layer.xOffset - radius - 1, top + layer.yOffset - radius - 1,
                                          juce::jmax (0, right - left + 2 * radius + 2),
                                          juce::jmax (0, bottom - top + 2 * radius + 2));

    // Only what the blur can carry into the image is rendered.
    const auto clip = imageContext.getClipBounds();
    // Mask pixels just outside the clip still bleed into it, so the clip grows by the radius and
    // one pixel on each side. This also bounds the mask for a shape far larger than the image.
    const juce::Rectangle<int> reach (clip.getX() - radius - 1, clip.getY() - radius - 1,
                                      juce::jmax (0, clip.getWidth() + 2 * radius + 2),
                                      juce::jmax (0, clip.getHeight() + 2 * radius + 2));
    const auto visible = layerArea.getIntersection (reach);

    // At radius 0 the margin alone is 2 pixels, so a shape without extent ends here.
    if (visible.getWidth() <= 2 || visible.getHeight() <= 2)
        return;

    // The mask holds coverage only; the colour comes in when it is drawn.
    juce::Image mask (juce::Image::SingleChannel, visible.getWidth(), visible.getHeight(), true);

    {
        juce::Graphics maskContext (mask);
        maskContext.setColour (juce::Colours::white);

        // Maps image coordinates to mask coordinates and includes the layer's offset, which is why
        // the mask is later drawn at the corner of visible with no offset added.
        auto placement = juce::AffineTransform::translation (static_cast<float> (layer.xOffset - visible.getX()),
                                                             static_cast<float> (layer.yOffset - visible.getY()));

        // No preset spreads; a spread scales the shape about its centre first.
        if (layer.spread != 0 && right > left && bottom > top)
        {
            // A spread of 4 on a shape 40 wide scales by 1.1 for an outer layer and 0.9 for an
            // inner one, which moves each side by 2.
            const auto direction = layer.isInner ? -1.0f : 1.0f;
            const auto scaleX =
                1.0f + direction * static_cast<float> (layer.spread) / static_cast<float> (right - left);
            const auto scaleY =
                1.0f + direction * static_cast<float> (layer.spread) / static_cast<float> (bottom - top);
            placement = juce::AffineTransform::scale (scaleX, scaleY, bounds.getCentreX(), bounds.getCentreY())
                            .followedBy (placement);
        }

        // An inner layer blurs the outline, not the filled shape; without a spread the stroke is 1
        // wide.
        if (layer.isInner)
            maskContext.strokePath (shape,
                                    juce::PathStrokeType (static_cast<float> (2 * layer.spread + 1),
                                                          juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                                    placement);
        else
            maskContext.fillPath (shape, placement);
    }

    TVKStackBlur::blurSingleChannel (mask, radius);

    imageContext.setColour (layer.colour);

    if (layer.isInner)
    {
        // The clip is the shape where it really sits, without the layer's offset. It has to be
        // undone afterwards, or the next layer would be confined to the shape and would measure
        // its reach from the smaller clip.
        juce::Graphics::ScopedSaveState saved (imageContext);
        imageContext.reduceClipRegion (shape);
        imageContext.drawImageAt (mask, visible.getX(), visible.getY(), true);
    }
    else
    {
        imageContext.drawImageAt (mask, visible.getX(), visible.getY(), true);
    }
}
