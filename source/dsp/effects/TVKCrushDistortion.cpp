/*
 * Shapes a stereo signal in place through a chain of stages: band filter, input gain, pre-emphasis
 * shelf, feedback waveshaper, de-emphasis shelf, compensation gain, DC filter and final clipper.
 * setParameters turns the controls into smoother targets and filter tunings, and audio calls then
 * consume those ramps one step per stereo sample. processSample and processBlock run the same
 * stages and share the filters, gains, smoothers and the two feedback values, so a change to one
 * has to be mirrored in the other. prepare leaves the smoothers at 0, so setParameters has to
 * follow it before audio runs.
 */
#include "dsp/effects/TVKCrushDistortion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKWideClones.h"
#include "dsp/effects/TVKFilterRestore.h"

namespace
{
// The two gains cancel (1.25 x 0.8 = 1): the first raises the level into the waveshaper, the
// second lowers it again ahead of the final clipper.
constexpr float inputGain = 1.25f;
constexpr float outputGain = 0.8f;
constexpr float clipLimit = 3.0f;

// The feedback amount's law: 0.25 (1 - (2^(1 - w) - 1)) on w = 0.0625 .. 1.
constexpr float feedbackScale = 0.25f;
// Maps crush 0 .. 1 to w = 0.0625 .. 1, so the feedback amount never reaches 0, even without
// crush.
constexpr float feedbackCrushSpan = 0.9375f;
constexpr float feedbackCrushFloor = 0.0625f;
constexpr float gainLawDb = 6.0206f;
constexpr float gainLawScale = 0.05f;
/** Decibels of one doubling as the compensation law counts them. */
constexpr float doublingDb = 6.02f;

const auto notTuned = std::numeric_limits<float>::quiet_NaN();

/** Rational clipper: +-1 beyond +-3, v (27 + v^2) / (27 + 9 v^2) between. */
float clip (float v) noexcept
{
    // The curve meets its limits without a step: at v = 3 the quotient is 3 x 36 / 108 = 1. Past 3
    // it would grow beyond 1, hence the cut.
    if (v > clipLimit)
        return 1.0f;

    if (v < -clipLimit)
        return -1.0f;

    return v * (27.0f + v * v) / (27.0f + 9.0f * v * v);
}

/** The compensation of a value in dB: -min(v, v^0.75), 0 for none. */
float compensationFor (float db) noexcept
{
    // The smaller of the two wins, so values up to 1 dB are undone in full and larger ones only in
    // part: 0.5 dB gives -0.5, 16 dB gives -8.
    return db <= 0.0f ? 0.0f : -std::min (db, std::pow (db, 0.75f));
}

float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

// Four lanes of the scalar helpers below, operation for operation the same;
// always inlined, so that each build of the block loop takes them in its own form.
using Lanes = float __attribute__ ((vector_size (16)));
using LaneMask = int __attribute__ ((vector_size (16)));

__attribute__ ((always_inline)) inline Lanes splat (float x) noexcept
{
    return Lanes { x, x, x, x };
}

__attribute__ ((always_inline)) inline Lanes clipLanes (Lanes v) noexcept
{
    const auto inner = v * (splat (27.0f) + v * v) / (splat (27.0f) + splat (9.0f) * v * v);
    // A lane select evaluates both sides, so the quotient is computed for clipped lanes too and
    // then dropped; its denominator is at least 27, so no lane divides by 0.
    return v > splat (clipLimit) ? splat (1.0f) : (v < splat (-clipLimit) ? splat (-1.0f) : inner);
}

__attribute__ ((always_inline)) inline Lanes saturateLanes (Lanes x) noexcept
{
    return clipLanes (((splat (0.2033f) * x * x + splat (0.31755f)) * x * x + splat (1.0f)) * x);
}

__attribute__ ((always_inline)) inline Lanes flushLanes (Lanes x) noexcept
{
    const auto floor = splat (TVKDspMath::floatFlushFloor);
    const LaneMask tiny = (x < floor) & (x > -floor);
    // Clears all bits of the tiny lanes, which makes them +0 whatever their sign, and leaves the
    // other lanes as they are.
    return reinterpret_cast<Lanes> (reinterpret_cast<LaneMask> (x) & ~tiny);
}

/** TVKCrushDistortion::shape at an exponent of 1, on every lane. The sine
    segment (above zero) and the rational clipper (below) share one division:
    each lane divides the numerator and denominator of its own branch. */
__attribute__ ((always_inline)) inline Lanes shapeLanes (Lanes x, float bias, float drive) noexcept
{
    // Clearing the sign bit gives the absolute value of each lane without a branch.
    const auto magnitude = reinterpret_cast<Lanes> (reinterpret_cast<LaneMask> (x) & 0x7fffffff);
    // Away from silence sign times magnitude is x itself.
    const auto t = x - splat (bias);
    const auto v = (splat (0.5f * bias) + saturateLanes (t)) * splat (drive);

    const auto limit = splat (1.5707964f);
    // Held at a quarter turn, so a hard-driven value stays at the top of the sine instead of
    // folding back: v = 2 gives about 1, not sin 2 = 0.91.
    const auto s = limit < v ? limit : v;
    const auto s2 = s * s;
    const auto sineNumerator = s * (splat (11511339840.0f) -
                                    s2 * (splat (1640635920.0f) - s2 * (splat (52785432.0f) - s2 * splat (479249.0f))));
    const auto sineDenominator =
        splat (11511339840.0f) + s2 * (splat (277920720.0f) + s2 * (splat (3177720.0f) + s2 * splat (18361.0f)));
    const auto clipNumerator = v * (splat (27.0f) + v * v);
    const auto clipDenominator = splat (27.0f) + splat (9.0f) * v * v;

    const auto positive = v > splat (0.0f);
    const auto quotient = (positive ? sineNumerator : clipNumerator) / (positive ? sineDenominator : clipDenominator);
    const auto shaped = flushLanes (positive ? quotient : (v < splat (-clipLimit) ? splat (-1.0f) : quotient));
    // Silence is decided on the input, not the result: with a bias of 0.5 and a drive of 1, an
    // input of 0 would otherwise come out as a constant of about -0.25.
    return magnitude < splat (TVKCrushDistortion::silenceThreshold) ? splat (0.0f) : shaped;
}
} // namespace

