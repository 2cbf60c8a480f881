#pragma once

#include <climits>
#include <vector>

#include <juce_graphics/juce_graphics.h>

/** A shape's coverage as the framework's edge table holds it: per row, the
    x positions (in 1/256 px) where the level changes, each with the level
    from there on. It is built, clipped and handed out by the framework's own
    arithmetic, so that a filler given its rows draws the pixels the
    framework's table gives it. Unlike that table it keeps its storage from
    one build to the next (a display that rasterises a new curve every frame
    then allocates nothing), its rows need not fit a fixed stride, and it can
    hand its rows out moved by whole pixels, so that one build serves two
    images that lie whole pixels apart.

    Threads: one at a time. */
class TVKEdgeRows
{
public:
    /** The level from `x` to the next item's x; a row's last item has level 0. */
    struct Item
    {
        int x = 0;
        int level = 0;
    };

    /** As juce::EdgeTable (bounds, path, transform). */
    void build (juce::Rectangle<int> bounds, const juce::Path& path, const juce::AffineTransform& transform);
    /** As juce::EdgeTable (rectangle): the rectangle covered whole. */
    void build (juce::Rectangle<int> rectangle);

    /** As juce::EdgeTable::clipToEdgeTable (other). */
    void clipTo (const TVKEdgeRows& other);
    /** These rows become `rows` clipped to `clip`: a copy of `rows` clipped so, without the copy. */
    void buildClipped (const TVKEdgeRows& rows, const TVKEdgeRows& clip);

    [[nodiscard]] juce::Rectangle<int> getBounds() const noexcept { return bounds; }
    /** The items of row `y` (of the bounds' rows), none outside them. */
    [[nodiscard]] const Item* rowBegin (int y) const noexcept;
    [[nodiscard]] const Item* rowEnd (int y) const noexcept;

    /** As juce::EdgeTable::iterate, on the rows from `from` to `to` only, and
        with every pixel `dx` whole pixels to the right. */
    template <class Callback>
    void iterate (Callback& callback, int dx = 0, int from = INT_MIN, int to = INT_MAX) const;

private:
    static constexpr int scale = 256;

    void clear (juce::Rectangle<int> newBounds);
    /** The rows' windings summed into levels, as the framework's table sanitises them. */
    void sanitise (bool nonZeroWinding);

    /** An edge point before the rows are sorted out. */
    struct Point
    {
        int row = 0;
        int x = 0;
        int winding = 0;
    };

    juce::Rectangle<int> bounds;
    /** Row r's items are items[starts[r]] up to items[starts[r + 1]]. */
    std::vector<Item> items;
    std::vector<int> starts;
    std::vector<Point> points;
    /** Per row, the windings of the points held to the left and the right edge. */
    struct EdgeWindings
    {
        int winding[2] {};
        bool used[2] {};
    };
    std::vector<EdgeWindings> edgeWindings;
    std::vector<int> runEnds;
    std::vector<Item> sortScratch;
    std::vector<Item> clipped;
    std::vector<int> clippedStarts;
};

template <class Callback>
void TVKEdgeRows::iterate (Callback& callback, int dx, int from, int to) const
{
    // The framework's iteration, line for line; the shifts stand for its
    // divisions, which they equal on the non-negative positions it holds.
    const auto shift = dx * scale;
    const auto first = std::max (from, bounds.getY());
    const auto last = std::min (to, bounds.getBottom());

    for (int y = first; y < last; ++y)
    {
        const auto* item = rowBegin (y);
        auto numPoints = (int) (rowEnd (y) - item);

        if (--numPoints <= 0)
            continue;

        auto x = item->x + shift;
        auto levelAccumulator = 0;
        callback.setEdgeTableYPos (y);

        while (--numPoints >= 0)
        {
            const auto level = item->level;
            ++item;
            const auto endX = item->x + shift;
            const auto endOfRun = endX >> 8;

            if (endOfRun == (x >> 8))
            {
                levelAccumulator += (endX - x) * level;
            }
            else
            {
                levelAccumulator += (0x100 - (x & 0xff)) * level;
                levelAccumulator /= scale;
                x >>= 8;

                if (levelAccumulator > 0)
                {
                    if (levelAccumulator >= 255)
                        callback.handleEdgeTablePixelFull (x);
                    else
                        callback.handleEdgeTablePixel (x, levelAccumulator);
                }

                if (level > 0)
                {
                    const auto numPix = endOfRun - ++x;

                    if (numPix > 0)
                        callback.handleEdgeTableLine (x, numPix, level);
                }

                levelAccumulator = (endX & 0xff) * level;
            }

            x = endX;
        }

        levelAccumulator /= scale;

        if (levelAccumulator > 0)
        {
            x >>= 8;

            if (levelAccumulator >= 255)
                callback.handleEdgeTablePixelFull (x);
            else
                callback.handleEdgeTablePixel (x, levelAccumulator);
        }
    }
}
