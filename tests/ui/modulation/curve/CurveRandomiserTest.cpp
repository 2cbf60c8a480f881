/*
 * Tests the random curve generator and the two choices made before it: which shape type to draw,
 * and which kind of curve stands for that type. Generated curves pass through the same
 * constraining step before they are checked. Fixed seeds make every run repeat the same draws, so
 * a failure can be reproduced from its trace. Levels are counted downwards: 0 is the top of the
 * plot and 1 the bottom.
 */
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "CurveTestSupport.h"
#include "ui/modulation/curve/TVKCurveRandomiser.h"

using namespace orvia::test;
using namespace TVKCurveRandomiser;

namespace
{
// The grid given to the generator is also the one used for constraining, so points that were
// placed on its lines are judged against the same lines.
TVKCurveArray randomCurve (int kind, int columns, int rows, juce::int64 seed)
{
    juce::Random random (seed);
    TVKCurveArray curves;
    generateRandomCurve (curves, kind, columns, rows, random);
    TVKCurveEditing::constrainCurves (curves, plotOf (columns, rows));
    return curves;
}

// Scales the value to grid units and measures how far it is from a whole number: 0.375 on 8
// columns is 3 and passes, 0.3 is 2.4 and fails.
bool onGrid (float value, int count)
{
    return std::abs (std::round (value * static_cast<float> (count)) - value * static_cast<float> (count)) < 1.0e-4f;
}
} // namespace

TEST (CurveRandomiser, EveryKindSpansTheCurveAndEndsWhereItLoops)
{
    // Each flag switches on one check for that kind, so a kind without a flag is simply not tested
    // on that point.
    struct Case
    {
        int kind;
        bool endsOnFirstLevel, rampsFromTheBottom, levelsOnGrid;
    };

    // Kind 4 is the one whose levels may lie between grid lines. Kinds 6 to 9 are ramps, which
    // begin and end at the bottom.
    const Case cases[] = { { 0, true, false, true }, { 1, true, false, true },  { 2, true, false, true },
                           { 3, true, false, true }, { 4, true, false, false }, { 5, true, false, true },
                           { 6, false, true, true }, { 7, false, true, true },  { 8, false, true, true },
                           { 9, false, true, true }, { 10, true, false, true }, { 11, true, false, true } };

    for (const auto& c : cases)
        for (juce::int64 seed = 1; seed <= 25; ++seed)
        {
            SCOPED_TRACE ("kind " + juce::String (c.kind) + ", seed " + juce::String (seed));
            const auto curves = randomCurve (c.kind, 8, 4, seed);
            ASSERT_GE (curves.size(), 2);
            EXPECT_FLOAT_EQ (curves.getFirst().x, 0.0f);
            EXPECT_FLOAT_EQ (curves.getLast().x, 1.0f);

            // Equal first and last levels let the curve repeat without a jump.
            if (c.endsOnFirstLevel)
                EXPECT_FLOAT_EQ (curves.getLast().y, curves.getFirst().y);

            if (c.rampsFromTheBottom)
            {
                EXPECT_FLOAT_EQ (curves.getFirst().y, 1.0f);
                EXPECT_FLOAT_EQ (curves.getLast().y, 1.0f);
            }

            for (const auto& curve : curves)
            {
                if (c.levelsOnGrid)
                    EXPECT_TRUE (onGrid (curve.y, 4)) << curve.y;

                // Kind 11 may place its points between columns, so its x values are left
                // unchecked.
                if (c.kind != 11)
                    EXPECT_TRUE (onGrid (curve.x, 8)) << curve.x;
            }
        }
}

TEST (CurveRandomiser, OneLevelStepGivesOnlyTopOrBottomAndRampsAlwaysReachTheTop)
{
    for (juce::int64 seed = 1; seed <= 25; ++seed)
    {
        // With a single row the only grid levels are 0 and 1, so exact comparison is fine here.
        for (const auto kind : { 0, 1 })
            for (const auto& curve : randomCurve (kind, 8, 1, seed))
                EXPECT_TRUE (curve.y == 0.0f || curve.y == 1.0f) << "kind " << kind << " " << curve.y;

        for (const auto kind : { 6, 7, 8, 9 })
        {
            std::set<float> levels;

            for (const auto& curve : randomCurve (kind, 8, 1, seed))
                levels.insert (curve.y);

            // Comparing whole sets demands both levels: a ramp that stayed at the bottom would
            // give only 1 and fail.
            EXPECT_EQ (levels, (std::set<float> { 0.0f, 1.0f })) << "kind " << kind;
        }
    }
}

