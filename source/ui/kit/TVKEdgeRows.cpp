#include "ui/kit/TVKEdgeRows.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Rows this short are sorted by insertion: an edge's points reach a row in
// order along it, so they are mostly in place already.
constexpr int insertionSortLimit = 48;
// Longer rows come as a few runs along x, one per pass of the outline
// through the row: merged as they are, unless there are more than this.
constexpr size_t mergedRunLimit = 16;

using Item = TVKEdgeRows::Item;

// juce::roundToInt of a double, to the same integer (both round to nearest,
// ties to even), but straight from the register: the framework's goes
// through memory, and the store that follows it then stalls.
inline int roundToNearest (double value) noexcept
{
#if defined(__SSE2__)
    return _mm_cvtsd_si32 (_mm_set_sd (value));
#else
    return juce::roundToInt (value);
#endif
}

void insertionSort (Item* first, Item* last) noexcept
{
    for (auto* i = first + 1; i < last; ++i)
    {
        const auto item = *i;
        auto* j = i;

        for (; j > first && item.x < (j - 1)->x; --j)
            *j = *(j - 1);

        *j = item;
    }
}

// Equal positions merge when the row is sanitised, so the order among them
// does not matter.
void sortByX (Item* first, Item* last, std::vector<int>& runEnds, std::vector<Item>& scratch)
{
    const auto count = last - first;

    if (count <= insertionSortLimit)
    {
        if (count > 1)
            insertionSort (first, last);
        return;
    }

    runEnds.clear();

    for (auto* i = first; i < last;)
    {
        auto* end = i + 1;

        if (end < last && end->x < i->x)
        {
            while (end < last && end->x <= (end - 1)->x)
                ++end;

            std::reverse (i, end);
        }
        else
        {
            while (end < last && end->x >= (end - 1)->x)
                ++end;
        }

        runEnds.push_back ((int) (end - first));

        if (runEnds.size() > mergedRunLimit)
        {
            std::sort (first, last, [] (const Item& a, const Item& b) { return a.x < b.x; });
            return;
        }

        i = end;
    }

    // Runs merged pairwise, back and forth through the scratch buffer.
    scratch.resize ((size_t) count);
    auto* from = first;
    auto* to = scratch.data();

    while (runEnds.size() > 1)
    {
        auto begin = 0;
        size_t kept = 0;

        for (size_t r = 0; r < runEnds.size(); r += 2)
        {
            if (r + 1 < runEnds.size())
            {
                std::merge (from + begin, from + runEnds[r], from + runEnds[r], from + runEnds[r + 1], to + begin,
                            [] (const Item& a, const Item& b) { return a.x < b.x; });
                begin = runEnds[r + 1];
            }
            else
            {
                std::copy (from + begin, from + runEnds[r], to + begin);
                begin = runEnds[r];
            }

            runEnds[kept++] = begin;
        }

        runEnds.resize (kept);
        std::swap (from, to);
    }

    if (from != first)
        std::copy (from, from + count, first);
}
} // namespace

const TVKEdgeRows::Item* TVKEdgeRows::rowBegin (int y) const noexcept
{
    const auto r = y - bounds.getY();
    return r >= 0 && r < bounds.getHeight() ? items.data() + starts[(size_t) r] : nullptr;
}

const TVKEdgeRows::Item* TVKEdgeRows::rowEnd (int y) const noexcept
{
    const auto r = y - bounds.getY();
    return r >= 0 && r < bounds.getHeight() ? items.data() + starts[(size_t) r + 1] : nullptr;
}

void TVKEdgeRows::clear (juce::Rectangle<int> newBounds)
{
    bounds = newBounds.getHeight() > 0 ? newBounds : newBounds.withHeight (0);
    items.clear();
    starts.assign ((size_t) bounds.getHeight() + 1, 0);
}

void TVKEdgeRows::build (juce::Rectangle<int> rectangle)
{
    clear (rectangle);

    for (int r = 0; r < bounds.getHeight(); ++r)
    {
        items.push_back ({ scale * rectangle.getX(), 255 });
        items.push_back ({ scale * rectangle.getRight(), 0 });
        starts[(size_t) r + 1] = (int) items.size();
    }
}

