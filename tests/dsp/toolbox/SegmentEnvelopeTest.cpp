#include "SynthesisTestSupport.h"

#include "dsp/toolbox/synthesis/SegmentEnvelope.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// An envelope freed at the end of the test.
struct Envelope
{
    Envelope (float longest, float shortest, int segments) { segmentEnvelopeInit (&env, longest, shortest, segments); }
    ~Envelope() { segmentEnvelopeFree (&env); }

    void set (std::uint32_t kind, float value, int index) { segmentEnvelopeSetParam (&env, kind, value, index); }

    std::vector<float> render (int count, float timeInput = 0, float velocity = 1)
    {
        std::vector<float> out (size_t (count), -9.0f);
        segmentEnvelopeRender (&env, out.data(), count, timeInput, velocity);
        return out;
    }

    SegmentEnvelope env;
};

} // namespace

// Segment 0 rises from 0 to 1 over the shortest length (time 0), then
// holds: its successor is an exponential segment toward 1.
TEST (SegmentEnvelope, ShapesFromZeroToOne)
{
    struct Case
    {
        int shape;
        float shortest;
        std::vector<float> values;
    };
    const Case cases[] = {
        { segmentLinear, 4, { 0.25f, 0.5f, 0.75f, 1.0f } }, { segmentSmoothstep, 2, { 0.5f, 1.0f } },
        { segmentQuadraticIn, 2, { 0.25f, 1.0f } },         { segmentQuadraticOut, 2, { 0.75f, 1.0f } },
        { segmentGentleOut, 2, { 2.0f / 3.0f, 1.0f } },
    };
    for (const auto& c : cases)
    {
        Envelope e (1000, c.shortest, 4);
        e.set (2, 1, 0);
        e.set (4, float (c.shape), 0);
        e.set (5, 1, 0);
        e.set (2, 1, 1);
        segmentEnvelopeCommand (&e.env, segmentStart);
        const auto out = e.render (int (c.values.size()));
        expectNearFloats (out, c.values, 1e-6, "shape " + std::to_string (c.shape));
        EXPECT_EQ (e.env.segment, 1);
    }
}

TEST (SegmentEnvelope, LengthsFromTimes)
{
    // shortest·(longest/shortest)^time, within the fast exponential's error;
    // fastExp32(0)² = 0.99977, so time 0 gives round(0.99977·shortest).
    struct Case
    {
        float shortest, longest, time;
        int length;
        double tolerance;
    };
    for (const auto& c :
         { Case { 1000, 100000, 0, 1000, 0 }, Case { 44100, 500000, 0, 44090, 0 }, Case { 10, 1000, 0.5f, 100, 0.005 },
           Case { 10, 1000, 1, 1000, 0.01 }, Case { 0, 1e9f, 1, 500000, 0.06 } })
    {
        Envelope e (c.longest, c.shortest, 3);
        e.set (0, c.time, 0);
        e.set (2, 1, 0);
        e.set (4, segmentLinear, 0);
        segmentEnvelopeCommand (&e.env, segmentStart);
        // A render of no samples takes the command and writes nothing.
        const auto out = e.render (0);
        EXPECT_TRUE (out.empty());
        EXPECT_EQ (e.env.segment, 0);
        EXPECT_NEAR (e.env.remaining, c.length, c.length * c.tolerance) << c.shortest << " " << c.time;
    }
}

// Sample-accurate chaining: a chain rendered in blocks of any size gives
// the output of one long block, and a segment that ends on a block's last
// sample starts its successor in that call.
TEST (SegmentEnvelope, ChainsAcrossBlocks)
{
    const auto configure = [] (Envelope& e)
    {
        segmentEnvelopePreset (&e.env, 1);
        e.set (0, 0.2f, 0);
        e.set (2, 1, 0);
        e.set (0, 0.1f, 1);
        e.set (2, 0.4f, 1);
        e.set (0, 0.3f, 2);
        e.set (2, 0.6f, 2);
        e.set (0, 0.25f, 3);
        segmentEnvelopeCommand (&e.env, segmentStart);
    };
    Envelope whole (2000, 10, 4);
    configure (whole);
    const auto reference = whole.render (6000);

    for (const int block : { 1, 7, 64, 333 })
    {
        Envelope chunked (2000, 10, 4);
        configure (chunked);
        std::vector<float> out;
        while (out.size() < reference.size())
        {
            const auto chunk = chunked.render (std::min (block, int (reference.size() - out.size())));
            out.insert (out.end(), chunk.begin(), chunk.end());
        }
        EXPECT_EQ (out, reference) << block;
    }
    // The chain settles on segment 2's level (it never ends by itself).
    EXPECT_NEAR (reference.back(), 0.6f, 1e-3);

    Envelope e (1000, 4, 3);
    e.set (4, segmentLinear, 0);
    e.set (2, 1, 0);
    e.set (5, 1, 0);
    e.set (4, segmentLinear, 1);
    segmentEnvelopeCommand (&e.env, segmentStart);
    (void) e.render (4);
    EXPECT_EQ (e.env.segment, 1);
    EXPECT_EQ (e.env.remaining, 4);
}

