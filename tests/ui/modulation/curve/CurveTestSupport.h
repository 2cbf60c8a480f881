#pragma once

#include <initializer_list>

#include <gtest/gtest.h>

#include "ui/modulation/curve/TVKCurveEditing.h"

// Curves and plot geometries small enough to reason about in pixels.
namespace orvia::test
{
// A 200 x 100 plot area at inset 6: curve x 0.25 is 50 px, y 0.25 is 25 px.
inline TVKCurvePlotGeometry plotOf (int columns, int rows)
{
    TVKCurvePlotGeometry geometry;
    geometry.inset = 6.0f;
    geometry.width = 212;
    geometry.height = 112;
    geometry.horizontalDivisions = columns;
    geometry.verticalDivisions = rows;
    return geometry;
}

// Records given as end points; each control point at its segment's middle (a straight line).
inline TVKCurveArray straightCurve (std::initializer_list<juce::Point<float>> points)
{
    TVKCurveArray curves;

    for (const auto& p : points)
    {
        TVKClickableWavetableCurve record (p.x, p.y, p.x, p.y);

        if (! curves.isEmpty())
        {
            record.controlX = (curves.getLast().x + p.x) / 2.0f;
            record.controlY = (curves.getLast().y + p.y) / 2.0f;
        }

        curves.add (record);
    }

    return curves;
}

inline int countAtX (const TVKCurveArray& curves, float x)
{
    int count = 0;

    for (const auto& curve : curves)
        if (std::abs (curve.x - x) < 1.0e-5f)
            ++count;

    return count;
}

inline bool sameCurves (const TVKCurveArray& a, const TVKCurveArray& b)
{
    if (a.size() != b.size())
        return false;

    for (int i = 0; i < a.size(); ++i)
    {
        const auto& p = a.getReference (i);
        const auto& q = b.getReference (i);

        if (std::abs (p.x - q.x) > 1.0e-6f || std::abs (p.y - q.y) > 1.0e-6f ||
            std::abs (p.controlX - q.controlX) > 1.0e-6f || std::abs (p.controlY - q.controlY) > 1.0e-6f)
            return false;
    }

    return true;
}
} // namespace orvia::test
