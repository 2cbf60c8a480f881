#pragma once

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
        on whole device pixels unscaled, the clip is rectangles and the fill
        is fully opaque: the pixels the framework's drawImageTransformed
        gives then. False, with nothing drawn, otherwise. */
    bool copyOpaqueImage (const juce::Image& image, const juce::AffineTransform& transform);

    /** `g`'s context when it is one of these. */
    [[nodiscard]] static TVKSoftwareRenderer* of (juce::Graphics& g) noexcept;
};
