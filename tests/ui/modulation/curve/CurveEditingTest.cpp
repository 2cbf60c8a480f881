/*
 * Exercises the curve editing functions directly on arrays of curve records, without an editor
 * component. A record holds the end point of its segment and the control point between it and the
 * previous record, so segment i joins records i - 1 and i. Positions run from 0 to 1 with y
 * growing downwards, and the test geometry maps them to pixels as 6 + 200x and 6 + 100y. Moves
 * take the whole travel and the starting position rather than a step from the last place. They
 * change the array in place, and constrainCurves() then restores the order, the range and the
 * pinned ends.
 */
#include <gtest/gtest.h>

#include "CurveTestSupport.h"

using namespace orvia::test;
using namespace TVKCurveEditing;

namespace
{
// Measures the line as drawn. The bounds JUCE keeps for a path take in its control points too,
// which may lie far outside the visible curve, so the path is flattened into short straight pieces
// first. An empty path gives an empty rectangle.
juce::Rectangle<float> flattenedBounds (const juce::Path& path)
{
    juce::Rectangle<float> bounds;
    auto first = true;

    for (juce::PathFlatteningIterator it (path); it.next();)
    {
        const auto piece = juce::Rectangle<float>::leftTopRightBottom (
            juce::jmin (it.x1, it.x2), juce::jmin (it.y1, it.y2), juce::jmax (it.x1, it.x2), juce::jmax (it.y1, it.y2));
        bounds = first ? piece : bounds.getUnion (piece);
        first = false;
    }

    return bounds;
}
} // namespace

TEST (CurveConstrain, SortsClampsPinsTheEndsAndCentresAVerticalStep)
{
    auto curves = straightCurve ({ { 0.1f, 0.5f }, { 0.7f, 1.4f }, { 0.3f, -0.2f }, { 0.9f, 0.5f } });
    curves.getReference (1).selected = true;
    // Sorting by x gives 0.1, 0.3, 0.7, 0.9; the outer two are then pinned to 0 and 1, and the
    // heights -0.2 and 1.4 are clamped to 0 and 1.
    constrainCurves (curves, plotOf (4, 4));

    ASSERT_EQ (curves.size(), 4);
    EXPECT_FLOAT_EQ (curves[0].x, 0.0f);
    EXPECT_FLOAT_EQ (curves[1].x, 0.3f);
    EXPECT_FLOAT_EQ (curves[1].y, 0.0f);
    EXPECT_FLOAT_EQ (curves[2].y, 1.0f);
    EXPECT_FLOAT_EQ (curves[3].x, 1.0f);
    // The mark stays at its position, not with the moved coordinates.
    EXPECT_TRUE (curves[1].selected);
    EXPECT_FALSE (curves[2].selected);

    // A control point may not leave the horizontal span of its own segment. The loop starts at 1
    // because the first record has no segment before it.
    for (int j = 1; j < curves.size(); ++j)
    {
        EXPECT_GE (curves[j].controlX, curves[j - 1].x);
        EXPECT_LE (curves[j].controlX, curves[j].x);
    }

    // Both corners of the step share x = 0.5, so the control point has no width to move in.
    // Wherever it was, it goes to the middle of the step: (0.2 + 0.8) / 2 = 0.5.
    auto step = straightCurve ({ { 0.0f, 0.5f }, { 0.5f, 0.2f }, { 0.5f, 0.8f }, { 1.0f, 0.5f } });
    step.getReference (2).controlX = 0.1f;
    step.getReference (2).controlY = 0.0f;
    constrainCurves (step, plotOf (4, 4));
    EXPECT_FLOAT_EQ (step[2].controlX, 0.5f);
    EXPECT_FLOAT_EQ (step[2].controlY, 0.5f);
}

TEST (CurveConstrain, PullsAFarControlPointBackUntilTheSegmentStaysWithinOnePixel)
{
    const auto geometry = plotOf (4, 4);

    // The area runs from pixel 6 to pixel 106, so one pixel of overshoot ends at 5 above and at
    // 107 below. Both control points start 40 area heights outside.
    for (const auto& [controlY, lineY, above] :
         { std::tuple { -40.0f, 5.0f, true }, std::tuple { 41.0f, 107.0f, false } })
    {
        // Both ends lie on the edge itself, so whatever crosses it comes from the control point.
        auto curves = straightCurve ({ { 0.0f, above ? 0.0f : 1.0f }, { 1.0f, above ? 0.0f : 1.0f } });
        curves.getReference (1).controlY = controlY;
        constrainCurves (curves, geometry);

        const auto bounds = flattenedBounds (segmentPath (curves, 1, geometry));
        SCOPED_TRACE (above ? "above" : "below");

        if (above)
        {
            EXPECT_GE (bounds.getY(), lineY);
            // Pulled back only as far as needed: the bulge still reaches past the area's top.
            EXPECT_LT (bounds.getY(), 6.0f);
        }
        else
        {
            EXPECT_LE (bounds.getBottom(), lineY);
            EXPECT_GT (bounds.getBottom(), 106.0f);
        }
    }
}

