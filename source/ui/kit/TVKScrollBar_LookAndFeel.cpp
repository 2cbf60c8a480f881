/*
 * Paints a scroll bar in two parts: a track picture that is rendered once and then fetched from
 * JUCE's image cache, and a thumb filled anew at each paint. drawScrollbar only forwards to the
 * static drawRecessedScrollbar, which draws the track first so that the thumb lies on top. What
 * ties a bar to its track is a number stored in the bar's own properties.
 */
#include "ui/kit/TVKScrollBar_LookAndFeel.h"

#include <atomic>

#include "ui/kit/TVKDrawingUtilities.h"

namespace
{
const juce::Identifier trackKeyProperty { "recessedTrackKey" };

// Keys of their own, far from the small numbers other caches use.
constexpr juce::int64 firstTrackKey = 0x4d4d540000000000LL;
constexpr juce::uint8 innerShadowAlpha = 0x5C;
constexpr int innerShadowRadius = 2;
} // namespace

juce::int64 TVKScrollBar_LookAndFeel::getTrackCacheKey (juce::ScrollBar& scrollbar)
{
    // One counter serves all the scroll bars. fetch_add returns the value before the increment, so
    // the first bar gets firstTrackKey itself and the next one firstTrackKey + 1.
    static std::atomic<juce::int64> nextKey { firstTrackKey };

    auto& properties = scrollbar.getProperties();
    if (! properties.contains (trackKeyProperty))
        properties.set (trackKeyProperty, nextKey.fetch_add (1));

    return static_cast<juce::int64> (properties[trackKeyProperty]);
}

juce::Colour TVKScrollBar_LookAndFeel::lightenForHover (juce::Colour colour)
{
    // A channel of 100 becomes 255 - 0.8 * 155 = 131; 0 becomes 51 and 255 stays 255, so the
    // result cannot leave the range of a byte.
    const auto lighten = [] (juce::uint8 c) { return static_cast<juce::uint8> (255.0f - 0.8f * (255.0f - c)); };
    return juce::Colour (lighten (colour.getRed()), lighten (colour.getGreen()), lighten (colour.getBlue()),
                         colour.getAlpha());
}

juce::Rectangle<int> TVKScrollBar_LookAndFeel::getThumbArea (int x, int y, int width, int height,
                                                             bool isScrollbarVertical, int thumbStartPosition,
                                                             int thumbSize)
{
    // A vertical bar 10 wide at x = 0 with its thumb at 20 and 30 long gives { 1, 21, 8, 28 }.
    if (isScrollbarVertical)
        return { x + 1, thumbStartPosition + 1, juce::jmax (0, width - 2), juce::jmax (0, thumbSize - 2) };

    return { thumbStartPosition + 1, y + 1, juce::jmax (0, thumbSize - 2), juce::jmax (0, height - 2) };
}

void TVKScrollBar_LookAndFeel::drawRecessedScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y,
                                                      int width, int height, bool isScrollbarVertical,
                                                      int thumbStartPosition, int thumbSize, bool isMouseOver)
{
    const auto key = getTrackCacheKey (scrollbar);
    auto track = juce::ImageCache::getFromHashCode (key);

    if (! track.isValid())
    {
        // At least one pixel each way, so that a bar without extent still gets a valid image. The
        // image starts out clear, which leaves the corners outside the rounded shape transparent.
        track = juce::Image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
        juce::Graphics tg (track);
        juce::Path shape;
        shape.addRoundedRectangle (track.getBounds().toFloat(), trackCornerRadius);
        tg.setColour (scrollbar.findColour (juce::ScrollBar::backgroundColourId));
        tg.fillPath (shape);
        const auto shade = juce::Colours::black.withAlpha (innerShadowAlpha);
        drawInnerShadow (tg, shape, juce::DropShadow (shade, innerShadowRadius, { 2, 0 }));
        drawInnerShadow (tg, shape, juce::DropShadow (shade, innerShadowRadius, { -1, 0 }));
        // The cache lets go of images that nobody has used for a while; the next paint then finds
        // none and renders the track again under the same key.
        juce::ImageCache::addImageToCache (track, key);
    }

    g.drawImage (track, juce::Rectangle<int> (x, y, width, height).toFloat());

    auto thumbColour = scrollbar.findColour (juce::ScrollBar::thumbColourId);
    if (isMouseOver)
        thumbColour = lightenForHover (thumbColour);

    g.setColour (thumbColour);
    g.fillRoundedRectangle (
        getThumbArea (x, y, width, height, isScrollbarVertical, thumbStartPosition, thumbSize).toFloat(),
        thumbCornerRadius);
}

void TVKScrollBar_LookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                                              int height, bool isScrollbarVertical, int thumbStartPosition,
                                              int thumbSize, bool isMouseOver, bool /*isMouseDown*/)
{
    drawRecessedScrollbar (g, scrollbar, x, y, width, height, isScrollbarVertical, thumbStartPosition, thumbSize,
                           isMouseOver);
}
