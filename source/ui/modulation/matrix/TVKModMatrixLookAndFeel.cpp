/*
 * Passes the list's scroll bar drawing on to the shared recessed scroll bar routine with the
 * geometry unchanged, leaving out only the mouse-down flag.
 */
#include "ui/modulation/matrix/TVKModMatrixLookAndFeel.h"

void TVKModMatrixLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                                             int height, bool isScrollbarVertical, int thumbStartPosition,
                                             int thumbSize, bool isMouseOver, bool /*isMouseDown*/)
{
    TVKScrollBar_LookAndFeel::drawRecessedScrollbar (g, scrollbar, x, y, width, height, isScrollbarVertical,
                                                     thumbStartPosition, thumbSize, isMouseOver);
}
