#include "ui/views/presets/TVKPresetScrollMenuBase.h"

TVKPresetScrollMenuBase::TVKPresetScrollMenuBase (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    viewport.setScrollBarsShown (true, false, true, false);
    viewport.setScrollBarThickness (scrollBarThickness);
    addAndMakeVisible (viewport);
    viewport.setViewedComponent (&content, false);
}

TVKPresetScrollMenuBase::~TVKPresetScrollMenuBase()
{
    viewport.setViewedComponent (nullptr, false);
}

void TVKPresetScrollMenuBase::setRows (std::vector<juce::Component*> rows, juce::Rectangle<int> firstRowBounds,
                                       int rowGap, int rightMargin, int leftMargin)
{
    viewport.setBounds (firstRowBounds.getX() - leftMargin, firstRowBounds.getY(),
                        leftMargin + firstRowBounds.getWidth() + rightMargin + scrollBarThickness, viewportHeight);

    const auto n = static_cast<int> (rows.size());
    const auto h = firstRowBounds.getHeight();
    const auto w = firstRowBounds.getWidth();
    // The position stays, so the scroll position survives a layout.
    content.setSize (leftMargin + w + rightMargin, n * h + juce::jmax (n - 1, 0) * rowGap);

    while (content.getNumChildComponents() > 0)
        content.removeChildComponent (content.getNumChildComponents() - 1);

    int y = 0;
    for (auto* row : rows)
    {
        content.addAndMakeVisible (row, -1);
        row->setBounds (leftMargin, y, w, h);
        y += h + rowGap;
    }
}

void TVKPresetScrollMenuBase::scrollRowIntoView (juce::Component& row)
{
    if (viewport.getViewedComponent() == nullptr)
        return;

    const auto view = viewport.getViewArea();
    const auto bounds = row.getBounds();
    const auto visible = bounds.getIntersection (view);
    const bool empty = visible.getWidth() <= 0 || visible.getHeight() <= 0;
    const auto visibleHeight = empty ? 0 : visible.getHeight();

    if (view.getHeight() == 0 || visibleHeight >= bounds.getHeight())
        return;

    const bool above = empty ? view.getY() > bounds.getY() : visible.getY() == view.getY();

    if (above)
        viewport.setViewPosition (bounds.getX(), bounds.getY());
    else
        viewport.setViewPosition (0, bounds.getBottom() - view.getHeight());
}
