#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "KitImageProbes.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKLookAndFeel.h"
#include "ui/kit/TVKSoftwareRenderer.h"

namespace
{
// An opaque picture with every pixel different, so that any misplaced row
// or column shows.
juce::Image opaquePicture (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, false);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (
                x, y,
                juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 5), (juce::uint8) (x ^ y), (juce::uint8) 0xff));

    return image;
}

juce::Image noise (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, false);
    juce::Random random (45);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()).withAlpha ((juce::uint8) 0xff));

    return image;
}

int countDiffering (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return differing;
}

// How a window paints: a context at an origin within a list of dirty
// rectangles, the editor's scale on it, a component's offset in it.
struct Paint
{
    juce::Image::PixelFormat format;
    float scale;
    juce::Point<int> origin;
    juce::RectangleList<int> dirty;
    juce::Point<float> offset;
    float opacity = 1.0f;
    bool pathClip = false;
};

// Draws `picture` (at `paint`'s scale) into a copy of `target` as the area
// of a component would, through the kit's renderer or the framework's;
// `copied` says whether the kit's copy took it.
juce::Image draw (const juce::Image& target, const juce::Image& picture, const Paint& paint, bool kit,
                  bool* copied = nullptr)
{
    auto out = target.createCopy();
    std::unique_ptr<juce::LowLevelGraphicsSoftwareRenderer> context;

    if (kit)
        context = std::make_unique<TVKSoftwareRenderer> (out, paint.origin, paint.dirty);
    else
        context = std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (out, paint.origin, paint.dirty);

    juce::Graphics g (*context);
    g.addTransform (juce::AffineTransform::scale (paint.scale));
    g.addTransform (juce::AffineTransform::translation (paint.offset));
    g.setOpacity (paint.opacity);

    if (paint.pathClip)
    {
        juce::Path circle;
        circle.addEllipse (0.0f, 0.0f, 30.0f, 20.0f);
        g.reduceClipRegion (circle);
    }

    const auto toArea = juce::AffineTransform::scale (1.0f / paint.scale);
    auto* renderer = TVKSoftwareRenderer::of (g);
    const auto took = renderer != nullptr && renderer->copyOpaqueImage (picture, toArea);

    if (! took)
        g.drawImageTransformed (picture, toArea);

    if (copied != nullptr)
        *copied = took;

    return out;
}

TEST (SoftwareRenderer, CopiesAnOpaqueImageAsTheFrameworkDrawsIt)
{
    juce::RectangleList<int> dirty;
    dirty.addWithoutMerging ({ 10, 6, 50, 9 });
    dirty.addWithoutMerging ({ 25, 30, 70, 40 });
    dirty.addWithoutMerging ({ 0, 80, 120, 5 });

    const Paint paints[] {
        { juce::Image::ARGB, 1.0f, {}, juce::RectangleList<int> ({ 0, 0, 120, 90 }), { 7.0f, 11.0f } },
        { juce::Image::ARGB, 2.0f, { -4, -3 }, dirty, { 5.0f, 9.0f } },
        { juce::Image::RGB, 2.0f, { -4, -3 }, dirty, { 5.0f, 9.0f } },
        { juce::Image::ARGB, 1.0f, {}, dirty, { -12.0f, -20.0f } },
    };

    for (const auto& paint : paints)
    {
        SCOPED_TRACE (testing::Message() << "scale " << paint.scale << ", offset " << paint.offset.toString());
        const auto target = noise (paint.format, 120, 90);
        const auto picture = opaquePicture (juce::roundToInt (40 * paint.scale), juce::roundToInt (30 * paint.scale));
        bool copied = false;
        const auto kit = draw (target, picture, paint, true, &copied);
        EXPECT_TRUE (copied);
        EXPECT_EQ (countDiffering (kit, draw (target, picture, paint, false)), 0);
        EXPECT_GT (countDiffering (kit, target), 0) << "something was drawn";
    }
}

