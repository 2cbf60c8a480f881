#pragma once

#include "ui/kit/TVKLookAndFeel.h"

/** The editor's look with one change: a scroll bar is a recessed rounded
    track and a rounded thumb inset by a pixel, both in the scroll bar's own
    colours (background for the track, thumb for the thumb). The rack's list
    and the modulation matrix list draw their bars this way.

    The track, with its blurred inner shadows, is rendered once per scroll bar
    into the framework's image cache; only the thumb is drawn anew.

    Threads: message thread only. */
class TVKScrollBar_LookAndFeel : public TVKLookAndFeel
{
public:
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;

    /** The drawing both recessed-bar looks share. */
    static void drawRecessedScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                                       int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                       bool isMouseOver);

    /** The thumb's area: inset by 1 across and along the bar, no size below 0. */
    static juce::Rectangle<int> getThumbArea (int x, int y, int width, int height, bool isScrollbarVertical,
                                              int thumbStartPosition, int thumbSize);

    /** 20 % of the way to white, alpha kept (channels truncated). */
    static juce::Colour lightenForHover (juce::Colour colour);

    /** The image-cache key of a scroll bar's track, made once per scroll bar. */
    static juce::int64 getTrackCacheKey (juce::ScrollBar& scrollbar);

    static constexpr float trackCornerRadius = 3.5f;
    static constexpr float thumbCornerRadius = 2.5f;
};
