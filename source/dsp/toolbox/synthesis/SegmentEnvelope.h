#pragma once

#include <cstdint>

// A control signal from a chain of segments. Each segment moves from where
// the previous one stopped to its target level, over a length between the
// shortest and longest (exponentially in its normalised time), along one of
// six shapes, and names its successor. Commands start the chain at segment
// 0, jump to the release segment, or stop (the end segment n, an exponential
// decay to 0). Lengths count samples, so chaining is sample-accurate across
// blocks.
//
// Threads: init and free allocate (message thread). Commands and parameters
// are plain stores: a command takes effect at the next render, a time, level
// or shape change at the next segment start. One thread renders an envelope.
namespace toolbox
{

enum SegmentShape : std::int32_t
{
    segmentQuadraticIn = 0,
    segmentQuadraticOut = 1,
    segmentGentleOut = 2,
    segmentLinear = 3,
    segmentSmoothstep = 4,
    segmentExponential = 5,
};

enum SegmentCommand : std::int32_t
{
    segmentStart = 0,
    segmentRelease = 1,
    segmentStop = 2,
};

struct SegmentEnvelope
{
    float minLengthRoot;
    float lengthLogHalf;
    std::int32_t releaseSegment;
    std::int32_t segmentCount;
    // n + 1 entries each; entry n is the end segment.
    std::int32_t* shape;
    std::int32_t* next;
    float* level;
    float* time;
    float* timeMod;
    float velocitySense;
    std::int32_t command;
    std::int32_t commandRequests;
    std::int32_t commandsDone;
    std::int32_t segment;
    std::int32_t remaining;
    float lastValue;
    float c0, c1, c2;
    float accumulator;
    float step;
};

// Lengths in samples, limited to [1, 500000]; fewer than 4 segments give 3.
SegmentEnvelope* segmentEnvelopeInit (SegmentEnvelope* env, float maxLength, float minLength, std::int32_t segments);
void segmentEnvelopeFree (SegmentEnvelope* env) noexcept;
void segmentEnvelopeCommand (SegmentEnvelope* env, std::int32_t command) noexcept;
// Kinds: 0 time, 1 time modulation, 2 level, 3 velocity sense (index
// ignored), 4 shape, 5 successor (then stops), 6 release segment (index
// ignored; then stops). Values are limited to their ranges; segment kinds
// act only for 0 <= index < n.
void segmentEnvelopeSetParam (SegmentEnvelope* env, std::uint32_t kind, float value, std::int32_t index) noexcept;
// 1: a four-segment chain with a release at 3; 0: a three-segment chain
// with a release at 2; other kinds nothing.
void segmentEnvelopePreset (SegmentEnvelope* env, std::uint32_t kind) noexcept;
// timeInput and velocity are read whenever a segment starts in this call.
void segmentEnvelopeRender (SegmentEnvelope* env, float* out, int count, float timeInput, float velocity) noexcept;

} // namespace toolbox
