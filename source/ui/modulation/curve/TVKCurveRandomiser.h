#pragma once

#include "ui/modulation/curve/TVKCurveEditing.h"

/** Random curves on the editor's grid, in twelve kinds (0 steps, 1 held steps,
    2 and 3 polylines, 4 smooth bulges, 5 flat segments, 6 to 9 ramps, 10
    gates, 11 chaos), and the randomise button's types (1 to 9) that choose
    among them. */
namespace TVKCurveRandomiser
{
inline constexpr int randomShapeType = 1;
inline constexpr int gatesType = 7;

/** Replaces `curves` with a random curve of `kind` on an H x V grid (fewer than
    two cells are taken as two, fewer than one level as one). Unknown kinds leave the curve empty. */
void generateRandomCurve (TVKCurveArray& curves, int kind, int horizontalDivisions, int verticalDivisions,
                          juce::Random& random);

/** "Random shape": the type for a first draw 0 .. 7 and, when that names
    Gates, the second draw (2 + draw). */
int typeFromDraws (int firstDraw, int secondDraw) noexcept;
int chooseRandomShapeType (juce::Random& random);

/** The kind that a type (1 .. 9) generates; -1 for no kind. */
int kindForType (int type, juce::Random& random);

/** The session key holding a node's type: "CURVE_RANDOMIZATION_TYPE_NODEID" and the node number. */
juce::Identifier makeRandomizationTypeKey (int nodeId);
} // namespace TVKCurveRandomiser
