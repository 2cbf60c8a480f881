#pragma once

#include <vector>

#include "ui/kit/TVKComponent.h"

/** The scrolling row list under the pack and preset browsers: a viewport on
    a content component that stacks the rows the browser hands over at a
    fixed pitch. The browser owns the rows; the base only parents them.

    Threads: message thread only. */
class TVKPresetScrollMenuBase : public TVKComponent
{
public:
    explicit TVKPresetScrollMenuBase (TVKProcessorInterface* processorToUse);
    ~TVKPresetScrollMenuBase() override;

    juce::Component& getContent() noexcept { return content; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    static constexpr int viewportHeight = 318;
    static constexpr int scrollBarThickness = 6;

protected:
    /** Makes the rows, in order, the content's only children, firstRowBounds
        apart by rowGap, and sizes the viewport and the content to them. */
    void setRows (std::vector<juce::Component*> rows, juce::Rectangle<int> firstRowBounds, int rowGap, int rightMargin,
                  int leftMargin);

    /** Scrolls the least that shows the whole row: a row cut at the top meets
        the view's top, any other hidden row the view's bottom. */
    void scrollRowIntoView (juce::Component& row);

private:
    juce::Component content;
    juce::Viewport viewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPresetScrollMenuBase)
};
