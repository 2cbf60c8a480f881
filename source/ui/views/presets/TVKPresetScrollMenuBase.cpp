/*
 * Shows a long list of equal rows with components for the visible indices only. setRows stores the
 * geometry and binds every visible row; later scrolling arrives through the viewport's
 * visibleAreaChanged. Both end in showRowsInView, which moves components between shownRows and
 * spareRows. After clearRows the list stays closed for good.
 */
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
    clearRows();
    viewport.setViewedComponent (nullptr, false);
}

void TVKPresetScrollMenuBase::clearRows()
{
    // Set before the rows go, so a late viewport callback cannot reach createRowComponent, which
    // is pure virtual once the derived part is destroyed.
    closed = true;
    numRows = 0;
    shownRows.clear();
    spareRows.clear();
}

juce::Component* TVKPresetScrollMenuBase::getRowComponent (int index) const
{
    const auto found = shownRows.find (index);
    return found != shownRows.end() ? found->second.get() : nullptr;
}

std::vector<juce::Component*> TVKPresetScrollMenuBase::getRowComponents() const
{
    std::vector<juce::Component*> rows;
    rows.reserve (shownRows.size());

    for (const auto& [index, row] : shownRows)
        rows.push_back (row.get());

    return rows;
}

juce::Rectangle<int> TVKPresetScrollMenuBase::getRowBounds (int index) const noexcept
{
    return rowSize.withPosition (rowLeft, index * rowPitch);
}

void TVKPresetScrollMenuBase::setRows (int numRowsToList, juce::Rectangle<int> firstRowBounds, int rowGap,
                                       int rightMargin, int leftMargin)
{
    if (closed)
        return;

    // Resizing the viewport and the content triggers visibleAreaChanged. The flag makes those
    // calls return, so rows are bound once, at the end, with the new geometry complete.
    const juce::ScopedValueSetter<bool> quiet (layingOut, true);

    numRows = juce::jmax (0, numRowsToList);
    rowSize = { firstRowBounds.getWidth(), firstRowBounds.getHeight() };
    // At least 1, because showRowsInView divides by the pitch.
    rowPitch = juce::jmax (1, firstRowBounds.getHeight() + rowGap);
    rowLeft = leftMargin;

    viewport.setBounds (firstRowBounds.getX() - leftMargin, firstRowBounds.getY(),
                        leftMargin + firstRowBounds.getWidth() + rightMargin + scrollBarThickness, viewportHeight);

    // The last row has no gap after it: 10 rows of 24 with gap 4 need 240 + 36 = 276.
    const auto h = firstRowBounds.getHeight();
    // The position stays, so the scroll position survives a layout.
    content.setSize (leftMargin + firstRowBounds.getWidth() + rightMargin,
                     numRows * h + juce::jmax (numRows - 1, 0) * rowGap);

    showRowsInView (true);
}

void TVKPresetScrollMenuBase::showRowsInView (bool rebind)
{
    if (closed || (layingOut && ! rebind))
        return;

    // The rows whose place meets the view; an empty view shows none.
    const auto view = viewport.getViewArea();
    // This pair is an empty range, so with nothing to show every component is retired below.
    auto first = 0;
    auto last = -1;

    if (numRows > 0 && view.getHeight() > 0)
    {
        // With pitch 28 and a view from 60 to 378, first is 60 / 28 = 2 and last is 377 / 28 = 13.
        // The bottom edge is exclusive, hence the - 1.
        first = juce::jlimit (0, numRows - 1, view.getY() / rowPitch);
        last = juce::jlimit (first, numRows - 1, (view.getBottom() - 1) / rowPitch);
    }

    // Rows that left are retired first, so their components are spare when the entering rows ask
    // for one.
    for (auto it = shownRows.begin(); it != shownRows.end();)
    {
        if (it->first < first || it->first > last)
        {
            it->second->setVisible (false);
            spareRows.push_back (std::move (it->second));
            it = shownRows.erase (it);
        }
        else
        {
            ++it;
        }
    }

    for (auto index = first; index <= last; ++index)
    {
        // Indexing the map inserts a null entry for a row without a component, which marks it as
        // fresh.
        auto& row = shownRows[index];
        const bool fresh = row == nullptr;

        if (fresh)
        {
            if (! spareRows.empty())
            {
                row = std::move (spareRows.back());
                spareRows.pop_back();
            }
            else
            {
                row = createRowComponent();
                ++numMade;
                content.addChildComponent (*row);
            }
        }

        row->setBounds (getRowBounds (index));

        if (fresh || rebind)
            updateRowComponent (*row, index);

        // Shown only once placed and bound, so a recycled component does not appear with its
        // former row's data.
        row->setVisible (true);
    }

    // Rows the list no longer needs go; a few stay for the next scroll.
    const auto keep = static_cast<size_t> (juce::jmax (0, last - first + 1));
    // As many spares stay as rows are in view, 12 for rows 2 to 13.
    if (spareRows.size() > keep)
        spareRows.resize (keep);
}

void TVKPresetScrollMenuBase::scrollRowIntoView (int index)
{
    if (viewport.getViewedComponent() == nullptr || ! juce::isPositiveAndBelow (index, numRows))
        return;

    const auto view = viewport.getViewArea();
    const auto bounds = getRowBounds (index);
    const auto visible = bounds.getIntersection (view);
    const bool empty = visible.getWidth() <= 0 || visible.getHeight() <= 0;
    const auto visibleHeight = empty ? 0 : visible.getHeight();

    if (view.getHeight() == 0 || visibleHeight >= bounds.getHeight())
        return;

    // For rows of 24 at pitch 28 and a view from 60 to 378, row 2 (56 to 80) is cut at the top, so
    // the view moves to 56. Row 13 (364 to 388) is cut at the bottom, so it moves to 388 - 318 =
    // 70.
    const bool above = empty ? view.getY() > bounds.getY() : visible.getY() == view.getY();

    if (above)
        viewport.setViewPosition (bounds.getX(), bounds.getY());
    else
        viewport.setViewPosition (0, bounds.getBottom() - view.getHeight());
}