void TVKEdgeRows::build (juce::Rectangle<int> area, const juce::Path& path, const juce::AffineTransform& transform)
{
    clear (area);
    // Written through a count into storage kept from the last build: a
    // point built and then pushed goes through the stack, and the copy out
    // of it stalls on the stores that made it.
    size_t count = 0;
    const auto addPoint = [this, &count] (int row, int x, int winding)
    {
        if (count == points.size())
            points.resize (std::max<size_t> (64, 2 * points.size()));

        auto& point = points[count++];
        point.row = row;
        point.x = x;
        point.winding = winding;
    };
    edgeWindings.assign ((size_t) bounds.getHeight(), {});
    const auto addToEdge = [this] (int row, int side, int winding) noexcept
    {
        auto& edges = edgeWindings[(size_t) row];
        edges.winding[side] += winding;
        edges.used[side] = true;
    };

    // The framework's edge points, to the same subpixel: the same flattening,
    // the same steps down each edge and the same rounding.
    const auto leftLimit = scale * bounds.getX();
    const auto topLimit = scale * bounds.getY();
    const auto rightLimit = scale * bounds.getRight();
    const auto heightLimit = scale * bounds.getHeight();

    juce::PathFlatteningIterator iter (path, transform);

    while (iter.next())
    {
        auto y1 = juce::roundToInt (iter.y1 * 256.0f);
        auto y2 = juce::roundToInt (iter.y2 * 256.0f);

        if (y1 == y2)
            continue;

        y1 -= topLimit;
        y2 -= topLimit;
        const auto startY = y1;
        auto direction = -1;

        if (y1 > y2)
        {
            std::swap (y1, y2);
            direction = 1;
        }

        y1 = std::max (y1, 0);
        y2 = std::min (y2, heightLimit);

        if (y1 >= y2)
            continue;

        const double startX = 256.0f * iter.x1;
        const double multiplier = (iter.x2 - iter.x1) / (iter.y2 - iter.y1);
        const auto stepSize = juce::jlimit (1, 256, 256 / (1 + (int) std::abs (multiplier)));
        const auto firstPoint = count;

        do
        {
            const auto step = juce::jmin (stepSize, y2 - y1, 256 - (y1 & 255));
            const auto x = roundToNearest (startX + multiplier * ((y1 + (step >> 1)) - startY));
            const auto row = y1 / scale;

            // Points held to an edge merge into one there when the row is
            // sanitised (nothing lies beyond them), so each edge keeps one
            // point per row with their windings summed.
            if (x < leftLimit)
                addToEdge (row, 0, direction * step);
            else if (x >= rightLimit)
                addToEdge (row, 1, direction * step);
            else
                addPoint (row, x, direction * step);

            y1 += step;
        } while (y1 < y2);

        // In the path's own order, so that a row's points come in a few long
        // runs along x (one per pass of the outline), which sort cheaply.
        if (direction > 0)
            std::reverse (points.begin() + (std::ptrdiff_t) firstPoint, points.begin() + (std::ptrdiff_t) count);
    }

    for (int r = 0; r < bounds.getHeight(); ++r)
    {
        const auto& edges = edgeWindings[(size_t) r];

        if (edges.used[0])
            addPoint (r, leftLimit, edges.winding[0]);

        if (edges.used[1])
            addPoint (r, rightLimit - 1, edges.winding[1]);
    }

    // The points by row, each row in the order its points came.
    const auto used = points.begin() + (std::ptrdiff_t) count;

    for (auto point = points.begin(); point != used; ++point)
        ++starts[(size_t) point->row + 1];

    for (size_t r = 1; r < starts.size(); ++r)
        starts[r] += starts[r - 1];

    items.resize (count);
    clippedStarts.assign (starts.begin(), starts.end());

    for (auto point = points.begin(); point != used; ++point)
        items[(size_t) clippedStarts[(size_t) point->row]++] = { point->x, point->winding };

    sanitise (path.isUsingNonZeroWinding());
}

void TVKEdgeRows::sanitise (bool nonZeroWinding)
{
    // Sorted by x, with the windings at one x summed, and the running sum as
    // the level; the rows shrink in place towards the front.
    auto out = 0;

    for (int r = 0; r < bounds.getHeight(); ++r)
    {
        const auto begin = starts[(size_t) r];
        const auto end = starts[(size_t) r + 1];
        starts[(size_t) r] = out;

        if (begin == end)
            continue;

        sortByX (items.data() + begin, items.data() + end, runEnds, sortScratch);
        auto level = 0;

        for (auto i = begin; i < end;)
        {
            const auto x = items[(size_t) i].x;

            for (; i < end && items[(size_t) i].x == x; ++i)
                level += items[(size_t) i].level;

            auto corrected = std::abs (level);

            if (corrected / scale)
            {
                if (nonZeroWinding)
                {
                    corrected = 255;
                }
                else
                {
                    corrected &= 511;

                    if (corrected / scale)
                        corrected = 511 - corrected;
                }
            }

            items[(size_t) out++] = { x, corrected };
        }

        items[(size_t) out - 1].level = 0;
    }

    starts.back() = out;
    items.resize ((size_t) out);
}