// Where the framework would clip to a path, resample or fade the image, the
// copy leaves the drawing to it.
TEST (SoftwareRenderer, LeavesWhatItCannotCopyToTheFramework)
{
    const juce::RectangleList<int> all ({ 0, 0, 120, 90 });
    const Paint paints[] {
        { juce::Image::ARGB, 1.0f, {}, all, { 0.5f, 3.0f } },
        { juce::Image::ARGB, 1.5f, {}, all, { 2.0f, 3.0f } },
        { juce::Image::ARGB, 1.0f, {}, all, { 2.0f, 3.0f }, 0.5f },
        { juce::Image::ARGB, 1.0f, {}, all, { 2.0f, 3.0f }, 1.0f, true },
    };

    for (const auto& paint : paints)
    {
        const auto target = noise (paint.format, 120, 90);
        const auto picture = opaquePicture (40, 30);
        bool copied = true;
        const auto kit = draw (target, picture, paint, true, &copied);
        EXPECT_FALSE (copied);
        EXPECT_EQ (countDiffering (kit, draw (target, picture, paint, false)), 0);
    }
}

// `picture` written row by row into the pixels the kit's renderer hands out
// for it, or, where it hands out none, drawn by the framework; `took` says
// whether it handed them out.
juce::Image writeInPlace (const juce::Image& target, const juce::Image& picture, const Paint& paint, bool& took)
{
    auto out = target.createCopy();
    TVKSoftwareRenderer context (out, paint.origin, paint.dirty);
    juce::Graphics g (context);
    g.addTransform (juce::AffineTransform::scale (paint.scale));
    g.addTransform (juce::AffineTransform::translation (paint.offset));
    g.setOpacity (paint.opacity);

    if (paint.pathClip)
    {
        juce::Path circle;
        circle.addEllipse (0.0f, 0.0f, 30.0f, 20.0f);
        g.reduceClipRegion (circle);
    }

    const auto toArea = juce::AffineTransform::scale (1.0f / paint.scale);
    const auto rows =
        TVKSoftwareRenderer::of (g)->wholeOpaqueTarget ({ picture.getWidth(), picture.getHeight() }, toArea);
    took = rows != nullptr;

    if (rows == nullptr)
    {
        g.drawImageTransformed (picture, toArea);
        return out;
    }

    const juce::Image::BitmapData from (picture, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < picture.getHeight(); ++y)
        std::copy_n (from.getLinePointer (y), (size_t) picture.getWidth() * sizeof (juce::PixelARGB),
                     rows->getLinePointer (y));

    return out;
}

// Where the clip takes every pixel an opaque image lands on unscaled, the
// kit's renderer hands those pixels out, and an image written into them
// gives what the framework's drawing gives; anywhere else it hands out none.
TEST (SoftwareRenderer, HandsOutTheWindowPixelsAnOpaqueImageCoversWhole)
{
    juce::RectangleList<int> around;
    around.addWithoutMerging ({ 0, 0, 120, 40 });
    around.addWithoutMerging ({ 0, 40, 120, 50 });
    juce::RectangleList<int> partly;
    partly.addWithoutMerging ({ 10, 6, 50, 9 });
    partly.addWithoutMerging ({ 25, 30, 70, 40 });
    const juce::RectangleList<int> all ({ 0, 0, 120, 90 });

    struct Case
    {
        Paint paint;
        bool handsOut;
    };

    const Case cases[] {
        { { juce::Image::ARGB, 1.0f, {}, all, { 7.0f, 11.0f } }, true },
        { { juce::Image::ARGB, 2.0f, { -4, -3 }, around, { 5.0f, 9.0f } }, true },
        { { juce::Image::ARGB, 2.0f, { -4, -3 }, partly, { 5.0f, 9.0f } }, false },
        { { juce::Image::RGB, 1.0f, {}, all, { 7.0f, 11.0f } }, false },
        { { juce::Image::ARGB, 1.0f, {}, all, { 100.0f, 11.0f } }, false },
        { { juce::Image::ARGB, 1.5f, {}, all, { 2.0f, 3.0f } }, false },
        { { juce::Image::ARGB, 1.0f, {}, all, { 2.0f, 3.0f }, 0.5f }, false },
        { { juce::Image::ARGB, 1.0f, {}, all, { 2.0f, 3.0f }, 1.0f, true }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "scale " << c.paint.scale << ", offset " << c.paint.offset.toString());
        const auto target = noise (c.paint.format, 120, 90);
        const auto picture =
            opaquePicture (juce::roundToInt (40 * c.paint.scale), juce::roundToInt (30 * c.paint.scale));
        bool took = false;
        const auto written = writeInPlace (target, picture, c.paint, took);
        EXPECT_EQ (took, c.handsOut);
        EXPECT_EQ (countDiffering (written, draw (target, picture, c.paint, false)), 0);
    }
}

