#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "KitImageProbes.h"
#include "ui/kit/TVKShadowRenderer.h"
#include "ui/kit/TVKStackBlur.h"

namespace
{
using orvia::test::alphaAt;
using orvia::test::alphaCentroid;
using orvia::test::countInked;
using orvia::test::renderImage;
using orvia::test::samePixels;

juce::Path rectanglePath (juce::Rectangle<int> r)
{
    juce::Path path;
    path.addRectangle (r.toFloat());
    return path;
}

// The shadow of `shape` by a renderer that holds only `layer`, in an image of `size`.
juce::Image renderLayer (const TVKShadowLayer& layer, juce::Rectangle<int> shape, int size)
{
    TVKShadowRenderer renderer;
    renderer.addLayer (layer);
    return renderImage (size, size,
                        [&] (juce::Graphics& g) {
                            renderer.drawShadow (g, { 0, 0, size, size }, rectanglePath (shape));
                        });
}

TEST (ShadowPresets, LayersOfEveryPreset)
{
    struct Layer
    {
        juce::uint32 argb;
        int x, y, radius;
        bool inner;
    };
    struct Preset
    {
        int layers;
        Layer first, second;
    };

    constexpr bool in = true;
    const Preset expected[] {
        { 2, { 0x40606170, 3, 3, 6, false }, { 0xFFFFFFFF, -3, -3, 4, false } },
        { 2, { 0x40606170, 2, 2, 4, false }, { 0xFFFFFFFF, -2, -2, 4, false } },
        { 1, { 0x52606170, 0, 1, 4, in }, {} },
        { 2, { 0x29606170, 0, 1, 2, false }, { 0x1428293D, 0, 0, 1, false } },
        { 2, { 0x29606170, 0, 2, 4, false }, { 0x0A28293D, 0, 0, 1, false } },
        { 2, { 0x29606170, 0, 4, 8, false }, { 0x0A28293D, 0, 0, 2, false } },
        { 2, { 0x29606170, 0, 8, 16, false }, { 0x0A28293D, 0, 2, 4, false } },
        { 2, { 0x29606170, 0, 16, 24, false }, { 0x0A28293D, 0, 2, 8, false } },
        { 2, { 0x29606170, 0, 20, 32, false }, { 0x0A28293D, 0, 2, 8, false } },
        { 2, { 0xBF434B55, -2, -2, 10, false }, { 0x45060809, 3, 3, 10, false } },
        { 2, { 0xCC434B55, -4, -4, 11, false }, { 0x40060809, 4, 5, 11, false } },
        { 2, { 0x75060809, 5, 8, 20, false }, { 0x0AFFFFFF, -8, -6, 24, false } },
        { 2, { 0xFF535B69, -2, -2, 10, false }, { 0x4C060809, 3, 3, 10, false } },
        { 2, { 0xCC535B69, -5, -5, 11, false }, { 0x42060809, 5, 6, 11, false } },
        { 2, { 0xFF535B69, -8, -6, 24, false }, { 0x7A060809, 5, 8, 20, false } },
        { 2, { 0x876C788C, -2, -2, 4, false }, { 0x59272C33, 2, 2, 4, false } },
        { 1, { 0x52000000, 0, 1, 4, in }, {} },
        { 1, { 0x52000000, 0, 1, 1, in }, {} },
        { 2, { 0x52000000, 0, 1, 2, false }, { 0x1428293D, 0, 0, 1, false } },
        { 2, { 0x52000000, 0, 2, 4, false }, { 0x0A000000, 0, 0, 1, false } },
        { 2, { 0x52000000, 0, 4, 8, false }, { 0x0A000000, 0, 0, 2, false } },
        { 2, { 0x52000000, 0, 8, 16, false }, { 0x0A000000, 0, 2, 4, false } },
        { 2, { 0x52000000, 0, 16, 24, false }, { 0x0A000000, 0, 2, 8, false } },
        { 2, { 0x52000000, 0, 20, 32, false }, { 0x0A000000, 0, 2, 8, false } },
        { 2, { 0x29000000, 0, 2, 4, false }, { 0x29000000, 0, -2, 4, false } },
        { 1, { 0x33000000, 1, 0, 4, false }, {} },
        { 2, { 0x52000000, 0, -2, 2, in }, { 0x52000000, 0, 2, 2, in } },
        { 2, { 0xBF535B69, -1, -1, 4, false }, { 0x540A0B0D, 2, 2, 4, false } },
        { 2, { 0xBF535B69, -1, -1, 4, false }, { 0x540A0B0D, 1, 1, 5, false } },
        { 2, { 0x66535B69, -2, -2, 3, false }, { 0x5C090A0C, 3, 3, 4, false } },
        { 2, { 0x66535B69, -1, -1, 4, false }, { 0x5C090A0C, 2, 2, 5, false } },
        { 1, { 0xA1000000, 0, 1, 2, false }, {} },
    };
    static_assert (std::size (expected) == TVKShadowRenderer::numPresets);

    for (int type = 0; type < TVKShadowRenderer::numPresets; ++type)
    {
        TVKShadowRenderer renderer;
        renderer.setShadowType (type);
        const auto& layers = renderer.getLayers();
        const auto& preset = expected[type];
        ASSERT_EQ (layers.size(), preset.layers) << "preset " << type;

        for (int i = 0; i < preset.layers; ++i)
        {
            const auto& want = i == 0 ? preset.first : preset.second;
            const auto& layer = layers.getReference (i);
            EXPECT_EQ (layer.colour.getARGB(), want.argb) << "preset " << type << " layer " << i;
            EXPECT_EQ (layer.xOffset, want.x) << "preset " << type << " layer " << i;
            EXPECT_EQ (layer.yOffset, want.y) << "preset " << type << " layer " << i;
            EXPECT_EQ (layer.radius, want.radius) << "preset " << type << " layer " << i;
            EXPECT_EQ (layer.spread, 0) << "preset " << type << " layer " << i;
            EXPECT_EQ (layer.isInner, want.inner) << "preset " << type << " layer " << i;
        }
    }
}

// Each layer of each preset, rendered alone: an outer layer's blurred copy of
// the shape is centred on the shape moved by the layer's offset and reaches
// the layer's colour where the shape is wider than the blur; an inner layer
// stays inside the shape, darkest along the edge the offset moves away from.
TEST (ShadowPresets, EveryLayerIsDarkestAtItsOffset)
{
    for (int type = 0; type < TVKShadowRenderer::numPresets; ++type)
    {
        for (const auto& layer : TVKShadowRenderer::getPresetLayers (type))
        {
            const auto where = "preset " + std::to_string (type) + " layer " +
                               juce::String::toHexString ((int) layer.colour.getARGB()).toStdString();
            const auto blur = juce::jmax (layer.radius, TVKStackBlur::minimumRadius);

            if (! layer.isInner)
            {
                const auto side = 2 * blur + 8;
                const auto margin = juce::jmax (std::abs (layer.xOffset), std::abs (layer.yOffset)) + blur + 4;
                const juce::Rectangle<int> shape (margin, margin, side, side);
                const auto image = renderLayer (layer, shape, side + 2 * margin);

                const auto centre = alphaCentroid (image);
                EXPECT_NEAR (centre.x, shape.getCentreX() + layer.xOffset, 0.5) << where;
                EXPECT_NEAR (centre.y, shape.getCentreY() + layer.yOffset, 0.5) << where;

                const auto darkest =
                    image.getPixelAt (shape.getCentreX() + layer.xOffset, shape.getCentreY() + layer.yOffset);
                EXPECT_NEAR (darkest.getAlpha(), layer.colour.getAlpha(), 1) << where;

                // Colour precision falls with the alpha of the premultiplied pixel.
                const auto tolerance = 255 / juce::jmax (1, (int) layer.colour.getAlpha()) + 2;
                EXPECT_NEAR (darkest.getRed(), layer.colour.getRed(), tolerance) << where;
                EXPECT_NEAR (darkest.getGreen(), layer.colour.getGreen(), tolerance) << where;
                EXPECT_NEAR (darkest.getBlue(), layer.colour.getBlue(), tolerance) << where;
            }
            else
            {
                const juce::Rectangle<int> shape (8, 8, 24, 24);
                const auto image = renderLayer (layer, shape, 40);

                EXPECT_EQ (countInked (image) - countInked (image, shape), 0) << where << ": ink outside the shape";

                int darkestRow = -1, darkestAlpha = 0;

                for (int y = shape.getY(); y < shape.getBottom(); ++y)
                    if (alphaAt (image, shape.getCentreX(), y) > darkestAlpha)
                    {
                        darkestAlpha = alphaAt (image, shape.getCentreX(), y);
                        darkestRow = y;
                    }

                EXPECT_GT (darkestAlpha, 0) << where;
                const auto reach = std::abs (layer.yOffset) + 1;

                if (layer.yOffset > 0)
                    EXPECT_LE (darkestRow, shape.getY() + reach) << where;
                else
                    EXPECT_GE (darkestRow, shape.getBottom() - 1 - reach) << where;
            }
        }
    }
}

TEST (ShadowPresets, NumbersOutsideTheTableDrawNothing)
{
    for (const auto type : { 32, 33, 1000, -1 })
    {
        TVKShadowRenderer renderer;
        renderer.setShadowType (21);
        auto draw = [&]
        {
            return renderImage (120, 120,
                                [&] (juce::Graphics& g) {
                                    renderer.drawShadow (g, { 0, 0, 120, 120 }, rectanglePath ({ 30, 30, 60, 40 }));
                                });
        };
        ASSERT_GT (countInked (draw()), 0);

        // The reused image of the same size is cleared before nothing is drawn into it.
        renderer.setShadowType (type);
        EXPECT_TRUE (renderer.getLayers().isEmpty()) << type;
        EXPECT_EQ (countInked (draw()), 0) << type;
        EXPECT_EQ (countInked (renderer.getCachedImage()), 0) << type;
    }
}

TEST (ShadowRenderer, CacheKeepsTheImageUntilThePresetChanges)
{
    TVKShadowRenderer renderer;
    renderer.xMargin = 10;
    renderer.yMargin = 10;
    renderer.setShadowType (21);

    const juce::Rectangle<int> area (0, 0, 100, 100);
    const auto first = rectanglePath ({ 20, 20, 40, 30 });
    const auto moved = rectanglePath ({ 30, 5, 40, 30 });
    const auto draw = [&] (juce::Rectangle<int> into, const juce::Path& shape)
    { return renderImage (200, 200, [&] (juce::Graphics& g) { renderer.drawShadow (g, into, shape); }); };

    const auto original = draw (area, first);
    EXPECT_TRUE (renderer.cacheValid);
    // Rebuilt: the shape as the cache drew it, moved by the margins.
    EXPECT_EQ (renderer.lastShape, rectanglePath ({ 30, 30, 40, 30 }));

    // The same preset keeps the cache: another shape draws the old image.
    renderer.setShadowType (21);
    EXPECT_TRUE (renderer.cacheValid);
    EXPECT_TRUE (samePixels (draw (area, moved), original));
    EXPECT_EQ (renderer.lastShape, moved);

    // ... and a larger area shows it stretched.
    const auto stretched = draw ({ 0, 0, 200, 200 }, moved);
    const auto originalCentre = alphaCentroid (original);
    const auto stretchedCentre = alphaCentroid (stretched);
    EXPECT_NEAR (stretchedCentre.x, 2.0 * originalCentre.x, 1.0);
    EXPECT_NEAR (stretchedCentre.y, 2.0 * originalCentre.y, 1.0);
    EXPECT_EQ (renderer.getCachedImage().getWidth(), 100);

    // Another preset rebuilds at the next draw, for the shape of that draw.
    renderer.setShadowType (20);
    EXPECT_FALSE (renderer.cacheValid);
    const auto rebuilt = draw (area, moved);
    EXPECT_TRUE (renderer.cacheValid);
    EXPECT_FALSE (samePixels (rebuilt, original));
    EXPECT_LT (alphaCentroid (rebuilt).y, originalCentre.y - 10.0);
}

// Through a scaled context the renderer blits a kept copy of the cache: the
// same pixels as the cache resampled by the context, kept across paints, built
// whole whatever the first paint's clip, and dropped with the cache. Between
// whole scales too, where the area lands a fraction of a pixel off whole
// ones: the copy is made at the window's pixels, that fraction included.
TEST (ShadowRenderer, ScaledPaintsMatchTheResampledCache)
{
    struct Case
    {
        float scale;
        juce::Rectangle<int> area;
        // Where the context's origin lands in the image's pixels.
        juce::Point<float> offset;
    };
    const Case cases[] {
        { 2.0f, { 0, 0, 80, 60 }, {} },
        { 2.0f, { 13, 7, 80, 60 }, {} },
        { 2.0f, { 5, 3, 120, 90 }, {} }, // the cache stretched
        { 3.0f, { 9, 4, 80, 60 }, {} },
        { 1.5f, { 13, 7, 80, 60 }, {} },
        { 1.25f, { 13, 7, 80, 60 }, {} },
        { 1.25f, { 13, 7, 80, 60 }, { 0.3f, 0.6f } },
        { 1.5f, { 5, 3, 120, 90 }, { 0.7f, 0.1f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + " " + c.area.toString() + " " + c.offset.toString());
        TVKShadowRenderer renderer;
        renderer.xMargin = 12;
        renderer.yMargin = 12;
        renderer.setShadowType (9);
        const auto shape = rectanglePath ({ 12, 12, 56, 36 });
        const auto size = juce::roundToInt (150.0f * c.scale);
        const auto paint =
            [&] (std::function<void (juce::Graphics&)> draw, juce::Rectangle<int> clip = { 0, 0, 150, 150 })
        {
            return renderImage (size, size,
                                [&] (juce::Graphics& g)
                                {
                                    g.addTransform (juce::AffineTransform::scale (c.scale).translated (c.offset));
                                    g.reduceClipRegion (clip);
                                    draw (g);
                                });
        };
        const auto drawShadow = [&] (juce::Graphics& g) { renderer.drawShadow (g, c.area, shape); };
        const auto resampled = [&] (juce::Graphics& g)
        {
            const auto& cache = renderer.getCachedImage();
            g.drawImage (cache, c.area.getX(), c.area.getY(), c.area.getWidth(), c.area.getHeight(), 0, 0,
                         cache.getWidth(), cache.getHeight());
        };

        // The first paint covers only a corner of the shadow.
        (void) paint (drawShadow, { c.area.getX(), c.area.getY(), 20, 20 });
        const auto* kept = renderer.getScaledImage().getPixelData();
        ASSERT_NE (kept, nullptr);

        // The copy holds the device pixels the area touches, a clear one all round.
        const auto x = c.area.getX() * c.scale + c.offset.x;
        const auto y = c.area.getY() * c.scale + c.offset.y;
        EXPECT_EQ (renderer.getScaledImage().getWidth(),
                   (int) std::ceil (x + c.area.getWidth() * c.scale) - (int) std::floor (x) + 2);
        EXPECT_EQ (renderer.getScaledImage().getHeight(),
                   (int) std::ceil (y + c.area.getHeight() * c.scale) - (int) std::floor (y) + 2);

        const auto shown = paint (drawShadow);
        EXPECT_GT (countInked (shown), 0);
        EXPECT_TRUE (samePixels (shown, paint (resampled)));
        EXPECT_EQ (renderer.getScaledImage().getPixelData(), kept) << "kept across paints";

        renderer.setShadowType (21);
        const auto rebuilt = paint (drawShadow);
        EXPECT_FALSE (samePixels (rebuilt, shown));
        EXPECT_TRUE (samePixels (rebuilt, paint (resampled)));
    }
}

// At scale 1 on whole pixels the cache itself is blitted; a context that
// cannot tell where its pixels land gets the cache through its own draw
// between whole scales, as before.
TEST (ShadowRenderer, KeepsNoCopyWhereTheCacheLandsOnWholePixelsOrCannotTell)
{
    TVKShadowRenderer renderer;
    renderer.setShadowType (9);
    const auto shape = rectanglePath ({ 12, 12, 56, 36 });
    const juce::Rectangle<int> area { 3, 4, 80, 60 };
    const auto drawAt = [&] (float scale, bool told)
    {
        const auto paint = [&] (juce::Graphics& g)
        {
            g.addTransform (juce::AffineTransform::scale (scale));
            renderer.drawShadow (g, area, shape);
        };
        const auto size = juce::roundToInt (100.0f * scale);
        return told ? renderImage (size, size, paint) : orvia::test::renderImageUntold (size, size, paint);
    };

    const auto atOne = drawAt (1.0f, true);
    EXPECT_GT (countInked (atOne), 0);
    EXPECT_FALSE (renderer.getScaledImage().isValid());

    const auto untold = drawAt (1.25f, false);
    EXPECT_FALSE (renderer.getScaledImage().isValid());
    EXPECT_TRUE (samePixels (untold, drawAt (1.25f, true))) << "a copy made at the window's pixels, the same pixels";
    EXPECT_TRUE (renderer.getScaledImage().isValid());
}

// The layer's rectangle grows by the layer's own radius; only the blur is
// clamped. A layer whose visible part is two pixels wide is skipped.
TEST (ShadowRenderer, NarrowLayersAtTheImageEdge)
{
    struct Case
    {
        int shapeX;
        bool inked;
    };

    const TVKShadowLayer opaque { juce::Colours::black, 0, 0, 0, 0, false };

    for (const auto& c : { Case { 20, true }, Case { 49, true }, Case { 50, false } })
    {
        const auto image = renderLayer (opaque, { c.shapeX, 10, 1, 20 }, 50);
        EXPECT_EQ (countInked (image) > 0, c.inked) << "shape at x " << c.shapeX;
    }

    // A one-pixel shape in a radius-0 layer is blurred like radius 2.
    const auto thin = renderLayer (opaque, { 20, 10, 1, 20 }, 50);
    EXPECT_GT (alphaAt (thin, 21, 20), 0);
    EXPECT_GT (alphaAt (thin, 19, 20), 0);
    EXPECT_EQ (alphaAt (thin, 17, 20), 0);
}

juce::Image singleChannel (int width, int height, const std::function<juce::uint8 (int x, int y)>& value)
{
    juce::Image image (juce::Image::SingleChannel, width, height, true);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *pixels.getPixelPointer (x, y) = value (x, y);

    return image;
}

int valueAt (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    return *pixels.getPixelPointer (x, y);
}

TEST (StackBlur, RadiusIsClampedToTheTables)
{
    struct Case
    {
        int radius, blursLike;
    };

    for (const auto& c : { Case { 0, 2 }, Case { 1, 2 }, Case { -5, 2 }, Case { 300, 254 } })
    {
        const auto pattern = [] (int x, int y) { return (juce::uint8) ((x * 37 + y * 11) % 7 == 0 ? 255 : 0); };
        auto image = singleChannel (600, 40, pattern);
        auto reference = singleChannel (600, 40, pattern);
        TVKStackBlur::blurSingleChannel (image, c.radius);
        TVKStackBlur::blurSingleChannel (reference, c.blursLike);

        bool same = true;
        for (int y = 0; y < 40 && same; ++y)
            for (int x = 0; x < 600 && same; ++x)
                same = valueAt (image, x, y) == valueAt (reference, x, y);

        EXPECT_TRUE (same) << "radius " << c.radius;
    }
}

// A vertical line blurs into the tent that the stack's weights describe:
// (r + 1 - |d|) / (r + 1)^2 of the line's value at distance d. A uniform
// image, edges included, keeps its value at every radius (the sums of the
// widest radius outgrow 32 bits).
TEST (StackBlur, TentProfileAndUniformImages)
{
    for (const auto radius : { 2, 7, 16, 254 })
    {
        const auto width = 2 * radius + 41;
        const auto centre = width / 2;
        auto line = singleChannel (width, 3, [&] (int x, int) { return (juce::uint8) (x == centre ? 255 : 0); });
        TVKStackBlur::blurSingleChannel (line, radius);

        for (int x = 0; x < width; ++x)
        {
            const auto distance = std::abs (x - centre);
            const auto expected =
                distance > radius ? 0.0 : 255.0 * (radius + 1 - distance) / double ((radius + 1) * (radius + 1));
            EXPECT_NEAR (valueAt (line, x, 1), expected, 1.0) << "radius " << radius << " x " << x;
        }

        auto uniform = singleChannel (width, 5, [] (int, int) { return (juce::uint8) 255; });
        TVKStackBlur::blurSingleChannel (uniform, radius);
        EXPECT_EQ (valueAt (uniform, 0, 0), 255) << "radius " << radius;
        EXPECT_EQ (valueAt (uniform, centre, 2), 255) << "radius " << radius;
        EXPECT_EQ (valueAt (uniform, width - 1, 4), 255) << "radius " << radius;
    }
}
} // namespace