TVKCrushDistortion::TVKCrushDistortion() noexcept
{
    dcFilter.cutoffHz = dcCutoffHz;
    bandFilter.minimumHz = bandLowestHz;
    bandFilter.maximumHz = bandHighestHz;
    shelfTone = bandFrequency = bandWidth = notTuned;
}

void TVKCrushDistortion::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<3>::prepare (newSampleRate, maximumBlockSize);
    dcFilter.prepare (newSampleRate, maximumBlockSize);
    driveGain.prepare (newSampleRate, maximumBlockSize);
    compensationGain.prepare (newSampleRate, maximumBlockSize);
    bandFilter.prepare (newSampleRate, maximumBlockSize);
    preShelf.prepare (newSampleRate, maximumBlockSize);
    postShelf.prepare (newSampleRate, maximumBlockSize);

    for (auto& smoother : smoothers)
        smoother.setCurrentAndTargetValue (0.0f);

    // The bias gets its own ramp length, counted in samples at the prepared rate: 2400 at 48 kHz.
    smoothers[biasSmoother].setRampLength (
        static_cast<int> (std::floor (static_cast<double> (newSampleRate) * static_cast<double> (biasRampSeconds))));
    clearMemories();
    shelfTone = bandFrequency = bandWidth = notTuned;
}

void TVKCrushDistortion::clearMemories() noexcept
{
    TVKFilterRestore::clearMemories (bandFilter.upperEdge);
    TVKFilterRestore::clearMemories (bandFilter.lowerEdge);
    TVKFilterRestore::clearMemories (preShelf);
    TVKFilterRestore::clearMemories (postShelf);
    dcFilter.reset();
    // A leftover output would otherwise be fed into the first sample after a reset.
    feedbackLeft = feedbackRight = 0.0f;
}

