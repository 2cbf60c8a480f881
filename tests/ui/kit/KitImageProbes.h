#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// Offscreen rendering and pixel probes for the kit's drawing tests: no
// window, no display.
namespace orvia::test
{
// Catches the repaints a component (or anything inside it) asks for, and
// paints nothing: the window never hears of them.
class RepaintCatcher final : public juce::CachedComponentImage
{
public:
    explicit RepaintCatcher (juce::Component& c) : owner (c) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        asked.add (area);
        return false;
    }
    void releaseResources() override {}

    juce::Component& owner;
    juce::RectangleList<int> asked;
};

// A cleared ARGB image of the given size, painted by `paint`.
inline juce::Image renderImage (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

// A context that paints through the framework's software renderer without
// being one: the kit cannot tell where its pixels land, so it draws as it
// does on such a context (every cache through the framework's transformed
// draw, resampled between whole scales). The reference that caches made at
// the window's pixels are held against.
class UntoldContext final : public juce::LowLevelGraphicsContext
{
public:
    explicit UntoldContext (const juce::Image& image) : inner (image) {}

    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int> origin) override { inner.setOrigin (origin); }
    void addTransform (const juce::AffineTransform& t) override { inner.addTransform (t); }
    float getPhysicalPixelScaleFactor() override { return inner.getPhysicalPixelScaleFactor(); }
    bool clipToRectangle (const juce::Rectangle<int>& r) override { return inner.clipToRectangle (r); }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override { return inner.clipToRectangleList (r); }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override { inner.excludeClipRectangle (r); }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override { inner.clipToPath (p, t); }
    void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override
    {
        inner.clipToImageAlpha (i, t);
    }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return inner.clipRegionIntersects (r); }
    juce::Rectangle<int> getClipBounds() const override { return inner.getClipBounds(); }
    bool isClipEmpty() const override { return inner.isClipEmpty(); }
    void saveState() override { inner.saveState(); }
    void restoreState() override { inner.restoreState(); }
    void beginTransparencyLayer (float opacity) override { inner.beginTransparencyLayer (opacity); }
    void endTransparencyLayer() override { inner.endTransparencyLayer(); }
    void setFill (const juce::FillType& f) override { inner.setFill (f); }
    void setOpacity (float o) override { inner.setOpacity (o); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override { inner.setInterpolationQuality (q); }
    void fillAll() override { inner.fillAll(); }
    void fillRect (const juce::Rectangle<int>& r, bool replace) override { inner.fillRect (r, replace); }
    void fillRect (const juce::Rectangle<float>& r) override { inner.fillRect (r); }
    void fillRectList (const juce::RectangleList<float>& r) override { inner.fillRectList (r); }
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override { inner.fillPath (p, t); }
    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override { inner.drawImage (i, t); }
    void drawLine (const juce::Line<float>& l) override { inner.drawLine (l); }
    void setFont (const juce::Font& f) override { inner.setFont (f); }
    const juce::Font& getFont() override { return inner.getFont(); }
    void drawGlyph (int glyph, const juce::AffineTransform& t) override { inner.drawGlyph (glyph, t); }
    bool drawTextLayout (const juce::AttributedString& s, const juce::Rectangle<float>& r) override
    {
        return inner.drawTextLayout (s, r);
    }

private:
    juce::LowLevelGraphicsSoftwareRenderer inner;
};

// renderImage through an UntoldContext.
inline juce::Image renderImageUntold (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    UntoldContext context (image);
    juce::Graphics g (context);
    paint (g);
    return image;
}

// A pixel as the image holds it: premultiplied, so that a level of coverage
// at a faint edge stays one level (unpremultiplied, a pixel of alpha 5 turns
// one level of its red into fifty).
inline juce::PixelARGB storedPixel (const juce::Image::BitmapData& data, int x, int y)
{
    if (data.pixelFormat == juce::Image::ARGB)
        return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));

    return data.getPixelColour (x, y).getPixelARGB();
}

// The largest difference of two images of one size in alpha, red, green or
// blue, as they hold them.
inline int largestDifference (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    auto largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = storedPixel (da, x, y);
            const auto q = storedPixel (db, x, y);
            largest = std::max ({ largest, std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()),
                                  std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
        }

    return largest;
}

inline int alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}

// Pixels in `area` (the whole image when empty) whose alpha exceeds `threshold`.
inline int countInked (const juce::Image& image, juce::Rectangle<int> area = {}, int threshold = 0)
{
    if (area.isEmpty())
        area = image.getBounds();

    area = area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (alphaAt (image, x, y) > threshold)
                ++count;

    return count;
}

