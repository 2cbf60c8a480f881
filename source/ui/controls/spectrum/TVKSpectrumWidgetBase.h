#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/spectrum/TVKSpectrumWidgetBand.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

/** Edits a row of band values by drawing across the bands with the mouse:
    each band is a vertical strip of the widget, and its value is the height
    at which the pointer crosses the strip (top = the range's end).

    A stroke links its points: a fast move that skips bands fills the skipped
    ones along the straight line between the two points. Moving right fills
    up to, but not including, the band under the new point, which the next
    point of the stroke sets; moving left fills down to it inclusive. Shift
    resets the crossed bands instead, Ctrl limits the change to the even
    bands and Ctrl with Alt to the odd ones. A release or leaving the widget
    ends the stroke; a double click or the right-click menu resets one band.

    The creator fills `bands` (positions in ascending order, defaults, ranges,
    bindings); derived widgets replace the drawing and the layout.

    Threads: message thread only. */
class TVKSpectrumWidgetBase : public TVKComponent
{
public:
    explicit TVKSpectrumWidgetBase (TVKProcessorInterface* processorToUse);
    ~TVKSpectrumWidgetBase() override;

    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    /** Each band's strip reaches half-way to its neighbours; the first starts
        at the left edge and the last ends at the right edge. */
    void resized() override;

    /** Shows the band menu (asynchronously) at the press. */
    virtual void showContextMenu (const juce::MouseEvent& e);

    [[nodiscard]] static juce::PopupMenu createContextMenu();
    /** Performs a menu choice for the band whose strip holds `position`. */
    void performContextMenuResult (int result, juce::Point<float> position);

    enum MenuItems
    {
        resetBandItem = 1
    };

    static constexpr juce::Point<float> noPoint { -100.0f, -100.0f };
    static inline const juce::Colour lineColour { TVKColours::violet2 };
    static constexpr float lineThickness = 2.0f;

    /** Left to right. */
    std::vector<std::unique_ptr<TVKSpectrumWidgetBand>> bands;
    /** The band and point of the stroke's previous point; noPoint: none. */
    int lastBand = -1;
    juce::Point<float> lastPoint = noPoint;

private:
    // One point of a stroke.
    void drawAt (juce::Point<float> point, juce::ModifierKeys mods);
    // The band a stroke point at x falls on, -1 when none.
    int findStrokeBand (float x) const;
    // The band whose strip holds the point (right and bottom edges excluded).
    int findBandContaining (juce::Point<float> point) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSpectrumWidgetBase)
};