void TVKCrushDistortion::reset() noexcept
{
    for (auto& smoother : smoothers)
        smoother.setCurrentAndTargetValue (0.0f);

    // setParameters lets the band filter glide even on an immediate call, so its edges must first
    // return to their prepared state; otherwise the glide would start from the old tuning and the
    // output would differ from that of a fresh instance.
    TVKFilterRestore::restorePrepared (bandFilter.upperEdge);
    TVKFilterRestore::restorePrepared (bandFilter.lowerEdge);
    clearMemories();
    shelfTone = bandFrequency = bandWidth = notTuned;

    // Without a set call so far there is nothing to reapply, and the smoothers stay at 0 as after
    // prepare.
    if (hasParameters)
        setParameters (lastParameters, true);
}

void TVKCrushDistortion::setGain (TVKGain& gain, float db, bool immediate) noexcept
{
    auto& smoother = gain.smoothers[0];
    const auto jump = immediate || ! gain.smoothParameters;

    if (jump)
        smoother.setCurrentAndTargetValue (db);
    else
        smoother.setTargetValue (db);

    // The flag is only ever raised here, never lowered. While it is up on driveGain, processChunk
    // keeps to its sample-by-sample path, so a jump is never mistaken for a settled gain.
    gain.ramping = gain.ramping || jump || smoother.isSmoothing();
}

void TVKCrushDistortion::setParameters (const Parameters& parameters, bool immediate) noexcept
{
    // Held to the ranges the laws are written for: beyond them the powers run away.
    auto p = parameters;
    // The fallback is checked before the clamp because a clamp lets NaN through. lastParameters
    // holds only values that passed this step, or the defaults, so the fallback is finite.
    p.driveDb = std::clamp (finiteOr (p.driveDb, lastParameters.driveDb), 0.0f, maximumDriveDb);
    p.crush = std::clamp (finiteOr (p.crush, lastParameters.crush), 0.0f, 1.0f);
    p.bias = std::clamp (finiteOr (p.bias, lastParameters.bias), 0.0f, 1.0f);
    p.tone = std::clamp (finiteOr (p.tone, lastParameters.tone), -1.0f, 1.0f);
    p.filterFrequency = finiteOr (p.filterFrequency, lastParameters.filterFrequency);
    p.filterBandWidth = finiteOr (p.filterBandWidth, lastParameters.filterBandWidth);
    lastParameters = p;
    hasParameters = true;

    filterMode =
        std::clamp (static_cast<int> (p.filterMode), static_cast<int> (fullBand), static_cast<int> (bandAndRest));

    // More drive, less crush and bias: at 24 dB both are quartered.
    const auto r = p.driveDb / maximumDriveDb;
    // Blends from the full value at 0 dB to a quarter at 24 dB: at 12 dB a crush of 0.8 becomes
    // 0.8 + 0.5 x (0.2 - 0.8) = 0.5.
    const auto crush = p.crush + r * (0.25f * p.crush - p.crush);
    const auto bias = p.bias + r * (0.25f * p.bias - p.bias);

    setGain (driveGain, p.driveDb, immediate);
    const auto c1 = compensationFor (p.driveDb);

    // Without crush the exponent is exactly 1, which the block loop relies on to skip the power.
    // Full crush at 0 dB drive gives 2^-0.5 = 0.707; at 24 dB it is only 2^-0.0039 = 0.997.
    setSmoothed (exponentSmoother, std::pow (2.0f, -(r * (crush * crush * 0.0625f - crush * 0.5f) + crush * 0.5f)),
                 immediate);

    const auto w = crush * feedbackCrushSpan + feedbackCrushFloor;
    // 6.0206 dB is a factor of 2, so b is 2^(1 - w). Full crush gives b = 1 and a feedback of
    // 0.25; no crush gives b = 1.915 and about 0.021.
    const auto b = std::pow (10.0f, (gainLawDb - gainLawDb * std::abs (w)) * gainLawScale);
    setSmoothed (feedbackSmoother, feedbackScale * (1.0f - std::copysign (std::abs (b - 1.0f), w)), immediate);

    const auto c2 = compensationFor (doublingDb * crush);
    // Close to log2 (1 + bias), so 0 and 1 map to about themselves and 0.5 to 0.585. This mapped
    // value, not the bias itself, is what the waveshaper receives.
    const auto e = 20.0f * std::log10 (bias + 1.0f) / doublingDb;
    setSmoothed (biasSmoother, e, immediate);
    const auto c3 = compensationFor (20.0f * std::log10 (e + 1.0f));

    // The shelves are retuned only when the tone moves. The pair does not cancel: a tone of 0.5
    // gives +9 dB before the waveshaper and -4.5 dB after it.
    if (immediate || p.tone != shelfTone)
    {
        preShelf.setParameters (TVKIIRFilter::highShelf, shelfHz, shelfQ, 0.0f, preShelfDbPerTone * p.tone, immediate);
        postShelf.setParameters (TVKIIRFilter::highShelf, shelfHz, shelfQ, 0.0f, postShelfDbPerTone * p.tone,
                                 immediate);
        shelfTone = p.tone;
    }

    // Each term is 0 or negative, so drive and crush lower the level while subtracting c3 raises
    // it again for bias. With 16 dB of drive alone the gain is -8 dB.
    setGain (compensationGain, p.autoGain ? c1 + c2 - c3 : 0.0f, immediate);

    if (p.filterFrequency != bandFrequency || p.filterBandWidth != bandWidth)
    {
        bandFilter.setParameters (p.filterFrequency, p.filterBandWidth, false);
        bandFrequency = p.filterFrequency;
        bandWidth = p.filterBandWidth;
    }
}

