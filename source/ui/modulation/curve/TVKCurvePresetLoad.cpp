/*
 * Turns the numbered properties of one tree node into an editable curve and writes such a curve
 * back under the same keys. A file is parsed to XML, made into a tree and handed to the tree
 * reader, so both ways in share the same limits and the same constraining step. The readers report
 * failure by an empty optional and set the problem text just then, leaving it untouched on
 * success.
 */
#include "ui/modulation/curve/TVKCurvePresetLoad.h"

#include <cmath>

namespace TVKCurvePresetLoad
{
namespace
{
const juce::Identifier envelopeNameKey { "EnvelopeName" };
const juce::Identifier numPointsKey { "NUM_CURVES" };
const juce::Identifier horizontalGridKey { "HORIZONTAL_GRID_COUNT" };
const juce::Identifier verticalGridKey { "VERTICAL_GRID_COUNT" };
const juce::String endXPrefix { "END_POINT_X_" };
const juce::String endYPrefix { "END_POINT_Y_" };
const juce::String controlXPrefix { "CONTROL_POINT_X_" };
const juce::String controlYPrefix { "CONTROL_POINT_Y_" };

juce::Identifier indexed (const juce::String& prefix, int index)
{
    return prefix + juce::String (index);
}

// Going through double lets fractions and numbers kept as text, as XML attributes are, both come
// through: "16.6" gives 17. Clamping comes before the cast because converting an out-of-range
// double to int is undefined.
int storedInt (const juce::ValueTree& tree, const juce::Identifier& key, int fallback, int low, int high)
{
    const auto value = static_cast<double> (tree.getProperty (key, fallback));

    if (! std::isfinite (value))
        return juce::jlimit (low, high, fallback);

    return static_cast<int> (juce::jlimit (static_cast<double> (low), static_cast<double> (high), std::round (value)));
}

float coordinate (const juce::ValueTree& tree, const juce::String& prefix, int index)
{
    const auto value = static_cast<double> (tree.getProperty (indexed (prefix, index), 0.0));
    return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, static_cast<float> (value)) : 0.0f;
}
} // namespace

std::optional<LoadedCurve> readCurveTree (const juce::ValueTree& root, TVKCurvePlotGeometry geometry,
                                          juce::String& problem)
{
    // A claimed count beyond the points present would read absent points as zeros.
    const auto stored = storedInt (root, numPointsKey, 0, 0, maxStoredPoints);
    int present = 0;

    // The run stops at the first gap, and the x key alone decides: a count of 5 with x keys 0, 1
    // and 3 gives two points. A missing y or control value does not end it and reads as 0.
    while (present < stored && root.hasProperty (indexed (endXPrefix, present)))
        ++present;

    if (present < 2)
    {
        problem = "a curve preset needs two points, it holds " + juce::String (present);
        return std::nullopt;
    }

    LoadedCurve loaded;
    loaded.horizontalDivisions = storedInt (root, horizontalGridKey, 16, minGridDivisions, maxGridDivisions);
    loaded.verticalDivisions = storedInt (root, verticalGridKey, 8, minGridDivisions, maxGridDivisions);
    loaded.envelopeName = root.getProperty (envelopeNameKey);
    loaded.curves.ensureStorageAllocated (present);

    for (int i = 0; i < present; ++i)
        loaded.curves.add ({ coordinate (root, endXPrefix, i), coordinate (root, endYPrefix, i),
                             coordinate (root, controlXPrefix, i), coordinate (root, controlYPrefix, i) });

    // The loaded grid has to be in place before the call below, or the points would be constrained
    // on the caller's grid.
    geometry.horizontalDivisions = loaded.horizontalDivisions;
    geometry.verticalDivisions = loaded.verticalDivisions;
    TVKCurveEditing::constrainCurves (loaded.curves, geometry);
    return loaded;
}

std::optional<LoadedCurve> readCurveFile (const juce::File& file, const TVKCurvePlotGeometry& geometry,
                                          juce::String& problem)
{
    const auto xml = juce::parseXML (file);

    if (xml == nullptr)
    {
        problem = "the curve preset " + file.getFileName() + " does not parse";
        return std::nullopt;
    }

    // The root's tag name is not checked, so a well-formed file without curve keys fails on the
    // point count instead.
    return readCurveTree (juce::ValueTree::fromXml (*xml), geometry, problem);
}

void writeCurveKeys (const LoadedCurve& curve, juce::ValueTree& state)
{
    if (! curve.envelopeName.isVoid())
        state.setProperty (envelopeNameKey, curve.envelopeName, nullptr);

    // Numbered keys beyond the new count stay in the state: writing 4 points over 10 leaves keys 4
    // to 9 behind, and this count is what stops the reader from picking them up.
    state.setProperty (numPointsKey, curve.curves.size(), nullptr);

    for (int i = 0; i < curve.curves.size(); ++i)
    {
        const auto& point = curve.curves.getReference (i);
        state.setProperty (indexed (endXPrefix, i), static_cast<double> (point.x), nullptr);
        state.setProperty (indexed (endYPrefix, i), static_cast<double> (point.y), nullptr);
        state.setProperty (indexed (controlXPrefix, i), static_cast<double> (point.controlX), nullptr);
        state.setProperty (indexed (controlYPrefix, i), static_cast<double> (point.controlY), nullptr);
    }

    state.setProperty (horizontalGridKey, curve.horizontalDivisions, nullptr);
    state.setProperty (verticalGridKey, curve.verticalDivisions, nullptr);
}
} // namespace TVKCurvePresetLoad