TEST (CurveConstrain, ACollapsedAreaLeavesControlHeightsAlone)
{
    auto geometry = plotOf (4, 4);
    // Eight pixels are used up by the margins around the area, whose width then reads 0 rather
    // than a negative number.
    geometry.width = 8;
    geometry.height = 8;
    EXPECT_EQ (geometry.area().getWidth(), 0.0f);

    auto curves = straightCurve ({ { 0.0f, 0.0f }, { 1.0f, 0.0f } });
    curves.getReference (1).controlY = -3.0f;
    // With no height there is no pixel distance to pull back by, so the control point keeps its
    // -3.
    constrainCurves (curves, geometry);
    EXPECT_FLOAT_EQ (curves[1].controlY, -3.0f);
}

TEST (CurveUndoHistory, KeepsAHundredStatesAndDropsTheStatesStepsWentBackOver)
{
    TVKCurveUndoHistory history;
    const auto curveAt = [] (float y) { return straightCurve ({ { 0.0f, y }, { 1.0f, y } }); };

    // The loop includes its limit, so it pushes one state more than the history can hold.
    for (int i = 0; i <= TVKCurveUndoHistory::maxStates; ++i)
        history.push (curveAt (static_cast<float> (i) / 1000.0f));

    ASSERT_EQ (history.size(), TVKCurveUndoHistory::maxStates);
    // Index 0 is the newest state: the last push had i = 100 and so the height 0.1.
    EXPECT_FLOAT_EQ (history.getState (0)[0].y, 0.1f);
    // The very first state went; the second is now the oldest.
    EXPECT_FLOAT_EQ (history.getState (history.size() - 1)[0].y, 0.001f);

    history.clear();
    history.push (curveAt (0.1f));
    history.push (curveAt (0.2f));
    history.push (curveAt (0.3f));
    // The position starts at the newest, 0.3. The first undo gives 0.2, the second 0.1, and a
    // third finds nothing older and returns null.
    ASSERT_NE (history.undo(), nullptr);
    const auto* restored = history.undo();
    ASSERT_NE (restored, nullptr);
    EXPECT_FLOAT_EQ ((*restored)[0].y, 0.1f);
    EXPECT_EQ (history.undo(), nullptr);

    // Pushing after two undos discards 0.3 and 0.2, the states that were stepped back over, and
    // puts 0.4 on top of 0.1.
    history.push (curveAt (0.4f));
    ASSERT_EQ (history.size(), 2);
    EXPECT_EQ (history.getPosition(), 0);
    EXPECT_FLOAT_EQ (history.getState (0)[0].y, 0.4f);
    EXPECT_FLOAT_EQ (history.getState (1)[0].y, 0.1f);
}

TEST (CurveUndoHistory, EnablesUndoAndRedoByPosition)
{
    struct Case
    {
        int states, undos;
        bool canUndo, canRedo;
    };

    // Undo needs an older state and redo a newer one. With three states, one undo stands in the
    // middle and allows both, while a second reaches the oldest and allows redo only.
    for (const auto c : { Case { 0, 0, false, false }, Case { 1, 0, false, false }, Case { 3, 0, true, false },
                          Case { 3, 1, true, true }, Case { 3, 2, false, true } })
    {
        TVKCurveUndoHistory history;

        for (int i = 0; i < c.states; ++i)
            history.push (straightCurve ({ { 0.0f, 0.5f }, { 1.0f, 0.5f } }));

        for (int i = 0; i < c.undos; ++i)
            history.undo();

        SCOPED_TRACE (juce::String (c.states) + " states, " + juce::String (c.undos) + " undos");
        EXPECT_EQ (history.canUndo(), c.canUndo);
        EXPECT_EQ (history.canRedo(), c.canRedo);
    }
}

TEST (CurveMoves, SnapsToTheNearestCrossingUnlessShiftInvertsTheSwitch)
{
    // Crossings every 50 px across and 25 px down; (106, 56) is curve (0.5, 0.5).
    const auto geometry = plotOf (4, 4);

    struct Case
    {
        bool snapToGrid, shift;
        juce::Point<float> expected;
    };

    // The drag ends at pixel (126, 66). It is 20 from the line at 106 and 30 from the next, and 10
    // from the line at 56 and 15 from the next, so snapping returns the point to its start.
    // Unsnapped, it moves by 20 / 200 and 10 / 100.
    for (const auto c : { Case { true, false, { 0.5f, 0.5f } }, Case { true, true, { 0.6f, 0.6f } },
                          Case { false, false, { 0.6f, 0.6f } }, Case { false, true, { 0.5f, 0.5f } } })
    {
        auto curves = straightCurve ({ { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } });
        movePoint (curves, geometry, isSnapActive (c.snapToGrid, c.shift), { 20.0f, 10.0f }, 1, { 0.5f, 0.5f });
        SCOPED_TRACE (juce::String ("snap ") + (c.snapToGrid ? "on" : "off") + (c.shift ? ", shift" : ""));
        EXPECT_NEAR (curves[1].x, c.expected.x, 1.0e-5f);
        EXPECT_NEAR (curves[1].y, c.expected.y, 1.0e-5f);
    }
}

