#pragma once

#include <optional>

#include <juce_data_structures/juce_data_structures.h>

#include "ui/modulation/curve/TVKCurveEditing.h"

/** Reading a curve preset: only the curve's own keys of a tree's root (the
    envelope name, the point count, the numbered point and control-point
    coordinates, the two grid counts), as the curve-envelope node stores them. */
namespace TVKCurvePresetLoad
{
inline constexpr int maxStoredPoints = 4096;
inline constexpr int minGridDivisions = 1;
inline constexpr int maxGridDivisions = 64;

struct LoadedCurve
{
    TVKCurveArray curves;
    int horizontalDivisions = 16;
    int verticalDivisions = 8;
    juce::var envelopeName;
};

/** The curve of a preset tree: the stored count held to the points present
    and to maxStoredPoints, grids held to 1 .. 64 (absent: 16 and 8),
    coordinates clamped to 0 .. 1, sorted by x and constrained on `geometry`
    (whose grid counts are replaced by the loaded ones). Fewer than two
    points: nothing, with the reason in `problem`. */
std::optional<LoadedCurve> readCurveTree (const juce::ValueTree& root, TVKCurvePlotGeometry geometry,
                                          juce::String& problem);

/** The same from a preset file; a file that does not parse gives nothing. */
std::optional<LoadedCurve> readCurveFile (const juce::File& file, const TVKCurvePlotGeometry& geometry,
                                          juce::String& problem);

/** Writes the curve's keys into a node state (other properties stay). */
void writeCurveKeys (const LoadedCurve& curve, juce::ValueTree& state);
} // namespace TVKCurvePresetLoad
