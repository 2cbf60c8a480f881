/*
 * Sets up and plays a bank of single-cycle waveforms indexed by level and frame. Init derives the
 * geometry, the pitch mapping and the fixed-point shifts and masks; SetFrame writes one frame into
 * the levels by inverse FFT; render picks one level per block and blends four table samples per
 * output. Init has to come first, because the other calls read the fields it sets. Phase,
 * increment and frame position live in the struct and carry over from block to block.
 */
#include "WavetableOscillator.h"

#include "SynthesisShared.h"
#include "dsp/toolbox/vector/ScaledTransforms.h"
#include "dsp/toolbox/vector/VectorElementwise.h"
#include "dsp/toolbox/vector/VectorReductions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

namespace toolbox
{
namespace
{

constexpr double twoTo32 = 4294967296.0;

// A table geometry that renders silence: 4 samples, 2 frames, 1 level.
void takeSilentGeometry (WavetableOscillator& osc) noexcept
{
    // Strides follow from 4 + 1 samples per frame. The zero harmonicLimit makes SetFrame write
    // silence, and the zero slope keeps render on level 0. If even these 10 floats cannot be had,
    // the null table makes render write zeros.
    osc.frameCount = 2;
    osc.levelCount = 1;
    osc.frameStride = 5;
    osc.levelStride = 10;
    osc.tableSize = 10;
    osc.levelRatio = osc.levelSlope = osc.harmonicLimit = osc.levelStart = 0.0f;
    osc.table = new (std::nothrow) float[10]();
    if (osc.table == nullptr)
        osc.tableSize = 0;
}

} // namespace

// Sets the table pointer without freeing an earlier one, so an oscillator already in use goes
// through wavetableOscillatorFree before a second init.
WavetableOscillator* wavetableOscillatorInit (WavetableOscillator* osc, std::int32_t tableLength, std::int32_t frames,
                                              float frequencyA, float frequencyB, float sampleRate)
{
    auto& o = *osc;
    const float lo = std::min (frequencyA, frequencyB), hi = std::max (frequencyA, frequencyB);
    // The upper limit corresponds to an increment of about 2.147e9, just under 2^31, since the
    // field is signed. Together the limits hold logRange to ln(0.4999 / 2.3e-5), about 9.99,
    // within the range of fastExp16.
    const float fMin = 2.3e-5f * sampleRate, fMax = 0.4999f * sampleRate;
    const float low = std::max (fMin, std::min (fMax, lo)), high = std::max (fMin, std::min (fMax, hi));
    o.baseIncrement = float (twoTo32 * double (low) / double (sampleRate));
    o.logRange = std::log (high / low);

    long long n = 4;
    while (n < tableLength && n < (1LL << 30))
        n *= 2;
    const float top = std::min (0.45f * sampleRate, 18000.0f);
    // At sampleRate / n, harmonic n/2 sits at half the sample rate, so lower pitches can share the
    // fullest level.
    const float split = std::max (sampleRate / float (n), low);
    // b is the log of the smallest step between levels that keeps folding above top. At 48 kHz
    // that ratio is 18/30 = 0.6: harmonics reaching 18 kHz at a level's lowest pitch reach 30 kHz
    // at its highest and fold back to 18 kHz. With n = 2048 and high = 5000, split is 23.4 Hz, a /
    // b is about 10.5 and 11 levels result.
    const float a = std::log (split / high), b = std::log (1.0f / (sampleRate / top - 1.0f));
    const float levels = std::ceil (a / b);
    // A split at or above high gives a quotient of zero or less; one level then serves the whole
    // range.
    o.levelCount = levels >= 1.0f ? int (std::min (levels, 1024.0f)) : 1;
    o.levelRatio = std::exp (a / float (o.levelCount));
    // Without a range every pitch plays `low`: the levels start at the top,
    // or at the bottom when `low` is the split itself.
    const float startRange = std::log (split / low);
    o.levelStart =
        o.logRange != 0.0f ? clampControl (startRange / o.logRange, 0.0f, 0.99f) : (startRange > 0.0f ? 0.99f : 0.0f);
    // Stretches the controls from levelStart to 1 over the levels; the 0.99 cap keeps the divisor
    // away from zero.
    o.levelSlope = 1.0f / (1.0f - o.levelStart);
    o.harmonicLimit = top / split;
    o.frameCount = std::clamp (frames, 2, 65536);

    // With n up to 2^30, 65536 frames and 1024 levels, the 64-bit product cannot overflow before
    // it is compared.
    const long long size = (n + 1) * o.frameCount * o.levelCount;
    o.table = size <= INT_MAX ? new (std::nothrow) float[size_t (size)]() : nullptr;
    if (o.table != nullptr)
    {
        o.tableSize = int (size);
        o.frameStride = int (n + 1);
        o.levelStride = int ((n + 1) * o.frameCount);
    }
    else
    {
        // The phase loop below still reads n, so it has to match the silent table.
        n = 4;
        takeSilentGeometry (o);
    }
    // Level selection is 16-bit fixed point: with 11 levels full scale is 720885, and a shift by
    // 16 gives 10, the last level. Set after the allocation, because the silent geometry changes
    // levelCount.
    o.levelSpan = float (o.levelCount) * 65535.0f;
    o.framePosition = 0;

    o.frameShift = 31;
    o.frameMask = 0x7FFFFFFF;
    o.frameScale = 1.0f / 2147483648.0f;
    // Each doubling moves one bit from the fraction to the frame index. Five frames give a shift
    // of 28 and a frameSpan of 4·(2^28 - 1): index 3 with a fraction close to 1, which is almost
    // entirely frame 4.
    for (int k = 1; k < o.frameCount; k *= 2)
    {
        --o.frameShift;
        o.frameMask >>= 1;
        o.frameScale *= 2.0f;
    }
    o.frameSpan = double (o.frameCount - 1) * double (o.frameMask);

    o.phaseShift = 31;
    o.phaseMask = 0x7FFFFFFFu;
    o.phaseScale = 1.0f / 2147483648.0f;
    // The same split for the phase: n = 2048 leaves 11 index bits above 21 fraction bits.
    for (long long k = 2; k < n; k *= 2)
    {
        --o.phaseShift;
        o.phaseMask >>= 1;
        o.phaseScale *= 2.0f;
    }
    o.phase = 0;
    o.increment = 0;
    o.resetPhase = 0;
    o.resetRequests = o.resetsDone = 0;
    return osc;
}

// Clearing the pointer turns later renders into silence, makes SetFrame return early and lets a
// second free do nothing.
void wavetableOscillatorFree (WavetableOscillator* osc) noexcept
{
    delete[] osc->table;
    osc->table = nullptr;
}

void wavetableOscillatorSetFrame (WavetableOscillator* osc, const float* spectrum, std::int32_t frameIndex)
{
    auto& o = *osc;
    if (frameIndex < 0 || frameIndex >= o.frameCount || o.table == nullptr)
        return;
    const int n = o.frameStride - 1;
    // s keeps the full spectrum for reuse by each level, since the transform overwrites w. Its
    // first pair stays zero.
    std::vector<float> s (size_t (n), 0.0f), w (size_t (n) + 1, 0.0f);
    vectorCopy (s.data() + 2, spectrum, n - 2);

    // A gentle lift of the upper harmonics.
    float t = 0.0f;
    for (int k = 0; k < n / 2; ++k)
    {
        // At k = n/4, t is 0.5 and the factor is about 1.23.
        const float emphasis = 1.0f + (0.875f * t + 0.485f) * t * t;
        s[size_t (2 * k)] *= emphasis;
        s[size_t (2 * k + 1)] *= emphasis;
        t += 2.0f / float (n);
    }

    float h = o.harmonicLimit, gain = 0.0f;
    for (int level = 0; level < o.levelCount; ++level)
    {
        if (level > 0)
            h *= o.levelRatio;
        // Pairs 0 to m - 1 survive, so the highest harmonic kept is m - 1. Limiting h to n first
        // keeps the cast in range.
        const int m = h > 0.0f ? int (std::min (h, float (n))) : 0;
        std::fill (w.begin(), w.end(), 0.0f);
        if (m > 0)
            std::copy (s.begin(), s.begin() + std::min (2 * m, n), w.begin());
        fftRealInverse (w.data(), n);
        // Render reads index + 1, which for the last sample of the cycle lands here.
        w[size_t (n)] = w[0];
        // The gain comes from the fullest level and is reused for the others, so a harmonic keeps
        // its amplitude when render changes level.
        if (level == 0)
        {
            const float rms = vectorRms (w.data(), n + 1);
            gain = rms < 1.1754944e-38f ? 0.0f : 0.5f / rms;
        }
        vectorScale (w.data(), gain, n + 1);
        std::copy (w.begin(), w.end(), o.table + level * o.levelStride + frameIndex * o.frameStride);
    }
}

void wavetableOscillatorResetPhase (WavetableOscillator* osc, float position) noexcept
{
    PhaseReset::request (osc->resetPhase, osc->resetRequests, position);
}

void wavetableOscillatorRender (WavetableOscillator* osc, float* out, int count, float smoothing, float pitch,
                                float pitchOffset, float frame, const std::int32_t* phaseMod) noexcept
{
    auto& o = *osc;
    if (PhaseReset::take (o.resetRequests, o.resetsDone))
        o.phase = o.resetPhase;
    if (count <= 0)
        return;
    if (o.table == nullptr)
    {
        std::fill (out, out + count, 0.0f);
        return;
    }

    // The level follows the block's pitch target, without pitchOffset, and stays fixed for the
    // block while the increment ramps.
    const float p = clampControl ((pitch - o.levelStart) * o.levelSlope, 0.0f, 1.0f) * o.levelSpan;
    const int level = std::min (roundToInt (double (p)) >> 16, o.levelCount - 1);
    const float incrementTarget =
        fastExp16 (clampControl (pitch + pitchOffset, 0.0f, 1.0f) * o.logRange) * o.baseIncrement;
    const std::int64_t incrementDelta = rampDelta (double (incrementTarget), double (o.increment), double (smoothing));
    const double frameTarget = double (clampControl (frame, 0.0f, 1.0f)) * o.frameSpan;
    const std::int64_t frameDelta = rampDelta (frameTarget, double (o.framePosition), double (smoothing));

    const float* base = o.table + level * o.levelStride;
    const std::int32_t lastFrame = o.frameCount - 2;
    for (int i = 0; i < count; ++i)
    {
        // Unsigned arithmetic wraps at one cycle, so negative offsets work: -2^30 is a quarter
        // cycle back.
        const std::uint32_t u = o.phase + std::uint32_t (phaseMod != nullptr ? phaseMod[i] : 0);
        const float f = float (u & o.phaseMask) * o.phaseScale;
        o.phase += std::uint32_t (o.increment);
        o.increment = wrapAdd (o.increment, incrementDelta);
        const std::int32_t fp = o.framePosition;
        // A ramp that overshoots (smoothing above 1) still reads inside the table.
        const std::int32_t frameIndex = std::clamp (fp >> o.frameShift, 0, lastFrame);
        const int index = frameIndex * o.frameStride + int (u >> o.phaseShift);
        o.framePosition = wrapAdd (o.framePosition, frameDelta);
        // Interpolates within two neighbouring frames, then between them. Limiting frameIndex to
        // frameCount - 2 keeps the second frame inside the table.
        const float a = (1.0f - f) * base[index] + f * base[index + 1];
        const float b = (1.0f - f) * base[index + o.frameStride] + f * base[index + o.frameStride + 1];
        out[i] = (b - a) * (float (fp & o.frameMask) * o.frameScale) + a;
    }
}

} // namespace toolbox