TEST (CurveMoves, HalfwayBetweenTwoLinesSnapsLeftAndUp)
{
    // Lines every 50 px both ways: a travel of 25 lands halfway, 26 past it.
    const auto geometry = plotOf (4, 2);

    // From (106, 56) a travel of 25 reaches (131, 81), midway to the lines at 156 and 106, and
    // stays at the nearer left and upper ones. A travel of 26 goes over to them, to x = 0.75 and y
    // = 1.
    for (const auto& [travel, expected] : { std::pair { 25.0f, juce::Point<float> (0.5f, 0.5f) },
                                            std::pair { 26.0f, juce::Point<float> (0.75f, 1.0f) } })
    {
        // The neighbour stands at 0.9, beyond the next grid line, so it cannot be what holds the
        // point back.
        auto curves = straightCurve ({ { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 0.9f, 0.5f }, { 1.0f, 0.5f } });
        movePoint (curves, geometry, true, { travel, travel }, 1, { 0.5f, 0.5f });
        EXPECT_NEAR (curves[1].x, expected.x, 1.0e-5f) << travel;
        EXPECT_NEAR (curves[1].y, expected.y, 1.0e-5f) << travel;
    }
}

TEST (CurveMoves, EndPointsShareTheirHeightAndKeepTheirPlace)
{
    const auto geometry = plotOf (4, 4);

    for (const auto index : { 0, 2 })
    {
        auto curves = straightCurve ({ { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } });
        // Thirty pixels up is 0.3 of the height, so 0.5 becomes 0.2 at both ends whichever one is
        // dragged. The 60 pixels sideways have no effect.
        movePoint (curves, geometry, false, { 60.0f, -30.0f }, index, curves[index].endPoint());
        constrainCurves (curves, geometry);
        SCOPED_TRACE (index);
        EXPECT_FLOAT_EQ (curves[0].y, 0.2f);
        EXPECT_FLOAT_EQ (curves[2].y, 0.2f);
        EXPECT_FLOAT_EQ (curves[0].x, 0.0f);
        EXPECT_FLOAT_EQ (curves[2].x, 1.0f);
        EXPECT_FLOAT_EQ (curves[1].y, 0.5f);
    }
}

TEST (CurveMoves, InnerPointsStopAtTheirNeighboursAndEverythingAtTheBottom)
{
    const auto geometry = plotOf (4, 4);
    auto curves = straightCurve ({ { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 0.75f, 0.5f }, { 1.0f, 0.5f } });

    // 100 pixels across would lead to x = 1, but the right neighbour stops the point at 0.75; 500
    // down would lead to 5.5 and is cut off at 1.
    movePoint (curves, geometry, false, { 100.0f, 500.0f }, 1, { 0.5f, 0.5f });
    EXPECT_FLOAT_EQ (curves[1].x, 0.75f);
    EXPECT_FLOAT_EQ (curves[1].y, 1.0f);

    movePoint (curves, geometry, false, { -300.0f, 0.0f }, 2, { 0.75f, 0.5f });
    EXPECT_FLOAT_EQ (curves[2].x, 0.75f) << "held by its left neighbour, now at 0.75";

    // The control point keeps its offset from the end point, so it stops with it.
    moveSegmentControlPoint (curves, geometry, false, { 0.0f, 500.0f }, 2, { 0.6f, 0.3f }, { 0.75f, 0.5f });
    // The end point can travel only from 0.5 to 1, so the control point moves by the same 0.5,
    // from 0.3 to 0.8, and not by the full 5 that the mouse covered.
    EXPECT_FLOAT_EQ (curves[2].controlY, 0.8f);
    EXPECT_FLOAT_EQ (curves[2].controlX, 0.6f);
}