float TVKCrushDistortion::saturate (float x) noexcept
{
    // The polynomial steepens the curve before the clipper bends it: an input of 1 becomes 1.521
    // and leaves as 0.932.
    return clip (((0.2033f * x * x + 0.31755f) * x * x + 1.0f) * x);
}

float TVKCrushDistortion::shape (float x, float exponent, float bias, float drive) noexcept
{
    return shapeInline (x, exponent, bias, drive);
}

float TVKCrushDistortion::shapeInline (float x, float exponent, float bias, float drive) noexcept
{
    const auto magnitude = std::abs (x);

    if (magnitude < silenceThreshold)
        return 0.0f;

    const auto sign = x < 0.0f ? -1.0f : 1.0f;
    // No crush (an exponent of 1) needs no power: the default setting runs without one.
    const auto t = sign * (exponent == 1.0f ? magnitude : std::pow (magnitude, exponent)) - bias;
    const auto v = (0.5f * bias + saturate (t)) * drive;
    return TVKDspMath::flush (v > 0.0f ? TVKDspMath::fastSin (v) : clip (v));
}

void TVKCrushDistortion::processSample (float& left, float& right) noexcept
{
    // Each ramp advances once per stereo pair, so both channels see the same values; a second read
    // within a sample would run it at double speed.
    const auto drive = driveGain.getNextGain();
    const auto exponent = smoothers[exponentSmoother].getNextValue();
    const auto bias = smoothers[biasSmoother].getNextValue();
    const auto feedback = smoothers[feedbackSmoother].getNextValue();

    const auto inLeft = left, inRight = right;

    if (filterMode != fullBand)
        bandFilter.processSample (left, right);

    const auto bandLeft = left, bandRight = right;
    left *= inputGain;
    right *= inputGain;
    preShelf.processSample (left, right);

    left += feedbackLeft * feedback;
    right += feedbackRight * feedback;
    // The feedback is tapped right behind the waveshaper, so the de-emphasis, the compensation and
    // the DC filter stay outside the loop.
    left = feedbackLeft = shape (left, exponent, bias, drive);
    right = feedbackRight = shape (right, exponent, bias, drive);

    postShelf.processSample (left, right);
    compensationGain.processSample (left, right);
    dcFilter.processSample (left, right);
    left = TVKDspMath::flush (saturate (left * outputGain));
    right = TVKDspMath::flush (saturate (right * outputGain));

    if (filterMode == bandAndRest)
    {
        // Input minus band is what the filter removed. It joins after the final clipper and stays
        // undistorted, so the sum is not held to +-1 in this mode.
        left += inLeft - bandLeft;
        right += inRight - bandRight;
    }
}

void TVKCrushDistortion::processBlock (float* left, float* right, int numSamples) noexcept
{
    // The rest buffers hold one chunk, so longer blocks are split: 600 samples run as 256, 256 and
    // 88. A count of 0 or less does nothing.
    for (int start = 0; start < numSamples; start += maxChunk)
        processChunk (left + start, right + start, std::min (maxChunk, numSamples - start));
}

