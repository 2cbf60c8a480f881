/*
 * Implements two delay lines whose length can change while audio runs. The first hides a change by
 * fading to the scaled input, letting the buffer refill at the new length and fading back, a
 * sequence that its state carries across blocks. The second glides a fixed-point delay towards its
 * target and reads between samples with an all-pass interpolator. Both need their init function
 * before rendering and their free function afterwards, since init allocates the buffer.
 */
#include "DelayLines.h"

#include "dsp/toolbox/numeric/BlockFilters.h"
#include "dsp/toolbox/vector/VectorElementwise.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace toolbox
{

CrossfadeDelay* crossfadeDelayInit (CrossfadeDelay* cd, std::int32_t capacity, float sampleRate, float bypassGain)
{
    cd->capacity = std::max (capacity, 1);
    cd->buffer = new (std::nothrow) float[size_t (cd->capacity)]();
    // A failed allocation leaves capacity 0, which makes the setter clamp later requests to 0.
    if (cd->buffer == nullptr)
        cd->capacity = 0;
    cd->writeIndex = cd->delay = cd->requestedDelay = cd->pendingDelay = cd->state = cd->remaining = 0;
    cd->gain = 1.0f;
    cd->bypassGain = bypassGain;
    const float fade = sampleRate * 0.02f;
    // At 48000 samples per second the fade lasts 960 samples. The lower limit of 1 keeps gainStep
    // finite, and the upper one keeps the conversion to int in range.
    cd->fadeLength = fade >= 2.0f ? int (std::min (fade, 1e9f)) : 1;
    cd->gainStep = 1.0f / float (cd->fadeLength);
    return cd;
}

void crossfadeDelayFree (CrossfadeDelay* cd) noexcept
{
    delete[] cd->buffer;
    cd->buffer = nullptr;
}

void crossfadeDelaySetDelay (CrossfadeDelay* cd, std::int32_t delay) noexcept
{
    // Only records the request; the next render call that finds the line idle starts the
    // transition.
    cd->requestedDelay = std::max (0, std::min (delay, cd->capacity));
}

// During a transition the input is read again after out has been written, so the two must then be
// separate arrays.
void crossfadeDelayRender (CrossfadeDelay* cd, const float* in, float* out, int count) noexcept
{
    auto& d = *cd;
    // The whole block is rendered at the current delay first; the states below only blend or
    // replace that output.
    delayLineProcess (out, in, count, d.buffer, d.writeIndex, d.delay);
    if (d.delay == d.requestedDelay && d.state == 0)
        return;

    // Moves in and out forward through its reference captures, so consecutive calls continue where
    // the last stopped.
    const auto fade = [&d, &in, &out] (int n, float step)
    {
        for (int i = 0; i < n; ++i)
        {
            d.gain += step;
            out[i] = d.gain * out[i] + (1.0f - d.gain) * d.bypassGain * in[i];
        }
        in += n;
        out += n;
    };
    // One block may pass through several states; the loop ends when its samples are used up or the
    // line is idle again.
    for (;;)
    {
        switch (d.state)
        {
            case 0:
                // Latched here, so a request arriving during the transition waits until state 0 is
                // reached again.
                d.pendingDelay = d.requestedDelay;
                d.remaining = d.fadeLength;
                d.gain = 1.0f;
                d.state = 1;
                break;
            case 1:
                if (count <= d.remaining)
                {
                    fade (count, -d.gainStep);
                    d.remaining -= count;
                    return;
                }
                count -= d.remaining;
                fade (d.remaining, -d.gainStep);
                // The buffer now runs at the new length: its samples are valid
                // after that many fresh writes, counted from this block's end.
                d.remaining = d.pendingDelay + count;
                // Takes effect with the next block, as this one is already rendered. With 64
                // samples left and a new delay of 100, remaining is 164: 64 to finish this block
                // and 100 for the refill.
                d.delay = d.pendingDelay;
                d.state = 2;
                break;
            case 2:
            {
                // The line's output is replaced by the scaled input while the buffer still holds
                // samples from the old length.
                const int n = std::min (count, d.remaining);
                vectorCopy (out, in, n);
                vectorScale (out, d.bypassGain, n);
                if (count <= d.remaining)
                {
                    d.remaining -= count;
                    return;
                }
                in += n;
                out += n;
                count -= n;
                d.remaining = d.fadeLength;
                d.state = 3;
                break;
            }
            default:
                // Samples after the fade need no work because out already holds the delayed
                // signal. When the fade ends exactly with the block, the state stays 3 and the
                // next block finishes it with no samples to fade.
                if (d.remaining < count)
                {
                    fade (d.remaining, d.gainStep);
                    d.state = 0;
                    return;
                }
                fade (count, d.gainStep);
                d.remaining -= count;
                return;
        }
    }
}

ModulatedDelay* modulatedDelayInit (ModulatedDelay* md, float maxDelay)
{
    constexpr float largest = 1073741823.0f;
    md->maxDelay = maxDelay >= 1.0f ? maxDelay : 1.0f;
    const bool fits = md->maxDelay <= largest;
    const std::int32_t a = fits ? std::int32_t (std::ceil (md->maxDelay)) : 0;
    std::int32_t n = 1;
    md->fractionBits = 31;
    md->fractionMask = 0x7FFFFFFF;
    md->delayScale = 2147483648.0f;
    // Doubles n until it exceeds a, moving one bit from fraction to integer each time. A maxDelay
    // of 100 gives 128 samples, 24 fraction bits and a scale of 2^24. The excess matters because
    // the interpolator also reads the sample one past the integer delay.
    while (n <= a)
    {
        n *= 2;
        --md->fractionBits;
        md->fractionMask >>= 1;
        md->delayScale *= 0.5f;
    }
    md->buffer = fits ? new (std::nothrow) float[size_t (n)]() : nullptr;
    if (md->buffer == nullptr)
    {
        // A two-sample buffer with maximum delay 0 stands in, so rendering needs no null check.
        n = 2;
        md->maxDelay = 0.0f;
        md->fractionBits = 30;
        md->fractionMask = 0x3FFFFFFF;
        md->delayScale = 1073741824.0f;
        md->buffer = new float[2]();
    }
    md->delayScaleInv = 1.0f / md->delayScale;
    md->indexMask = n - 1;
    md->allpassState = 0.0f;
    md->guardIndex = md->writeIndex = md->delayFixed = 0;
    guardNoiseFill (md->guard);
    return md;
}

void modulatedDelayFree (ModulatedDelay* md) noexcept
{
    delete[] md->buffer;
    md->buffer = nullptr;
}

// The all-pass adds Δ = f + 0.3 to the integer delay, with η a quadratic fit
// of (1 - Δ)/(1 + Δ): reading 0.3 samples early keeps Δ in [0.3, 1.3], away
// from the interpolator's ill-conditioned end.
void modulatedDelayRender (ModulatedDelay* md, const float* in, float* out, int count, float smoothing,
                           float delay) noexcept
{
    auto& m = *md;
    const FloatPair guard = guardNoiseTake (m.guard, m.guardIndex);
    if (count <= 0)
        return;
    // A delay of 10.5 becomes 10.2: integer part 10, f = 0.2 and Δ = 0.5. The fit gives η = 0.346,
    // where the exact quotient is 0.333. Delays below 0.3 all end at 0.
    const float target = std::max (0.0f, clampControl (delay, 0.0f, m.maxDelay) - 0.3f) * m.delayScale;
    const std::int64_t delta = rampDelta (double (target), double (m.delayFixed), double (smoothing));
    for (int i = 0; i < count; ++i)
    {
        m.delayFixed = wrapAdd (m.delayFixed, delta);
        const std::int32_t w = m.writeIndex;
        const float input = in[i];
        // Stored before the read, so an integer delay of 0 picks up the current sample.
        m.buffer[w] = input;
        m.writeIndex = (w + 1) & m.indexMask;
        // The buffer length is a power of two, so the mask also wraps a negative difference to the
        // right slot.
        const std::int32_t j = (w - (m.delayFixed >> m.fractionBits)) & m.indexMask;
        const float f = float (m.delayFixed & m.fractionMask) * m.delayScaleInv;
        const float eta = (f * 0.369f - 1.037f) * f + 0.539f;
        // allpassState is the previous output, making this a recursion that must carry over
        // between blocks. The guard values alternate by sample and enter the recursion with the
        // signal.
        const float y = (m.buffer[j] - m.allpassState) * eta + m.buffer[(j - 1) & m.indexMask] +
                        (i % 2 == 0 ? guard.first : guard.second);
        m.allpassState = y;
        out[i] = y;
    }
}

} // namespace toolbox
