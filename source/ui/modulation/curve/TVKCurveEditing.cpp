/*
 * Holds the pixel mapping, hit tests and editing rules for a curve stored as an array of records,
 * plus its undo history. A drag goes from pixels through rounding, optional snapping and limits
 * back to curve units and into the records. Edits can leave a control point out of range, and
 * constrainCurves puts that right, so it needs to run after them. Path builders and hit tests
 * share one mapping, so what is drawn and what is clicked agree.
 */
#include "ui/modulation/curve/TVKCurveEditing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

TVKCurveArray curvesFromPoints (const juce::Array<TVKClickableWavetablePoint>& points)
{
    TVKCurveArray curves;
    curves.ensureStorageAllocated (points.size());

    for (const auto& point : points)
        curves.add ({ point.x, point.y, point.controlX, point.controlY });

    return curves;
}

juce::Array<TVKClickableWavetablePoint> pointsFromCurves (const TVKCurveArray& curves)
{
    juce::Array<TVKClickableWavetablePoint> points;
    points.ensureStorageAllocated (curves.size());

    // The fifth value is written as 0 and the selection is dropped, so a trip through the records
    // and back keeps just the four coordinates.
    for (const auto& curve : curves)
        points.add ({ curve.x, curve.y, curve.controlX, curve.controlY, 0 });

    return points;
}

//==============================================================================
juce::Rectangle<float> TVKCurvePlotGeometry::area() const noexcept
{
    return { inset, inset, juce::jmax (static_cast<float> (width) - 2.0f * inset, 0.0f),
             juce::jmax (static_cast<float> (height) - 2.0f * inset, 0.0f) };
}

juce::Point<float> TVKCurvePlotGeometry::toPixel (juce::Point<float> curvePoint) const noexcept
{
    // There is no flip, since y 0 is the top in both systems. With a width of 200 and an inset of
    // 6, x 0.5 lands at 6 + 0.5 * 188 = 100.
    const auto a = area();
    return { a.getX() + curvePoint.x * a.getWidth(), a.getY() + curvePoint.y * a.getHeight() };
}

// The result isn't limited: in a plot 200 wide with an inset of 6, pixel 0 gives about -0.032.
juce::Point<float> TVKCurvePlotGeometry::toCurve (juce::Point<float> pixel) const noexcept
{
    // A collapsed area maps everything to its origin rather than to infinities.
    const auto a = area();
    return { a.getWidth() > 0.0f ? (pixel.x - inset) / a.getWidth() : 0.0f,
             a.getHeight() > 0.0f ? (pixel.y - inset) / a.getHeight() : 0.0f };
}

float TVKCurvePlotGeometry::verticalLineX (int k) const noexcept
{
    return inset + static_cast<float> (k) * area().getWidth() / static_cast<float> (columns());
}

float TVKCurvePlotGeometry::horizontalLineY (int k) const noexcept
{
    return inset + static_cast<float> (k) * area().getHeight() / static_cast<float> (rows());
}

float TVKCurvePlotGeometry::snapX (float px) const noexcept
{
    auto best = px;
    // With width 200, inset 6 and 8 columns the lines are 23.5 apart, so 50 goes to 53 and not to
    // 29.5. A position a full width or more from every line comes back unchanged.
    auto distance = static_cast<float> (width);

    for (int k = 0; k <= columns(); ++k)
    {
        const auto line = verticalLineX (k);

        if (std::abs (line - px) < distance)
        {
            distance = std::abs (line - px);
            best = line;
        }
    }

    return best;
}

float TVKCurvePlotGeometry::snapY (float py) const noexcept
{
    auto best = py;
    auto distance = static_cast<float> (height);

    for (int k = 0; k <= rows(); ++k)
    {
        const auto line = horizontalLineY (k);

        if (std::abs (line - py) < distance)
        {
            distance = std::abs (line - py);
            best = line;
        }
    }

    return best;
}

