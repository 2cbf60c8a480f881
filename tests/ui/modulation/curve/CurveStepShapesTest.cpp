/*
 * Tests the tools that stamp a ready-made shape into one grid cell of a curve. Most cases go
 * through stamp, which builds the tool object, aims at the middle of a cell and returns the level
 * that was used. The plot maps pixels to curve units as x = (px - 6) / 200 and y = (py - 6) / 100,
 * with 1 at the bottom. Some checks read the curve's records, others the pixel path drawn from
 * them.
 */
#include <gtest/gtest.h>

#include "CurveTestSupport.h"
#include "ui/modulation/curve/TVKCurveStepShapes.h"

using namespace orvia::test;

namespace
{
// Cells are 50 px wide: cell k runs from x 6 + 50 k; y 50 lies nearest the line at 56 (level 0.5).
constexpr float cellMiddle (int k)
{
    // Cell 0 gives 31 and cell 1 gives 81, each 25 px in from the cell's left edge.
    return 31.0f + 50.0f * static_cast<float> (k);
}

const auto geometry = plotOf (4, 4);

// The tool object works on the caller's array in place, so repeated stamps build on one another.
float stamp (TVKCurveArray& curves, int mode, int cell, float mouseY, bool snap = true, float slope = 0.5f)
{
    TVKCurveStepShapes tools (curves, geometry, snap);
    return tools.draw (mode, { cellMiddle (cell), mouseY }, slope);
}

// The curve with steps of its own in the cells left and right of cell 1.
TVKCurveArray withNeighbours()
{
    auto curves = straightCurve ({ { 0.0f, 0.5f }, { 1.0f, 0.5f } });
    // Mouse height 31 is level 0.25 and 81 is level 0.75, so the two neighbours differ from each
    // other and from the 0.5 stamped between them.
    stamp (curves, TVKCurveStepShapes::STEP, 0, 31.0f);
    stamp (curves, TVKCurveStepShapes::STEP, 2, 81.0f);
    return curves;
}

// These shapes both start and end at the chosen level, and they take over the records at the
// cell's edges instead of adding to them.
bool isInclusiveTool (int mode)
{
    using T = TVKCurveStepShapes;
    return mode == T::SINE || mode == T::INVERTED_SINE || mode == T::TRIANGLE_DOWN || mode == T::SPEED_BUMP_DOWN ||
           mode == T::SHARK_FIN_DOWN;
}

juce::Range<float> heightRangeOver (const TVKCurveArray& curves, float fromX, float toX)
{
    // The curve's pixel heights over a range of x, sampled along its flattened path.
    const auto path = TVKCurveEditing::curvePath (curves, geometry);
    auto low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();

    // Takes each flattened piece that overlaps the range and uses the height at its end, so a
    // piece crossing the right edge counts with a point just outside.
    for (juce::PathFlatteningIterator it (path); it.next();)
        if (it.x2 >= fromX && it.x1 <= toX)
        {
            low = juce::jmin (low, it.y2);
            high = juce::jmax (high, it.y2);
        }

    return { low, high };
}
} // namespace

TEST (CurveStepShapes, EveryToolReturnsTheCellLevelAndIsStableWhenStampedAgain)
{
    // Modes 1 to 19 are the drawing tools, so a new tool has to extend this range and the one in
    // the next case.
    for (int mode = 1; mode <= 19; ++mode)
    {
        SCOPED_TRACE (mode);
        auto curves = withNeighbours();
        // Height 50 is level 0.44, which snaps to the grid line at 0.5.
        EXPECT_FLOAT_EQ (stamp (curves, mode, 1, 50.0f), 0.5f);
        TVKCurveEditing::constrainCurves (curves, geometry);
        // The copy is taken after constraining, because the second stamp is constrained too and
        // like must be compared with like.
        const auto once = curves;

        EXPECT_FLOAT_EQ (stamp (curves, mode, 1, 50.0f), 0.5f);
        TVKCurveEditing::constrainCurves (curves, geometry);
        EXPECT_TRUE (sameCurves (curves, once));
    }
}

TEST (CurveStepShapes, InclusiveToolsLeaveOneRecordAtEachCellEdgeTheOthersJoinTheNeighbours)
{
    for (int mode = 1; mode <= 19; ++mode)
    {
        SCOPED_TRACE (mode);
        auto curves = withNeighbours();
        stamp (curves, mode, 1, 50.0f);
        // At each edge the neighbour has a record of its own. A joining tool adds a second one at
        // the same x; an inclusive tool leaves a single one.
        const auto expected = isInclusiveTool (mode) ? 1 : 2;
        EXPECT_EQ (countAtX (curves, 0.25f), expected);
        EXPECT_EQ (countAtX (curves, 0.5f), expected);

        // No constraining has run here, so the order comes from the insertion itself. Equal x
        // values are allowed, as they form vertical jumps.
        for (int i = 1; i < curves.size(); ++i)
            EXPECT_LE (curves[i - 1].x, curves[i].x) << "inserted in order at " << i;
    }
}

