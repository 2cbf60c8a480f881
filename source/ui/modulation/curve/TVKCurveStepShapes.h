#pragma once

#include "ui/modulation/curve/TVKCurveEditing.h"

/** The drawing tools of the curve editor: each clears the grid cell under
    the mouse and stamps its shape there at the cell's level, returning that
    level (y, 0 at the top). Cursor modes 1 to 19; from 2 on each pair of
    modes shares a tool, the odd mode taking its other variant. */
class TVKCurveStepShapes
{
public:
    enum CursorMode
    {
        POINTER = 0,
        STEP,
        SAW_UP,
        SAW_DOWN,
        HALF_STEP_LEFT,
        HALF_STEP_RIGHT,
        HALF_STEP_SMOOTHED_LEFT,
        HALF_STEP_SMOOTHED_RIGHT,
        SINE,
        INVERTED_SINE,
        SMOOTH_STEP_UP,
        SMOOTH_STEP_DOWN,
        TRIANGLE_UP,
        TRIANGLE_DOWN,
        SPEED_BUMP_UP,
        SPEED_BUMP_DOWN,
        QUARTER_STEP_SMOOTHED_LEFT,
        QUARTER_STEP_SMOOTHED_RIGHT,
        SHARK_FIN_UP,
        SHARK_FIN_DOWN
    };

    TVKCurveStepShapes (TVKCurveArray& curvesToEdit, const TVKCurvePlotGeometry& plot, bool snapIsActive)
        : curves (curvesToEdit), geometry (plot), snapActive (snapIsActive)
    {
    }

    /** The tool of `mode` (1 .. 19) at the mouse; other modes change nothing and return 0. */
    float draw (int mode, juce::Point<float> mouse, float slopeAmount);

    /** The whole grid cell of the mouse, in pixels (start y is the level). */
    void getStepCell (juce::Point<float> mouse, juce::Point<float>& start, juce::Point<float>& end) const;

    /** Removes the cell's records; inclusive also takes those on its edges
        and returns the first removed record's control point. */
    juce::Point<float> clearStepCell (juce::Point<float> mouse, bool inclusive);

    float drawStep (juce::Point<float> mouse);
    float drawSaw (juce::Point<float> mouse, bool oddMode, float slopeAmount);
    float drawHalfStep (juce::Point<float> mouse, bool oddMode);
    float drawHalfStepSmoothed (juce::Point<float> mouse, bool oddMode, float slopeAmount);
    float drawSine (juce::Point<float> mouse, bool oddMode, float slopeAmount);
    float drawSmoothStep (juce::Point<float> mouse, bool oddMode, float slopeAmount);
    float drawTriangle (juce::Point<float> mouse, bool oddMode, float slopeAmount);
    float drawSpeedBump (juce::Point<float> mouse, bool oddMode, float slopeAmount);
    float drawQuarterStepSmoothed (juce::Point<float> mouse, bool oddMode, float slopeAmount);
    float drawSharkFin (juce::Point<float> mouse, bool oddMode, float slopeAmount);

private:
    struct Cell
    {
        float sx, ex, x0, x1, y0, ym, c, h, q, slope;
        float X (float offset) const noexcept;
        float yc() const noexcept { return y0 + slope * (1.0f - y0); }
        const TVKCurvePlotGeometry* geometry;
    };

    Cell cellAt (juce::Point<float> mouse, float slopeAmount) const;
    /** Inserts the first record, the inner ones and the last by the cell's insertion rules. */
    void stamp (std::initializer_list<TVKClickableWavetableCurve> records);

    TVKCurveArray& curves;
    const TVKCurvePlotGeometry& geometry;
    bool snapActive;
};
