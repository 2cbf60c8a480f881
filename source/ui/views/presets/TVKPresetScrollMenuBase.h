#pragma once

#include <map>
#include <memory>
#include <vector>

#include "ui/kit/TVKComponent.h"

/** The scrolling row list under the pack and preset browsers: a viewport on
    a content component as tall as all the rows stacked at a fixed pitch,
    with components only for the rows in view. The browser makes a row
    component on request and binds it to a row's data; as the view scrolls,
    the components of rows that leave it are bound to the rows that enter it
    (as juce::ListBox recycles its rows), so a list of any length costs what
    the view shows.

    Threads: message thread only. */
class TVKPresetScrollMenuBase : public TVKComponent
{
public:
    explicit TVKPresetScrollMenuBase (TVKProcessorInterface* processorToUse);
    ~TVKPresetScrollMenuBase() override;

    juce::Component& getContent() noexcept { return content; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    int getNumRows() const noexcept { return numRows; }
    /** The component that shows the row, or null while it is out of view. */
    juce::Component* getRowComponent (int index) const;
    /** The row components in view, in row order. */
    std::vector<juce::Component*> getRowComponents() const;
    /** The place of a row in the content. */
    juce::Rectangle<int> getRowBounds (int index) const noexcept;
    /** How many row components the list has made since it was built. */
    int getNumRowComponentsMade() const noexcept { return numMade; }

    static constexpr int viewportHeight = 318;
    static constexpr int scrollBarThickness = 6;

protected:
    /** A new row component, bound by updateRowComponent before it shows. */
    virtual std::unique_ptr<juce::Component> createRowComponent() = 0;
    /** Shows row index in the component (one made by createRowComponent). */
    virtual void updateRowComponent (juce::Component& row, int index) = 0;

    /** numRowsToList rows, firstRowBounds apart by rowGap: sizes the viewport
        and the content to them, and binds every row in view anew. */
    void setRows (int numRowsToList, juce::Rectangle<int> firstRowBounds, int rowGap, int rightMargin, int leftMargin);

    /** Scrolls the least that shows the whole row: a row cut at the top meets
        the view's top, any other hidden row the view's bottom. */
    void scrollRowIntoView (int index);

    /** Drops every row component and lists nothing from then on: the
        browsers call it first when they go. */
    void clearRows();

private:
    class RowViewport final : public juce::Viewport
    {
    public:
        explicit RowViewport (TVKPresetScrollMenuBase& ownerToTell) : owner (ownerToTell) {}
        void visibleAreaChanged (const juce::Rectangle<int>&) override { owner.showRowsInView (false); }

    private:
        TVKPresetScrollMenuBase& owner;
    };

    /** Gives every row in view a component; rebind also binds the rows that
        kept theirs. */
    void showRowsInView (bool rebind);

    juce::Component content;
    RowViewport viewport { *this };
    std::map<int, std::unique_ptr<juce::Component>> shownRows;
    std::vector<std::unique_ptr<juce::Component>> spareRows;
    int numRows = 0;
    juce::Rectangle<int> rowSize;
    int rowPitch = 1;
    int rowLeft = 0;
    int numMade = 0;
    bool layingOut = false;
    bool closed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPresetScrollMenuBase)
};
