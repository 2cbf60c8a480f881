/*
 * Compares two paths by walking them in step, one element of each per round, and collects the
 * points around every difference into a box. The walk keeps each path's current point and subpath
 * start, because a segment's area depends on where it begins as well as on its own points. As soon
 * as the elements stop pairing up, the result is none and whatever was collected is dropped.
 */
#include "ui/kit/TVKPathChange.h"

#include <algorithm>
#include <array>

namespace
{
using Element = juce::Path::Iterator::PathElementType;

int pointsOf (Element type) noexcept
{
    switch (type)
    {
        case Element::startNewSubPath:
        case Element::lineTo:
            return 1;
        case Element::quadraticTo:
            return 2;
        case Element::cubicTo:
            return 3;
        case Element::closePath:
        default:
            return 0;
    }
}

// One path's walk: the element's points, where the last one ended and where
// its subpath began.
struct Walk
{
    explicit Walk (const juce::Path& path) : iterator (path) {}

    bool next()
    {
        if (! iterator.next())
            return false;

        // All three are copied whatever the element; only the first pointsOf (type) of them belong
        // to it.
        points = { juce::Point<float> (iterator.x1, iterator.y1),
                   { iterator.x2, iterator.y2 },
                   { iterator.x3, iterator.y3 } };
        return true;
    }

    juce::Path::Iterator iterator;
    std::array<juce::Point<float>, 3> points;
    juce::Point<float> last, start;
};
} // namespace

std::optional<juce::Rectangle<float>> changedAreaOfPaths (const juce::Path& before, const juce::Path& after,
                                                          float margin, bool closesSubpaths)
{
    if (before == after)
        return juce::Rectangle<float>();

    if (before.isEmpty() || after.isEmpty())
        return std::nullopt;

    Walk a (before), b (after);
    // Corners kept apart: the framework's union passes over empty rectangles, as a point is.
    juce::Point<float> low, high;
    auto any = false;
    const auto add = [&low, &high, &any] (juce::Point<float> p)
    {
        // The first point sets both corners, so the origin does not slip into the box. Adding (10,
        // 5) and then (4, 8) gives low (4, 5) and high (10, 8).
        low = any ? juce::Point<float> (std::min (low.x, p.x), std::min (low.y, p.y)) : p;
        high = any ? juce::Point<float> (std::max (high.x, p.x), std::max (high.y, p.y)) : p;
        any = true;
    };

    // The segment into the element after a changed one starts at the change.
    auto changedLast = false;
    auto subpathChanged = false;

    const auto closeSubpath = [&]
    {
        if (closesSubpaths && subpathChanged)
            for (const auto* walk : { &a, &b })
            {
                add (walk->last);
                add (walk->start);
            }

        subpathChanged = false;
    };

    for (;;)
    {
        const auto hasA = a.next();

        if (hasA != b.next())
            return std::nullopt;

        if (! hasA)
            break;

        const auto type = a.iterator.elementType;

        if (type != b.iterator.elementType)
            return std::nullopt;

        const auto count = pointsOf (type);
        auto same = true;

        for (int i = 0; i < count; ++i)
            same = same && a.points[(size_t) i] == b.points[(size_t) i];

        // Runs before the points below are taken over, while last and start still describe the
        // subpath that ends here.
        if (type == Element::startNewSubPath)
            closeSubpath();

        // With (0, 0), (10, 0), (20, 0) becoming (0, 0), (10, 5), (20, 0), the second element
        // differs and adds x 0 to 10; the third is equal but starts at the moved point, so it
        // extends the box to x 20. With a margin of 1 the result runs from (-1, -1) to (21, 6).
        if (! same || changedLast)
            for (const auto* walk : { &a, &b })
            {
                if (type != Element::startNewSubPath)
                    add (walk->last);

                // Control points are added too: a curve stays within the hull of its ends and
                // control points, so their box covers it without finding its extremes.
                for (int i = 0; i < count; ++i)
                    add (walk->points[(size_t) i]);
            }

        subpathChanged = subpathChanged || ! same;
        changedLast = ! same;

        if (type == Element::closePath || count == 0)
        {
            closeSubpath();

            // After a close the current point is the subpath's start again, and a line that
            // follows without a new start begins there.
            for (auto* walk : { &a, &b })
                walk->last = walk->start;

            continue;
        }

        for (auto* walk : { &a, &b })
        {
            walk->last = walk->points[(size_t) count - 1];

            if (type == Element::startNewSubPath)
                walk->start = walk->last;
        }
    }

    // No new start follows the last subpath, so its closing line is counted here.
    closeSubpath();
    return any ? juce::Rectangle<float> (low, high).expanded (margin) : juce::Rectangle<float>();
}
