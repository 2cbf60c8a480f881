#include <gtest/gtest.h>

#include "KitImageProbes.h"
#include "ui/kit/TVKPathChange.h"

namespace
{
// A curve through (10 k, y[k]) for k = 0 .. 9.
juce::Path curve (const std::array<float, 10>& y)
{
    juce::Path path;
    path.startNewSubPath (0.0f, y[0]);

    for (size_t k = 1; k < y.size(); ++k)
        path.lineTo (10.0f * (float) k, y[k]);

    return path;
}

constexpr std::array<float, 10> flat { 50, 50, 50, 50, 50, 50, 50, 50, 50, 50 };

// Drawing one path and then the other within `area` only gives what drawing
// the other whole gives (but for the framework's level or two where a clip's
// edge crosses a shape): the area holds every pixel that changes.
bool areaHoldsTheChange (const juce::Path& before, const juce::Path& after, juce::Rectangle<float> area)
{
    const auto draw = [] (juce::Graphics& g, const juce::Path& path)
    {
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillPath (path);
        g.setColour (juce::Colours::white);
        g.strokePath (path, juce::PathStrokeType (2.0f));
    };
    const auto whole = orvia::test::renderImage (100, 100, [&] (juce::Graphics& g) { draw (g, after); });
    auto partial = orvia::test::renderImage (100, 100, [&] (juce::Graphics& g) { draw (g, before); });
    const auto pixels = area.getSmallestIntegerContainer();
    partial.clear (pixels);
    {
        juce::Graphics g (partial);
        g.reduceClipRegion (pixels);
        draw (g, after);
    }
    return orvia::test::countDiffering (partial, whole, orvia::test::clipEdgeTolerance) == 0;
}

TEST (PathChange, TheSamePathChangesNothing)
{
    const auto a = curve (flat);
    const auto area = changedAreaOfPaths (a, curve (flat), 3.0f, true);
    ASSERT_TRUE (area.has_value());
    EXPECT_TRUE (area->isEmpty());
}

// One point moved: the segments either side of it, in both paths, grown by
// the margin; nothing else.
TEST (PathChange, AMovedPointChangesItsTwoSegments)
{
    auto moved = flat;
    moved[4] = 20.0f;
    const auto before = curve (flat);
    const auto after = curve (moved);
    const auto area = changedAreaOfPaths (before, after, 5.0f, false);
    ASSERT_TRUE (area.has_value());
    EXPECT_EQ (*area, juce::Rectangle<float> (30.0f, 20.0f, 20.0f, 30.0f).expanded (5.0f));
    EXPECT_TRUE (areaHoldsTheChange (before, after, *area)) << "stroked, and filled down to the chord";
}

// Filled as it is, a path closes each subpath: a moved end moves the closing
// line from the last point to the first too.
TEST (PathChange, AMovedEndOfAFilledPathMovesItsClosingLine)
{
    auto moved = flat;
    moved[9] = 80.0f;
    const auto before = curve (flat);
    const auto after = curve (moved);
    const auto open = changedAreaOfPaths (before, after, 5.0f, false);
    const auto closing = changedAreaOfPaths (before, after, 5.0f, true);
    ASSERT_TRUE (open.has_value() && closing.has_value());
    EXPECT_EQ (open->getX(), 80.0f - 5.0f);
    EXPECT_EQ (closing->getX(), 0.0f - 5.0f);
    EXPECT_TRUE (areaHoldsTheChange (before, after, *closing));
}

TEST (PathChange, AnotherShapeIsLeftToTheCaller)
{
    auto longer = curve (flat);
    longer.lineTo (100.0f, 50.0f);
    EXPECT_FALSE (changedAreaOfPaths (curve (flat), longer, 1.0f, true).has_value());
    EXPECT_FALSE (changedAreaOfPaths (juce::Path(), curve (flat), 1.0f, true).has_value());
}
} // namespace
