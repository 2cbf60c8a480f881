/*
 * Redraws one grid cell of a curve with a chosen shape. Each tool works out the cell's pixel and
 * curve measures from the mouse, removes the records there, then inserts its own from left to
 * right and returns the cell's level. Clearing has to come before stamping, as it would otherwise
 * take the new records too. A record holds the end of a segment and the control point of the
 * segment leading to it, so a shape starting on the cell's left line also decides how the
 * neighbour's last segment arrives. The tools edit the caller's array in place and read the plot
 * geometry by reference, so both must outlive the object.
 */
#include "ui/modulation/curve/TVKCurveStepShapes.h"

#include <cmath>

namespace
{
using Record = TVKClickableWavetableCurve;

Record flat (float x, float y)
{
    return { x, y, x, y };
}
} // namespace

// The offset is in pixels from the cell's left line. With an inset of 10, an area 800 wide and sx
// = 210, an offset of 50 gives 250 / 800 = 0.3125. A plot without width gives 0 rather than a
// division by zero.
float TVKCurveStepShapes::Cell::X (float offset) const noexcept
{
    const auto width = geometry->area().getWidth();
    return width > 0.0f ? (sx + offset - geometry->inset) / width : 0.0f;
}

void TVKCurveStepShapes::getStepCell (juce::Point<float> mouse, juce::Point<float>& start,
                                      juce::Point<float>& end) const
{
    const auto area = geometry.area();
    // A mouse dragged outside the plot is held to its edge, so it still addresses an edge cell.
    const auto x = juce::jlimit (area.getX(), area.getRight(), mouse.x);
    const auto y = juce::jlimit (area.getY(), area.getBottom(), mouse.y);
    const auto cellWidth = area.getWidth() / static_cast<float> (geometry.columns());

    const auto lineAtOrLeftOf = [this] (float px)
    {
        auto best = geometry.verticalLineX (0);
        auto distance = static_cast<float> (geometry.width);

        for (int k = 0; k <= geometry.columns(); ++k)
        {
            const auto line = geometry.verticalLineX (k);

            if (line <= px && px - line < distance)
            {
                distance = px - line;
                best = line;
            }
        }

        return best;
    };

    start.x = lineAtOrLeftOf (x);

    // The right edge itself belongs to the last cell.
    if (start.x >= area.getRight())
        start.x = lineAtOrLeftOf (start.x - cellWidth);

    // Snapping affects the level alone; the cell's sides lie on grid lines either way.
    start.y = snapActive ? geometry.snapY (y) : y;
    end.y = start.y;
    end.x = geometry.snapX (start.x + cellWidth);
}

TVKCurveStepShapes::Cell TVKCurveStepShapes::cellAt (juce::Point<float> mouse, float slopeAmount) const
{
    juce::Point<float> start, end;
    getStepCell (mouse, start, end);

    Cell cell {};
    cell.geometry = &geometry;
    cell.sx = start.x;
    cell.ex = end.x;
    const auto origin = geometry.toCurve (start);
    cell.x0 = origin.x;
    cell.x1 = geometry.toCurve (end).x;
    cell.y0 = origin.y;
    // Halfway between the level and the bottom: y0 = 0.2 gives 0.6.
    cell.ym = cell.y0 + (1.0f - cell.y0) / 2.0f;
    // The steps come from the component's width, insets included.
    cell.c = static_cast<float> (geometry.width) / static_cast<float> (geometry.columns());
    // With a component 820 wide, an area of 800 and 8 columns, c is 102.5 and h 51.25, while the
    // cell itself spans 100 pixels.
    cell.h = cell.c / 2.0f;
    cell.q = cell.c / 4.0f;
    cell.slope = slopeAmount;
    return cell;
}

