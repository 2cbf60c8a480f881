#pragma once

#include <optional>

#include <juce_graphics/juce_graphics.h>

/** Where drawing `after` instead of `before` can change pixels, for a
    display that repaints only what changed: the box of the elements that
    differ and of the segments either side of them, in both paths, grown by
    `margin` (half a stroke's width and its joints, and a pixel of
    antialiasing); empty when the paths are the same, none when their
    elements differ in number or kind (the caller then repaints what both
    cover, with whatever it fills beneath them). `closesSubpaths` counts each
    subpath's closing line too: a path filled as it is closes every subpath,
    and a change at either end then moves that line.

    Threads: any. */
[[nodiscard]] std::optional<juce::Rectangle<float>>
changedAreaOfPaths (const juce::Path& before, const juce::Path& after, float margin, bool closesSubpaths);