// A translucent picture, every pixel a different colour and alpha.
juce::Image translucentPicture (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Random random (19);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));

    return image;
}

// A translucent image the kit's renderer blends gives the framework's pixels
// wherever it lands on whole ones unscaled; anywhere else it leaves the
// drawing to the framework.
TEST (SoftwareRenderer, BlendsAnImageAsTheFrameworkBlendsIt)
{
    juce::RectangleList<int> dirty;
    dirty.addWithoutMerging ({ 10, 6, 50, 9 });
    dirty.addWithoutMerging ({ 25, 30, 70, 40 });
    const juce::RectangleList<int> all ({ 0, 0, 120, 90 });

    struct Case
    {
        Paint paint;
        bool blends;
    };

    const Case cases[] {
        { { juce::Image::ARGB, 1.0f, {}, all, { 7.0f, 11.0f } }, true },
        { { juce::Image::ARGB, 2.0f, { -4, -3 }, dirty, { 5.0f, 9.0f } }, true },
        { { juce::Image::ARGB, 1.0f, {}, dirty, { -12.0f, -20.0f } }, true },
        { { juce::Image::RGB, 1.0f, {}, all, { 7.0f, 11.0f } }, false },
        { { juce::Image::ARGB, 1.5f, {}, all, { 2.0f, 3.0f } }, false },
        { { juce::Image::ARGB, 1.0f, {}, all, { 2.0f, 3.0f }, 0.5f }, false },
        { { juce::Image::ARGB, 1.0f, {}, all, { 2.0f, 3.0f }, 1.0f, true }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "scale " << c.paint.scale << ", offset " << c.paint.offset.toString());
        const auto target = noise (c.paint.format, 120, 90);
        const auto picture =
            translucentPicture (juce::roundToInt (40 * c.paint.scale), juce::roundToInt (30 * c.paint.scale));
        auto out = target.createCopy();
        bool blended = false;
        {
            TVKSoftwareRenderer context (out, c.paint.origin, c.paint.dirty);
            juce::Graphics g (context);
            g.addTransform (juce::AffineTransform::scale (c.paint.scale));
            g.addTransform (juce::AffineTransform::translation (c.paint.offset));
            g.setOpacity (c.paint.opacity);

            if (c.paint.pathClip)
            {
                juce::Path circle;
                circle.addEllipse (0.0f, 0.0f, 30.0f, 20.0f);
                g.reduceClipRegion (circle);
            }

            const auto toArea = juce::AffineTransform::scale (1.0f / c.paint.scale);
            blended = context.blendImage (picture, toArea);

            if (! blended)
                g.drawImageTransformed (picture, toArea);
        }

        EXPECT_EQ (blended, c.blends);
        EXPECT_EQ (countDiffering (out, draw (target, picture, c.paint, false)), 0);
    }
}