juce::Point<float> TVKCurveStepShapes::clearStepCell (juce::Point<float> mouse, bool inclusive)
{
    const auto cell = cellAt (mouse, 0.0f);
    juce::Array<int> doomed;

    if (inclusive)
    {
        for (int i = 0; i < curves.size(); ++i)
            if (curves.getReference (i).x >= cell.x0 && curves.getReference (i).x <= cell.x1)
                doomed.add (i);

        // Read before the removal, while the index still points at the record; an empty cell gives
        // the origin.
        const auto control = doomed.isEmpty() ? juce::Point<float>() : curves.getReference (doomed[0]).controlPoint();
        TVKCurveEditing::removeCurves (curves, doomed);
        return control;
    }

    // One record survives on each edge: the first at x0, where the left neighbour's curve arrives,
    // and the last at x1, where the right neighbour's starts. With edges 0.25 and 0.5, records at
    // 0.25, 0.25, 0.3, 0.5, 0.5 lose the middle three. The edge tests are exact float comparisons,
    // so a record a hair off the line counts as inside or outside. If both edges coincide, records
    // there follow the x1 rule.
    auto keptAtStart = false;
    auto lastAtEnd = -1;

    for (int i = 0; i < curves.size(); ++i)
    {
        const auto x = curves.getReference (i).x;

        if (x > cell.x0 && x < cell.x1)
            doomed.add (i);
        else if ((x == cell.x0) && ! (cell.x0 == cell.x1))
        {
            if (keptAtStart)
                doomed.add (i);

            keptAtStart = true;
        }
        else if ((x == cell.x1))
        {
            if (lastAtEnd >= 0)
                doomed.add (lastAtEnd);

            lastAtEnd = i;
        }
    }

    TVKCurveEditing::removeCurves (curves, doomed);
    return {};
}

void TVKCurveStepShapes::stamp (std::initializer_list<Record> records)
{
    const auto count = static_cast<int> (records.size());
    int i = 0;

    // The flag is true for the last record alone, so records must be listed from left to right
    // with the one on the cell's right line at the end.
    for (const auto& record : records)
        TVKCurveEditing::insertAfter (curves, record, i++ == count - 1);
}

float TVKCurveStepShapes::draw (int mode, juce::Point<float> mouse, float slopeAmount)
{
    // The variant follows from the parity of the enum value: SAW_UP is 2 and even, SAW_DOWN is 3
    // and odd. Inserting a single mode in the middle of the enum would swap the variants of those
    // after it.
    const auto odd = (mode % 2) == 1;

    switch (mode)
    {
        case STEP:
            return drawStep (mouse);
        case SAW_UP:
        case SAW_DOWN:
            return drawSaw (mouse, odd, slopeAmount);
        case HALF_STEP_LEFT:
        case HALF_STEP_RIGHT:
            return drawHalfStep (mouse, odd);
        case HALF_STEP_SMOOTHED_LEFT:
        case HALF_STEP_SMOOTHED_RIGHT:
            return drawHalfStepSmoothed (mouse, odd, slopeAmount);
        case SINE:
        case INVERTED_SINE:
            return drawSine (mouse, odd, slopeAmount);
        case SMOOTH_STEP_UP:
        case SMOOTH_STEP_DOWN:
            return drawSmoothStep (mouse, odd, slopeAmount);
        case TRIANGLE_UP:
        case TRIANGLE_DOWN:
            return drawTriangle (mouse, odd, slopeAmount);
        case SPEED_BUMP_UP:
        case SPEED_BUMP_DOWN:
            return drawSpeedBump (mouse, odd, slopeAmount);
        case QUARTER_STEP_SMOOTHED_LEFT:
        case QUARTER_STEP_SMOOTHED_RIGHT:
            return drawQuarterStepSmoothed (mouse, odd, slopeAmount);
        case SHARK_FIN_UP:
        case SHARK_FIN_DOWN:
            return drawSharkFin (mouse, odd, slopeAmount);
        default:
            // The same value as a level at the very top, so the result alone does not tell whether
            // anything was drawn.
            return 0.0f;
    }
}

float TVKCurveStepShapes::drawStep (juce::Point<float> mouse)
{
    const auto k = cellAt (mouse, 0.0f);
    clearStepCell (mouse, false);
    // Both ends share the level; differences from the neighbours become vertical edges against the
    // records kept on the cell's sides.
    stamp ({ flat (k.x0, k.y0), flat (k.x1, k.y0) });
    return k.y0;
}

// The even variant runs from the bottom up to the level, the odd one from the level down to the
// bottom. The slope moves the control point's height from the level at 0 to the bottom at 1: y0 =
// 0.2 with slope 0.5 puts it at 0.6.
float TVKCurveStepShapes::drawSaw (juce::Point<float> mouse, bool oddMode, float slopeAmount)
{
    const auto k = cellAt (mouse, slopeAmount);
    clearStepCell (mouse, false);

    if (! oddMode)
        stamp ({ flat (k.x0, 1.0f), { k.x1, k.y0, k.x1, k.yc() } });
    else
        stamp ({ flat (k.x0, k.y0), { k.x1, 1.0f, k.x0, k.yc() } });

    return k.y0;
}

