#pragma once

#include <juce_graphics/juce_graphics.h>

/** Mario Klingemann's stack blur on one 8-bit channel: a horizontal pass over
    every row, then a vertical pass over every column, edge pixels repeated
    beyond the border, each output the tent-weighted sum of its window scaled
    by the algorithm's multiply-and-shift pair for the radius. It costs the
    same per pixel at any radius.

    Threads: whichever thread owns the image. */
namespace TVKStackBlur
{
inline constexpr int minimumRadius = 2;
inline constexpr int maximumRadius = 254;

/** Blurs a single-channel image in place; the radius is clamped to 2..254
    (0 and 1 blur like 2). Images of another format are left alone. */
void blurSingleChannel (juce::Image& image, int radius);
} // namespace TVKStackBlur
