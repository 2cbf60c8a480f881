/*
 * Renders a control curve by turning each segment into a few coefficients and a sample count, then
 * running a short loop for its shape. Commands only fill a slot and raise a request count; the
 * render call applies them first, then alternates between writing samples and starting the
 * successor when the count runs out. The last sample written is the start value of the next
 * segment. The accumulator is shared between the shapes: it is a position from 0 to 1 for the
 * polynomial ones and the output value itself for the linear and exponential ones.
 */
#include "SegmentEnvelope.h"

#include "SynthesisShared.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace toolbox
{
namespace
{

constexpr std::int32_t neverEnds = 0x7FFFFFFF;
constexpr float settledLevel = 1e-5f;
// A decay to zero hands over after this many lengths.
constexpr std::int32_t decayLengths = 12;

void startSegment (SegmentEnvelope& e, int s, float start, float timeInput, float velocity) noexcept
{
    e.segment = s;
    const float t = clampControl (timeInput * e.timeMod[s] + e.time[s], 0.0f, 1.0f);
    // Halving the logarithm and squaring afterwards gives shortest·(longest/shortest)^t. With
    // lengths 100 and 10000 and t = 0.5, root is 10·3.162 = 31.62 and m is 1000.
    const float root = fastExp32 (t * e.lengthLogHalf) * e.minLengthRoot;
    const std::int32_t m = std::max (1, roundToInt (double (root * root)));
    e.remaining = m;
    if (e.shape[s] > segmentExponential)
        return;

    // Velocity sense blends from ignoring velocity to scaling by it: sense 0.5, velocity 0.2 and
    // level 0.8 give (1 - 0.8·0.5)·0.8 = 0.48.
    const float target = (1.0f - (1.0f - clampControl (velocity, 0.0f, 1.0f)) * e.velocitySense) * e.level[s];
    const float u = 1.0f / float (m);
    const float d = start - target;
    switch (e.shape[s])
    {
        // For the polynomial shapes the coefficients sum to the target at position 1. This one
        // leaves c2 stale, which is harmless because its render loop does not read it.
        case segmentQuadraticIn:
            e.c0 = start;
            e.c1 = target - start;
            break;
        case segmentQuadraticOut:
            e.c0 = start;
            e.c2 = d;
            e.c1 = -2.0f * d;
            break;
        case segmentGentleOut:
            e.c0 = start;
            e.c2 = 0.6666667f * d;
            e.c1 = e.c2 * -2.5f;
            break;
        case segmentLinear:
            e.accumulator = start;
            e.step = (target - start) / float (m);
            return;
        case segmentSmoothstep:
            e.c0 = start;
            e.c2 = 2.0f * d;
            e.c1 = e.c2 * -1.5f;
            break;
        default: // exponential
            e.c1 = 1.0f - u;
            // Each sample closes 1/m of the gap, so the target is approached rather than reached.
            // The segment therefore holds until a command moves on: 2^31 - 1 samples last about 12
            // hours at 48 kHz.
            if (std::fabs (target) > settledLevel)
            {
                e.c0 = target * u;
                e.remaining = neverEnds;
                e.accumulator = start;
            }
            else
            {
                e.c0 = 0.0f;
                // After a polynomial segment the accumulator holds its end
                // position (about 1), so such a decay always runs its course.
                const bool moving = std::fabs (e.accumulator) > settledLevel;
                // The end segment is its own successor, so after 12·m samples it passes here
                // again. A decay from 1 has then shrunk to about e^-12 = 6e-6, below the settled
                // level, and the envelope parks at exactly 0.
                e.remaining = moving ? decayLengths * m : neverEnds;
                e.accumulator = moving ? start : 0.0f;
            }
            return;
    }
    e.accumulator = 0.0f;
    e.step = u;
}

void renderShape (SegmentEnvelope& e, float* out, int k) noexcept
{
    switch (e.shape[e.segment])
    {
        case segmentQuadraticIn:
            for (int i = 0; i < k; ++i)
            {
                // Stepping before evaluating puts the samples of a segment with m = 4 at 0.25,
                // 0.5, 0.75 and 1, so the start value is not repeated and the last sample lands on
                // the target.
                e.accumulator += e.step;
                out[i] = e.c1 * e.accumulator * e.accumulator + e.c0;
            }
            break;
        case segmentQuadraticOut:
        case segmentGentleOut:
            for (int i = 0; i < k; ++i)
            {
                e.accumulator += e.step;
                out[i] = (e.c2 * e.accumulator + e.c1) * e.accumulator + e.c0;
            }
            break;
        case segmentLinear:
            for (int i = 0; i < k; ++i)
            {
                e.accumulator += e.step;
                out[i] = e.accumulator;
            }
            break;
        case segmentSmoothstep:
            for (int i = 0; i < k; ++i)
            {
                e.accumulator += e.step;
                out[i] = (e.c2 * e.accumulator + e.c1) * e.accumulator * e.accumulator + e.c0;
            }
            break;
        case segmentExponential:
            for (int i = 0; i < k; ++i)
            {
                e.accumulator = e.c1 * e.accumulator + e.c0;
                out[i] = e.accumulator;
            }
            break;
        default:
            break;
    }
}

} // namespace

SegmentEnvelope* segmentEnvelopeInit (SegmentEnvelope* env, float maxLength, float minLength, std::int32_t segments)
{
    auto& e = *env;
    const float longest = clampControl (maxLength, 1.0f, 500000.0f);
    const float shortest = clampControl (minLength, 1.0f, 500000.0f);
    const int n = segments < 4 ? 3 : segments;
    const size_t entries = size_t (n) + 1;

    // Unique pointers own the arrays until all five exist, so a throwing allocation frees the
    // earlier ones and leaves the struct untouched. Levels, times and modulations start at 0.
    auto shape = std::make_unique<std::int32_t[]> (entries);
    auto next = std::make_unique<std::int32_t[]> (entries);
    auto level = std::make_unique<float[]> (entries);
    auto time = std::make_unique<float[]> (entries);
    auto timeMod = std::make_unique<float[]> (entries);
    std::fill (shape.get(), shape.get() + entries, std::int32_t (segmentExponential));
    // Segments lead to entry n until given a successor. Parameter calls reject index n, so that
    // entry keeps its exponential shape, level 0 and itself as successor.
    std::fill (next.get(), next.get() + entries, n);
    e.shape = shape.release();
    e.next = next.release();
    e.level = level.release();
    e.time = time.release();
    e.timeMod = timeMod.release();

    e.minLengthRoot = std::sqrt (shortest);
    e.lengthLogHalf = 0.5f * std::log (longest / shortest);
    e.releaseSegment = n;
    e.segmentCount = n;
    e.velocitySense = 0.0f;
    e.command = 0;
    e.commandRequests = e.commandsDone = 0;
    e.segment = n;
    e.remaining = neverEnds;
    e.lastValue = 0.0f;
    e.c0 = e.c1 = e.c2 = 0.0f;
    e.accumulator = e.step = 0.0f;
    return env;
}

void segmentEnvelopeFree (SegmentEnvelope* env) noexcept
{
    delete[] env->shape;
    delete[] env->next;
    delete[] env->level;
    delete[] env->time;
    delete[] env->timeMod;
    env->shape = env->next = nullptr;
    env->level = env->time = env->timeMod = nullptr;
}

void segmentEnvelopeCommand (SegmentEnvelope* env, std::int32_t command) noexcept
{
    // There is one slot: of several commands sent before a render, the last one is applied once
    // per request.
    env->command = command;
    env->commandRequests = wrapAdd (env->commandRequests, 1);
}

void segmentEnvelopeSetParam (SegmentEnvelope* env, std::uint32_t kind, float value, std::int32_t index) noexcept
{
    auto& e = *env;
    const int n = e.segmentCount;
    const bool segment = index >= 0 && index < n;
    switch (kind)
    {
        case 0:
            if (segment)
                e.time[index] = clampControl (value, 0.0f, 1.0f);
            break;
        case 1:
            if (segment)
                e.timeMod[index] = clampControl (value, -1.0f, 1.0f);
            break;
        case 2:
            if (segment)
                e.level[index] = clampControl (value, -1.0f, 1.0f);
            break;
        case 3:
            e.velocitySense = clampControl (value, 0.0f, 1.0f);
            break;
        case 4:
            if (segment)
            {
                const std::int32_t rounded = roundToInt (double (value));
                e.shape[index] = rounded < 1 ? 0 : std::min (rounded, std::int32_t (segmentExponential));
            }
            break;
        case 5:
            if (segment)
            {
                const std::int32_t rounded = roundToInt (double (value));
                e.next[index] = rounded > n ? n : rounded < 1 ? 0 : rounded;
                // This stop replaces a start still waiting in the slot, so set up the chain before
                // starting it.
                segmentEnvelopeCommand (env, segmentStop);
            }
            break;
        case 6:
            e.releaseSegment = std::clamp (roundToInt (double (value)), 0, n);
            segmentEnvelopeCommand (env, segmentStop);
            break;
        default:
            break;
    }
}

void segmentEnvelopePreset (SegmentEnvelope* env, std::uint32_t kind) noexcept
{
    struct Call
    {
        std::uint32_t kind;
        float value;
        std::int32_t index;
    };
    // Segment 3 follows itself. Levels and times stay as they were. If the envelope has only three
    // segments, the entries for index 3 are ignored and the release lands on the end segment.
    static constexpr Call fourSegments[] = { { 5, 1, 0 }, { 4, 2, 0 }, { 5, 2, 1 }, { 4, 3, 1 }, { 5, 3, 2 },
                                             { 4, 5, 2 }, { 6, 3, 0 }, { 5, 3, 3 }, { 4, 5, 3 } };
    static constexpr Call threeSegments[] = { { 5, 1, 0 }, { 4, 2, 0 }, { 2, 1.0f, 0 }, { 5, 2, 1 },   { 4, 5, 1 },
                                              { 6, 2, 0 }, { 5, 2, 2 }, { 4, 5, 2 },    { 2, 0.0f, 2 } };
    const auto apply = [env] (const auto& calls)
    {
        for (const auto& call : calls)
            segmentEnvelopeSetParam (env, call.kind, call.value, call.index);
    };
    if (kind == 1)
        apply (fourSegments);
    else if (kind == 0)
        apply (threeSegments);
}

void segmentEnvelopeRender (SegmentEnvelope* env, float* out, int count, float timeInput, float velocity) noexcept
{
    auto& e = *env;
    while (e.commandRequests != e.commandsDone)
    {
        const std::int32_t command = e.command;
        if (command == segmentStart)
            startSegment (e, 0, e.lastValue, timeInput, velocity);
        else if (command == segmentRelease)
            startSegment (e, e.releaseSegment, e.lastValue, timeInput, velocity);
        else if (command == segmentStop)
            startSegment (e, e.segmentCount, e.lastValue, timeInput, velocity);
        e.commandsDone = wrapAdd (e.commandsDone, 1);
    }
    while (count > 0)
    {
        const std::int32_t before = e.remaining;
        // With 100 samples remaining and a count of 256, the first pass writes 100; a successor of
        // 1000 samples then fills the other 156 and keeps 844 for the next call.
        const int k = std::min (int (before), count);
        renderShape (e, out, k);
        e.lastValue = out[k - 1];
        e.remaining = before - k;
        if (k < before)
            return;
        // This also runs when the block ends exactly with the segment, so the successor then uses
        // this call's time input and velocity.
        startSegment (e, e.next[e.segment], e.lastValue, timeInput, velocity);
        out += k;
        count -= k;
    }
}

} // namespace toolbox
