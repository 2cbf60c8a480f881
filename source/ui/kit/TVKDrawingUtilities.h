#pragma once

#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

/** Drawing and component routines that the kit's look-and-feel and views
    share. None keeps state between calls except TVKScaledImage.

    Threads: message thread (paint and mouse handling). */

/** A 1-pixel line from (left, y) to (right, y) whose colour runs from
    edgeColour at the ends to 0xFF6F788A between 40 % and 60 % of its length:
    with a transparent edge colour it fades in and out. */
void drawFadedLine (juce::Graphics& g, float y, float left, float right, juce::Colour edgeColour);

/** The text as one run per character in `font` and `colour`, except the sharp
    and flat signs, which `font`'s face lacks: they take the kit's symbol face
    at two thirds of the font's height. Left-justified, wrapped by word, no
    extra line spacing. */
juce::AttributedString createAccidentalAttributedString (const juce::String& text, const juce::Font& font,
                                                         juce::Colour colour);

/** The help text of macro knob `number` ("1", "2"). */
juce::String makeMacroKnobHelpText (juce::String number);

/** A rounded panel: a dark vertical gradient body and a 1-pixel rim that
    fades from light at the top to dark at the bottom. */
void drawGradientPanel (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize);

/** `shadow` falling inwards from the edge of `shape`, clipped to it. */
void drawInnerShadow (juce::Graphics& g, juce::Path shape, juce::DropShadow shadow);

/** An angular gradient about the centre of `area`: the gradient's start lies
    left of the centre and it runs clockwise; `rotation` 1.25 turns it once
    around. Computed per pixel: for small areas only. */
void drawConicGradient (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<int> area,
                        float rotation);

/** The crescent between a half-ellipse of horizontal radius innerRadiusX and
    a half-circle of `radius`, both on the right of the vertical axis, turned
    by `angle` radians and moved to the centre. Empty when the radii agree. */
juce::Path createCrescentPath (float centreX, float centreY, float innerRadiusX, float radius, float angle);

/** Narrows `area` along its long axis to the part `range` covers (0 to 1,
    clamped, either order): left to right, or bottom to top when the area is
    taller than wide. Changes `area` and returns it. */
juce::Rectangle<float> mapRangeOntoRectangle (juce::Range<float> range, juce::Rectangle<float>& area);

/** Starts dragging `source` in its nearest drag-and-drop container with a
    two-thirds opaque snapshot held where it was grabbed, at the editor's
    scale. Outside any container it starts nothing. Call it from a mouse-down
    or drag callback of `source`. */
void startDragWithSnapshot (juce::Component& source, const juce::var& description, const juce::MouseEvent& e);

/** Paints, in `component`'s coordinates, what the window shows beneath it:
    every ancestor's own paint and the siblings behind each step down, each
    clipped as the framework clips it, but neither the component nor what lies
    in front of it. An opaque component that keeps this as its background
    spares the window repainting all of that under it. */
void paintWhatLiesBeneath (juce::Component& component, juce::Graphics& g);

/** Draws `image` through `transform` as drawImageTransformed does, but where
    that lands the image's pixels on whole device pixels (a whole pixel scale,
    or a cache made for the device pixels at any scale, TVKDevicePixels) it
    blits only the pixels under the clip: the framework otherwise clips a
    region the size of the whole image at every paint, however little of it
    is being repainted, and resamples an image that lands a rounding error
    off whole pixels. The pixels drawn are the same either way.
    `inkedColumns`: as TVKSoftwareRenderer::blendImage takes them. */
void drawImageWithinClip (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform,
                          const std::vector<juce::Range<int>>* inkedColumns = nullptr);

/** Where a paint lands in the pixels of the image it paints (a window's):
    the scale of the whole transform from the painting component's
    coordinates to those pixels (the editor's scale times the display's), and
    the fraction of a pixel by which a point of the component lands past a
    whole one. A cache drawn at that scale and fraction is copied 1:1 at every
    paint, at any scale; one drawn at the scale alone lands a fraction off
    whole pixels between whole scales, and the framework resamples it then. */
struct TVKDevicePixels
{
    float scale = 1.0f;
    /** Each in [0, 1). */
    juce::Point<float> phase;

    /** At `point` of `g`'s coordinates, when `g`'s context tells its whole
        transform (the framework's software renderers do) and that is an
        upright, even scale with a translation; none otherwise. */
    [[nodiscard]] static std::optional<TVKDevicePixels> of (juce::Graphics& g, juce::Point<float> point = {});

    /** From `g`'s coordinates less the point to the pixels of a cache whose
        pixel (0, 0) is the whole device pixel the point lies in. */
    [[nodiscard]] juce::AffineTransform toCache() const noexcept;
    /** The inverse: from the cache's pixels to `g`'s coordinates less the point. */
    [[nodiscard]] juce::AffineTransform fromCache() const noexcept;
    /** The device pixels an area of `width` x `height` from the point
        touches: the size of its cache. */
    [[nodiscard]] juce::Point<int> cacheSize (float width, float height) const noexcept;
    /** The same scale and fraction, to less than a blit rounds away. */
    [[nodiscard]] bool matches (const TVKDevicePixels& other) const noexcept;
    /** A whole scale and no fraction: a cache at the scale alone lands on whole pixels. */
    [[nodiscard]] bool isWhole() const noexcept;
};

/** Every descendant of `parent` once, each child after its own descendants. */
std::vector<juce::Component*> collectAllChildComponents (juce::Component& parent);

/** An embedded image kept at the screen's pixel density: the owner sets the
    bounds and scale, calls rescale and draws scaledImage. */
struct TVKScaledImage
{
    /** Decodes the data once (through the framework's image cache) and
        resamples it to the bounds' size times the pixel scale; between whole
        scales, or at a fraction of a pixel, to the window's pixels the bounds
        touch (TVKDevicePixels), with the picture placed at that fraction, to
        be drawn through fromCache. Does nothing without data or with empty
        bounds. */
    void rescale();

    juce::Image scaledImage;
    juce::Image sourceImage;
    /** Only the width and height are used. */
    juce::Rectangle<float> bounds;
    float pixelScale = 1.0f;
    /** Where the bounds' top left corner lands past a whole window pixel
        (TVKDevicePixels), for an owner that draws the picture there 1:1. */
    juce::Point<float> pixelPhase;
    /** Constant data that outlives the record; null for no image. */
    const void* data = nullptr;
    int dataSize = 0;
    bool needsLoad = true;
};