//==============================================================================
namespace TVKCurveEditing
{
namespace
{
bool crossesLine (const juce::Path& segment, juce::Line<float> line)
{
    // The quadratic is tested as the straight pieces it flattens to.
    for (juce::PathFlatteningIterator it (segment); it.next();)
        if (juce::Line<float> (it.x1, it.y1, it.x2, it.y2).intersects (line))
            return true;

    return false;
}

// Moves the control point one pixel at a time (direction +1 down, -1 up)
// while the segment crosses the line.
void fitAgainst (TVKClickableWavetableCurve& record, const TVKClickableWavetableCurve& previous,
                 const TVKCurvePlotGeometry& geometry, float lineY, float direction)
{
    const auto start = geometry.toPixel (previous.endPoint());
    const auto end = geometry.toPixel (record.endPoint());
    const juce::Line<float> line (std::floor (start.x) - 1.0f, lineY, std::ceil (end.x) + 1.0f, lineY);
    // One pixel in curve units. The height must be above 0, which constrainCurves checks before
    // calling.
    const auto step = direction / geometry.area().getHeight();

    // The cap ends the loop for a control point that is very far away. Between level ends the arc
    // reaches half way to its control point, so a bulge of 1 px means a control point 2 px off.
    for (int i = 0; i < maxFittingSteps; ++i)
    {
        juce::Path segment;
        segment.startNewSubPath (start);
        segment.quadraticTo (geometry.toPixel (record.controlPoint()), end);

        if (! crossesLine (segment, line))
            return;

        record.controlY += step;
    }
}
} // namespace

void constrainCurves (TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry)
{
    if (curves.isEmpty())
        return;

    for (auto& curve : curves)
    {
        curve.x = juce::jlimit (0.0f, 1.0f, curve.x);
        curve.y = juce::jlimit (0.0f, 1.0f, curve.y);
    }

    // The sort moves whole records; the marks go back to their positions.
    std::vector<bool> marks;
    // The sort works through copies, which carry the selected flag, and assignments, which don't,
    // so the flags can't be relied on afterwards.
    marks.reserve (static_cast<size_t> (curves.size()));

    for (const auto& curve : curves)
        marks.push_back (curve.selected);

    // Points with equal x form a vertical step and their order gives its direction, which an
    // unstable sort could reverse.
    std::stable_sort (curves.begin(), curves.end(), [] (const auto& a, const auto& b) { return a.x < b.x; });

    for (int i = 0; i < curves.size(); ++i)
        curves.getReference (i).selected = marks[static_cast<size_t> (i)];

    // Pinning follows the sort because it applies to whichever records are now outermost.
    curves.getReference (0).x = 0.0f;
    curves.getReference (curves.size() - 1).x = 1.0f;

    const auto area = geometry.area();
    const auto top = std::round (area.getY()) - 1.0f;
    // For an area starting at 6 with a height of 188, the limits are 5 and 195.
    const auto bottom = std::round (area.getY()) + std::round (area.getHeight()) + 1.0f;

    for (int j = 1; j < curves.size(); ++j)
    {
        const auto& previous = curves.getReference (j - 1);
        auto& record = curves.getReference (j);

        // A control point at the midpoint makes the step a straight line.
        if (previous.x == record.x)
        {
            record.controlX = (previous.x + record.x) * 0.5f;
            record.controlY = (previous.y + record.y) * 0.5f;
        }

        // The sort and the pinned ends put these limits in order. This must precede the fitting,
        // whose test line covers little more than the segment's x range.
        record.controlX = juce::jlimit (previous.x, record.x, record.controlX);

        // A collapsed plot has no pixel size to step by. The loop still goes on, so the remaining
        // control x values are limited too.
        if (area.getHeight() <= 0.0f)
            continue;

        fitAgainst (record, previous, geometry, top, 1.0f);
        fitAgainst (record, previous, geometry, bottom, -1.0f);
    }
}

void removeCurves (TVKCurveArray& curves, juce::Array<int> indices)
{
    indices.sort();

    // Going from the top down, a removal shifts just the records already dealt with. Removing 3
    // and 1 from five leaves the old 0, 2 and 4. Repeated or out-of-range indices have no effect.
    for (int i = curves.size(); --i >= 0;)
        if (indices.contains (i))
            curves.remove (i);
}

void resetToFlatLine (TVKCurveArray& curves)
{
    curves.clearQuick();
    curves.minimiseStorageOverheads();
    // No segment ends at record 0, so its control point isn't drawn.
    curves.add ({ 0.0f, 0.5f, 0.0f, 0.5f });
    curves.add ({ 1.0f, 0.5f, 0.5f, 0.5f });
}

juce::Path segmentPath (const TVKCurveArray& curves, int j, const TVKCurvePlotGeometry& geometry)
{
    juce::Path path;
    // Here j must lie between 1 and size - 1, as the segment starts at the record before it.
    path.startNewSubPath (geometry.toPixel (curves.getReference (j - 1).endPoint()));
    path.quadraticTo (geometry.toPixel (curves.getReference (j).controlPoint()),
                      geometry.toPixel (curves.getReference (j).endPoint()));
    return path;
}

juce::Path curvePath (const TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry)
{
    juce::Path path;

    if (curves.isEmpty())
        return path;

    path.startNewSubPath (geometry.toPixel (curves.getReference (0).endPoint()));

    for (int j = 1; j < curves.size(); ++j)
        path.quadraticTo (geometry.toPixel (curves.getReference (j).controlPoint()),
                          geometry.toPixel (curves.getReference (j).endPoint()));

    return path;
}

int getPointIndexAt (const TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry, float pointSize,
                     juce::Point<int> mouse)
{
    auto radius = 2.0f * pointSize;
    const auto at = mouse.toFloat();

    for (int i = 0; i < curves.size(); ++i)
    {
        // The radius grows for the final pass alone, and i > 0 leaves a lone record at the normal
        // one. With pointSize 6 it is 12 px, then 24.
        if (i > 0 && i == curves.size() - 1)
            radius *= 2.0f;

        if (geometry.toPixel (curves.getReference (i).endPoint()).getDistanceFrom (at) < radius)
            return i;
    }

    return -1;
}

int getSegmentIndexAt (const TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry, juce::Point<int> mouse)
{
    const juce::Point<double> m (mouse.x, mouse.y);

    // The first segment close enough is returned, even if a later one is nearer. The limit applies
    // per axis, so a diagonal gap can reach about 14 px.
    for (int j = 1; j < curves.size(); ++j)
    {
        const auto path = segmentPath (curves, j, geometry);
        juce::Point<double> nearest;
        auto best = std::numeric_limits<double>::max();

        for (juce::PathFlatteningIterator it (path, {}, 0.6f); it.next();)
        {
            const juce::Point<double> p1 (it.x1, it.y1), p2 (it.x2, it.y2);
            const auto d = p2 - p1;
            const auto lengthSquared = d.x * d.x + d.y * d.y;
            juce::Point<double> candidate;
            auto t = -1.0;

            // Finds where the mouse projects onto the piece: from (0, 0) to (10, 0) with the mouse
            // at (4, 3), t is 0.4 and the candidate (4, 0). Outside 0 to 1, or for a piece of no
            // length, the nearer end is taken.
            if (lengthSquared > 0.0)
                t = ((m.x - p1.x) * d.x + (m.y - p1.y) * d.y) / lengthSquared;

            if (t >= 0.0 && t <= 1.0)
                candidate = p1 + d * t;
            else
                candidate = m.getDistanceFrom (p1) < m.getDistanceFrom (p2) ? p1 : p2;

            const auto distance = m.getDistanceFrom (candidate);

            if (distance < best)
            {
                best = distance;
                nearest = candidate;
            }
        }

        // A path that flattens to no piece at all has no nearest point.
        if (best < std::numeric_limits<double>::max() && std::abs (nearest.x - m.x) < 10.0 &&
            std::abs (nearest.y - m.y) < 10.0)
            return j;
    }

    return -1;
}

namespace
{
juce::Point<float> roundedTravel (juce::Point<float> travel)
{
    return { std::nearbyint (travel.x), std::nearbyint (travel.y) };
}

// Target pixel of a move: the mouse-down end point plus the travel, snapped,
// with the ends held on the area's edges.
juce::Point<float> moveTarget (const TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry, bool snapActive,
                               juce::Point<float> travel, int index, juce::Point<float> endPointAtMouseDown)
{
    // Travel counts from the mouse-down point, so rounding and snapping don't build up over a
    // drag.
    auto target = geometry.toPixel (endPointAtMouseDown) + roundedTravel (travel);

    if (snapActive)
        target = geometry.snap (target);

    const auto area = geometry.area();

    if (index == 0)
        target.x = 0.0f;
    else if (index == curves.size() - 1)
        target.x = area.getRight();

    target.y = juce::jlimit (area.getY(), area.getBottom(), target.y);
    return target;
}
} // namespace

void movePoint (TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry, bool snapActive, juce::Point<float> travel,
                int index, juce::Point<float> endPointAtMouseDown)
{
    if (! juce::isPositiveAndBelow (index, curves.size()))
        return;

    auto moved = geometry.toCurve (moveTarget (curves, geometry, snapActive, travel, index, endPointAtMouseDown));
    const auto last = curves.size() - 1;

    // An inner point stops at its neighbours, which keeps the array sorted and the dragged index
    // valid. Between 0.25 and 0.5, a move to 0.6 ends at 0.5 and forms a step.
    if (index > 0 && index < last)
        moved.x = juce::jlimit (curves.getReference (index - 1).x, curves.getReference (index + 1).x, moved.x);

    auto& record = curves.getReference (index);
    record.x = moved.x;
    record.y = moved.y;

    // The first and last points share one height, so dragging either moves both.
    if (index == 0 || index == last)
    {
        curves.getReference (0).y = moved.y;
        curves.getReference (last).y = moved.y;
    }
}

void moveSegmentControlPoint (TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry, bool snapActive,
                              juce::Point<float> travel, int index, juce::Point<float> controlPointAtMouseDown,
                              juce::Point<float> endPointAtMouseDown)
{
    if (! juce::isPositiveAndBelow (index, curves.size()))
        return;

    // Snapping acts on the move the end point would make, and the control point takes over the
    // difference: an end going from y 0.5 to 0.6 adds 0.1 to controlY. The end point itself stays.
    const auto moved = geometry.toCurve (moveTarget (curves, geometry, snapActive, travel, index, endPointAtMouseDown));
    auto& record = curves.getReference (index);
    record.controlX = moved.x - endPointAtMouseDown.x + controlPointAtMouseDown.x;
    record.controlY = moved.y - endPointAtMouseDown.y + controlPointAtMouseDown.y;
}

juce::Array<int> findLassoIndices (const TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry,
                                   juce::Rectangle<int> area)
{
    juce::Array<int> found;
    const auto pixelOf = [&] (int i)
    {
        const auto p = geometry.toPixel (curves.getReference (i).endPoint());
        // Positions are cut to whole pixels, so x 53.2 and 53.9 count as one column.
        return juce::Point<int> (static_cast<int> (p.x), static_cast<int> (p.y));
    };

    // The ends are left out, so fewer than three records give an empty list.
    for (int i = 1; i < curves.size() - 1; ++i)
    {
        const auto p = pixelOf (i);

        if (! area.contains (p))
            continue;

        // Both corners of a step sit on one pixel column and go together.
        for (int k = 1; k < curves.size() - 1; ++k)
            if (pixelOf (k).x == p.x)
                found.addIfNotAlreadyThere (k);
    }

    return found;
}

void insertAfter (TVKCurveArray& curves, const TVKClickableWavetableCurve& record, bool strictlyLess)
{
    auto index = curves.size();

    // Expects an array sorted by x. With 0, 0.5, 0.5, 1 and a new 0.5, the default gives index 3
    // and strictlyLess gives index 1.
    while (index > 0 && (strictlyLess ? curves.getReference (index - 1).x >= record.x
                                      : curves.getReference (index - 1).x > record.x))
        --index;

    // The copy brings the selected flag along, so it is cleared before inserting.
    TVKClickableWavetableCurve fresh (record);
    fresh.selected = false;
    curves.insert (index, fresh);
}
} // namespace TVKCurveEditing

//==============================================================================
void TVKCurveUndoHistory::push (const TVKCurveArray& curves)
{
    // With C, B, A stored and position 1 on B, pushing D drops C and leaves D, B, A at position 0.
    if (position > 0)
    {
        states.removeRange (0, position);
        position = 0;
    }

    states.insert (0, curves);

    while (states.size() > maxStates)
        states.removeLast();
}

void TVKCurveUndoHistory::clear()
{
    states.clear();
    position = 0;
}

const TVKCurveArray* TVKCurveUndoHistory::undo()
{
    // The newest snapshot counts as the present state, so a single one leaves nothing to undo.
    if (! canUndo())
        return nullptr;

    ++position;
    // The pointer refers into the history, so it shouldn't be kept past the next push or clear.
    return &states.getReference (position);
}

const TVKCurveArray* TVKCurveUndoHistory::redo()
{
    if (! canRedo())
        return nullptr;

    --position;
    return &states.getReference (position);
}