TEST (CurveRandomiser, TwoCellStepsHoldTheirLevelsAndReturnToTheFirst)
{
    for (juce::int64 seed = 1; seed <= 10; ++seed)
    {
        const auto curves = randomCurve (0, 2, 4, seed);
        ASSERT_EQ (curves.size(), 5);
        const auto a = curves[0].y, b = curves[2].y;
        // Two columns give two held levels. The curve stays at a up to 0.5, jumps to b at the same
        // x, holds it to 1, then jumps back to a, which makes five points.
        const juce::Point<float> expected[] = { { 0.0f, a }, { 0.5f, a }, { 0.5f, b }, { 1.0f, b }, { 1.0f, a } };

        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (curves[i].endPoint(), expected[i]) << i;
    }
}

TEST (CurveRandomiser, KindShapesKeepTheirOwnRules)
{
    for (juce::int64 seed = 1; seed <= 25; ++seed)
    {
        // The first ramp spans two cells: nothing lies on the first grid line.
        EXPECT_EQ (countAtX (randomCurve (8, 8, 4, seed), 0.125f), 0);

        for (const auto& curve : randomCurve (4, 8, 4, seed))
        {
            // Kind 4 keeps to the middle half of the height.
            EXPECT_GE (curve.y, 0.25f);
            EXPECT_LE (curve.y, 0.75f);
        }
    }

    // Too small a grid is taken as two cells.
    EXPECT_FLOAT_EQ (randomCurve (8, 1, 4, 3).getLast().x, 1.0f);
    // Zero columns must still give a usable curve with both ends.
    EXPECT_GE (randomCurve (8, 0, 4, 3).size(), 2);
    // Kinds run from 0 to 11, so 12 adds no points and the empty curve passes through constraining
    // unchanged.
    EXPECT_TRUE (randomCurve (12, 8, 4, 3).isEmpty());
}

TEST (CurveRandomiser, RandomShapeDrawsGatesOnceInSixtyFour)
{
    std::map<int, int> ways;

    // Walks all 64 pairs of draws, so the weights are exact and need no statistics: seven types at
    // 9 pairs each plus gates at 1 make 64.
    for (int first = 0; first < 8; ++first)
        for (int second = 0; second < 8; ++second)
            ++ways[typeFromDraws (first, second)];

    for (int type = 2; type <= 9; ++type)
        EXPECT_EQ (ways[type], type == gatesType ? 1 : 9) << type;

    // Any type outside 2 to 9 would have added a ninth key.
    EXPECT_EQ (ways.size(), 8u);

    juce::Random random (42);
    std::set<int> seen;

    // Gates come up about once in 64 draws, so 400 draws leave room for them, and the fixed seed
    // keeps the result the same on each run.
    for (int i = 0; i < 400; ++i)
        seen.insert (chooseRandomShapeType (random));

    EXPECT_EQ (seen, (std::set<int> { 2, 3, 4, 5, 6, 7, 8, 9 }));
}

TEST (CurveRandomiser, TypesMapToTheirKinds)
{
    struct Case
    {
        int type;
        std::set<int> kinds;
    };

    // Where a type has two kinds, both must turn up within the 200 draws. Types outside 2 to 9
    // give -1.
    for (const auto& c :
         { Case { 2, { 4 } }, Case { 3, { 2, 3 } }, Case { 4, { 11 } }, Case { 5, { 0, 1 } }, Case { 6, { 5 } },
           Case { 7, { 10 } }, Case { 8, { 6, 7 } }, Case { 9, { 8, 9 } }, Case { 0, { -1 } }, Case { 10, { -1 } } })
    {
        juce::Random random (7);
        std::set<int> kinds;

        for (int i = 0; i < 200; ++i)
            kinds.insert (kindForType (c.type, random));

        EXPECT_EQ (kinds, c.kinds) << c.type;
    }

    // The key is a fixed prefix followed by the node id, with the sign kept for negative ids.
    EXPECT_EQ (makeRandomizationTypeKey (8).toString(), "CURVE_RANDOMIZATION_TYPE_NODEID8");
    EXPECT_EQ (makeRandomizationTypeKey (-3).toString(), "CURVE_RANDOMIZATION_TYPE_NODEID-3");
}