TEST (CurveStepShapes, AStepDragAcrossAllCellsMakesAStaircase)
{
    auto curves = straightCurve ({ { 0.0f, 0.5f }, { 0.3f, 0.1f }, { 0.6f, 0.9f }, { 1.0f, 0.5f } });
    // By (py - 6) / 100 these heights give exactly the levels in the next array.
    const float mouseHeights[] = { 31.0f, 81.0f, 56.0f, 106.0f };
    const float levels[] = { 0.25f, 0.75f, 0.5f, 1.0f };

    for (int cell = 0; cell < 4; ++cell)
        stamp (curves, TVKCurveStepShapes::STEP, cell, mouseHeights[cell]);

    // The old inner points lay inside cells 1 and 2, and a stamp removes what it covers.
    EXPECT_EQ (countAtX (curves, 0.3f), 0);
    EXPECT_EQ (countAtX (curves, 0.6f), 0);

    for (int cell = 0; cell < 4; ++cell)
    {
        const auto x0 = 0.25f * static_cast<float> (cell);
        auto found = false;

        // Searches for two neighbouring records that span the cell at its level, because jumps at
        // the edges make fixed indices awkward.
        for (int i = 0; i + 1 < curves.size(); ++i)
            found = found ||
                    (std::abs (curves[i].x - x0) < 1.0e-5f && std::abs (curves[i + 1].x - (x0 + 0.25f)) < 1.0e-5f &&
                     curves[i].y == levels[cell] && curves[i + 1].y == levels[cell]);

        EXPECT_TRUE (found) << "a flat step in cell " << cell;
    }

    for (const auto& curve : curves)
        EXPECT_NEAR (std::round (curve.x * 4.0f), curve.x * 4.0f, 1.0e-5f) << "every record on a grid line";
}

TEST (CurveStepShapes, TheLevelSnapsToTheNearerLineUnlessShiftFreesIt)
{
    struct Case
    {
        bool snapToGrid, shift;
        float level;
    };

    // Shift reverses the grid setting, so it frees the level when snapping is on and snaps it when
    // snapping is off. Unsnapped, height 50 gives 0.44.
    for (const auto c : { Case { true, false, 0.5f }, Case { true, true, 0.44f }, Case { false, false, 0.44f },
                          Case { false, true, 0.5f } })
    {
        auto curves = straightCurve ({ { 0.0f, 0.5f }, { 1.0f, 0.5f } });
        const auto snap = TVKCurveEditing::isSnapActive (c.snapToGrid, c.shift);
        EXPECT_NEAR (stamp (curves, TVKCurveStepShapes::STEP, 2, 50.0f, snap), c.level, 1.0e-5f);
        // Index 0 is still the start of the old line; index 1 is the first record of the stamp.
        EXPECT_NEAR (curves[1].y, c.level, 1.0e-5f);
    }
}

TEST (CurveStepShapes, TheCellIsAlwaysAWholeCellInsideTheArea)
{
    TVKCurveArray curves;
    TVKCurveStepShapes tools (curves, geometry, true);

    struct Case
    {
        juce::Point<float> mouse;
        float startX, endX;
    };

    // The right border at 206 belongs to the last cell, not to a fifth one, and positions beyond
    // the plot fall to the nearest cell. A position exactly on an inner line, such as 56, belongs
    // to the cell on its right.
    for (const auto c : { Case { { 206.0f, 50.0f }, 156.0f, 206.0f }, Case { { 500.0f, -40.0f }, 156.0f, 206.0f },
                          Case { { -10.0f, 50.0f }, 6.0f, 56.0f }, Case { { 56.0f, 50.0f }, 56.0f, 106.0f } })
    {
        juce::Point<float> start, end;
        tools.getStepCell (c.mouse, start, end);
        EXPECT_FLOAT_EQ (start.x, c.startX) << c.mouse.toString();
        EXPECT_FLOAT_EQ (end.x, c.endX) << c.mouse.toString();
        // The height is held inside the plot too, even for the mouse at -40.
        EXPECT_GE (start.y, 6.0f);
        EXPECT_LE (start.y, 106.0f);
    }

    // An empty curve takes the stamp as it is.
    EXPECT_FLOAT_EQ (tools.draw (TVKCurveStepShapes::STEP, { 206.0f, 50.0f }, 0.5f), 0.5f);
    // With nothing to join, only the stamp's two records exist, at (156 - 6) / 200 = 0.75 and at
    // 1.
    ASSERT_EQ (curves.size(), 2);
    EXPECT_FLOAT_EQ (curves[0].x, 0.75f);
    EXPECT_FLOAT_EQ (curves[1].x, 1.0f);
}

