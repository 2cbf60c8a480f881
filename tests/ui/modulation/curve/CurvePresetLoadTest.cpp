/*
 * Tests how a curve preset is read and then applied. The first cases feed hand-built trees and
 * files to the reader, which returns a curve or a reason for refusing. The last case goes through
 * the control area to a live node and checks that a good preset arrives whole and a bad one leaves
 * the curve alone. Presets may claim anything, so the checks centre on counts, ranges and order.
 */
#include <gtest/gtest.h>

#include "CurveEditorTestSupport.h"
#include "ui/modulation/curve/TVKClickableWavetableControlArea.h"
#include "ui/modulation/curve/TVKCurvePresetLoad.h"

using namespace orvia::test;

namespace
{
// Builds a preset in the shape of a saved file. The count can be made to disagree with the points
// really written, to test that the reader does not rely on it.
juce::ValueTree presetTree (std::initializer_list<juce::Point<float>> points, juce::var claimedCount = {})
{
    juce::ValueTree root ("CurvePreset");
    root.appendChild (juce::ValueTree ("Meta"), nullptr);
    root.setProperty ("EnvelopeName", "Wobble", nullptr);
    root.setProperty ("NUM_CURVES", claimedCount.isVoid() ? juce::var (static_cast<int> (points.size())) : claimedCount,
                      nullptr);
    int i = 0;

    for (const auto& p : points)
    {
        root.setProperty ("END_POINT_X_" + juce::String (i), p.x, nullptr);
        root.setProperty ("END_POINT_Y_" + juce::String (i), p.y, nullptr);
        // The control point sits on the end point, so the reader gets no separate bend to deal
        // with.
        root.setProperty ("CONTROL_POINT_X_" + juce::String (i), p.x, nullptr);
        root.setProperty ("CONTROL_POINT_Y_" + juce::String (i), p.y, nullptr);
        ++i;
    }

    return root;
}
} // namespace

TEST (CurvePresetRead, HoldsTheClaimedCountToThePointsPresentAndTheGridToItsRange)
{
    // Void grid values are left out of the tree altogether, which is a different case from a value
    // that is present but unusable.
    struct Case
    {
        juce::var claimed, horizontal, vertical;
        int points, expectedHorizontal, expectedVertical;
    };

    // As the node reads its state: text counts as 0 (held to 1), a value that is no number falls back.
    for (const auto& c : { Case { 100000000, {}, {}, 3, 16, 8 }, Case { 2, 32, 3, 2, 32, 3 },
                           Case { 3, 500, 0, 3, 64, 1 }, Case { 3, "x", std::nan (""), 3, 1, 8 } })
    {
        auto tree = presetTree ({ { 0.0f, 0.2f }, { 0.5f, 0.9f }, { 1.0f, 0.2f } }, c.claimed);

        if (! c.horizontal.isVoid())
            tree.setProperty ("HORIZONTAL_GRID_COUNT", c.horizontal, nullptr);
        if (! c.vertical.isVoid())
            tree.setProperty ("VERTICAL_GRID_COUNT", c.vertical, nullptr);

        juce::String problem;
        // A claim of 100000000 yields the 3 points present, while a claim of 2 yields only 2 of
        // them. Grid counts are held to 1 to 64, so 500 becomes 64 and 0 becomes 1; a missing or
        // NaN count takes the default.
        const auto loaded = TVKCurvePresetLoad::readCurveTree (tree, plotOf (4, 4), problem);
        SCOPED_TRACE (c.claimed.toString());
        ASSERT_TRUE (loaded.has_value()) << problem;
        EXPECT_EQ (loaded->curves.size(), c.points);
        EXPECT_EQ (loaded->horizontalDivisions, c.expectedHorizontal);
        EXPECT_EQ (loaded->verticalDivisions, c.expectedVertical);
        EXPECT_EQ (loaded->envelopeName.toString(), "Wobble");
    }
}

