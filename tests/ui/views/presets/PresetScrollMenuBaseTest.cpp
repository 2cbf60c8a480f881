#include <gtest/gtest.h>

#include "StubProcessorInterface.h"
#include "ui/views/presets/TVKPresetScrollMenuBase.h"

namespace
{
using namespace orvia::test;

// The base with rows of its own, laid out as a browser lays them out: each
// row component remembers the row it shows.
class RowList final : public TVKPresetScrollMenuBase
{
public:
    struct Row final : juce::Component
    {
        int shows = -1;
    };

    RowList (TVKProcessorInterface* processorToUse, int rowsToList, juce::Rectangle<int> first, int gap, int right,
             int left)
        : TVKPresetScrollMenuBase (processorToUse), numListed (rowsToList), firstRow (first), rowGap (gap),
          rightMargin (right), leftMargin (left)
    {
    }

    ~RowList() override { clearRows(); }

    void layOut() { setRows (numListed, firstRow, rowGap, rightMargin, leftMargin); }

    // The rows in view, as the row each shows.
    std::vector<int> shownRows() const
    {
        std::vector<int> shown;
        for (auto* row : getRowComponents())
            shown.push_back (static_cast<Row*> (row)->shows);
        return shown;
    }

    using TVKPresetScrollMenuBase::scrollRowIntoView;

    int numListed;
    juce::Rectangle<int> firstRow;
    int rowGap, rightMargin, leftMargin;
    int updates = 0;

private:
    std::unique_ptr<juce::Component> createRowComponent() override { return std::make_unique<Row>(); }