// Only the waveshaper needs its own previous output, so every other stage can run over the whole
// chunk before the next one starts. That gives the sample-by-sample result as long as the stage
// order matches processSample.
TVK_WIDE_CLONES
void TVKCrushDistortion::processChunk (float* left, float* right, int numSamples) noexcept
{
    const auto n = static_cast<size_t> (std::clamp (numSamples, 0, maxChunk));
    const auto count = static_cast<int> (n);
    const auto keepRest = filterMode == bandAndRest;

    if (keepRest)
    {
        // The band filter overwrites its input, so the dry signal has to be saved first;
        // subtracting the band below turns the copy into the rest.
        std::copy (left, left + n, restLeft.begin());
        std::copy (right, right + n, restRight.begin());
    }

    if (filterMode != fullBand)
        bandFilter.processBlock (left, right, count);

    if (keepRest)
        for (size_t i = 0; i < n; ++i)
        {
            restLeft[i] -= left[i];
            restRight[i] -= right[i];
        }

    for (size_t i = 0; i < n; ++i)
    {
        left[i] *= inputGain;
        right[i] *= inputGain;
    }

    preShelf.processBlock (left, right, count);

    // compensationGain is not part of the test: it lies outside the feedback loop and handles its
    // own ramp in its block call.
    const auto steady = ! driveGain.ramping && ! smoothers[exponentSmoother].isSmoothing() &&
                        ! smoothers[biasSmoother].isSmoothing() && ! smoothers[feedbackSmoother].isSmoothing();

    if (steady)
    {
        // Settled ramps give their targets at every step: read once, feedback kept in locals.
        const auto drive = driveGain.getNextGain();
        const auto exponent = smoothers[exponentSmoother].getNextValue();
        const auto bias = smoothers[biasSmoother].getNextValue();
        const auto feedback = smoothers[feedbackSmoother].getNextValue();
        auto lastLeft = feedbackLeft, lastRight = feedbackRight;

        if (exponent == 1.0f)
        {
            // No power to take: both channels side by side in one set of lanes.
            Lanes last { lastLeft, lastRight, 0.0f, 0.0f };
            const auto gain = splat (feedback);

            for (size_t i = 0; i < n; ++i)
            {
                last = shapeLanes (Lanes { left[i], right[i], 0.0f, 0.0f } + last * gain, bias, drive);
                left[i] = last[0];
                right[i] = last[1];
            }

            lastLeft = last[0];
            lastRight = last[1];
        }
        else
        {
            for (size_t i = 0; i < n; ++i)
            {
                left[i] = lastLeft = shapeInline (left[i] + lastLeft * feedback, exponent, bias, drive);
                right[i] = lastRight = shapeInline (right[i] + lastRight * feedback, exponent, bias, drive);
            }
        }

        // Written back once at the end, so that the next chunk, on whichever path, continues the
        // same feedback.
        feedbackLeft = lastLeft;
        feedbackRight = lastRight;
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
        {
            const auto drive = driveGain.getNextGain();
            const auto exponent = smoothers[exponentSmoother].getNextValue();
            const auto bias = smoothers[biasSmoother].getNextValue();
            const auto feedback = smoothers[feedbackSmoother].getNextValue();
            left[i] = feedbackLeft = shape (left[i] + feedbackLeft * feedback, exponent, bias, drive);
            right[i] = feedbackRight = shape (right[i] + feedbackRight * feedback, exponent, bias, drive);
        }
    }

    postShelf.processBlock (left, right, count);
    compensationGain.processBlock (left, right, count);

    dcFilter.processBlock (left, right, count);

    for (auto* channel : { left, right })
    {
        size_t i = 0;

        for (; i + 4 <= n; i += 4)
        {
            Lanes x;
            // The copy through memcpy puts no alignment demand on the channel pointers. A chunk of
            // 90 samples takes 22 groups of four and leaves 2 for the scalar loop.
            std::memcpy (&x, channel + i, sizeof (x));
            x = flushLanes (saturateLanes (x * splat (outputGain)));
            std::memcpy (channel + i, &x, sizeof (x));
        }

        for (; i < n; ++i)
            channel[i] = TVKDspMath::flush (saturate (channel[i] * outputGain));
    }

    if (keepRest)
        for (size_t i = 0; i < n; ++i)
        {
            left[i] += restLeft[i];
            right[i] += restRight[i];
        }
}