TEST (SegmentEnvelope, ReleaseDecaysAndVelocityScales)
{
    Envelope e (1000, 20, 3);
    // Attack to 1 (segment 0, gentle ease-out), hold toward 1 (segment 1),
    // release toward 0 (segment 2, its own successor).
    segmentEnvelopePreset (&e.env, 0);
    e.set (2, 1, 1);
    segmentEnvelopeCommand (&e.env, segmentStart);
    const auto attack = e.render (200);
    EXPECT_NEAR (attack[19], 1.0f, 1e-6);
    EXPECT_NEAR (attack.back(), 1.0f, 1e-6);
    EXPECT_EQ (e.env.segment, 1);

    // A decay to zero from a moving value runs 12 lengths, then restarts
    // from its settled end and holds 0.
    segmentEnvelopeCommand (&e.env, segmentRelease);
    const auto release = e.render (12 * 20 - 1);
    EXPECT_EQ (e.env.segment, 2);
    EXPECT_EQ (e.env.remaining, 1);
    EXPECT_NEAR (release.back(), std::pow (1.0f - 1.0f / 20, 239.0f), 1e-6);
    const auto after = e.render (10);
    EXPECT_EQ (e.env.remaining, 0x7FFFFFFF - 9);
    EXPECT_EQ (std::vector<float> (after.begin() + 1, after.end()), std::vector<float> (9, 0.0f));

    // A low velocity lowers the targets by the velocity sense.
    Envelope soft (1000, 4, 3);
    soft.set (2, 1, 0);
    soft.set (4, segmentLinear, 0);
    soft.set (3, 1, 0);
    segmentEnvelopeCommand (&soft.env, segmentStart);
    EXPECT_EQ (soft.render (4, 0, 0), std::vector<float> (4, 0.0f));
}

TEST (SegmentEnvelope, ParameterLimits)
{
    Envelope e (1000, 10, 3);
    struct Case
    {
        std::uint32_t kind;
        float value;
        int index;
        const char* field;
        double expected;
        bool posts;
    };
    const auto read = [&e] (const char* field, int index) -> double
    {
        const std::string name = field;
        if (name == "shape")
            return e.env.shape[index];
        if (name == "next")
            return e.env.next[index];
        if (name == "level")
            return e.env.level[index];
        if (name == "time")
            return e.env.time[index];
        if (name == "timeMod")
            return e.env.timeMod[index];
        if (name == "release")
            return e.env.releaseSegment;
        return e.env.velocitySense;
    };
    const Case cases[] = {
        { 4, 7.4f, 0, "shape", 5, false },  { 4, -3, 1, "shape", 0, false },  { 4, 2.5f, 2, "shape", 3, false },
        { 5, 9, 0, "next", 3, true },       { 5, -2, 1, "next", 0, true },    { 5, 1.6f, 2, "next", 2, true },
        { 5, 1, 3, "next", 3, false },      { 6, 7, 99, "release", 3, true }, { 6, -1, 0, "release", 0, true },
        { 2, -5, 0, "level", -1, false },   { 2, 5, 3, "level", 0, false },   { 0, 2, 1, "time", 1, false },
        { 1, -2, 2, "timeMod", -1, false }, { 3, 9, -4, "sense", 1, false },  { 3, quietNaN, 0, "sense", 0, false },
        { 17, 1, 0, "sense", 0, false },
    };
    for (const auto& c : cases)
    {
        const int before = e.env.commandRequests;
        segmentEnvelopeSetParam (&e.env, c.kind, c.value, c.index);
        const int index = std::clamp (c.index, 0, e.env.segmentCount);
        EXPECT_EQ (read (c.field, index), c.expected) << c.kind << " " << c.value << " " << c.index;
        EXPECT_EQ (e.env.commandRequests - before, c.posts ? 1 : 0) << c.kind << " " << c.value << " " << c.index;
    }
    Envelope small (1000, 10, 1);
    EXPECT_EQ (small.env.segmentCount, 3);
    Envelope four (1000, 10, 4);
    EXPECT_EQ (four.env.segmentCount, 4);
}
