#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

/** The framework's software renderer, as the kit's look and feel makes it
    for the editor's windows, with one operation more: an opaque image copied
    row by row into the window's own pixels. The framework's image drawing
    blends every pixel even where the image is opaque; a display that redraws
    a whole area each frame from a cached image spends most of its paint on
    that.

    Threads: message thread (paint). */
class TVKSoftwareRenderer final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    /** Copies `image` drawn through `transform` within the clip, when every
        pixel of it is opaque (the caller's promise), the transform lands it
        on whole device pixels unscaled (landsOnWholePixels), the clip is
        rectangles and the fill is fully opaque: the pixels the framework's
        drawImageTransformed gives then. False, with nothing drawn, otherwise. */
    bool copyOpaqueImage (const juce::Image& image, const juce::AffineTransform& transform);

    /** Blends `image` drawn through `transform` within the clip onto the
        window's ARGB pixels, when the transform lands it on whole device
        pixels unscaled, the clip is rectangles and the fill is fully opaque:
        the framework's own blend of each pixel, several pixels at a time.
        False, with nothing drawn, otherwise. `inkedColumns`, when given,
        holds for each of the image's rows the columns with anything in
        them: the clear rest of the row would leave the pixels as they are,
        and is not read. */
    bool blendImage (const juce::Image& image, const juce::AffineTransform& transform,
                     const std::vector<juce::Range<int>>* inkedColumns = nullptr);

    /** Each of `over` blended onto `onto`, as the framework's pixel blend does. */
    static void blendPixels (const juce::PixelARGB* over, juce::PixelARGB* onto, int count) noexcept;

    /** The window's pixels that an opaque ARGB image of `size` drawn through
        `transform` would be copied onto, as a bitmap of that size, when
        copyOpaqueImage would copy such an image, the clip takes every one of
        those pixels and the window's are ARGB too: a caller that makes the
        image row by row writes its rows there, every pixel opaque, instead
        of making it elsewhere to be copied. Null otherwise. */
    [[nodiscard]] std::unique_ptr<juce::Image::BitmapData> wholeOpaqueTarget (juce::Point<int> size,
                                                                              const juce::AffineTransform& transform);

    /** Whether `total` (an image's pixels to device pixels) moves an image of
        `size` by whole device pixels, unscaled, to within a 64th of a pixel
        at its far corner: far below what the framework's rasteriser resolves
        and far above a float's rounding, so that a cache made for the device
        pixels (TVKDevicePixels) counts as landing on them. */
    [[nodiscard]] static bool landsOnWholePixels (const juce::AffineTransform& total, juce::Point<int> size) noexcept;
    static constexpr float wholePixelTolerance = 1.0f / 64.0f;

    /** `g`'s context when it is one of these. */
    [[nodiscard]] static TVKSoftwareRenderer* of (juce::Graphics& g) noexcept;

    /** The whole transform from `g`'s coordinates to the pixels of the image
        it paints (a window's, or an image's), when its context is one of the
        framework's software renderers (this one among them); none for any
        other context. */
    [[nodiscard]] static std::optional<juce::AffineTransform> deviceTransformOf (juce::Graphics& g);
};
