/*
 * Keeps a component's picture between paints and redraws only what has become invalid. The
 * invalidate calls shrink validArea; the next paint rebuilds the image if its size, format or
 * pixel placement changed, paints the missing part, records the inked columns and copies the image
 * out. validArea is in component coordinates, while the image and its columns are in device
 * pixels.
 */
#include "ui/kit/TVKCachedComponentImage.h"

#include <algorithm>

TVKCachedComponentImage::TVKCachedComponentImage (juce::Component& ownerToUse) : owner (ownerToUse) {}

void TVKCachedComponentImage::setBuffered (juce::Component& component, bool shouldBeBuffered)
{
    if (! shouldBeBuffered)
        component.setCachedComponentImage (nullptr);
    else if (dynamic_cast<TVKCachedComponentImage*> (component.getCachedComponentImage()) == nullptr)
        component.setCachedComponentImage (new TVKCachedComponentImage (component));
}

void TVKCachedComponentImage::paint (juce::Graphics& g)
{
    // A context that does not tell where it lands: at its scale alone, as the framework's.
    const auto now =
        TVKDevicePixels::of (g).value_or (TVKDevicePixels { g.getInternalContext().getPhysicalPixelScaleFactor(), {} });
    const auto bounds = owner.getLocalBounds();
    const auto size = now.cacheSize ((float) bounds.getWidth(), (float) bounds.getHeight());
    // An empty component still gets a 1 x 1 image, since an image needs a size above zero.
    const auto width = std::max (1, size.x);
    const auto height = std::max (1, size.y);
    // Between whole scales the pixels along the edges are the component's
    // only in part: they keep what it leaves of them transparent.
    const auto whole = now.isWhole();
    const auto format = owner.isOpaque() && whole ? juce::Image::RGB : juce::Image::ARGB;

    if (image.isNull() || image.getWidth() != width || image.getHeight() != height || image.getFormat() != format ||
        ! pixels.matches (now))
    {
        image = juce::Image (format, width, height, format == juce::Image::ARGB);
        pixels = now;
        validArea.clear();
    }

    if (! validArea.containsRectangle (bounds))
    {
        juce::Graphics imageContext (image);
        auto& context = imageContext.getInternalContext();
        context.addTransform (pixels.toCache());

        if (whole)
        {
            // Still valid parts are clipped out, so the clearing and painting below cannot touch
            // them.
            for (const auto& valid : validArea)
                context.excludeClipRectangle (valid);

            if (! owner.isOpaque())
            {
                context.setFill (juce::Colours::transparentBlack);
                // The true replaces the old pixels; blending transparent black over them would
                // change nothing.
                context.fillRect (bounds, true);
                context.setFill (juce::Colours::black);
            }
        }
        else
        {
            image.clear (image.getBounds());
        }

        // The true leaves the component's own alpha out of the picture. It is applied once, when
        // the image is drawn below, so a change of alpha needs no new picture.
        owner.paintEntireComponent (imageContext, true);
        findInkedColumns();
    }

    validArea = bounds;
    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    drawImageWithinClip (g, image, pixels.fromCache(), inkedColumns.empty() ? nullptr : &inkedColumns);
}

void TVKCachedComponentImage::findInkedColumns()
{
    // An opaque picture has no clear pixels: it keeps none.
    inkedColumns.clear();

    if (image.getFormat() != juce::Image::ARGB)
        return;

    inkedColumns.resize ((size_t) image.getHeight());

    // Whole words: a clear pixel is all zero bits, premultiplied.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto inked = [] (juce::uint32 word) { return word != 0; };

    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto* row = reinterpret_cast<const juce::uint32*> (data.getLinePointer (y));
        const auto* end = row + image.getWidth();
        const auto* first = std::find_if (row, end, inked);

        if (first == end)
            continue;

        // Searching backwards from the end, base() lands one past the last inked pixel: ink at
        // columns 2 and 5 gives the range 2 to 6, end excluded.
        const auto last = std::find_if (std::make_reverse_iterator (end), std::make_reverse_iterator (first), inked);
        inkedColumns[(size_t) y] = { (int) (first - row), (int) (last.base() - row) };
    }
}

bool TVKCachedComponentImage::invalidateAll()
{
    validArea.clear();
    return true;
}

bool TVKCachedComponentImage::invalidate (const juce::Rectangle<int>& area)
{
    validArea.subtract (area);
    return true;
}

void TVKCachedComponentImage::releaseResources()
{
    // validArea may stay as it is: a null image makes the next paint clear it and start again.
    image = {};
}