TEST (CurveStepShapes, SinesTouchTheLevelAndTheBottom)
{
    // The level line is at 56 px, the bottom at 106 px; the arcs meet at 82.5 px.
    for (const auto& [mode, firstArcTouches, secondArcTouches] :
         { std::tuple { (int) TVKCurveStepShapes::SINE, 56.0f, 106.0f },
           std::tuple { (int) TVKCurveStepShapes::INVERTED_SINE, 106.0f, 56.0f } })
    {
        SCOPED_TRACE (mode);
        // The old line lies at 81 px, so neither 56 nor 106 can be a leftover from it.
        auto curves = straightCurve ({ { 0.0f, 0.75f }, { 1.0f, 0.75f } });
        stamp (curves, mode, 1, 56.0f, true, 0.5f);

        // Both ranges stop short of the meeting point at 82.5, so neither takes in the other arc.
        const auto first = heightRangeOver (curves, 57.0f, 80.0f);
        const auto second = heightRangeOver (curves, 84.0f, 105.0f);
        // Pixel heights grow downwards, so the level line is compared with the smallest height and
        // the bottom with the largest.
        const auto touched = [] (juce::Range<float> r, float y) { return y < 80.0f ? r.getStart() : r.getEnd(); };
        // The path is flattened into straight pieces, which may miss the arc's peak slightly,
        // hence 1 px of tolerance.
        EXPECT_NEAR (touched (first, firstArcTouches), firstArcTouches, 1.0f);
        EXPECT_NEAR (touched (second, secondArcTouches), secondArcTouches, 1.0f);
    }
}

TEST (CurveStepShapes, ShapesFollowTheirRecordTables)
{
    // Cell 1 at level 0.5 with slope 1: x0 0.25, x1 0.5, the middle 26.5 px in (half the component's width per cell),
    // bottom 1.
    const auto xm = (56.0f + 26.5f - 6.0f) / 200.0f;

    // Here xm is 76.5 / 200 = 0.3825, slightly right of the cell's true middle at 0.375. Triangles
    // and fins peak at xm, whereas half steps switch at 0.375.
    struct Case
    {
        int mode;
        std::vector<juce::Point<float>> ends;
    };

    const Case cases[] = {
        { TVKCurveStepShapes::STEP, { { 0.25f, 0.5f }, { 0.5f, 0.5f } } },
        { TVKCurveStepShapes::SAW_UP, { { 0.25f, 1.0f }, { 0.5f, 0.5f } } },
        { TVKCurveStepShapes::SAW_DOWN, { { 0.25f, 0.5f }, { 0.5f, 1.0f } } },
        { TVKCurveStepShapes::HALF_STEP_LEFT, { { 0.25f, 0.5f }, { 0.375f, 0.5f }, { 0.375f, 1.0f }, { 0.5f, 1.0f } } },
        { TVKCurveStepShapes::HALF_STEP_RIGHT,
          { { 0.25f, 1.0f }, { 0.375f, 1.0f }, { 0.375f, 0.5f }, { 0.5f, 0.5f } } },
        { TVKCurveStepShapes::TRIANGLE_UP, { { 0.25f, 1.0f }, { xm, 0.5f }, { 0.5f, 1.0f } } },
        { TVKCurveStepShapes::SHARK_FIN_DOWN, { { 0.25f, 0.5f }, { xm, 1.0f }, { 0.5f, 0.5f } } },
        { TVKCurveStepShapes::QUARTER_STEP_SMOOTHED_RIGHT,
          { { 0.25f, 1.0f }, { (56.0f + 39.75f - 6.0f) / 200.0f, 0.5f }, { 0.5f, 0.5f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        // Starting from an empty curve leaves only the tool's own records, so they can be compared
        // one by one with the table.
        TVKCurveArray curves;
        stamp (curves, c.mode, 1, 56.0f, true, 1.0f);
        // The count is asserted first, since the loop below indexes the table by the curve's size.
        ASSERT_EQ (curves.size(), static_cast<int> (c.ends.size()));

        for (int i = 0; i < curves.size(); ++i)
        {
            EXPECT_NEAR (curves[i].x, c.ends[static_cast<size_t> (i)].x, 1.0e-5f) << i;
            EXPECT_NEAR (curves[i].y, c.ends[static_cast<size_t> (i)].y, 1.0e-5f) << i;
        }
    }
}