TEST (CurveHitTests, FindPointsWithinTheirRadiusTheLowestIndexFirst)
{
    // Pixels: (6, 56), (16, 56), (106, 56), (206, 56).
    const auto geometry = plotOf (4, 4);
    const auto curves = straightCurve ({ { 0.0f, 0.5f }, { 0.05f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } });

    struct Case
    {
        juce::Point<int> mouse;
        int expected;
    };

    // An inner point is hit up to 11 pixels away and the last one up to 23. The first has no such
    // long reach: (27, 56) is 21 pixels from it and finds point 1. At (11, 56) points 0 and 1 are
    // both 5 away, and the lower index wins.
    for (const auto c : { Case { { 11, 56 }, 0 }, Case { { 27, 56 }, 1 }, Case { { 28, 56 }, -1 },
                          Case { { 117, 56 }, 2 }, Case { { 118, 56 }, -1 }, Case { { 183, 56 }, 3 },
                          Case { { 182, 56 }, -1 }, Case { { 206, 80 }, -1 }, Case { { 206, 79 }, 3 } })
        EXPECT_EQ (getPointIndexAt (curves, geometry, 6.0f, c.mouse), c.expected) << c.mouse.toString();

    // An empty array is allowed and simply yields no hit.
    EXPECT_EQ (getPointIndexAt ({}, geometry, 6.0f, { 6, 56 }), -1);
}

TEST (CurveHitTests, FindASegmentWithinNinePixelsButNotTen)
{
    const auto geometry = plotOf (4, 4);
    const auto curves = straightCurve ({ { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.2f } });

    // Segment 1 is flat at pixel 56, so 65 and 47 are nine pixels off and still hit, while 66 and
    // 46 are ten off and miss.
    EXPECT_EQ (getSegmentIndexAt (curves, geometry, { 60, 65 }), 1);
    EXPECT_EQ (getSegmentIndexAt (curves, geometry, { 60, 66 }), -1);
    EXPECT_EQ (getSegmentIndexAt (curves, geometry, { 60, 47 }), 1);
    EXPECT_EQ (getSegmentIndexAt (curves, geometry, { 60, 46 }), -1);
    // Halfway along the sloping segment, at x = 0.75 and y = 0.35, this pixel lies right on the
    // line.
    EXPECT_EQ (getSegmentIndexAt (curves, geometry, { 156, 41 }), 2);
}

TEST (CurveLasso, TakesBothCornersOfAStepAndNeverTheEnds)
{
    // The step's corners are at (106, 26) and (106, 86).
    const auto geometry = plotOf (4, 4);
    const auto curves =
        straightCurve ({ { 0.0f, 0.5f }, { 0.5f, 0.2f }, { 0.5f, 0.8f }, { 0.75f, 0.5f }, { 1.0f, 0.5f } });

    // The rectangle covers only the upper corner, yet both are returned, because the two points of
    // a vertical step are taken together.
    auto corner = findLassoIndices (curves, geometry, { 100, 20, 12, 12 });
    // Sorted before comparing, so the test does not depend on the order in which the indices are
    // found.
    corner.sort();
    EXPECT_EQ (corner, (juce::Array<int> { 1, 2 }));

    auto everything = findLassoIndices (curves, geometry, { 0, 0, 212, 112 });
    everything.sort();
    EXPECT_EQ (everything, (juce::Array<int> { 1, 2, 3 }));

    // The first point, at (6, 56), is the only one inside this rectangle, and an end is not
    // selectable by lasso.
    EXPECT_TRUE (findLassoIndices (curves, geometry, { 0, 50, 10, 10 }).isEmpty());
}

TEST (CurveRecords, AssignmentKeepsTheTargetsMarkAndRemovalKeepsIndicesStraight)
{
    TVKClickableWavetableCurve marked (0.1f, 0.2f, 0.3f, 0.4f);
    marked.selected = true;
    // Copy construction takes the mark along, while assignment copies the coordinates and leaves
    // the target's own mark as it was.
    TVKClickableWavetableCurve copy (marked);
    EXPECT_TRUE (copy.selected);

    TVKClickableWavetableCurve target;
    target = marked;
    EXPECT_FALSE (target.selected);
    EXPECT_FLOAT_EQ (target.controlY, 0.4f);

    auto curves = straightCurve ({ { 0.0f, 0.1f }, { 0.2f, 0.2f }, { 0.4f, 0.3f }, { 0.6f, 0.4f }, { 1.0f, 0.5f } });
    // Both indices refer to the array as it was before the call. Removing 1 must not shift what 3
    // means, so x = 0.2 and x = 0.6 go and 0, 0.4 and 1 remain.
    removeCurves (curves, { 3, 1 });
    ASSERT_EQ (curves.size(), 3);
    EXPECT_FLOAT_EQ (curves[1].x, 0.4f);

    // Whatever the array held is replaced by two points at half height, with the control point
    // midway between them.
    resetToFlatLine (curves);
    ASSERT_EQ (curves.size(), 2);
    EXPECT_FLOAT_EQ (curves[1].controlX, 0.5f);
    EXPECT_FLOAT_EQ (curves[0].y, 0.5f);
}