// The two records at the middle x make the vertical edge, and their order sets its direction.
float TVKCurveStepShapes::drawHalfStep (juce::Point<float> mouse, bool oddMode)
{
    const auto k = cellAt (mouse, 0.0f);
    // This tool's middle comes from the area's width, not the component's.
    const auto xmA = k.X (geometry.area().getWidth() / static_cast<float> (geometry.columns()) / 2.0f);
    clearStepCell (mouse, false);

    if (! oddMode)
        stamp ({ flat (k.x0, k.y0), flat (xmA, k.y0), flat (xmA, 1.0f), flat (k.x1, 1.0f) });
    else
        stamp ({ flat (k.x0, 1.0f), flat (xmA, 1.0f), flat (xmA, k.y0), flat (k.x1, k.y0) });

    return k.y0;
}

// One half of the cell stays flat at the level and the other is a curve between level and bottom.
// The control point stays at the middle x, and the slope changes its height alone.
float TVKCurveStepShapes::drawHalfStepSmoothed (juce::Point<float> mouse, bool oddMode, float slopeAmount)
{
    const auto k = cellAt (mouse, slopeAmount);
    const auto xm = k.X (k.h);
    clearStepCell (mouse, false);

    if (! oddMode)
        stamp ({ flat (k.x0, k.y0), flat (xm, k.y0), { k.x1, 1.0f, xm, k.yc() } });
    else
        stamp ({ flat (k.x0, 1.0f), { xm, k.y0, xm, k.yc() }, flat (k.x1, k.y0) });

    return k.y0;
}

float TVKCurveStepShapes::drawSine (juce::Point<float> mouse, bool oddMode, float slopeAmount)
{
    const auto k = cellAt (mouse, slopeAmount);
    // The start record moves to ym, so the old one on the left line has to go as well. Its control
    // point is carried over to keep the handle of the segment arriving from the left.
    const auto cr = clearStepCell (mouse, true);
    const auto v = 1.0f - k.y0;
    const auto xm = k.X (k.h);
    // These heights may leave 0 .. 1: y0 = 0.2 gives ym = 0.6 and v = 0.8, hence -0.2 and 1.4. A
    // quadratic segment between two points at 0.6 would then peak at 0.2 and 1.0, the level and
    // the bottom.
    const auto first = oddMode ? k.ym + v : k.ym - v;
    const auto second = oddMode ? k.ym - v : k.ym + v;
    stamp ({ { k.x0, k.ym, cr.x, cr.y },
             { xm, k.ym, k.X (slopeAmount * k.h), first },
             { k.x1, k.ym, k.X (k.c - slopeAmount * k.h), second } });
    return k.y0;
}

float TVKCurveStepShapes::drawSmoothStep (juce::Point<float> mouse, bool oddMode, float slopeAmount)
{
    const auto k = cellAt (mouse, slopeAmount);
    const auto xm = k.X (k.h);
    // Works out to the bottom: for y0 = 0.2, 0.6 + 0.4 = 1. The two segments meet at the cell's
    // middle, one with its control point at the height of the bottom, the other at the level.
    const auto low = k.ym + (1.0f - k.y0) / 2.0f;
    clearStepCell (mouse, false);

    if (! oddMode)
        stamp ({ flat (k.x0, 1.0f),
                 { xm, k.ym, k.X (slopeAmount * k.h), low },
                 { k.x1, k.y0, k.X (k.c - slopeAmount * k.h), k.y0 } });
    else
        stamp ({ flat (k.x0, k.y0),
                 { xm, k.ym, k.X (slopeAmount * k.h), k.y0 },
                 { k.x1, 1.0f, k.X (k.c - slopeAmount * k.h), low } });

    return k.y0;
}

