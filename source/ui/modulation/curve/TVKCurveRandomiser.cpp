/*
 * Builds a random curve by walking the vertical grid lines from left to right, drawing levels and
 * coin flips at each and adding points by the rules of the requested kind. A type is first turned
 * into a kind, with a further draw where it covers two of them, and the kind then selects a branch
 * of the generator. Heights run from 0 at the top to 1 at the bottom. The order and number of
 * draws decide the curve for a given seed, so moving a draw changes results even where its value
 * goes unused.
 */
#include "ui/modulation/curve/TVKCurveRandomiser.h"

namespace TVKCurveRandomiser
{
namespace
{
using Record = TVKClickableWavetableCurve;

struct Builder
{
    TVKCurveArray& curves;

    // Without a control point of its own, the record gets one lying on its end point.
    void add (float x, float y) { add (x, y, x, y); }
    void add (float x, float y, float cx, float cy) { TVKCurveEditing::insertAfter (curves, { x, y, cx, cy }); }
};

float level (int k, int V)
{
    return static_cast<float> (k) / static_cast<float> (V);
}

// A ramp's level: never the bottom at first; a level in the lower half is
// replaced by the bottom or by a fresh level.
float rampReplacement (float y, int kind, int V, juce::Random& random)
{
    if (y <= 0.5f)
        return y;

    // Kinds 6 and 8 go to the bottom half of the time, the other ramps one time in three.
    const auto toBottom = (kind == 6 || kind == 8) ? ! random.nextBool() : random.nextInt (3) == 0;

    if (toBottom)
        return 1.0f;

    // For V = 8 the sum is 8.125, cut to 8, so a fresh level is one of 0 .. 7/8 and the bottom
    // comes from the branch above alone. With V of 1 or 2 the callers' draws never pass 0.5, so
    // this point is not reached.
    const auto m = static_cast<int> (static_cast<float> (V) + 1.0f / static_cast<float> (V));
    return level (random.nextInt (m), V);
}

// Half the time the value itself, otherwise its mean with a random number in 0 .. 1: a value of
// 0.5 lands in 0.25 .. 0.75, and the result stays within 0 .. 1 when the value does.
float nearValue (float value, juce::Random& random)
{
    return random.nextBool() ? value : (value + random.nextFloat()) / 2.0f;
}
} // namespace

void generateRandomCurve (TVKCurveArray& curves, int kind, int horizontalDivisions, int verticalDivisions,
                          juce::Random& random)
{
    curves.clearQuick();
    curves.minimiseStorageOverheads();

    // Fewer than two cells would leave too little curve to loop; a single
    // level step is meaningful (top or bottom only).
    const auto H = juce::jmax (2, horizontalDivisions);
    const auto V = juce::jmax (1, verticalDivisions);
    const auto fH = static_cast<float> (H);
    const auto w = 1.0f / fH;
    Builder out { curves };
    auto first = 0.0f;
    auto held = 0.0f;
    auto side = false;
    auto startSide = false;
    auto xPrev = 0.0f;

    if (kind == 4)
    {
        startSide = random.nextBool();
        side = startSide;
    }

    for (int i = 0; i <= H; ++i)
    {
        const auto x = static_cast<float> (i) / fH;
        // The right side of cell i and the left side of cell i + 1 come from the same division, so
        // both x values are equal and a level change between cells is a vertical edge. At i == H
        // this passes 1 and goes unused.
        const auto next = static_cast<float> (i + 1) / fH;

        switch (kind)
        {
            case 0:
            case 1:
            {
                const auto y = level (random.nextInt (V + 1), V);
                const auto coin = kind == 1 && random.nextBool();

                if (i == 0)
                {
                    first = held = y;
                    out.add (0.0f, y);
                    out.add (next, y);
                }
                else if (i < H)
                {
                    // Kind 1 keeps the previous cell's level when the coin fails, so steps can
                    // span several cells; kind 0 takes a new level in each.
                    if (kind == 0 || coin)
                        held = y;

                    out.add (x, held);
                    out.add (next, held);
                }
                else
                {
                    out.add (1.0f, first);
                }
                break;
            }
            case 2:
            case 3:
            case 5:
            {
                const auto y = level (random.nextInt (V + 1), V);
                const auto coin = kind != 2 && random.nextBool();

                if (i == 0)
                {
                    first = y;
                    out.add (0.0f, y);
                }
                else if (i < H)
                {
                    // Kind 2 puts a point on each inner line, kind 3 on about half of them. Kind 5
                    // adds a whole flat cell instead, and the cells it skips become slopes between
                    // the flats.
                    if (kind == 2 || (kind == 3 && coin))
                        out.add (x, y);
                    else if (kind == 5 && coin)
                    {
                        out.add (x, y);
                        out.add (next, y);
                    }
                }
                else
                {
                    out.add (1.0f, first);
                }
                break;
            }
            case 4:
            {
                const auto y = 0.25f + 0.5f * level (random.nextInt (V + 1), V);
                // On the last inner line the coin is ignored: a point goes in exactly when side
                // differs from startSide, which flips side back. The end point thus takes
                // startSide whatever the coins gave, while the first point after the start took
                // the other side.
                const auto coin = random.nextBool();
                const auto cx = x - (x - xPrev) / 2.0f;
                const auto controlHeight = side ? w - cx : 1.0f - w + cx;

                if (i == 0)
                {
                    first = y;
                    out.add (0.0f, y, w / 2.0f, side ? w : 1.0f - w);
                    side = ! side;
                }
                else if (i == H)
                {
                    out.add (1.0f, first, cx, controlHeight);
                }
                else if (i == H - 1 ? side != startSide : coin)
                {
                    // The last bulge goes to the side opposite the first.
                    out.add (x, y, cx, controlHeight);
                    side = ! side;
                    xPrev = x;
                }
                break;
            }
            case 6:
            case 7:
            {
                const auto coin = kind == 7 && random.nextBool();
                const auto y = rampReplacement (level (random.nextInt (V), V), kind, V, random);

                if (i == H)
                    out.add (1.0f, 1.0f);
                else if (i == 0 || kind == 6 || coin)
                {
                    // Two records at one x form the jump from the bottom up to the level, so their
                    // order matters; the ramp then falls to the bottom at the next line used. When
                    // kind 7 skips a line, that ramp stretches over more cells.
                    out.add (x, 1.0f);
                    out.add (x, y, 0.0f, 0.0f);
                }
                break;
            }
            case 8:
            {
                const auto y = rampReplacement (level (random.nextInt (V), V), kind, V, random);

                if (i == H)
                    out.add (1.0f, 1.0f);
                else if (i > 0)
                {
                    // The mirror of kind 6: the cell starts at the bottom and reaches its level at
                    // the far line, where the next pass adds the drop back to the bottom.
                    out.add (x, 1.0f);
                    out.add (next, y);
                }
                break;
            }
            case 9:
            {
                const auto drawn = level (random.nextInt (V), V);
                const auto coin = random.nextBool();
                const auto y = rampReplacement (drawn, kind, V, random);

                if (i == 0)
                    out.add (0.0f, 1.0f);
                else if (i < H)
                {
                    if (coin)
                    {
                        out.add (x, y);
                        out.add (x, 1.0f);
                    }
                }
                else
                {
                    // The closing ramp does not depend on the coin, so the curve always ends with
                    // a rise to a level and a drop to the bottom, matching its start.
                    out.add (1.0f, y);
                    out.add (1.0f, 1.0f);
                }
                break;
            }
            case 10:
            {
                const auto y = random.nextBool() ? 1.0f : 0.0f;

                if (i == 0)
                {
                    first = y;
                    out.add (0.0f, y);
                    out.add (next, y);
                }
                else if (i < H)
                {
                    out.add (x, y);
                    out.add (next, y);
                }
                else
                {
                    out.add (1.0f, first);
                }
                break;
            }
            case 11:
            {
                const auto y1 = level (random.nextInt (V + 1), V);
                const auto y2 = level (random.nextInt (V + 1), V);
                // This x is free over the whole width, not tied to cell i, so points do not arrive
                // in x order. With up to two per inner line and the two ends, a curve has at most
                // 2H points, 32 for H = 16.
                const auto xr = random.nextFloat();

                if (i == 0)
                {
                    const auto cx = random.nextBool() ? 0.0f : random.nextFloat() / 2.0f;
                    const auto cy = nearValue (y1, random);
                    first = y1;
                    out.add (0.0f, y1, cx, cy);
                }
                else if (i < H)
                {
                    if (random.nextBool())
                    {
                        // Separate statements fix the order of the two draws; as arguments of one
                        // call they could be evaluated either way round.
                        const auto cx = nearValue (x, random);
                        const auto cy = nearValue (y1, random);
                        out.add (x, y1, cx, cy);
                    }

                    if (random.nextBool())
                    {
                        const auto cx = nearValue (xr, random);
                        const auto cy = nearValue (y2, random);
                        out.add (xr, y2, cx, cy);
                    }
                }
                else
                {
                    const auto cx = nearValue (1.0f, random);
                    const auto cy = nearValue (first, random);
                    out.add (1.0f, first, cx, cy);
                }
                break;
            }
            default:
                // Reached on the first pass, after the array was cleared, hence the empty curve.
                return;
        }
    }
}

int typeFromDraws (int firstDraw, int secondDraw) noexcept
{
    // Draws 0 .. 7 name types 2 .. 9. Gates is redrawn once and may come up again, which leaves it
    // 1 chance in 64 against 9 in 64 for each other type.
    const auto type = 2 + firstDraw;
    return type == gatesType ? 2 + secondDraw : type;
}

int chooseRandomShapeType (juce::Random& random)
{
    const auto firstDraw = random.nextInt (8);
    // The second number is drawn just when the first is 5, so otherwise the generator advances by
    // one draw; the 0 passed instead is ignored.
    return typeFromDraws (firstDraw, firstDraw + 2 == gatesType ? random.nextInt (8) : 0);
}

int kindForType (int type, juce::Random& random)
{
    // Resolved before the switch, so type 1 ends up as one of 2 .. 9 and never as -1.
    if (type == randomShapeType)
        type = chooseRandomShapeType (random);

    switch (type)
    {
        case 2:
            return 4;
        case 3:
            return random.nextBool() ? 2 : 3;
        case 4:
            return 11;
        case 5:
            return random.nextBool() ? 0 : 1;
        case 6:
            return 5;
        case 7:
            return 10;
        case 8:
            return random.nextInt (4) != 0 ? 7 : 6;
        case 9:
            return random.nextInt (4) != 0 ? 9 : 8;
        default:
            // Passing this on to generateRandomCurve would wipe the curve, since that clears the
            // array before it looks at the kind.
            return -1;
    }
}

juce::Identifier makeRandomizationTypeKey (int nodeId)
{
    return juce::Identifier ("CURVE_RANDOMIZATION_TYPE_NODEID" + juce::String (nodeId));
}
} // namespace TVKCurveRandomiser
