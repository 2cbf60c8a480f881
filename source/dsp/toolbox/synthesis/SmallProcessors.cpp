/*
 * Implements four independent processors that keep their history in caller-owned structs, so
 * consecutive blocks join up. An init must run before the first render. The amplifier and the
 * filters work in place and ramp a control state by a constant delta per sample, with the caller's
 * smoothing factor setting how far it moves: 1/count reaches the target on the last sample. Where
 * guard noise is used, one pair is taken per block and alternated between even and odd samples.
 */
#include "SmallProcessors.h"

#include "dsp/toolbox/vector/VectorElementwise.h"

#include <algorithm>
#include <cmath>

namespace toolbox
{

NoiseSource* noiseSourceInit (NoiseSource* src) noexcept
{
    src->pink = 0;
    src->s1 = src->s2 = src->s3 = 0.0f;
    return src;
}

void noiseSourceSetPink (NoiseSource* src, std::int32_t on) noexcept
{
    src->pink = on > 0 ? 1 : 0;
}

void noiseSourceRender (NoiseSource* src, float* out, int count) noexcept
{
    vectorFillNoise (out, count);
    if (count > 0 && src->pink == 1)
        pinkFilter (out, count, src->s1, src->s2, src->s3);
}

RingModulator* ringModulatorInit (RingModulator* rm, float sampleRate)
{
    rm->prevA = rm->prevB = rm->shaped = rm->dcState = 0.0f;
    // The floor on the rate keeps the coefficient at 0.5 or less. At 48 kHz it is about 0.00065,
    // which puts the tracker's corner near 5 Hz.
    rm->dcCoeff = 31.4f / std::max (62.8f, sampleRate);
    rm->guardIndex = 0;
    guardNoiseFill (rm->guard);
    return rm;
}

// (a + a')·(b + b')·5/12 through a pole at -2/3: unit gain at 0 Hz, then the
// DC tracker removes what the product leaves there.
void ringModulatorRender (RingModulator* rm, const float* a, const float* b, float* out, int count) noexcept
{
    const FloatPair guard = guardNoiseTake (rm->guard, rm->guardIndex);
    for (int i = 0; i < count; ++i)
    {
        const float noise = i % 2 == 0 ? guard.first : guard.second;
        const float r = rm->shaped * -0.6666667f + (b[i] + rm->prevB) * ((a[i] + rm->prevA) * 0.41666666f) + noise;
        rm->shaped = r;
        // Both inputs are saved before out[i] is written, so out may be the same buffer as a or b.
        rm->prevA = a[i];
        rm->prevB = b[i];
        out[i] = r - rm->dcState;
        rm->dcState = (r - rm->dcState) * rm->dcCoeff + rm->dcState;
    }
}

CurvedAmplifier* curvedAmplifierInit (CurvedAmplifier* amp)
{
    amp->curve = amp->requestedCurve = 0;
    amp->guardIndex = 0;
    amp->gainState = 0.0f;
    guardNoiseFill (amp->guard);
    return amp;
}

void curvedAmplifierSetCurve (CurvedAmplifier* amp, std::int32_t curve) noexcept
{
    amp->requestedCurve = std::clamp (curve, 0, 2);
}

void curvedAmplifierRender (CurvedAmplifier* amp, float* io, int count, float smoothing, float gain) noexcept
{
    const FloatPair guard = guardNoiseTake (amp->guard, amp->guardIndex);
    if (amp->curve != amp->requestedCurve)
    {
        // The state that gives the same gain on the new curve.
        const float s = amp->gainState;
        const int from = amp->curve, to = amp->requestedCurve;
        // Going from linear to fourth power, a state of 0.0625 becomes 0.5, and 0.5^4 is 0.0625
        // again. The absolute value keeps the roots defined for a negative state.
        if (to > from)
            amp->gainState = to - from == 2 ? std::sqrt (std::sqrt (std::fabs (s))) : std::sqrt (std::fabs (s));
        else
            amp->gainState = from - to == 2 ? (s * s) * (s * s) : s * s;
        amp->curve = to;
    }
    if (count <= 0)
        return;
    // Each floor gives a gain of 1e-8 once its curve is applied: 1e-4 squared, or 0.01 to the
    // fourth power.
    static constexpr float lowest[3] = { 1e-8f, 1e-4f, 0.01f };
    const float target = clampControl (gain, lowest[amp->curve], 1.0f);
    const float delta = (target - amp->gainState) * smoothing;
    for (int i = 0; i < count; ++i)
    {
        amp->gainState += delta;
        const float s = amp->gainState;
        const float g = amp->curve == 0 ? s : amp->curve == 1 ? s * s : (s * s) * (s * s);
        io[i] = g * io[i] + (i % 2 == 0 ? guard.first : guard.second);
    }
}

namespace
{

OnePoleFilter* onePoleInit (OnePoleFilter* f, float sampleRate, float lowestCutoff)
{
    float w = std::max (5e-5f, lowestCutoff / sampleRate);
    w = w > 0.495f ? 0.99f : 2.0f * w;
    f->minRoot = std::sqrt (w);
    // The constant is half of ln 0.99, so a control of 1 brings the root to sqrt(0.99), whatever
    // the lowest cutoff.
    f->logRange = -0.0050251633f - std::log (f->minRoot);
    f->state = f->gainRoot = 0.0f;
    f->guardIndex = 0;
    guardNoiseFill (f->guard);
    return f;
}

template <bool highpass>
void onePoleRender (OnePoleFilter* f, float* io, int count, float smoothing, float cutoff) noexcept
{
    const FloatPair guard = guardNoiseTake (f->guard, f->guardIndex);
    // The square of e is the cutoff as a fraction of Nyquist. With a lowest cutoff of 480 Hz at 48
    // kHz, control 0.5 gives sqrt(0.02·0.99) = 0.1407, about 3377 Hz.
    const float e = fastExp32 (clampControl (cutoff, 0.0f, 1.0f) * f->logRange) * f->minRoot;
    const float e2 = e * e, e4 = e2 * e2, e8 = e4 * e4;
    // Squared, about g/(1 + g) with g = tan(π·e²/2).
    const float target = ((0.10023925f * e8 - 0.35355338f) * e + 1.2533141f) * e;
    if (count <= 0)
        return;
    const float delta = (target - f->gainRoot) * smoothing;
    for (int i = 0; i < count; ++i)
    {
        f->gainRoot += delta;
        // This is a trapezoidal integrator solved for its own output: v is half the state change,
        // so y lies midway between the old and the new state. The high-pass is the input minus
        // that y.
        const float v = (io[i] - f->state + (i % 2 == 0 ? guard.first : guard.second)) * (f->gainRoot * f->gainRoot);
        const float y = f->state + v;
        io[i] = highpass ? io[i] - y : y;
        f->state = y + v;
    }
}

} // namespace

OnePoleFilter* onePoleLowpassInit (OnePoleFilter* f, float sampleRate, float lowestCutoff)
{
    return onePoleInit (f, sampleRate, lowestCutoff);
}

OnePoleFilter* onePoleHighpassInit (OnePoleFilter* f, float sampleRate, float lowestCutoff)
{
    return onePoleInit (f, sampleRate, lowestCutoff);
}

void onePoleLowpassRender (OnePoleFilter* f, float* io, int count, float smoothing, float cutoff) noexcept
{
    onePoleRender<false> (f, io, count, smoothing, cutoff);
}

void onePoleHighpassRender (OnePoleFilter* f, float* io, int count, float smoothing, float cutoff) noexcept
{
    onePoleRender<true> (f, io, count, smoothing, cutoff);
}

} // namespace toolbox