float TVKCurveStepShapes::drawTriangle (juce::Point<float> mouse, bool oddMode, float slopeAmount)
{
    const auto k = cellAt (mouse, slopeAmount);
    const auto xm = k.X (k.h);
    // At slope 0 both control points sit on the apex; a larger slope moves them apart at the
    // apex's height, widening the peak, until at 1 they are half a step away on either side.
    const auto cA = k.X (k.h - slopeAmount * k.h);
    const auto cB = k.X (k.h + slopeAmount * k.h);

    if (! oddMode)
    {
        clearStepCell (mouse, false);
        stamp ({ flat (k.x0, 1.0f), { xm, k.y0, cA, k.y0 }, { k.x1, 1.0f, cB, k.y0 } });
    }
    else
    {
        const auto cr = clearStepCell (mouse, true);
        stamp ({ { k.x0, k.y0, cr.x, cr.y }, { xm, 1.0f, cA, 1.0f }, { k.x1, k.y0, cB, 1.0f } });
    }

    return k.y0;
}

// Four segments pass through the quarter points at mid height. At slope 0 the control points lie
// on the outer ends and the peak; at 1 they stand at the quarter lines, making the bump steeper
// there.
float TVKCurveStepShapes::drawSpeedBump (juce::Point<float> mouse, bool oddMode, float slopeAmount)
{
    const auto k = cellAt (mouse, slopeAmount);
    const auto s = slopeAmount;
    const auto xq = k.X (k.q), xm = k.X (k.h), x3q = k.X (3.0f * k.q);
    clearStepCell (mouse, false);

    if (! oddMode)
    {
        stamp ({ flat (k.x0, 1.0f),
                 { xq, k.ym, k.x0 + s * (xq - k.x0), 1.0f },
                 { xm, k.y0, xm - s * (xm - xq), k.y0 },
                 { x3q, k.ym, xm + s * (x3q - xm), k.y0 },
                 { k.x1, 1.0f, k.x1 - s * (k.x1 - x3q), 1.0f } });
    }
    else
    {
        // The first clearing has already taken the inner records, so the control point comes from
        // a record kept on an edge, the left one if present.
        const auto cr = clearStepCell (mouse, true);
        stamp ({ { k.x0, k.y0, cr.x, cr.y },
                 { xq, k.ym, k.x0 + s * (xq - k.x0), k.y0 },
                 { xm, 1.0f, xm - s * (xm - xq), 1.0f },
                 { x3q, k.ym, xm + s * (x3q - xm), 1.0f },
                 { k.x1, k.y0, k.x1 - s * (k.x1 - x3q), k.y0 } });
    }

    return k.y0;
}

// As the smoothed half step, but the flat part takes one quarter of the step and the curve the
// rest: the level comes first in the even variant and last in the odd one.
float TVKCurveStepShapes::drawQuarterStepSmoothed (juce::Point<float> mouse, bool oddMode, float slopeAmount)
{
    const auto k = cellAt (mouse, slopeAmount);
    clearStepCell (mouse, false);

    if (! oddMode)
    {
        const auto xq = k.X (k.q);
        stamp ({ flat (k.x0, k.y0), flat (xq, k.y0), { k.x1, 1.0f, xq, k.yc() } });
    }
    else
    {
        const auto x3q = k.X (3.0f * k.q);
        stamp ({ flat (k.x0, 1.0f), { x3q, k.y0, x3q, k.yc() }, flat (k.x1, k.y0) });
    }

    return k.y0;
}

float TVKCurveStepShapes::drawSharkFin (juce::Point<float> mouse, bool oddMode, float slopeAmount)
{
    const auto k = cellAt (mouse, slopeAmount);
    const auto xm = k.X (k.h);
    const auto cA = k.X (k.h - slopeAmount * k.h);
    // The first segment matches the triangle's, but the second has its control point at the height
    // of its own end, not the apex. At slope 0 it lies near that end, and at 1 it moves to the
    // middle, hollowing the falling side of the fin.
    const auto cF = k.X (k.c - slopeAmount * k.h);

    if (! oddMode)
    {
        clearStepCell (mouse, false);
        stamp ({ flat (k.x0, 1.0f), { xm, k.y0, cA, k.y0 }, { k.x1, 1.0f, cF, 1.0f } });
    }
    else
    {
        const auto cr = clearStepCell (mouse, true);
        stamp ({ { k.x0, k.y0, cr.x, cr.y }, { xm, 1.0f, cA, 1.0f }, { k.x1, k.y0, cF, k.y0 } });
    }

    return k.y0;
}