TEST (CurvePresetRead, ClampsSortsAndConstrainsAndRefusesFewerThanTwoPoints)
{
    juce::String problem;
    // Sorted by x the inputs run 0.2, 0.4, 0.7, 0.9. Levels are clamped, so -3 becomes 0 and 1.5
    // becomes 1, and the outer two points are then moved to x 0 and 1.
    const auto loaded = TVKCurvePresetLoad::readCurveTree (
        presetTree ({ { 0.7f, 1.5f }, { 0.2f, -3.0f }, { 0.9f, 0.5f }, { 0.4f, 0.3f } }), plotOf (4, 4), problem);
    ASSERT_TRUE (loaded.has_value());
    const auto& curves = loaded->curves;
    ASSERT_EQ (curves.size(), 4);
    EXPECT_EQ (curves[0].endPoint(), juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (curves[1].endPoint(), juce::Point<float> (0.4f, 0.3f));
    EXPECT_EQ (curves[2].endPoint(), juce::Point<float> (0.7f, 1.0f));
    EXPECT_EQ (curves[3].endPoint(), juce::Point<float> (1.0f, 0.5f));

    for (const auto& points :
         { std::initializer_list<juce::Point<float>> { { 0.5f, 0.5f } }, std::initializer_list<juce::Point<float>> {} })
    {
        // Cleared for each input, so the text checked below must come from this very call.
        problem.clear();
        EXPECT_FALSE (TVKCurvePresetLoad::readCurveTree (presetTree (points), plotOf (4, 4), problem).has_value());
        EXPECT_TRUE (problem.contains ("two points")) << problem;
    }

    // A claim of two with only one point present is one point.
    auto partial = presetTree ({ { 0.0f, 0.5f }, { 1.0f, 0.5f } });
    // NUM_CURVES still says 2; only the second point's x is gone, and that alone makes the point
    // count as absent.
    partial.removeProperty ("END_POINT_X_1", nullptr);
    EXPECT_FALSE (TVKCurvePresetLoad::readCurveTree (partial, plotOf (4, 4), problem).has_value());
}

TEST (CurvePresetRead, AFileThatDoesNotParseIsRefused)
{
    // Temporary files are deleted when these objects go out of scope, even if an assert ends the
    // test early.
    const juce::TemporaryFile garbage (".xml"), preset (".xml");
    ASSERT_TRUE (garbage.getFile().replaceWithText ("\x01\x02 not a curve <<"));
    const auto xml = presetTree ({ { 0.0f, 0.5f }, { 1.0f, 0.25f } }).createXml();
    ASSERT_TRUE (xml->writeTo (preset.getFile()));

    juce::String problem;
    EXPECT_FALSE (TVKCurvePresetLoad::readCurveFile (garbage.getFile(), plotOf (4, 4), problem).has_value());
    EXPECT_TRUE (problem.contains ("does not parse"));

    const auto loaded = TVKCurvePresetLoad::readCurveFile (preset.getFile(), plotOf (4, 4), problem);
    ASSERT_TRUE (loaded.has_value());
    // The second point's level survives the trip through a written file.
    EXPECT_FLOAT_EQ (loaded->curves[1].y, 0.25f);
}

class CurvePresetApply : public CurveEditorSuite
{
};

TEST_F (CurvePresetApply, ALoadedTreeReachesTheNodeAndARefusedOneChangesNothing)
{
    openEditor();
    TVKClickableWavetableControlArea_Synth area (&processor(), editor.get());
    // The area finds its target by this id, so it must be set before a preset is applied.
    area.nodeId = nodeId;
    // The fixture restores points and grid but not this property, so the case puts it back itself
    // at the end.
    const auto savedName = node->getState().getProperty ("EnvelopeName");

    auto tree = presetTree ({ { 0.0f, 0.1f }, { 0.3f, 0.6f }, { 1.0f, 0.1f } });
    tree.setProperty ("HORIZONTAL_GRID_COUNT", 32, nullptr);
    area.getSubPresetLoadFunction() (tree);
    EXPECT_EQ (wavetable().getHorizontalGridDivisions(), 32);
    // The fixture had set 4 rows, so 8 shows that a missing count resets the grid and does not
    // keep the old one.
    EXPECT_EQ (wavetable().getVerticalGridDivisions(), 8) << "absent: the default";
    ASSERT_EQ (wavetable().getPoints().size(), 3);
    EXPECT_FLOAT_EQ (wavetable().getPoints()[1].y, 0.6f);
    // Whatever the load does to the node, it must not leave it suspended.
    EXPECT_FALSE (node->isSuspended());

    const auto before = wavetable().getPoints();
    // A single point is refused by the reader, and the grid of 32 from the previous load must also
    // survive.
    EXPECT_FALSE (area.applyCurvePreset (presetTree ({ { 0.5f, 0.5f } })));
    EXPECT_EQ (wavetable().getPoints().size(), before.size());
    EXPECT_EQ (wavetable().getHorizontalGridDivisions(), 32);

    // An id without a matching curve node makes even a valid preset fail.
    area.nodeId = 999;
    EXPECT_FALSE (area.applyCurvePreset (presetTree ({ { 0.0f, 0.5f }, { 1.0f, 0.5f } })));
    node->getState().setProperty ("EnvelopeName", savedName, nullptr);
}
