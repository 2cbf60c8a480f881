#include <cmath>

#include <gtest/gtest.h>

#include "KitImageProbes.h"
#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKSoftwareRenderer.h"

namespace
{
// A small picture with edges at every angle, and a count of its paints.
class Drawing final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.setColour (juce::Colour (0xFF8D7AFF));
        g.fillEllipse (3.0f, 2.0f, 30.0f, 14.0f);
        g.setColour (juce::Colour (0xC0E4E4EB));
        g.drawLine (0.0f, 19.0f, 39.0f, 1.0f, 1.5f);
        g.fillRect (34, 12, 6, 8);
    }

    int paints = 0;
};

struct Placement
{
    float scale;
    // Where the component's origin lands in the image's pixels.
    juce::Point<float> offset;
};

juce::Image paintAt (juce::Component& component, const Placement& at, bool throughCache)
{
    const auto width = (int) std::ceil (at.offset.x + (float) component.getWidth() * at.scale) + 1;
    const auto height = (int) std::ceil (at.offset.y + (float) component.getHeight() * at.scale) + 1;
    return orvia::test::renderImage (width, height,
                                     [&] (juce::Graphics& g)
                                     {
                                         g.addTransform (
                                             juce::AffineTransform::scale (at.scale).translated (at.offset));

                                         if (throughCache)
                                             component.getCachedComponentImage()->paint (g);
                                         else
                                             component.paintEntireComponent (g, true);
                                     });
}

// At any scale, whole or between, the kept picture is made at the window's
// pixels and copied onto them: as large as the pixels the component covers,
// its paint the component's own painted straight onto the window (to a
// blend's rounding), and kept from paint to paint.
TEST (CachedComponentImage, IsMadeAtTheWindowsPixelsAndCopiedOntoThem)
{
    for (const auto at : { Placement { 1.0f, {} }, Placement { 2.0f, {} }, Placement { 1.25f, { 0.3f, 0.6f } },
                           Placement { 1.5f, { 0.5f, 0.0f } }, Placement { 1.2495049f, { 0.25f, 0.75f } } })
    {
        SCOPED_TRACE (testing::Message() << "scale " << at.scale << ", offset " << at.offset.toString());
        Drawing drawing;
        drawing.setSize (40, 20);
        // A hidden component passes no repaint on.
        drawing.setVisible (true);
        TVKCachedComponentImage::setBuffered (drawing, true);
        auto* cache = dynamic_cast<TVKCachedComponentImage*> (drawing.getCachedComponentImage());
        ASSERT_NE (cache, nullptr);

        const auto kept = paintAt (drawing, at, true);
        EXPECT_EQ (cache->getImage().getWidth(), (int) std::ceil (at.offset.x + 40.0f * at.scale));
        EXPECT_EQ (cache->getImage().getHeight(), (int) std::ceil (at.offset.y + 20.0f * at.scale));
        EXPECT_LE (orvia::test::largestDifference (kept, paintAt (drawing, at, false)), 1);
        EXPECT_GT (orvia::test::countInked (kept), 100);

        const auto paints = drawing.paints;
        const auto* pixels = cache->getImage().getPixelData();
        EXPECT_TRUE (orvia::test::samePixels (paintAt (drawing, at, true), kept));
        EXPECT_EQ (drawing.paints, paints) << "copied, not painted again";
        EXPECT_EQ (cache->getImage().getPixelData(), pixels);

        drawing.repaint (2, 2, 4, 4);
        (void) paintAt (drawing, at, true);
        EXPECT_EQ (drawing.paints, paints + 1) << "an invalid part is painted again";
    }
}

// A picture that is mostly clear is blended onto the window only where it
// holds anything, row by row: over any pixels, what the component painted
// straight onto them gives, and after a repaint moves its ink, the new ink.
TEST (CachedComponentImage, AMostlyClearPictureBlendsWhatItHolds)
{
    struct Sparse final : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colour (0xC08D7AFF));
            g.drawLine (2.0f, row + 0.5f, 37.0f, row + 0.5f, 1.5f);
            g.fillRect (0, 15, 1, 1);
            g.fillRect (39, 15, 1, 1);
        }

        float row = 4.0f;
    };

    Sparse sparse;
    sparse.setSize (40, 20);
    sparse.setVisible (true);
    TVKCachedComponentImage::setBuffered (sparse, true);
    juce::Random random (7);
    juce::Image beneath (juce::Image::ARGB, 40, 20, false);

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            beneath.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xFF000000u));

    const auto paintOnto = [&] (bool throughCache)
    {
        auto pixels = beneath.createCopy();
        TVKSoftwareRenderer context (pixels, {}, juce::RectangleList<int> (pixels.getBounds()));
        juce::Graphics g (context);

        if (throughCache)
            sparse.getCachedComponentImage()->paint (g);
        else
            sparse.paintEntireComponent (g, true);

        return pixels;
    };

    for (const auto row : { 4.0f, 11.0f })
    {
        SCOPED_TRACE (row);
        sparse.row = row;
        sparse.repaint();
        EXPECT_TRUE (orvia::test::samePixels (paintOnto (true), paintOnto (false)));
    }
}

// A paint that lands on another fraction of a pixel makes the picture again
// for it; switching the buffering off takes the picture.
TEST (CachedComponentImage, AnotherFractionMakesThePictureAgain)
{
    Drawing drawing;
    drawing.setSize (40, 20);
    TVKCachedComponentImage::setBuffered (drawing, true);
    TVKCachedComponentImage::setBuffered (drawing, true);
    auto* cache = dynamic_cast<TVKCachedComponentImage*> (drawing.getCachedComponentImage());
    ASSERT_NE (cache, nullptr);

    const Placement first { 1.25f, { 0.25f, 0.0f } }, second { 1.25f, { 0.5f, 0.0f } };
    (void) paintAt (drawing, first, true);
    const auto paints = drawing.paints;
    const auto moved = paintAt (drawing, second, true);
    EXPECT_EQ (drawing.paints, paints + 1);
    EXPECT_LE (orvia::test::largestDifference (moved, paintAt (drawing, second, false)), 1);

    TVKCachedComponentImage::setBuffered (drawing, false);
    EXPECT_EQ (drawing.getCachedComponentImage(), nullptr);
}
} // namespace