void TVKEdgeRows::clipTo (const TVKEdgeRows& other)
{
    buildClipped (*this, other);
}

void TVKEdgeRows::buildClipped (const TVKEdgeRows& rows, const TVKEdgeRows& other)
{
    const auto common = other.bounds.getIntersection (rows.bounds);

    if (common.isEmpty())
    {
        clear (rows.bounds.withHeight (0));
        return;
    }

    // Rows above the common ones are emptied and those below dropped; the
    // right edge comes in, the left one stays, as the framework keeps them.
    auto clippedBounds = rows.bounds;
    const auto top = common.getY() - clippedBounds.getY();
    clippedBounds.setHeight (std::min (clippedBounds.getHeight(), common.getBottom() - clippedBounds.getY()));
    clippedBounds.setRight (std::min (clippedBounds.getRight(), common.getRight()));
    const auto right = clippedBounds.getRight() * scale;

    clipped.clear();
    clippedStarts.assign ((size_t) clippedBounds.getHeight() + 1, 0);

    for (int r = top; r < clippedBounds.getHeight(); ++r)
    {
        const auto y = clippedBounds.getY() + r;
        const auto* a = rows.items.data() + rows.starts[(size_t) r];
        const auto na = rows.starts[(size_t) r + 1] - rows.starts[(size_t) r];
        const auto* b = other.rowBegin (y);
        const auto nb = (int) (other.rowEnd (y) - b);
        const auto rowStart = clipped.size();

        if (na > 0 && nb > 0)
        {
            if (nb == 2 && b[0].level >= 255)
            {
                // The framework's shortcut for a row clipped to one whole run.
                const auto x1 = b[0].x;
                const auto x2 = std::min (right, b[1].x);
                auto lastIndex = na - 1;
                auto count = na;
                clipped.insert (clipped.end(), a, a + na);
                auto* d = clipped.data() + rowStart;

                if (x2 < d[lastIndex].x)
                {
                    if (x2 <= d[0].x)
                    {
                        clipped.resize (rowStart);
                        clippedStarts[(size_t) r + 1] = (int) clipped.size();
                        continue;
                    }

                    while (x2 < d[lastIndex - 1].x)
                    {
                        --count;
                        --lastIndex;
                    }

                    d[lastIndex] = { x2, 0 };
                }

                if (x1 > d[0].x)
                {
                    while (d[lastIndex].x > x1)
                        --lastIndex;

                    if (lastIndex > 0)
                    {
                        count -= lastIndex;
                        std::copy (d + lastIndex, d + lastIndex + count, d);
                    }

                    d[0].x = x1;
                }

                clipped.resize (rowStart + (size_t) count);
            }
            else
            {
                // Both rows merged by x, each level the product of the two,
                // with the framework's rounding.
                auto i1 = 0;
                auto i2 = 0;
                auto x1 = a[0].x;
                auto x2 = b[0].x;
                auto level1 = 0;
                auto level2 = 0;
                auto lastX = INT_MIN;
                auto lastLevel = 0;

                while (i1 < na && i2 < nb)
                {
                    int nextX;

                    if (x1 <= x2)
                    {
                        if (x1 == x2)
                        {
                            level2 = b[i2].level;
                            ++i2;
                            x2 = i2 < nb ? b[i2].x : INT_MAX;
                        }

                        nextX = x1;
                        level1 = a[i1].level;
                        ++i1;
                        x1 = i1 < na ? a[i1].x : INT_MAX;
                    }
                    else
                    {
                        nextX = x2;
                        level2 = b[i2].level;
                        ++i2;
                        x2 = i2 < nb ? b[i2].x : INT_MAX;
                    }

                    if (nextX > lastX)
                    {
                        if (nextX >= right)
                            break;

                        lastX = nextX;
                        const auto nextLevel = (level1 * (level2 + 1)) / scale;

                        if (nextLevel != lastLevel)
                        {
                            clipped.push_back ({ nextX, nextLevel });
                            lastLevel = nextLevel;
                        }
                    }
                }

                if (lastLevel > 0)
                    clipped.push_back ({ right, 0 });
            }
        }

        clippedStarts[(size_t) r + 1] = (int) clipped.size();
    }

    bounds = clippedBounds;
    items.swap (clipped);
    starts.swap (clippedStarts);
}
