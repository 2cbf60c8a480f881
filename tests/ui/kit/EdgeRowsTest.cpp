/*
 * Checks TVKEdgeRows against juce::EdgeTable: both are built from the same bounds, path and
 * transform, put through the same clip or shift, and iterated into a CallLog, and the two logs
 * must match call for call. No expected pixels are written down; the framework's table is the sole
 * reference. The shapes come from cases(), whose random curves use fixed seeds, so a failure
 * repeats on the next run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/kit/TVKEdgeRows.h"

namespace
{
// Every call of an edge table's iteration, in order.
struct CallLog
{
    // Each entry is { row, x, width, level }. Width 0 marks a single-pixel call and level 256 a
    // full one, so choosing another callback for the same coverage also fails: a full pixel logs {
    // y, x, 0, 256 }, a full line one pixel wide { y, x, 1, 256 }.
    std::vector<std::array<int, 4>> calls;
    int y = 0;

    // The row is announced once, ahead of its pixels and lines, so it is kept for the calls that
    // follow.
    void setEdgeTableYPos (int row) { y = row; }
    void handleEdgeTablePixel (int x, int level) { calls.push_back ({ y, x, 0, level }); }
    void handleEdgeTablePixelFull (int x) { calls.push_back ({ y, x, 0, 256 }); }
    void handleEdgeTableLine (int x, int width, int level) { calls.push_back ({ y, x, width, level }); }
    void handleEdgeTableLineFull (int x, int width) { calls.push_back ({ y, x, width, 256 }); }
};

template <class Table>
std::vector<std::array<int, 4>> callsOf (const Table& table)
{
    CallLog log;
    table.iterate (log);
    return log.calls;
}

std::vector<std::array<int, 4>> callsOf (const TVKEdgeRows& rows, int dx, int from, int to)
{
    CallLog log;
    rows.iterate (log, dx, from, to);
    return log.calls;
}

// A spectrum-like curve over 1.5 widths with its area closed below, rounded
// as a response display rounds it: steep flanks, flat stretches and points
// a fraction of a pixel apart, as a voice's envelope gives them.
juce::Path curveArea (int seed, bool rounded)
{
    juce::Random random (seed);
    juce::Path path;
    const auto w = 300.0f;
    const auto h = 120.0f;
    // The floor is at y = 120 + 150 = 270: below the curve, yet above row 300, where the case with
    // nothing in its bounds starts.
    path.startNewSubPath (-0.5f * w, h + 0.5f * w);

    // The last point here is x = -150 + 112 * 4 = 298; from there one straight edge runs to x =
    // 450.
    for (auto x = -0.5f * w; x <= w; x += 4.0f)
        path.lineTo (x, random.nextFloat() < 0.3f ? h - 0.75f * random.nextFloat() : h * random.nextFloat());

    path.lineTo (1.5f * w, 40.0f);
    path.lineTo (1.5f * w, h + 0.5f * w);
    path.closeSubPath();
    return rounded ? path.createPathWithRoundedCorners (4.0f) : path;
}

juce::Path strokeOf (const juce::Path& path, float scale)
{
    juce::Path outline;
    // The stroke is one unit wide before the case's transform enlarges it; scale only sets how
    // finely curves are flattened.
    juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, path, {}, scale);
    return outline;
}

juce::Path evenOddStar()
{
    // Star and ellipse share the centre (60, 50), so where they overlap the even-odd rule leaves a
    // hole.
    juce::Path star;
    star.addStar ({ 60.0f, 50.0f }, 7, 10.0f, 45.0f, 0.3f);
    star.addEllipse (30.0f, 20.0f, 60.0f, 60.0f);
    star.setUsingNonZeroWinding (false);
    return star;
}

struct Case
{
    const char* name;
    juce::Path path;
    juce::AffineTransform transform;
    juce::Rectangle<int> bounds;
};

// Order matters: the clip test pairs neighbours and the row test takes index 1.
std::vector<Case> cases()
{
    const auto area = curveArea (7, true);
    const auto sharp = curveArea (11, false);
    // The 300 by 120 area ends at 300 * 1.25 + 0.4 = 375.4 and 120 * 1.25 + 0.75 = 150.75, hence
    // bounds of 376 by 151.
    const auto fractional = juce::AffineTransform::scale (1.25f).translated (0.4f, 0.75f);
    juce::Path corners;
    corners.addRoundedRectangle (1.0f, 1.0f, 298.0f, 118.0f, 7.0f);

    return {
        { "rounded curve at 1", area, {}, { 0, 0, 300, 120 } },
        { "rounded curve at 2, moved",
          area,
          juce::AffineTransform::scale (2.0f).translated (300.0f, 0.0f),
          { 0, 0, 900, 360 } },
        { "rounded curve between whole scales", area, fractional, { 0, 0, 376, 151 } },
        { "sharp curve in a band of rows", sharp, {}, { 0, 40, 450, 30 } },
        { "curve beyond every edge", area, {}, { 20, 10, 200, 80 } },
        { "stroke at 1", strokeOf (area, 1.0f), {}, { 0, 0, 300, 120 } },
        { "stroke between whole scales", strokeOf (area, 1.25f), fractional, { 0, 0, 376, 151 } },
        { "rounded corners", corners, fractional, { 0, 0, 376, 151 } },
        { "even-odd star", evenOddStar(), juce::AffineTransform::rotation (0.3f, 60.0f, 50.0f), { 0, 0, 130, 110 } },
        { "nothing in the bounds", area, {}, { 0, 300, 100, 20 } },
    };
}
} // namespace

TEST (EdgeRows, BuildsTheFrameworksEdgeTable)
{
    TVKEdgeRows rows;

    // One object for every case: its storage from one build serves the next.
    for (const auto& c : cases())
    {
        rows.build (c.bounds, c.path, c.transform);
        const juce::EdgeTable table (c.bounds, c.path, c.transform);
        // For a shape outside its bounds both logs are empty, and only this comparison can fail.
        EXPECT_EQ (rows.getBounds(), table.getMaximumBounds()) << c.name;
        EXPECT_EQ (callsOf (rows), callsOf (table)) << c.name;
    }
}

TEST (EdgeRows, ClipsAsTheFrameworksEdgeTable)
{
    const auto all = cases();
    TVKEdgeRows rows, clip;

    // Each case clipped by the next one, both ways round, and by a rectangle
    // (the framework's one-run shortcut).
    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& a = all[i];
        // The last case wraps round to the first: rows 300 to 319 against 0 to 119, an empty
        // intersection.
        const auto& b = all[(i + 1) % all.size()];

        for (const auto swap : { false, true })
        {
            const auto& first = swap ? b : a;
            const auto& second = swap ? a : b;
            juce::EdgeTable table (first.bounds, first.path, first.transform);
            table.clipToEdgeTable (juce::EdgeTable (second.bounds, second.path, second.transform));
            // Built again on each pass, because clipTo changes rows in place.
            rows.build (first.bounds, first.path, first.transform);
            clip.build (second.bounds, second.path, second.transform);
            rows.clipTo (clip);
            EXPECT_EQ (rows.getBounds(), table.getMaximumBounds()) << first.name << " by " << second.name;
            EXPECT_EQ (callsOf (rows), callsOf (table)) << first.name << " by " << second.name;
        }

        const juce::Rectangle<int> box (30, 20, 150, 60);
        juce::EdgeTable table (a.bounds, a.path, a.transform);
        table.clipToEdgeTable (juce::EdgeTable (box));
        rows.build (a.bounds, a.path, a.transform);
        clip.build (box);
        rows.clipTo (clip);
        EXPECT_EQ (callsOf (rows), callsOf (table)) << a.name << " by a rectangle";

        // A rectangle clipped by the shape, as a component's clip is, into
        // a third table that the rectangle is left as it was.
        juce::EdgeTable region (juce::RectangleList<int> (a.bounds));
        region.clipToEdgeTable (juce::EdgeTable (a.bounds, a.path, a.transform));
        clip.build (a.bounds);
        rows.build (a.bounds, a.path, a.transform);
        TVKEdgeRows result;
        result.buildClipped (clip, rows);
        EXPECT_EQ (callsOf (result), callsOf (region)) << "a rectangle by " << a.name;
        EXPECT_EQ (callsOf (clip), callsOf (juce::EdgeTable (a.bounds))) << a.name;
    }
}

TEST (EdgeRows, HandsOutRowsMovedByWholePixels)
{
    // Copied, since the vector is a temporary; a reference into it would dangle.
    const auto c = cases()[1];
    TVKEdgeRows rows;
    rows.build (c.bounds, c.path, c.transform);

    for (const auto [dx, from, to] :
         { std::array { 0, 50, 200 }, std::array { 37, 0, 1000 }, std::array { 5, 90, 91 } })
    {
        juce::EdgeTable table (c.bounds, c.path, c.transform);
        table.translate ((float) dx, 0);
        // The range is half open, so 90 to 91 is one row, and an end of 1000 past the bottom at
        // 360 just takes the rows there are.
        table.clipToRectangle (c.bounds.translated (dx, 0).withTop (from).withBottom (to));
        EXPECT_EQ (callsOf (rows, dx, from, to), callsOf (table)) << dx << " " << from << " " << to;
    }
}
