#pragma once

#include <juce_graphics/juce_graphics.h>

#include "dsp/curves/TVKClickableWavetable.h"

/** One record of a drawn curve as the editor holds it: the end point (x 0 to
    1 left to right, y 0 at the top, the value being 1 - y), the control point
    of the segment that ends here, and whether the end point is selected.
    A copy takes all five fields; an assignment (as sorting and removal do)
    takes the coordinates and leaves the target's selected flag, so marks stay
    with array positions. */
struct TVKClickableWavetableCurve
{
    TVKClickableWavetableCurve() = default;
    TVKClickableWavetableCurve (float endX, float endY, float controlPointX, float controlPointY)
        : x (endX), y (endY), controlX (controlPointX), controlY (controlPointY)
    {
    }
    TVKClickableWavetableCurve (const TVKClickableWavetableCurve&) = default;

    TVKClickableWavetableCurve& operator= (const TVKClickableWavetableCurve& other) noexcept
    {
        x = other.x;
        y = other.y;
        controlX = other.controlX;
        controlY = other.controlY;
        return *this;
    }

    juce::Point<float> endPoint() const noexcept { return { x, y }; }
    juce::Point<float> controlPoint() const noexcept { return { controlX, controlY }; }

    float x = 0.0f;
    float y = 0.0f;
    float controlX = 0.0f;
    float controlY = 0.0f;
    bool selected = false;
};

using TVKCurveArray = juce::Array<TVKClickableWavetableCurve>;

/** The wavetable's points as editor records (none selected), and back. */
TVKCurveArray curvesFromPoints (const juce::Array<TVKClickableWavetablePoint>& points);
juce::Array<TVKClickableWavetablePoint> pointsFromCurves (const TVKCurveArray& curves);

/** Where curve units lie in a component: the plot area is the bounds less the
    inset on every side; H vertical and V horizontal grid divisions. */
struct TVKCurvePlotGeometry
{
    float inset = 6.0f;
    int width = 0;
    int height = 0;
    int horizontalDivisions = TVKClickableWavetable::defaultHorizontalGridDivisions;
    int verticalDivisions = TVKClickableWavetable::defaultVerticalGridDivisions;

    juce::Rectangle<float> area() const noexcept;
    int columns() const noexcept { return juce::jmax (1, horizontalDivisions); }
    int rows() const noexcept { return juce::jmax (1, verticalDivisions); }

    juce::Point<float> toPixel (juce::Point<float> curvePoint) const noexcept;
    juce::Point<float> toCurve (juce::Point<float> pixel) const noexcept;

    /** Vertical grid line k (0 .. H) and horizontal grid line k (0 .. V), in pixels. */
    float verticalLineX (int k) const noexcept;
    float horizontalLineY (int k) const noexcept;

    /** The nearest grid line; of two equally near, the left (upper) one. */
    float snapX (float px) const noexcept;
    float snapY (float py) const noexcept;
    juce::Point<float> snap (juce::Point<float> pixel) const noexcept { return { snapX (pixel.x), snapY (pixel.y) }; }
};

/** The curve logic of the editor, free of any window. */
namespace TVKCurveEditing
{
inline constexpr int maxFittingSteps = 10001;

/** Snapping is in force when the switch and the shift key differ. */
inline bool isSnapActive (bool snapToGrid, bool shiftDown) noexcept
{
    return snapToGrid != shiftDown;
}

/** Clamps, sorts by x (stable; selected flags stay in place), pins the ends
    to x 0 and 1, centres the control point of a vertical step, keeps each
    control x between its segment's ends and pulls each segment back until it
    stays within one pixel of the plot area. */
void constrainCurves (TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry);

/** Removes the records at the given indices (any order). */
void removeCurves (TVKCurveArray& curves, juce::Array<int> indices);

/** A flat line at the middle: (0, 0.5) and (1, 0.5). */
void resetToFlatLine (TVKCurveArray& curves);

/** The segment ending at record j in pixels. */
juce::Path segmentPath (const TVKCurveArray& curves, int j, const TVKCurvePlotGeometry& geometry);

/** The unclosed curve in pixels. */
juce::Path curvePath (const TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry);

/** The end point within 2 pointSize of the mouse (4 pointSize for the last), lowest index first; -1 when none. */
int getPointIndexAt (const TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry, float pointSize,
                     juce::Point<int> mouse);

/** The end record of the first segment passing within 10 px of the mouse in both directions; -1 when none. */
int getSegmentIndexAt (const TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry, juce::Point<int> mouse);

/** Moves record `index`'s end point to where the mouse travel takes it from `endPointAtMouseDown`. */
void movePoint (TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry, bool snapActive, juce::Point<float> travel,
                int index, juce::Point<float> endPointAtMouseDown);

/** Moves record `index`'s control point by the travel its end point makes. */
void moveSegmentControlPoint (TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry, bool snapActive,
                              juce::Point<float> travel, int index, juce::Point<float> controlPointAtMouseDown,
                              juce::Point<float> endPointAtMouseDown);

/** Indices of the inner records whose end pixel lies in `area`, with every
    inner record stacked on the same pixel column. */
juce::Array<int> findLassoIndices (const TVKCurveArray& curves, const TVKCurvePlotGeometry& geometry,
                                   juce::Rectangle<int> area);

/** Inserts `record` after every record whose x is not greater (or, with
    strictlyLess, is less) than its own. */
void insertAfter (TVKCurveArray& curves, const TVKClickableWavetableCurve& record, bool strictlyLess = false);
} // namespace TVKCurveEditing

/** Snapshots of the curve, newest first, at most maxStates; undo steps the
    position towards older states, and a new state drops the ones stepped over. */
class TVKCurveUndoHistory
{
public:
    static constexpr int maxStates = 100;

    void push (const TVKCurveArray& curves);
    void clear();

    bool canUndo() const noexcept { return position >= -1 && position < states.size() - 1; }
    bool canRedo() const noexcept { return position > 0 && position <= states.size(); }

    /** The snapshot to restore, or null outside the range. */
    const TVKCurveArray* undo();
    const TVKCurveArray* redo();

    int getPosition() const noexcept { return position; }
    int size() const noexcept { return states.size(); }
    bool isEmpty() const noexcept { return states.isEmpty(); }
    const TVKCurveArray& getState (int index) const { return states.getReference (index); }

private:
    juce::Array<TVKCurveArray> states;
    int position = 0;
};