    void updateRowComponent (juce::Component& row, int index) override
    {
        static_cast<Row&> (row).shows = index;
        ++updates;
    }
};

std::vector<int> range (int first, int last)
{
    std::vector<int> indices;
    for (int i = first; i <= last; ++i)
        indices.push_back (i);
    return indices;
}

class PresetScrollMenuBase : public ::testing::Test
{
protected:
    StubProcessorInterface processor;
};

TEST_F (PresetScrollMenuBase, ContentAndViewportFollowTheRows)
{
    struct Case
    {
        const char* label;
        int rows;
        juce::Rectangle<int> first;
        int gap, right, left;
        juce::Rectangle<int> viewport;
        juce::Rectangle<int> content;
        int rowsInView;
    };
    const Case cases[] = {
        { "no pack rows", 0, { 10, 10, 300, 42 }, 4, 7, 9, { 1, 10, 322, 318 }, { 0, 0, 316, 0 }, 0 },
        { "one pack row", 1, { 10, 10, 300, 42 }, 4, 7, 9, { 1, 10, 322, 318 }, { 0, 0, 316, 42 }, 1 },
        { "three pack rows", 3, { 10, 10, 300, 42 }, 4, 7, 9, { 1, 10, 322, 318 }, { 0, 0, 316, 134 }, 3 },
        { "preset rows", 4, { 10, 10, 286, 28 }, 6, 19, 0, { 10, 10, 311, 318 }, { 0, 0, 305, 130 }, 4 },
        // 318 px show rows 0 to 9 of a pitch of 34 (row 9 in part).
        { "more preset rows than the view",
          40,
          { 10, 10, 286, 28 },
          6,
          19,
          0,
          { 10, 10, 311, 318 },
          { 0, 0, 305, 40 * 34 - 6 },
          10 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        RowList list (&processor, c.rows, c.first, c.gap, c.right, c.left);
        // A browser lower than its list still gets the whole viewport.
        list.setBounds (0, 0, 338, 100);
        list.layOut();

        EXPECT_EQ (list.getViewport().getBounds(), c.viewport);
        EXPECT_EQ (list.getContent().getBounds(), c.content);
        EXPECT_EQ (list.shownRows(), range (0, c.rowsInView - 1));

        for (int i = 0; i < c.rowsInView; ++i)
        {
            auto* row = list.getRowComponent (i);
            ASSERT_NE (row, nullptr);
            EXPECT_EQ (row->getParentComponent(), &list.getContent());
            EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (c.left, i * (c.first.getHeight() + c.gap),
                                                               c.first.getWidth(), c.first.getHeight()));
            EXPECT_TRUE (row->isVisible());
        }

        EXPECT_EQ (list.getRowComponent (c.rowsInView), nullptr);
    }
}

// However long the list, rows are made for the view only, and scrolling
// hands them from the rows that leave to the rows that enter.
TEST_F (PresetScrollMenuBase, RowsAreMadeForTheViewAndHandedOnAsItScrolls)
{
    struct Case
    {
        const char* label;
        int rows;
    };

    for (const auto& c :
         { Case { "a hundred", 100 }, Case { "twenty thousand", 20000 }, Case { "a million", 1000000 } })
    {
        SCOPED_TRACE (c.label);
        RowList list (&processor, c.rows, { 10, 10, 286, 28 }, 6, 19, 0);
        list.layOut();
        EXPECT_EQ (list.getNumRowComponentsMade(), 10);
        EXPECT_EQ (list.updates, 10);
        EXPECT_EQ (list.getContent().getHeight(), c.rows * 34 - 6);

        // Down a row at a time for a while, then to the end.
        for (int y = 0; y <= 34 * 30; y += 17)
            list.getViewport().setViewPosition (0, y);

        // 34 * 30 = 1020 shows rows 30 to 39.
        EXPECT_EQ (list.shownRows(), range (30, 39));
        list.getViewport().setViewPosition (0, list.getContent().getHeight());
        const auto last = c.rows - 1;
        EXPECT_EQ (list.shownRows(), range (last - 9, last));
        EXPECT_LE (list.getNumRowComponentsMade(), 11);
        // Each row bound once on arrival: the ten first, one per row scrolled in, the last ten.
        EXPECT_LE (list.updates, 10 + 30 + 10 + 1);
        EXPECT_LE (list.getContent().getNumChildComponents(), 22) << "rows in view and a few spare";
    }
}

TEST_F (PresetScrollMenuBase, ALayoutAgainKeepsTheScrollPositionAndBindsTheRowsInViewAnew)
{
    RowList list (&processor, 20, { 10, 10, 286, 28 }, 6, 19, 0);
    list.layOut();
    list.getViewport().setViewPosition (0, 100);
    EXPECT_EQ (list.shownRows(), range (2, 12));

    const auto updates = list.updates;
    list.layOut();
    EXPECT_EQ (list.getViewport().getViewPositionY(), 100);
    EXPECT_EQ (list.shownRows(), range (2, 12));
    EXPECT_EQ (list.updates, updates + 11);

    // Rows that are gone leave the view.
    list.numListed = 2;
    list.layOut();
    EXPECT_EQ (list.shownRows(), range (0, 1));
    EXPECT_EQ (list.getViewport().getViewPositionY(), 0);
}

TEST_F (PresetScrollMenuBase, ScrollingARowIntoViewMovesTheLeast)
{
    // 20 rows at a pitch of 34 in a 318 px view: row 9 (306 to 334) is cut at the bottom.
    struct Case
    {
        const char* label;
        int viewBefore;
        int row;
        int viewAfter;
    };
    const Case cases[] = {
        { "visible row stays", 0, 3, 0 },
        { "cut at the bottom: bottom edges meet", 0, 9, 334 - 318 },
        { "wholly below: bottom edges meet", 0, 15, 15 * 34 + 28 - 318 },
        { "cut at the top: top edges meet", 80, 2, 68 },
        { "wholly above: top edges meet", 300, 1, 34 },
        { "last row: the view ends with the content", 0, 19, 19 * 34 + 28 - 318 },
        { "no such row: nothing moves", 40, 20, 40 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        RowList list (&processor, 20, { 10, 10, 286, 28 }, 6, 19, 0);
        list.layOut();
        list.getViewport().setViewPosition (0, c.viewBefore);
        list.scrollRowIntoView (c.row);
        EXPECT_EQ (list.getViewport().getViewPosition(), juce::Point<int> (0, c.viewAfter));

        if (c.row < 20)
            EXPECT_NE (list.getRowComponent (c.row), nullptr) << "the row scrolled to has its component";
    }
}
} // namespace