// The alpha-weighted centre of the image's pixels (pixel centres at +0.5).
inline juce::Point<double> alphaCentroid (const juce::Image& image)
{
    double sum = 0.0, sumX = 0.0, sumY = 0.0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto alpha = static_cast<double> (alphaAt (image, x, y));
            sum += alpha;
            sumX += alpha * (x + 0.5);
            sumY += alpha * (y + 0.5);
        }

    return sum > 0.0 ? juce::Point<double> (sumX / sum, sumY / sum) : juce::Point<double>();
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
// Pixels of two images of one size that differ by more than `tolerance` in
// alpha, red, green or blue, as they hold them.
inline int countDiffering (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    const auto near = [tolerance] (juce::uint8 p, juce::uint8 q) { return std::abs ((int) p - (int) q) <= tolerance; };
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    auto differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = storedPixel (da, x, y);
            const auto q = storedPixel (db, x, y);
            differing += near (p.getAlpha(), q.getAlpha()) && near (p.getRed(), q.getRed()) &&
                                 near (p.getGreen(), q.getGreen()) && near (p.getBlue(), q.getBlue())
                             ? 0
                             : 1;
        }

    return differing;
}

// What a window shows of `root` after `change` when it repaints only the
// areas asked of it, against a full repaint: the areas are caught at the
// root, then painted again over the picture from before, as a window's
// repaint does (clearing them first only under a root that is not opaque).
struct PartialRepaint
{
    juce::RectangleList<int> asked;
    // Pixels the change alters at all, and those the asked areas leave stale.
    int changed = 0;
    int missed = 0;
    // Pixels off by a level or two: where a clip's edge crosses an
    // antialiased shape the framework's coverage there comes out a little
    // different from an unclipped paint, whatever the area.
    int clipEdgeNoise = 0;
};

// A level or two of coverage at a clip's edge.
constexpr int clipEdgeTolerance = 2;

// Pixels in `area` where a paint of `component` clipped to that area differs
// from a paint of the whole by more than a level or two at the clip's edge:
// what a repaint of only that area would show wrongly.
inline int differingWhereOnlyPartIsPainted (juce::Component& component, juce::Rectangle<int> area)
{
    const auto paint = [&component] (juce::Rectangle<int> clip)
    {
        return renderImage (component.getWidth(), component.getHeight(),
                            [&] (juce::Graphics& g)
                            {
                                g.reduceClipRegion (clip);
                                component.paintEntireComponent (g, false);
                            });
    };

    return countDiffering (paint (area).getClippedImage (area),
                           paint (component.getLocalBounds()).getClippedImage (area), clipEdgeTolerance);
}

inline PartialRepaint repaintOnlyWhatIsAsked (juce::Component& root, int scale, const std::function<void()>& change)
{
    struct Catcher final : juce::CachedComponentImage
    {
        explicit Catcher (juce::Component& c, juce::RectangleList<int>& areas) : owner (c), asked (areas) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            asked.add (area);
            return false;
        }
        void releaseResources() override {}
        juce::Component& owner;
        juce::RectangleList<int>& asked;
    };

    PartialRepaint result;
    const auto wasVisible = root.isVisible();
    // A hidden component passes no repaint on.
    root.setVisible (true);
    const auto bounds = root.getLocalBounds();
    const auto before = root.createComponentSnapshot (bounds, true, (float) scale);
    root.setCachedComponentImage (new Catcher (root, result.asked));
    // Setting the catcher asks for a repaint of its own.
    result.asked.clear();
    change();
    root.setCachedComponentImage (nullptr);
    const auto full = root.createComponentSnapshot (bounds, true, (float) scale);

    auto partial = before.createCopy();
    juce::RectangleList<int> device;

    for (const auto& area : result.asked)
    {
        const auto pixels = area * scale;

        if (! root.isOpaque())
            partial.clear (pixels);

        device.add (pixels);
    }

    {
        juce::Graphics g (partial);
        g.reduceClipRegion (device);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        root.paintEntireComponent (g, true);
    }

    root.setVisible (wasVisible);
    result.changed = countDiffering (before, full);
    result.missed = countDiffering (partial, full, clipEdgeTolerance);
    result.clipEdgeNoise = countDiffering (partial, full) - result.missed;
    return result;
}
} // namespace orvia::test
