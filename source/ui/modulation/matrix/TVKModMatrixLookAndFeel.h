#pragma once

#include "ui/kit/TVKScrollBar_LookAndFeel.h"

/** The look of the modulation matrix list: the editor's look with the scroll
    bar drawn as the rack's is, a recessed rounded track and a rounded thumb.

    Threads: message thread only. */
class TVKModMatrixLookAndFeel : public TVKLookAndFeel
{
public:
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
};
