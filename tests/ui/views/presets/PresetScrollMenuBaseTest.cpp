#include <gtest/gtest.h>

#include "StubProcessorInterface.h"
#include "ui/views/presets/TVKPresetScrollMenuBase.h"

namespace
{
using namespace orvia::test;

// The base with rows of its own, laid out as a browser lays them out.
class RowList final : public TVKPresetScrollMenuBase
{
public:
    RowList (TVKProcessorInterface* processorToUse, int numRows, juce::Rectangle<int> first, int gap, int right,
             int left)
        : TVKPresetScrollMenuBase (processorToUse), firstRow (first), rowGap (gap), rightMargin (right),
          leftMargin (left)
    {
        for (int i = 0; i < numRows; ++i)
            rows.push_back (std::make_unique<juce::Component>());
    }

    void layOut()
    {
        std::vector<juce::Component*> pointers;
        for (auto& row : rows)
            pointers.push_back (row.get());
        setRows (pointers, firstRow, rowGap, rightMargin, leftMargin);
    }

    using TVKPresetScrollMenuBase::scrollRowIntoView;

    std::vector<std::unique_ptr<juce::Component>> rows;
    juce::Rectangle<int> firstRow;
    int rowGap, rightMargin, leftMargin;
};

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
    };
    const Case cases[] = {
        { "no pack rows", 0, { 10, 10, 300, 42 }, 4, 7, 9, { 1, 10, 322, 318 }, { 0, 0, 316, 0 } },
        { "one pack row", 1, { 10, 10, 300, 42 }, 4, 7, 9, { 1, 10, 322, 318 }, { 0, 0, 316, 42 } },
        { "three pack rows", 3, { 10, 10, 300, 42 }, 4, 7, 9, { 1, 10, 322, 318 }, { 0, 0, 316, 134 } },
        { "preset rows", 4, { 10, 10, 286, 28 }, 6, 19, 0, { 10, 10, 311, 318 }, { 0, 0, 305, 130 } },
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
        ASSERT_EQ (list.getContent().getNumChildComponents(), c.rows);

        for (int i = 0; i < c.rows; ++i)
        {
            EXPECT_EQ (list.getContent().getChildComponent (i), list.rows[(size_t) i].get());
            EXPECT_EQ (list.rows[(size_t) i]->getBounds(),
                       juce::Rectangle<int> (c.left, i * (c.first.getHeight() + c.gap), c.first.getWidth(),
                                             c.first.getHeight()));
            EXPECT_TRUE (list.rows[(size_t) i]->isVisible());
        }
    }
}

TEST_F (PresetScrollMenuBase, ALayoutAgainKeepsTheRowsTheirOrderAndTheScrollPosition)
{
    RowList list (&processor, 20, { 10, 10, 286, 28 }, 6, 19, 0);
    list.layOut();
    list.getViewport().setViewPosition (0, 100);

    list.layOut();
    EXPECT_EQ (list.getViewport().getViewPositionY(), 100);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (list.getContent().getChildComponent (i), list.rows[(size_t) i].get());

    // Rows that are gone leave the content.
    list.rows.resize (2);
    list.layOut();
    EXPECT_EQ (list.getContent().getNumChildComponents(), 2);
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
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        RowList list (&processor, 20, { 10, 10, 286, 28 }, 6, 19, 0);
        list.layOut();
        list.getViewport().setViewPosition (0, c.viewBefore);
        list.scrollRowIntoView (*list.rows[(size_t) c.row]);
        EXPECT_EQ (list.getViewport().getViewPosition(), juce::Point<int> (0, c.viewAfter));
    }
}
} // namespace