// Any of the framework's software contexts tells its whole transform, from
// the painter's coordinates to the image's pixels; another context does not.
TEST (SoftwareRenderer, TellsTheWholeTransformOfAFrameworkContext)
{
    juce::Image image (juce::Image::ARGB, 64, 48, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (1.25f).translated (0.3f, 0.6f));
    g.setOrigin ({ 4, 8 });
    const auto told = TVKSoftwareRenderer::deviceTransformOf (g);
    ASSERT_TRUE (told.has_value());
    EXPECT_NEAR (told->mat00, 1.25f, 1.0e-6f);
    EXPECT_NEAR (told->mat11, 1.25f, 1.0e-6f);
    EXPECT_NEAR (told->getTranslationX(), 0.3f + 4.0f * 1.25f, 1.0e-5f);
    EXPECT_NEAR (told->getTranslationY(), 0.6f + 8.0f * 1.25f, 1.0e-5f);

    const auto pixels = TVKDevicePixels::of (g, { 1.0f, 0.0f });
    ASSERT_TRUE (pixels.has_value());
    EXPECT_NEAR (pixels->phase.x, 0.55f, 1.0e-5f) << "6.55 lies 0.55 past pixel 6";
    EXPECT_NEAR (pixels->phase.y, 0.6f, 1.0e-5f);

    orvia::test::UntoldContext context (image);
    juce::Graphics untold (context);
    EXPECT_FALSE (TVKSoftwareRenderer::deviceTransformOf (untold).has_value());
    EXPECT_FALSE (TVKDevicePixels::of (untold).has_value());
}

// Between whole scales a picture made for the window's pixels where the area
// lands (TVKDevicePixels) is copied onto them, a float's rounding off whole
// pixels as its transform lands it: its own pixels, unresampled.
TEST (SoftwareRenderer, CopiesAPictureMadeForTheWindowsPixelsBetweenWholeScales)
{
    for (const auto scale : { 1.25f, 1.5f, 1.2495049f })
    {
        SCOPED_TRACE (scale);
        const Paint paint {
            juce::Image::RGB, scale, { -3, -2 }, juce::RectangleList<int> ({ 0, 0, 120, 90 }), { 7.0f, 11.0f }
        };
        const auto target = noise (paint.format, 120, 90);
        auto out = target.createCopy();
        TVKSoftwareRenderer context (out, paint.origin, paint.dirty);
        juce::Graphics g (context);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.addTransform (juce::AffineTransform::translation (paint.offset));
        const auto pixels = TVKDevicePixels::of (g);
        ASSERT_TRUE (pixels.has_value());
        const auto size = pixels->cacheSize (40.0f, 30.0f);
        const auto picture = opaquePicture (size.x, size.y);
        ASSERT_TRUE (context.copyOpaqueImage (picture, pixels->fromCache()));

        // The picture's pixel (0, 0) on the image's pixel the area's origin lies in.
        const auto x = (int) std::floor (7.0f * scale) - 3;
        const auto y = (int) std::floor (11.0f * scale) - 2;

        for (int row = 0; row < size.y; ++row)
            for (int column = 0; column < size.x; ++column)
                ASSERT_EQ (out.getPixelAt (x + column, y + row), picture.getPixelAt (column, row))
                    << column << ", " << row;

        // What drawImageWithinClip does with it: the same copy, blended.
        auto blended = target.createCopy();
        {
            juce::LowLevelGraphicsSoftwareRenderer plain (blended, paint.origin, paint.dirty);
            juce::Graphics h (plain);
            h.addTransform (juce::AffineTransform::scale (scale));
            h.addTransform (juce::AffineTransform::translation (paint.offset));
            drawImageWithinClip (h, picture, pixels->fromCache());
        }
        EXPECT_EQ (countDiffering (blended, out), 0);
    }
}

TEST (SoftwareRenderer, TheKitsLookAndFeelMakesTheWindowsContexts)
{
    TVKLookAndFeel lookAndFeel;
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    const auto context = lookAndFeel.createGraphicsContext (image, {}, juce::RectangleList<int> (image.getBounds()));
    EXPECT_NE (dynamic_cast<TVKSoftwareRenderer*> (context.get()), nullptr);
}
} // namespace
