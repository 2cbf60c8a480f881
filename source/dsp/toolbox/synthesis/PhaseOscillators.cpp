/*
 * These renders work in blocks: they compute ramp steps from the present values toward the control
 * targets, take a pending phase reset where the object has one, then read the waveform and advance
 * phase and ramps sample by sample. Ramp values live in the objects, so the next block continues
 * from where this one ended. The audio and phase outputs of the FM operator share renderFm and
 * differ only in the write callback, which also advances the level. The FM and step-corrected
 * oscillators read shared tables that their inits acquire and their release functions give back.
 */
#include "PhaseOscillators.h"

#include "SynthesisShared.h"

#include <algorithm>
#include <cmath>

namespace toolbox
{
namespace
{

constexpr double twoTo32 = 4294967296.0;

struct FrequencyRange
{
    float logRange;
    float baseIncrement;
};

// The two frequencies may come in either order; both are limited to [fMin, fMax], and an fMin
// above 0 keeps the division and the logarithm finite. For 20 and 20000 Hz at 48 kHz, logRange is
// ln 1000 = 6.908 and baseIncrement 2^32 · 20 / 48000 = 1789570; pitch 0.5 then lands near 632 Hz.
FrequencyRange frequencyRange (float a, float b, float sampleRate, float fMin, float fMax) noexcept
{
    const float low = std::max (fMin, std::min (fMax, std::min (a, b)));
    const float high = std::max (fMin, std::min (fMax, std::max (a, b)));
    return { std::log (high / low), float (twoTo32 * double (low) / double (sampleRate)) };
}

float incrementTarget (float pitch, float logRange, float baseIncrement) noexcept
{
    return fastExp16 (clampControl (pitch, 0.0f, 1.0f) * logRange) * baseIncrement;
}

std::int32_t modulation (const std::int32_t* phaseMod, int i) noexcept
{
    return phaseMod != nullptr ? phaseMod[i] : 0;
}

// The ramp targets of the integer controls: min(x, 1)·scale when above 0.
double positiveTarget (float x, double scale) noexcept
{
    return x > 0.0f ? double (std::min (x, 1.0f)) * scale : 0.0;
}

template <typename Write>
void renderFm (FmOperator& op, int count, float smoothing, float pitch, float feedback, const std::int32_t* phaseMod,
               Write write) noexcept
{
    const std::int64_t feedbackDelta =
        rampDelta (positiveTarget (feedback, 1352914560.0), double (op.feedback), double (smoothing));
    const std::int64_t incrementDelta = rampDelta (double (incrementTarget (pitch, op.logRange, op.baseIncrement)),
                                                   double (op.increment), double (smoothing));
    if (PhaseReset::take (op.resetRequests, op.resetsDone))
    {
        // Clearing the last sample as well removes the feedback term, so the first sample after a
        // reset depends on the reset phase and phaseMod alone.
        op.phase = op.resetPhase;
        op.lastSample = 0;
    }
    const std::int16_t* table = cosineTable();
    for (int i = 0; i < count; ++i)
    {
        // Unsigned so that the product wraps like the phase. At full feedback 41287 · 16383 shifts
        // the phase by about 0.157 of a cycle.
        const std::uint32_t feedbackTerm = std::uint32_t (op.feedback >> 15) * std::uint32_t (op.lastSample);
        // The signed shift leaves k in [-16384, 16383]. A cosine is even, so the table needs only
        // half a cycle, but it must include index 16384, reached at phase 2^31. A quarter cycle,
        // 2^30, reads entry 8192.
        const std::int32_t k = std::int32_t (op.phase + std::uint32_t (modulation (phaseMod, i)) + feedbackTerm) >> 17;
        const std::int32_t v = table[k < 0 ? -k : k];
        op.lastSample = v;
        write (i, v);
        op.phase += std::uint32_t (op.increment);
        op.increment = wrapAdd (op.increment, incrementDelta);
        op.feedback = wrapAdd (op.feedback, feedbackDelta);
    }
}

// The step correction of one phase value v at sample j of the block: within
// one increment of the wrap, the tabulated residual pulls the sample toward
// 0 from both sides.
float corrected (const BlepOscillator& osc, const float* residual, std::uint32_t v, int j,
                 std::int64_t inverseDelta) noexcept
{
    const std::int32_t s = std::int32_t (v);
    // t is half the distance from v to the wrap at ±2^31, which keeps it within 30 bits plus the
    // end value 2^30 on both sides.
    const std::int64_t t =
        s >= 0 ? (std::int64_t (1) << 30) - (s >> 1) : (std::int64_t (s) + (std::int64_t (1) << 31)) >> 1;
    float value = float (s);
    if (t < osc.increment)
    {
        // Exact for every multiplier a valid ramp produces; limited for others.
        const double multiplier =
            std::clamp (double (osc.inverseIncrement) + double (j) * double (inverseDelta), 0.0, twoTo32);
        // With a multiplier of 2^49 / increment, k is 2^17 · t / increment, so t at half an
        // increment gives 65536 and entry 2048. In mid-ramp the linearly ramped inverse lies above
        // the true reciprocal, so k can pass the end; the limit holds it at entry 4095.
        const std::int64_t k = std::min ((t * std::int64_t (multiplier)) >> 32, std::int64_t (131071));
        const float r = residual[k >> 5];
        value = s >= 0 ? value - r : value + r;
    }
    return value;
}

} // namespace

FmOperator* fmOperatorInit (FmOperator* op, float frequencyA, float frequencyB, float sampleRate)
{
    (void) sharedTableAcquire (SharedTable::cosine);
    // The upper limit of 0.4999 keeps the increment just below 2^31, so it fits a signed 32-bit
    // value.
    const auto range = frequencyRange (frequencyA, frequencyB, sampleRate, 2.3e-5f * sampleRate, 0.4999f * sampleRate);
    *op = FmOperator {};
    // The increment and both levels start at 0, so the first block glides up from 0 Hz and
    // silence.
    op->logRange = range.logRange;
    op->baseIncrement = range.baseIncrement;
    return op;
}

void fmOperatorRelease() noexcept
{
    sharedTableRelease (SharedTable::cosine);
}

void fmOperatorResetPhase (FmOperator* op, float position) noexcept
{
    PhaseReset::request (op->resetPhase, op->resetRequests, position);
}

void fmOperatorRender (FmOperator* op, float* out, int count, float smoothing, float pitch, float level, float feedback,
                       const std::int32_t* phaseMod, bool add) noexcept
{
    // 4095/2^26: a full table value of 16383 gives 0.99969.
    const float levelTarget = clampControl (level, 1e-8f, 1.0f) * 6.1020255e-5f;
    const float levelDelta = (levelTarget - op->level) * smoothing;
    renderFm (*op, count, smoothing, pitch, feedback, phaseMod,
              [op, out, add, levelDelta] (int i, std::int32_t v)
              {
                  const float value = float (v) * op->level;
                  out[i] = add ? out[i] + value : value;
                  op->level += levelDelta;
              });
}

void fmOperatorRenderPhase (FmOperator* op, std::int32_t* out, int count, float smoothing, float pitch, float level,
                            float feedback, const std::int32_t* phaseMod, bool add) noexcept
{
    const std::int64_t levelDelta =
        rampDelta (positiveTarget (level, 2147483520.0), double (op->levelFixed), double (smoothing));
    renderFm (*op, count, smoothing, pitch, feedback, phaseMod,
              [op, out, add, levelDelta] (int i, std::int32_t v)
              {
                  // At full level 2097151 · 16383 is almost 8 · 2^32. The whole cycles drop out of
                  // the 32-bit product, which changes nothing for a phase that wraps at the same
                  // 2^32.
                  const std::uint32_t value = std::uint32_t (v) * std::uint32_t (op->levelFixed >> 10);
                  out[i] = std::int32_t (add ? std::uint32_t (out[i]) + value : value);
                  op->levelFixed = wrapAdd (op->levelFixed, levelDelta);
              });
}

BlepOscillator* blepOscillatorInit (BlepOscillator* osc, float frequencyA, float frequencyB, float sampleRate)
{
    (void) sharedTableAcquire (SharedTable::stepResidual);
    // The lower limit keeps the inverse in range: 2^49 / (6.11e-5 · 2^32) is about 2.145e9, just
    // under 2^31. A lower frequency limit would overflow inverseIncrement.
    const auto range = frequencyRange (frequencyA, frequencyB, sampleRate, 6.11e-5f * sampleRate, 0.333f * sampleRate);
    *osc = BlepOscillator {};
    osc->inverseIncrement = 0x7FFFFFFF;
    osc->pulseOffset = -(1 << 30);
    osc->logRange = range.logRange;
    osc->baseIncrement = range.baseIncrement;
    return osc;
}

void blepOscillatorRelease() noexcept
{
    sharedTableRelease (SharedTable::stepResidual);
}

void blepOscillatorSetPulse (BlepOscillator* osc, std::int32_t on) noexcept
{
    osc->pulse = on > 0 ? 1 : 0;
}

void blepOscillatorResetPhase (BlepOscillator* osc, float position) noexcept
{
    PhaseReset::request (osc->resetPhase, osc->resetRequests, position);
}

void blepOscillatorRender (BlepOscillator* osc, float* out, int count, float smoothing, float pitch, float width,
                           const std::int32_t* phaseMod) noexcept
{
    auto& o = *osc;
    const float target = incrementTarget (pitch, o.logRange, o.baseIncrement);
    const std::int64_t incrementDelta = rampDelta (double (target), double (o.increment), double (smoothing));
    const std::int64_t inverseDelta =
        rampDelta (double (562949953421312.0f / target), double (o.inverseIncrement), double (smoothing));
    if (PhaseReset::take (o.resetRequests, o.resetsDone))
        o.phase = o.resetPhase;
    if (o.pulse != 0 && o.pulse != 1)
        return;
    const double widthTarget = width > 0.0f ? double (std::min (width, 1.0f)) * -2147483648.0 : -0.0;
    // In sawtooth mode the offset stands still, so a later switch to pulse ramps the width from
    // its last value.
    const std::int64_t widthDelta =
        o.pulse == 1 ? rampDelta (widthTarget, double (o.pulseOffset), double (smoothing)) : 0;
    const float* residual = stepResidualTable();

    // y = (20/13)·x - (7/13)·y': unit gain at 0 Hz, the highs lifted.
    for (int j = 0; j < count; ++j)
    {
        const std::uint32_t u = o.phase + std::uint32_t (modulation (phaseMod, j));
        float y;
        if (o.pulse == 0)
            y = corrected (o, residual, u, j, inverseDelta) * 7.16402e-10f + o.shelfState * -0.5384615f;
        else
        {
            // A mirrored sawtooth cancels the slope of the first, and their sum takes two values
            // 2^32 apart. After the shelf settles the levels are 1 - width and -width: ±0.5 for a
            // square, 0.75 and -0.25 at width 0.25. The mean stays 0 at any constant width.
            const std::uint32_t mirrored = 2u * std::uint32_t (o.pulseOffset) - u;
            y = (corrected (o, residual, u, j, inverseDelta) + corrected (o, residual, mirrored, j, inverseDelta)) *
                    3.58201e-10f +
                o.shelfState * -0.5384615f;
        }
        o.shelfState = y;
        out[j] = y;
        o.phase += std::uint32_t (o.increment);
        o.increment = wrapAdd (o.increment, incrementDelta);
        if (o.pulse == 1)
            o.pulseOffset = wrapAdd (o.pulseOffset, widthDelta);
    }
    // The loop leaves inverseIncrement alone because corrected() adds j · inverseDelta to the
    // value from the start of the block; the whole block's ramp is added here once.
    if (count > 0)
        o.inverseIncrement =
            wrapAdd (o.inverseIncrement, std::int64_t (std::uint64_t (inverseDelta) * std::uint64_t (count)));
}

PhaseRamp* phaseRampInit (PhaseRamp* ramp, float frequencyA, float frequencyB, float sampleRate) noexcept
{
    *ramp = PhaseRamp {};
    // 0.0038 · 256 = 0.973, so an increment scaled by 256 still fits 32 unsigned bits at the top
    // of the slow range. At 48 kHz the limit is 182.4 Hz.
    ramp->slow = std::max (frequencyA, frequencyB) <= 0.0038f * sampleRate ? 1 : 0;
    const float fMin = (ramp->slow != 0 ? 1e-7f : 2.3e-5f) * sampleRate;
    const auto range = frequencyRange (frequencyA, frequencyB, sampleRate, fMin, 0.4999f * sampleRate);
    ramp->logRange = range.logRange;
    ramp->baseIncrement = range.baseIncrement * (ramp->slow != 0 ? 256.0f : 1.0f);
    return ramp;
}

void phaseRampResetPhase (PhaseRamp* ramp, float position) noexcept
{
    PhaseReset::request (ramp->resetPhase, ramp->resetRequests, position);
}

// The slow range counts its increment in 1/256 steps, up to 2^32: read as an
// unsigned value, so the top of the range still runs forward.
void phaseRampRender (PhaseRamp* ramp, float* out, int count, float smoothing, float pitch,
                      const std::int32_t* phaseMod) noexcept
{
    auto& r = *ramp;
    const bool slow = r.slow != 0;
    // The present value has to be read the same way as the target: 3000000000 read as signed would
    // be -1294967296, and the ramp would start 2^32 too low.
    const double current = slow ? double (std::uint32_t (r.increment)) : double (r.increment);
    const std::int64_t delta =
        rampDelta (double (incrementTarget (pitch, r.logRange, r.baseIncrement)), current, double (smoothing));
    if (PhaseReset::take (r.resetRequests, r.resetsDone))
        r.phase = r.resetPhase;
    for (int i = 0; i < count; ++i)
    {
        // Phase 0 is the middle of the ramp, value 0; the jump from 1 to -1 comes half a cycle
        // later.
        out[i] = float (std::int32_t (r.phase + std::uint32_t (modulation (phaseMod, i)))) * 4.656612873077393e-10f;
        r.phase += slow ? std::uint32_t (r.increment) >> 8 : std::uint32_t (r.increment);
        r.increment = wrapAdd (r.increment, delta);
    }
}

PhaseModConverter* phaseModConverterInit (PhaseModConverter* conv, float sampleRate, float cutoff) noexcept
{
    float d = 1.5676548f;
    if (sampleRate > 0.0f)
    {
        const float c = (cutoff > 5.0f ? cutoff : 5.0f) / sampleRate;
        if (c < 0.499f)
            d = 3.1415927f * c;
    }
    // This is 2·tan(d) / (1 + tan(d)), written with sine and cosine because tan(d) grows very
    // large near the upper limit of d. The pole 1 - e is that of a bilinear one-pole low-pass.
    const float e = 2.0f * std::sin (d) / (std::cos (d) + std::sin (d));
    conv->depth = conv->state = 0.0f;
    conv->depthScale = e * 536870912.0f;
    conv->pole = 1.0f - e;
    return conv;
}

void phaseModConverterRender (PhaseModConverter* conv, const float* in, std::int32_t* out, int count, float smoothing,
                              float depth) noexcept
{
    if (count <= 0)
        return;
    const float target = clampControl (depth, 1e-8f, 1.0f) * conv->depthScale;
    const float delta = (target - conv->depth) * smoothing;
    for (int i = 0; i < count; ++i)
    {
        // The tiny alternating offset keeps the recursion from decaying into denormal numbers when
        // the input is silent.
        const float f = conv->depth * in[i] + conv->pole * conv->state + (i % 2 == 0 ? 1e-15f : -2.8e-16f);
        // Rounded half away from zero, kept modulo 2^32 as a phase.
        const double sum = double (conv->state + f);
        const double rounded = std::trunc (sum >= 0.0 ? sum + 0.5 : sum - 0.5);
        // The bound keeps the conversion to 64 bits defined; a NaN or infinite sum fails the test
        // and gives phase 0.
        const std::uint32_t phase =
            std::fabs (rounded) < 9.2e18 ? std::uint32_t (std::uint64_t (std::int64_t (rounded))) : 0u;
        out[i] = std::int32_t (phase << 4);
        conv->state = f;
        conv->depth += delta;
    }
}

} // namespace toolbox
